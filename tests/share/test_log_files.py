# SPDX-License-Identifier: GPL-2.0-or-later
"""Tests that log files contain no secrets."""

import os

from scenario import ScenarioTest, in_own_process


class LogFilesTest(ScenarioTest):
    """Tests of the contents of dnf's own log files."""

    NAMES = ("dnf.log", "dnf.librepo.log", "dnf.rpm.log")

    def enter(self):
        super(LogFilesTest, self).enter()
        self.write("/etc/yum.repos.d/secret.repo",
                   "[secret]\nname=Secret\nbaseurl=http://joe:s3cret@127.0.0.1:9/vantor?u=joe&p=s3cret&path=/x\n"
                   "skip_if_unavailable=1\n")
        self.configure("logfilelevel=10")
        self.asked = []

    def hide(self, text):
        """A stand-in for the program's function that hides secrets."""
        self.asked.append(text)
        return text.replace("s3cret", "...")

    def logs(self):
        found = {}
        directory = self.sandbox.root + "/var/log"
        for name in os.listdir(directory):
            with open(os.path.join(directory, name), errors="replace") as stream:
                found[name] = stream.read()
        return found

    @in_own_process
    def test_no_log_file_has_secrets(self):
        self.load(hideSecrets=self.hide)
        self.collect()
        for name in ("dnf", "dnf.rpm", "librepo", "py.warnings"):
            self.dnf.logging.logging.getLogger(name).error("of %s: %s", name, "s3cret")
        try:
            raise ValueError("s3cret")
        except ValueError:
            self.dnf.logging.logging.getLogger("dnf").exception("with a traceback")
        logs = self.logs()
        for name, text in logs.items():
            self.assertNotIn("s3cret", text, name)
        self.assertIn("Downloading: http://joe:...@127.0.0.1:9/vantor/repodata/repomd.xml?u=joe&p=...&path=/x",
                      logs["dnf.librepo.log"])
        self.assertIn("ERROR of librepo: ...\n", logs["dnf.librepo.log"])
        self.assertRegex(logs["dnf.log"], "\\d+ ERROR of dnf: [.]{3}\n")
        self.assertIn("ERROR of py.warnings: ...\n", logs["dnf.log"])
        self.assertIn("Traceback (most recent call last)", logs["dnf.log"])
        self.assertIn("ValueError: ...", logs["dnf.log"])
        self.assertIn("ERROR of dnf.rpm: ...\n", logs["dnf.rpm.log"])

    @in_own_process
    def test_log_files_have_no_secrets_after_rotation(self):
        self.configure("log_size=2k", "log_rotate=9")
        self.load(hideSecrets=self.hide)
        for _ in range(3):
            self.collect()
            self.again()
        logs = self.logs()
        self.assertIn("dnf.librepo.log.2", logs)
        for name, text in logs.items():
            self.assertNotIn("s3cret", text, name)
        self.assertTrue(all(text.endswith("\n") for name, text in logs.items() if name.startswith("dnf.librepo")))

    @in_own_process
    def test_log_files_have_no_secrets_even_if_one_log_file_cannot_be_written(self):
        os.makedirs(self.sandbox.root + "/var/log/dnf.librepo.log")
        self.load(hideSecrets=self.hide)
        self.assertIn("VYRE cannot write log files", "\n".join(self.recording.errors()))
        self.dnf.logging.logging.getLogger("dnf").error("s3cret")
        os.rmdir(self.sandbox.root + "/var/log/dnf.librepo.log")
        self.assertNotIn("s3cret", "".join(self.logs().values()))

    @in_own_process
    def test_a_log_file_that_a_library_writes_directly_is_switched_off(self):
        import dnf.logging
        setup = dnf.logging.Logging._setup_file_loggers

        def older(*arguments):
            """Imitates an old version of librepo, which writes its log file directly, so that no Python code can hide
            secrets in this file.
            """
            setup(*arguments)
            logger = dnf.logging.logging.getLogger("librepo")
            logger.handlers[0].close()
            del logger.handlers[:]
        dnf.logging.Logging._setup_file_loggers = older
        self.load(hideSecrets=self.hide)
        opened = [os.path.realpath("/proc/self/fd/" + number) for number in os.listdir("/proc/self/fd")]
        self.assertIn(self.sandbox.root + "/var/log/dnf.log", opened)
        self.assertNotIn(self.sandbox.root + "/var/log/dnf.librepo.log", opened)

    @in_own_process
    def test_log_files_are_written_unchanged_if_the_program_offers_no_function_that_hides_secrets(self):
        self.load()
        self.collect()
        self.assertIn("Downloading: http://joe:s3cret@", self.logs()["dnf.librepo.log"])
