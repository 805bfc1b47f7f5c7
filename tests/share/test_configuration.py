"""The start of the script: configuration files, paths, locks."""

import os
import re
import shutil
import subprocess
import sys
import threading
import time

from recordingmodule import limits
from scenario import SOURCES, ScenarioTest, in_own_process

LAYOUT = ("sandbox-disabled", "sandbox-file", "sandbox-http", "sandbox-signed", "sandbox-unreachable",
          "sandbox-updates")

# What is logged where the main file does not say whether signatures are to be checked.
CHECKED = "Signatures of packages are checked, unless a repository says otherwise."


def repositories(yumio):
    """The configured ones, sorted. A plug-in of this machine, which counts without a main file, may add its own."""
    return sorted(id for id in yumio.base.repos if id != "_dnf_local")


class ConfigurationTest(ScenarioTest):
    @in_own_process
    def test_an_empty_root_has_no_repositories_and_no_packages(self):
        root = os.environ["VYREROOT"] = os.path.join(self.directory, "empty")
        os.makedirs(root)
        yumio = self.load()
        self.assertEqual(repositories(yumio), [])
        self.assertIsInstance(yumio.base.repos, dict)
        self.assertIsInstance(yumio.base.conf.releasever, str)
        self.assertEqual(yumio.base.conf.basearch, "x86_64")
        yumio.lock()
        self.collect()
        self.assertEqual((self.updates, self.installed, self.available, self.groups), ([], [], [], {}))
        self.assertIsNone(yumio.base.history.group.get("arts"))
        yumio.unlock()
        self.assert_no_faults()

    @in_own_process
    def test_without_configuration_file_the_repository_directories_count(self):
        os.unlink(os.path.join(self.sandbox.root, "etc/yum.conf"))
        yumio = self.load()
        self.assertEqual(repositories(yumio), sorted(LAYOUT))
        self.assertFalse(yumio.base.conf.config_file_path.startswith("/etc/"))
        self.assertTrue(yumio.base.conf.gpgcheck)
        self.assertIn("There is no main configuration file. " + CHECKED,
                      [text for level, text in self.recording.of("log")])
        self.assertEqual(self.recording.errors(), [])

    @in_own_process
    def test_a_broken_configuration_file_is_reported_and_the_repository_directories_count(self):
        self.write("/etc/yum.conf", "[main\nthis is no option\n")
        yumio = self.load()
        self.check_unused(yumio, "Parsing file")

    def check_unused(self, yumio, reason):
        """The main file is named with the reason, signatures are checked, and packages are listed."""
        named, checked = self.recording.errors()
        self.assertIn("Unable to use the configuration file %s/etc/yum.conf: %s" % (self.sandbox.root, reason), named)
        self.assertEqual(checked, "Its options, such as the packages that it excludes, do not count. " + CHECKED)
        self.assertTrue(yumio.base.conf.gpgcheck)
        self.assertEqual(repositories(yumio), sorted(LAYOUT))
        # Their own files have the last word.
        self.assertEqual({name: yumio.base.repos[name].gpgcheck for name in LAYOUT}, self.own_checks())
        yumio.base.repos["sandbox-unreachable"].disable()
        yumio.lock()
        self.collect()
        self.assertTrue(self.package(self.available, "astrolabe"))
        self.assert_no_faults()

    def own_checks(self):
        checks = {}
        for name in LAYOUT:
            with open(self.repository_file(name)) as stream:
                found = re.search("^gpgcheck *= *([01])", stream.read(), re.M)
            checks[name] = found is None or found.group(1) == "1"
        return checks

    @in_own_process
    def test_without_the_main_file_signatures_are_checked_as_far_as_repositories_do_not_object(self):
        self.change_repository("sandbox-http", "gpgcheck=0\n", "")
        self.write("/etc/yum.conf", b"\x00\xff\xfe[main]\n\xe9=\xe9\n")
        yumio = self.load()
        self.check_unused(yumio, "Parsing file")
        self.assertTrue(yumio.base.repos["sandbox-http"].gpgcheck)

    @in_own_process
    def test_checks_and_excludes_of_a_main_file_that_the_program_leaves_alone_count(self):
        options = b"[main]\ngpgcheck=1\nexclude=astrolabe\ndebuglevel=7\n"
        odd = b"[odd]\nname=Odd\nbaseurl=file:///nowhere\n"
        large = b"#" * limits()["repositorySectionLimit"] + b"\n"
        yumio = None
        for content in (options + b"# a\0b\n" + odd, options + odd + large, odd + large + options,
                        b"# a\0b\n" + options + odd):
            self.write("/etc/yum.conf", content)
            if yumio is None:
                yumio = self.load()
                yumio.lock()
            else:
                yumio.reset()
            conf = yumio.base.conf
            self.assertTrue(conf.gpgcheck)
            self.assertEqual((list(conf.excludepkgs), conf.debuglevel), (["astrolabe"], 7))
            # The editor does not have its repositories; nor has the script.
            self.assertEqual(repositories(yumio), sorted(LAYOUT))
            self.assertEqual(self.recording.errors(), [])
        yumio.base.repos["sandbox-unreachable"].disable()
        self.collect()
        self.assertNotIn("astrolabe", [package.name for package in self.available])
        self.assert_no_faults()

    @in_own_process
    def test_a_main_file_that_is_too_large(self):
        os.truncate(self.write("/etc/yum.conf", "[main]\ngpgcheck=0\n"), limits()["repositoryFileLimit"] + 1)
        self.check_unused(self.load(), "it has more than 8 MB")

    @in_own_process
    def test_a_main_file_that_is_a_directory(self):
        main = self.sandbox.root + "/etc/yum.conf"
        os.unlink(main)
        os.mkdir(main)
        self.check_unused(self.load(), "it is not a regular file")

    @in_own_process
    def test_an_invalid_value_is_reported_and_the_others_count(self):
        self.configure("installonly_limit=many", "debuglevel=7")
        yumio = self.load()
        self.assertIn("installonly_limit", "\n".join(self.recording.errors()))
        self.assertEqual(yumio.base.conf.debuglevel, 7)

    @in_own_process
    def test_a_broken_repository_file_is_reported_and_the_others_count(self):
        self.write("/etc/yum.repos.d/broken.repo", "[broken\nname=x\n")
        self.write("/etc/yum.repos.d/illegal.repo", "[not a name!]\nname=x\nbaseurl=file:///\n")
        yumio = self.load()
        # They are read when they are asked for, and by whom: the graphical thread does not ask.
        self.assertEqual(self.recording.errors(), [])
        self.assertIn("sandbox-file", yumio.base.repos)
        errors = "\n".join(self.recording.errors())
        self.assertIn("broken.repo", errors)
        self.assertIn("not a name!", errors)
        self.assertEqual(repositories(yumio), sorted(LAYOUT))

    @in_own_process
    def test_repositories_whose_reading_was_cut_off_are_read_again(self):
        yumio = self.load()
        kind = self.script["RepositoryReader"]
        read = kind._get_repos

        def cut_off(reader, path):
            if path.endswith("sandbox-signed.repo"):
                raise KeyboardInterrupt()
            return read(reader, path)
        kind._get_repos = cut_off
        for attempt in range(2):
            with self.assertRaises(KeyboardInterrupt):
                len(yumio.base.repos)
        kind._get_repos = read
        self.assertEqual(repositories(yumio), sorted(LAYOUT))
        self.assertEqual(self.recording.errors(), [])

    @in_own_process
    def test_what_the_program_leaves_alone_is_left_out(self):
        place = self.sandbox.root + "/etc/yum.repos.d/"
        odd = "[odd]\nname=Odd\nbaseurl=file:///nowhere\n"
        section = limits()["repositorySectionLimit"]
        whole = limits()["repositoryFileLimit"]
        os.mkfifo(place + "pipe.repo")
        for name, target in (("mask", "/dev/null"), ("endless", "/dev/zero"), ("dangling", "/nowhere"),
                             ("loop", "loop.repo"), ("long", "pipe.repo")):
            os.symlink(target, place + name + ".repo")
        for name, content in (("utf16", odd.encode("utf-16")), ("utf16le", odd.encode("utf-16-le")),
                              ("null", odd.encode() + b"proxy=a\0b\n"), ("returns", odd.replace("\n", "\r").encode()),
                              ("line", odd.encode() + b"#" * section + b"\n"),
                              ("returnsonly", b"\r" * whole + b"x"),
                              ("lines", odd.encode() + b"#\n" * section),
                              ("large", odd.encode() + b"[x]\n" * (whole // 4))):
            self.write("/etc/yum.repos.d/" + name + ".repo", content)
        os.truncate(place + "large.repo", 50000000)
        yumio = self.load()
        self.assertEqual(repositories(yumio), sorted(LAYOUT))
        # The program names them.
        self.assertEqual(self.recording.errors(), [])
        self.assert_no_faults()

    @in_own_process
    def test_what_other_systems_write_is_read(self):
        section = "[{0}]\nname={0}\nbaseurl=file:///nowhere\nenabled=0\n"
        self.write("/etc/yum.repos.d/mark.repo", b"\xef\xbb\xbf" + section.format("mark").encode())
        self.write("/etc/yum.repos.d/both.repo",
                   b"\xef\xbb\xbf" + section.format("both").replace("\n", "\r\n").encode())
        self.write("/etc/yum.repos.d/returns.repo", section.format("returns").replace("\n", "\r\n"))
        self.write("/etc/yum.repos.d/latin.repo", section.format("latin").encode() + b"# \xe9\n")
        yumio = self.load()
        added = ("mark", "both", "returns", "latin")
        self.assertEqual(repositories(yumio), sorted(LAYOUT + added))
        self.assertEqual([yumio.base.repos[name].enabled for name in added], [0, 0, 0, 0])
        self.assertEqual(self.recording.errors(), [])

    @in_own_process
    def test_a_main_file_that_is_a_pipe(self):
        main = self.sandbox.root + "/etc/yum.conf"
        os.unlink(main)
        os.mkfifo(main)
        self.check_unused(self.load(), "it is not a regular file")
        # What is mended counts.
        os.unlink(main)
        self.write("/etc/yum.conf", "[main]\ndebuglevel=7\n")
        self.yumio.reset()
        self.assertEqual((self.yumio.base.conf.debuglevel, self.yumio.base.conf.gpgcheck), (7, False))

    @in_own_process
    def test_the_main_section_is_not_limited_as_a_repository_is(self):
        self.configure("#" * limits()["repositorySectionLimit"], "[in-main]", "name=x", "baseurl=file:///nowhere")
        yumio = self.load()
        self.assertEqual(repositories(yumio), sorted(LAYOUT + ("in-main",)))
        self.assertEqual(self.recording.errors(), [])

    @in_own_process
    def test_the_configuration_file_in_etc_yum_is_preferred(self):
        self.write("/etc/yum/yum.conf", "[main]\ndebuglevel=5\n")
        yumio = self.load()
        self.assertEqual(yumio.base.conf.debuglevel, 5)
        self.assertEqual(yumio.base.conf.config_file_path, self.sandbox.root + "/etc/yum/yum.conf")

    @in_own_process
    def test_the_main_file_is_the_first_that_exists(self):
        self.run_without_object()
        tried = 0
        with open(os.path.join(SOURCES, "tests", "support", "main-files")) as lines:
            for line in lines:
                if line.startswith("#"):
                    continue
                names, expected = line.rstrip("\n").split("\t")
                root = os.environ["VYREROOT"] = os.path.join(self.directory, "root%d" % tried)
                os.makedirs(root + "/etc")
                for name in names.split(" "):
                    self.make_main_file(root, name)
                self.assertEqual(self.script["configurationFile"](),
                                 None if expected == "-" else os.path.join(root, expected), line)
                tried += 1
        self.assertGreater(tried, 20)

    @staticmethod
    def make_main_file(root, name):
        name, _, target = name.partition(">")
        kind = name[-1]
        path = os.path.join(root, name.rstrip("=!/"))
        if name == "-":
            return
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if target:
            os.symlink(target, path)
        elif kind == "/":
            os.makedirs(path)
        else:
            with open(path, "w") as stream:
                stream.write("" if kind == "=" else "[main]\n")
            if kind == "!":
                os.chmod(path, 0)

    def use_own_file(self, content):
        """The system as dnf's users have it: no other main file than that of dnf itself."""
        os.unlink(self.sandbox.root + "/etc/yum.conf")
        return self.write("/etc/dnf/dnf.conf", "[main]\nretries=1\ntimeout=5\n" + content)

    def dnf_itself(self, *arguments):
        """What dnf's command line says of the same system, to its end status and its output."""
        done = subprocess.run(["dnf", "--noplugins", "--installroot", self.sandbox.root, "--disablerepo=*unreachable",
                               "-y"] + list(arguments), stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              env=dict(self.sandbox.environment(), LC_ALL="C.UTF-8"), universal_newlines=True)
        return done.returncode, done.stdout

    @in_own_process
    def test_all_options_of_the_file_of_dnf_itself_count(self):
        path = self.use_own_file("gpgcheck=1\nexclude=astrolabe\nproxy=http://127.0.0.1:1/\nkeepcache=1\n"
                                 "install_weak_deps=0\n[in-main]\nname=Main\nbaseurl=file:///nowhere\nenabled=0\n")
        self.write("/etc/dnf/vars/place", "mine\n")
        self.write("/etc/yum.repos.d/place.repo", "[x-$place]\nname=x\nbaseurl=file:///nowhere\nenabled=0\n")
        conf = self.load().base.conf
        self.assertEqual(conf.config_file_path, path)
        self.assertEqual((conf.gpgcheck, list(conf.excludepkgs), conf.proxy, conf.keepcache, conf.install_weak_deps),
                         (True, ["astrolabe"], "http://127.0.0.1:1/", True, False))
        self.assertEqual((conf.cachedir, conf.persistdir),
                         (self.sandbox.root + "/var/cache/yum", self.sandbox.root + "/var/lib/dnf"))
        self.assertEqual(repositories(self.yumio), sorted(LAYOUT + ("in-main", "x-mine")))
        self.assertEqual(self.recording.errors(), [])

    @in_own_process
    def test_an_unsigned_package_is_refused_as_by_dnf_with_its_own_file_only(self):
        self.use_own_file("gpgcheck=1\n")
        self.change_repository("sandbox-http", "gpgcheck=0\n", "")
        before = self.sandbox.installed()
        status, output = self.dnf_itself("install", "loupe")
        self.assertNotEqual(status, 0)
        self.assertRegex(output, "loupe.* is not signed|You have enabled checking of packages via GPG keys")
        self.assertEqual(self.sandbox.installed(), before)
        self.load()
        self.yumio.base.repos["sandbox-unreachable"].disable()
        self.yumio.lock()
        self.collect()
        self.assert_refused("loupe.* is not signed", installs=["loupe"])

    @in_own_process
    def test_a_file_of_dnf_itself_that_cannot_be_used_has_signatures_checked(self):
        path = self.use_own_file("")
        for content, reason in (("[main\n", "Parsing file"), (None, "it is not a regular file")):
            os.unlink(path)
            if content is None:
                os.mkfifo(path)
            else:
                self.write("/etc/dnf/dnf.conf", content)
            self.assertTrue(self.load().base.conf.gpgcheck)
            named, checked = self.recording.errors()
            self.assertIn("Unable to use the configuration file %s: %s" % (path, reason), named)
            self.assertIn(CHECKED, checked)

    @in_own_process
    def test_a_main_file_that_cannot_be_used_switches_no_check_of_dnf_off(self):
        own = self.write("/etc/dnf/dnf.conf", "[main]\nrepo_gpgcheck=1\n")
        main = self.write("/etc/yum.conf", "[main\n")
        yumio = self.load()
        self.assertTrue(yumio.base.conf.gpgcheck)
        self.assertTrue(yumio.base.conf.repo_gpgcheck)
        self.assertTrue(yumio.base.repos["sandbox-file"].repo_gpgcheck)
        self.assertEqual(self.recording.errors()[-1], "dnf with its file %s makes checks that %s does not demand. "
                         "They are made: repo_gpgcheck" % (own, main))

    @in_own_process
    def test_servers_and_keys_are_checked_as_dnf_does(self):
        self.write("/etc/dnf/dnf.conf", "[main]\nsslverifystatus=1\ngpgkey_dns_verification=1\n")
        self.write("/etc/yum.conf", "[main]\nproxy_sslverify=0\n")
        conf = self.load().base.conf
        self.assertTrue(conf.proxy_sslverify)
        self.assertTrue(conf.sslverifystatus)
        self.assertTrue(conf.gpgkey_dns_verification)
        self.assertTrue(self.yumio.base.repos["sandbox-http"].proxy_sslverify)

    @in_own_process
    def test_another_main_file_switches_no_check_of_dnf_off(self):
        own = self.write("/etc/dnf/dnf.conf", "[main]\ngpgcheck=1\nrepo_gpgcheck=yes\nlocalpkg_gpgcheck=1\n"
                         "exclude=astrolabe\n")
        main = self.write("/etc/yum.conf", "[main]\ngpgcheck=0\nsslverify=0\n")
        yumio = self.load()
        said = "dnf with its file %s makes checks that %s does not demand. They are made: " % (own, main)

        def checks():
            conf = yumio.base.conf
            return conf.gpgcheck, conf.repo_gpgcheck, conf.localpkg_gpgcheck, conf.sslverify
        self.assertEqual(checks(), (True, True, True, True))
        self.assertEqual(list(yumio.base.conf.excludepkgs), [])
        self.assertEqual(self.recording.errors(), [said + "gpgcheck, repo_gpgcheck, localpkg_gpgcheck, sslverify"])
        # An empty one is no word against them either.
        for content, expected, added in (
                ("", (True, False, False, True), "gpgcheck"), ("[main]\ngpgcheck=1\n", (True, False, False, True), "")):
            self.write("/etc/yum.conf", content)
            self.write("/etc/dnf/dnf.conf", "[main]\ngpgcheck=1\nsslverify=0\n")
            self.recording.clear()
            yumio.reset()
            self.assertEqual(checks(), expected)
            self.assertEqual(self.recording.errors(), [said + added] if added else [])
        # Of one that cannot be read it is not known what it demands.
        self.write("/etc/yum.conf", "[main]\ngpgcheck=0\n")
        self.write("/etc/dnf/dnf.conf", "[main\n")
        self.recording.clear()
        yumio.reset()
        self.assertTrue(yumio.base.conf.gpgcheck)
        fault, checked = self.recording.errors()
        self.assertIn("Unable to use the configuration file %s: Parsing file" % own, fault)
        self.assertEqual(checked, said + "gpgcheck")
        # What neither of them demands is not checked.
        self.write("/etc/dnf/dnf.conf", "[main]\ngpgcheck=0\n")
        self.recording.clear()
        yumio.reset()
        self.assertFalse(yumio.base.conf.gpgcheck)
        self.assertEqual(self.recording.errors(), [])

    @in_own_process
    def test_the_repository_directories_of_dnf_are_read_where_they_exist(self):
        import dnf.conf

        conf = dnf.conf.Conf()
        known = list(conf.reposdir)
        for number, directory in enumerate(known):
            self.write("%s/added%d.repo" % (directory, number),
                       "[added%d]\nname=x\nbaseurl=file:///nowhere\nenabled=0\n" % number)
        added = tuple("added%d" % number for number in range(len(known)))
        yumio = self.load()
        self.assertEqual(repositories(yumio), sorted(LAYOUT + added))
        self.assertEqual(list(yumio.base.conf.reposdir), [self.sandbox.root + directory for directory in known])
        shutil.rmtree(self.sandbox.root + "/etc/distro.repos.d")
        yumio.reset()
        self.assertEqual(list(yumio.base.conf.reposdir), [self.sandbox.root + directory for directory in known
                                                          if directory != "/etc/distro.repos.d"])

    @in_own_process
    def test_repositories_come_from_the_main_file_and_both_directories(self):
        self.configure("[in-main]", "name=Main", "baseurl=file:///nowhere")
        self.write("/etc/yum/repos.d/second.repo", "[second]\nname=Second\nbaseurl=file:///nowhere\n")
        yumio = self.load()
        self.assertEqual(repositories(yumio), sorted(LAYOUT + ("in-main", "second")))

    @in_own_process
    def test_the_parts_of_the_release_are_those_of_the_package_manager(self):
        self.write("/etc/yum.repos.d/parts.repo",
                   "[parts]\nname=Parts\nbaseurl=file:///$releasever/$releasever_major.$releasever_minor\n")
        yumio = self.load()
        address = yumio.base.repos["parts"].baseurl[0].rstrip("/")
        if not hasattr(self.dnf.rpm, "detect_releasevers"):
            self.assertEqual(address, "file:///9/$releasever_major.$releasever_minor")
            return
        self.assertEqual(address, "file:///9/9.4")
        command = ["dnf", "--installroot", self.sandbox.root, "--noplugins", "repolist", "--verbose",
                   "--setopt=reposdir=%s/etc/yum.repos.d" % self.sandbox.root, "--disablerepo=*", "--enablerepo=parts"]
        shown = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, universal_newlines=True,
                               env=dict(os.environ, LC_ALL="C.UTF-8")).stdout
        self.assertIn(" for %s/repodata/repomd.xml " % address, shown)

    @in_own_process
    def test_a_repository_directory_of_the_configuration_replaces_the_default_ones(self):
        place = os.path.join(self.directory, "elsewhere")
        self.configure("reposdir=" + place)
        os.makedirs(place)
        with open(os.path.join(place, "one.repo"), "w") as stream:
            stream.write("[one]\nname=One\nbaseurl=file:///nowhere\nenabled=0\n")
        yumio = self.load()
        self.assertEqual(list(yumio.base.repos), ["one"])
        self.assertEqual(yumio.base.repos["one"].enabled, 0)

    @in_own_process
    def test_cache_state_and_logs_are_below_the_root(self):
        shutil.rmtree(self.sandbox.root + "/var/log")
        yumio = self.load()
        conf = yumio.base.conf
        root = self.sandbox.root
        self.assertEqual(conf.installroot, root)
        self.assertEqual((conf.cachedir, conf.logdir, conf.persistdir),
                         (root + "/var/cache/yum", root + "/var/log", root + "/var/lib/dnf"))
        yumio.setupRepos()
        self.assertTrue(os.path.isfile(root + "/var/log/dnf.log"))
        self.assertIn("sandbox-http.solv", os.listdir(root + "/var/cache/yum"))

    @in_own_process
    def test_nothing_of_the_system_outside_the_root_is_touched(self):
        self.isolate()
        places = ["/var/cache", "/var/log", "/var/lib/dnf", "/var/lib/rpm", "/usr/lib/sysimage/rpm", "/var/tmp"]
        present = [place for place in places if os.path.isdir(place)]
        self.assertIn("/var/cache", present)
        for place in present:
            subprocess.run(["mount", "-t", "tmpfs", "tmpfs", place], check=True)
        self.started()
        self.apply(installs=["loupe", "wax-tablet"], removes=["almanac"], answers=[1, 1])
        self.again()
        self.assertTrue(self.package(self.available, "tagsoup").changelogs)
        self.yumio.cleanAll()
        self.yumio.unlock()
        self.assertIn("loupe-45.0-1.x86_64", self.sandbox.installed())
        self.assertEqual({place: os.listdir(place) for place in present}, {place: [] for place in present})
        self.assertEqual([place for place in places if os.path.isdir(place)], present)
        self.assertEqual(os.listdir(self.home), [])

    @in_own_process
    def test_paths_of_the_configuration_file_are_kept_and_their_variables_replaced(self):
        place = os.path.join(self.sandbox.root, "$basearch", "$releasever")
        self.configure("cachedir=%s/cache" % place, "logdir=%s/log" % place, "persistdir=%s/state" % place)
        yumio = self.load()
        conf = yumio.base.conf
        place = os.path.join(self.sandbox.root, "x86_64", "9")
        self.assertEqual((conf.cachedir, conf.logdir, conf.persistdir),
                         (place + "/cache", place + "/log", place + "/state"))
        yumio.setupRepos()
        kept = os.listdir(place + "/cache")
        self.assertIn("sandbox-http.solv", kept)
        self.assertTrue([name for name in kept if re.match("sandbox-http-[0-9a-f]{16}$", name)], kept)
        self.assertTrue(os.path.isfile(place + "/log/dnf.log"))

    @in_own_process
    def test_directories_that_the_file_names_are_those_of_the_managed_system(self):
        # As an image's own files name them; this system has directories of these names too.
        outside = os.path.join(self.directory, "named")
        inside = self.sandbox.root + outside
        for top, name in ((outside, "host"), (inside, "image")):
            for kind in ("repos", "vars"):
                os.makedirs(os.path.join(top, kind))
            with open(top + "/repos/one.repo", "w") as stream:
                stream.write("[one]\nname=$place\nbaseurl=file:///nowhere\nenabled=0\n")
            with open(top + "/vars/place", "w") as stream:
                stream.write(name + "\n")
        before = sorted(os.listdir(outside))
        self.configure(*("%s=%s/%s" % (option, outside, name) for option, name in
                         (("cachedir", "cache"), ("logdir", "log"), ("persistdir", "state"), ("reposdir", "repos"),
                          ("varsdir", "vars"))))
        yumio = self.load()
        conf = yumio.base.conf
        self.assertEqual((conf.cachedir, conf.logdir, conf.persistdir),
                         (inside + "/cache", inside + "/log", inside + "/state"))
        self.assertEqual({identifier: repo.name for identifier, repo in yumio.base.repos.items()}, {"one": "image"})
        self.assertTrue(os.path.isfile(inside + "/log/dnf.log"))
        self.assertEqual(sorted(os.listdir(outside)), before)
        # What there is here only is shared.
        shutil.rmtree(inside + "/vars")
        yumio.reset()
        self.assertEqual(yumio.base.repos["one"].name, "host")

    @in_own_process
    def test_a_log_directory_that_cannot_be_made_does_not_stop_the_start(self):
        self.configure("logdir=/dev/null/log")
        yumio = self.load()
        self.assertIn("/dev/null/log", "\n".join(self.recording.errors()))
        self.assertIn("sandbox-http", yumio.base.repos)

    @in_own_process
    def test_without_a_root_the_paths_are_those_of_the_system(self):
        for value in (None, "", "/"):
            os.environ.pop("VYREROOT")
            if value is not None:
                os.environ["VYREROOT"] = value
            self.run_without_object()
            present = set(["/etc/yum/yum.conf", "/etc/yum.conf", "/etc/dnf/dnf.conf"])
            exists = os.path.exists
            os.path.exists = lambda path: path in present
            try:
                for path in ("/etc/yum/yum.conf", "/etc/yum.conf", "/etc/dnf/dnf.conf"):
                    self.assertEqual(self.script["configurationFile"](), path)
                    present.discard(path)
                self.assertIsNone(self.script["configurationFile"]())
            finally:
                os.path.exists = exists
            conf = self.configuration_without_file()
            self.assertEqual(conf.installroot, "/")
            self.assertEqual(list(conf.reposdir), ["/etc/yum.repos.d", "/etc/yum/repos.d"] + [
                path for path in ("/etc/distro.repos.d", "/usr/share/dnf5/repos.d") if os.path.isdir(path)])
            self.assertEqual((conf.cachedir, conf.logdir, conf.persistdir),
                             ("/var/cache/yum", "/var/log", "/var/lib/dnf"))
            self.assertEqual(list(conf.varsdir), ["/etc/yum/vars", "/etc/dnf/vars"])
            os.environ["VYREROOT"] = "x"

    def run_without_object(self):
        """Nothing of the real system but its configuration may be touched."""
        import runpy

        from recordingmodule import Recording
        from scenario import SCRIPT

        self.recording = Recording()
        sys.modules["yumIOC"] = self.recording.module
        self.script = runpy.run_path(SCRIPT, run_name="__main__")

    def configuration_without_file(self):
        import dnf.rpm

        detect = dnf.rpm.detect_releasever
        dnf.rpm.detect_releasever = lambda root: "9"
        kind = self.script["YumIO"]
        self.script["configurationFile"].__globals__["configurationFile"] = lambda: None
        try:
            return kind._configuration(kind.__new__(kind))
        finally:
            dnf.rpm.detect_releasever = detect

    @in_own_process
    def test_the_release_comes_from_its_package(self):
        self.write("/etc/os-release", 'VERSION_ID="7"\n')
        self.assertEqual(self.load().base.conf.releasever, "9")

    @in_own_process
    def test_without_a_release_package_the_release_file_counts(self):
        self.sandbox.rpm("-e", "--justdb", "--nodeps", "larkspur-release")
        self.write("/etc/os-release", 'NAME=x\nVERSION_ID="7.2"\n')
        self.write("/etc/yum.repos.d/more.repo", "[more-$releasever]\nname=x\nbaseurl=file:///$releasever\n")
        yumio = self.load()
        self.assertEqual(yumio.base.conf.releasever, "7.2")
        self.assertIn("more-7.2", yumio.base.repos)

    @in_own_process
    def test_a_release_file_that_is_not_all_utf_8_counts(self):
        self.sandbox.rpm("-e", "--justdb", "--nodeps", "larkspur-release")
        self.write("/etc/os-release", b'NAME="caf\xe9 \xff"\nPRETTY_NAME="caf\xc3\xa9"\nVERSION_ID=7.3\n')
        self.assertEqual(self.load().base.conf.releasever, "7.3")
        self.assert_no_faults()

    @in_own_process
    def test_without_any_release_repositories_are_read_all_the_same(self):
        self.sandbox.rpm("-e", "--justdb", "--nodeps", "larkspur-release")
        os.unlink(self.sandbox.root + "/etc/os-release")
        yumio = self.load()
        self.assertTrue(yumio.base.conf.releasever)
        self.assertEqual(repositories(yumio), sorted(LAYOUT))

    @in_own_process
    def test_reset_reads_the_configuration_again_for_the_same_object(self):
        self.started()
        base = self.yumio.base
        self.assertFalse(base.conf.best)
        self.configure("best=1")
        os.unlink(self.repository_file("sandbox-updates"))
        self.write("/etc/yum.repos.d/new.repo", "[new]\nname=x\nbaseurl=file:///nowhere\nenabled=0\n")
        self.yumio.reset()
        self.assertIs(self.yumio.base, base)
        self.assertTrue(base.conf.best)
        self.assertIn("new", base.repos)
        self.assertNotIn("sandbox-updates", base.repos)
        self.collect()
        self.assertEqual(self.updates, [])
        self.assertEqual({str(package) for package in self.installed}, self.sandbox.installed())
        self.assert_no_faults()

    @in_own_process
    def test_reset_brings_changed_packages_into_view(self):
        self.started()
        self.sandbox.rpm("-e", "--justdb", "--nodeps", "almanac")
        self.again()
        self.assertNotIn("almanac", [package.name for package in self.installed])

    @in_own_process
    def test_repositories_can_be_enabled_and_disabled(self):
        yumio = self.load()
        repos = yumio.base.repos
        self.assertIsInstance(repos["sandbox-disabled"].enabled, int)
        self.assertEqual((repos["sandbox-disabled"].enabled, repos["sandbox-updates"].enabled), (0, 1))
        yumio.enableRepo("sandbox-disabled")
        yumio.disableRepo("sandbox-updates")
        self.assertEqual((repos["sandbox-disabled"].enabled, repos["sandbox-updates"].enabled), (1, 0))
        self.collect()
        self.assertIn("hidden-gem", [package.name for package in self.available])
        self.assertEqual([package.repoid for package in self.updates], ["sandbox-disabled"])

    @in_own_process
    def test_the_program_finds_the_classes_that_it_looks_up(self):
        self.load()
        for name in ("bdb.BdbQuit", "dnf.exceptions.Error", "dnf.exceptions.MiscError", "dnf.exceptions.RepoError",
                     "dnf.exceptions.LockError"):
            self.assertTrue(issubclass(eval(name, self.script), Exception), name)
        for name in ("dnf.drpm.DeltaPayload", "dnf.repo.MDPayload", "dnf.repo.RPMPayload"):
            self.assertIsInstance(eval(name, self.script), type, name)
        self.assertRegex(eval("dnf.__version__", self.script), r"^\d+\.\d+")

    @in_own_process
    def test_an_unknown_repository_is_a_repository_error(self):
        yumio = self.load()
        for method in (yumio.enableRepo, yumio.disableRepo):
            with self.assertRaisesRegex(self.dnf.exceptions.RepoError, "no-such-repo"):
                method("no-such-repo")

    @in_own_process
    def test_after_the_program_has_gone_nothing_is_told(self):
        self.started()
        sys.stdout = sys.__stdout__
        sys.stderr = sys.__stderr__
        self.recording.clear()
        self.dnf.logging.logging.getLogger("dnf").error("too late")
        self.yumio.base.close()
        self.assertEqual(self.recording.calls, [])

    @in_own_process
    def test_output_reaches_the_program_whatever_it_contains(self):
        self.load()
        self.recording.clear()
        print("plain", end="")
        sys.stderr.write("name \udce9 and \0\n")
        self.dnf.logging.logging.getLogger("dnf").warning("%s \udce9 \0", "w")
        self.assertEqual(self.recording.calls, [
            ("stdoutWrite", ("plain",)), ("stderrWrite", ("name \\udce9 and \\0\n",)),
            ("errorlog", (2, "w \\udce9 \\0"))])
        self.assert_no_faults()

    @in_own_process
    def test_log_records_are_told_by_kind_and_detail(self):
        self.load()
        logger = self.dnf.logging.logging.getLogger("dnf")
        self.recording.clear()
        logger.critical("a")
        logger.error("b")
        logger.info("c")
        logger.debug("d")
        logger.log(self.dnf.logging.TRACE, "e")
        self.assertEqual(self.recording.calls, [
            ("errorlog", (0, "a")), ("errorlog", (1, "b")), ("log", (2, "c")), ("log", (3, "d")), ("log", (9, "e"))])


class LogFilesTest(ScenarioTest):
    """What the package manager's own log files have."""

    NAMES = ("dnf.log", "dnf.librepo.log", "dnf.rpm.log")

    def enter(self):
        super(LogFilesTest, self).enter()
        self.write("/etc/yum.repos.d/secret.repo",
                   "[secret]\nname=Secret\nbaseurl=http://joe:s3cret@127.0.0.1:9/vantor?u=joe&p=s3cret&path=/x\n"
                   "skip_if_unavailable=1\n")
        self.configure("logfilelevel=10")
        self.asked = []

    def hide(self, text):
        """What the program puts into the script for that."""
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
    def test_log_files_have_none_after_they_were_rotated(self):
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
    def test_log_files_have_none_where_only_some_can_be_written(self):
        os.makedirs(self.sandbox.root + "/var/log/dnf.librepo.log")
        self.load(hideSecrets=self.hide)
        self.assertIn("No log files can be written", "\n".join(self.recording.errors()))
        self.dnf.logging.logging.getLogger("dnf").error("s3cret")
        os.rmdir(self.sandbox.root + "/var/log/dnf.librepo.log")
        self.assertNotIn("s3cret", "".join(self.logs().values()))

    @in_own_process
    def test_a_file_that_a_library_writes_by_itself_is_not_written(self):
        import dnf.logging
        setup = dnf.logging.Logging._setup_file_loggers

        def older(*arguments):
            """Before messages came by the interpreter."""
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
    def test_without_the_program_log_files_are_written_as_they_are(self):
        self.load()
        self.collect()
        self.assertIn("Downloading: http://joe:s3cret@", self.logs()["dnf.librepo.log"])


HOLDER = """
import sys, dnf.lock
with dnf.lock.build_rpmdb_lock(sys.argv[1], True):
    print("held", flush=True)
    sys.stdin.read()
"""


class LockTest(ScenarioTest):
    def lock_file(self):
        return self.sandbox.root + "/var/lib/dnf/rpmdb_lock.pid"

    def hold(self):
        """Another process that holds the package manager's lock until its standard input ends."""
        holder = subprocess.Popen(["/usr/bin/python3", "-c", HOLDER, self.sandbox.root + "/var/lib/dnf"],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        return holder, holder.stdout.readline()

    @in_own_process
    def test_a_lock_held_by_another_process_is_reported_and_can_be_had_later(self):
        yumio = self.load()
        holder, word = self.hold()
        self.assertEqual(word, b"held\n")
        with self.assertRaisesRegex(self.dnf.exceptions.LockError, "already locked by %d" % holder.pid):
            yumio.lock()
        self.assertIn("already locked by %d" % holder.pid, "\n".join(self.recording.errors()))
        holder.communicate()
        yumio.lock()
        with open(self.lock_file()) as stream:
            self.assertEqual(stream.read(), str(os.getpid()))

    @in_own_process
    def test_no_other_process_gets_the_lock_until_it_is_released(self):
        yumio = self.load()
        yumio.lock()
        holder, word = self.hold()
        self.assertEqual(word, b"")
        self.assertIn(b"LockError", holder.communicate()[1])
        yumio.unlock()
        self.assertFalse(os.path.exists(self.lock_file()))
        holder, word = self.hold()
        self.assertEqual(word, b"held\n")
        holder.communicate()

    @in_own_process
    def test_a_lock_left_by_a_dead_process_is_taken_over(self):
        dead = subprocess.Popen(["true"])
        dead.wait()
        self.write("/var/lib/dnf/rpmdb_lock.pid", str(dead.pid))
        self.load().lock()
        with open(self.lock_file()) as stream:
            self.assertEqual(stream.read(), str(os.getpid()))

    # Each with what says that it was left behind.
    LEFT = "Process {} has ended without removing its lock file {}. The file is removed."

    def told(self):
        return [args[1] for name, args in self.recording.calls if name == "log" and "lock file" in args[1]]

    @in_own_process
    def test_what_was_left_by_a_dead_process_is_reported_for_each_lock(self):
        dead = subprocess.Popen(["true"])
        dead.wait()
        files = [self.write(path, str(dead.pid)) for path in (
            "/var/lib/dnf/rpmdb_lock.pid", "/var/cache/yum/metadata_lock.pid", "/var/cache/yum/download_lock.pid")]
        self.load().lock()
        self.assertEqual(self.told(), [self.LEFT.format(dead.pid, path) for path in files])
        self.assertEqual([os.path.exists(path) for path in files], [True, False, False])

    @in_own_process
    def test_a_lock_older_than_the_process_of_its_number_is_taken_over(self):
        """After a restart of the machine the number is that of any other process."""
        other = subprocess.Popen(["sleep", "600"])
        try:
            lock = self.write("/var/lib/dnf/rpmdb_lock.pid", str(other.pid))
            for age in (10, 86400 * 365):
                with open(lock, "w") as stream:
                    stream.write(str(other.pid))
                os.utime(lock, (time.time() - age,) * 2)
                yumio = self.load()
                yumio.lock()
                with open(lock) as stream:
                    self.assertEqual(stream.read(), str(os.getpid()))
                self.assertEqual(self.told(), [self.LEFT.format(other.pid, lock)])
                yumio.unlock()
                self.recording.calls.clear()
        finally:
            other.kill()
            other.wait()

    @in_own_process
    def test_a_lock_not_older_than_the_process_of_its_number_stays(self):
        other = subprocess.Popen(["sleep", "600"])
        try:
            lock = self.write("/var/lib/dnf/rpmdb_lock.pid", str(other.pid))
            yumio = self.load()
            with self.assertRaisesRegex(self.dnf.exceptions.LockError, "already locked by %d" % other.pid):
                yumio.lock()
            with open(lock) as stream:
                self.assertEqual(stream.read(), str(other.pid))
            self.assertEqual(self.told(), [])
        finally:
            other.kill()
            other.wait()

    @in_own_process
    def test_a_lock_stays_while_its_process_cannot_be_judged(self):
        other = subprocess.Popen(["sleep", "600"])
        try:
            lock = self.write("/var/lib/dnf/rpmdb_lock.pid", str(other.pid))
            os.utime(lock, (time.time() - 86400,) * 2)
            yumio = self.load()
            # As where the system does not say when it was started.
            self.isolate()
            statistics = os.path.join(self.directory, "statistics")
            with open(statistics, "w") as stream:
                stream.write("cpu 0 0 0 0\n")
            subprocess.run(["mount", "--bind", statistics, "/proc/stat"], check=True)
            with self.assertRaisesRegex(self.dnf.exceptions.LockError, "already locked by %d" % other.pid):
                yumio.lock()
            self.assertEqual(self.told(), [])
        finally:
            other.kill()
            other.wait()
        # That it has ended is known all the same.
        yumio.lock()
        self.assertEqual(self.told(), [self.LEFT.format(other.pid, lock)])

    @in_own_process
    def test_a_lock_of_a_package_manager_stays_whatever_the_clock_says(self):
        yumio = self.load()
        holder, word = self.hold()
        self.assertEqual(word, b"held\n")
        os.utime(self.lock_file(), (time.time() - 86400,) * 2)
        with self.assertRaisesRegex(self.dnf.exceptions.LockError, "already locked by %d" % holder.pid):
            yumio.lock()
        holder.communicate()

    @in_own_process
    def test_the_path_of_the_lock_file_is_the_result(self):
        self.assertEqual(self.load().lock(), self.lock_file())

    @in_own_process
    def test_a_lock_file_that_makes_no_sense_is_a_lock_error(self):
        self.write("/var/lib/dnf/rpmdb_lock.pid", "what?")
        yumio = self.load()
        with self.assertRaisesRegex(self.dnf.exceptions.LockError, "Malformed"):
            yumio.lock()
        os.unlink(self.lock_file())
        yumio.lock()

    @in_own_process
    def test_the_lock_can_be_released_and_taken_again(self):
        yumio = self.load()
        yumio.unlock()
        yumio.lock()
        yumio.unlock()
        yumio.unlock()
        yumio.lock()
        self.assertTrue(os.path.exists(self.lock_file()))

    @in_own_process
    def test_releasing_a_lock_whose_file_is_gone_is_a_lock_error(self):
        yumio = self.load()
        yumio.lock()
        os.unlink(self.lock_file())
        with self.assertRaises(self.dnf.exceptions.LockError):
            yumio.unlock()

    @in_own_process
    def test_transactions_on_another_thread_find_the_lock_held_and_leave_it(self):
        self.started()
        failures = []

        def work():
            try:
                self.apply(removes=["almanac"])
            except BaseException as e:
                failures.append(e)

        thread = threading.Thread(target=work)
        thread.start()
        thread.join()
        self.assertEqual(failures, [])
        self.assertNotIn("almanac-1.9-1.noarch", self.sandbox.installed())
        with open(self.lock_file()) as stream:
            self.assertEqual(stream.read(), str(os.getpid()))
        self.yumio.unlock()
        self.assertFalse(os.path.exists(self.lock_file()))


CACHE_HOLDER = """
import sys, dnf.lock
kind, directory = sys.argv[1:]
with getattr(dnf.lock, "build_%s_lock" % kind)(directory, True):
    print("held", flush=True)
    sys.stdin.read()
"""


class WaitTest(ScenarioTest):
    """Another process holds a lock on the cache."""

    def enter(self):
        super(WaitTest, self).enter()
        self.holder = None
        self.shown = []

    def leave(self):
        if self.holder is not None:
            self.holder.kill()
            self.holder.communicate()
        super(WaitTest, self).leave()

    def lock_file(self, kind):
        return self.sandbox.root + "/var/cache/yum/%s_lock.pid" % kind

    def hold(self, kind):
        self.holder = subprocess.Popen(["/usr/bin/python3", "-c", CACHE_HOLDER, kind,
                                        self.sandbox.root + "/var/cache/yum"],
                                       stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self.assertEqual(self.holder.stdout.readline(), b"held\n")
        self.waiting = "Waiting for python3 (%d), which uses the cache of the package manager" % self.holder.pid

    def let_go(self):
        self.holder.communicate()

    def kill(self):
        self.holder.kill()
        self.holder.communicate()

    def wait_function(self, third):
        """Stands in for the program: what it is shown is kept; the third time something else happens."""
        def wait(text):
            self.shown.append(text)
            return third() if len(self.shown) == 3 else True
        return wait

    def set_wait(self, third):
        self.script["awaitLock"].__globals__["waitForLock"] = self.wait_function(third)

    def logged(self):
        return [text for level, text in self.recording.of("log") if "Waiting" in text or "has ended" in text]

    def check_waited(self, others=()):
        self.assertEqual(self.shown[-1], None)
        self.assertGreaterEqual(len(self.shown), 4)
        self.assertEqual(set(self.shown[:-1]), {self.waiting})
        # Once.
        self.assertEqual(self.logged(), [self.waiting] + list(others))
        self.assertEqual([path for path in map(self.lock_file, ("metadata", "download")) if os.path.exists(path)], [])

    @in_own_process
    def test_metadata_are_waited_for_until_another_process_gives_them_free(self):
        self.load()
        self.yumio.lock()
        self.hold("metadata")
        self.set_wait(lambda: self.let_go() or True)
        self.collect()
        self.check_waited()
        self.package(self.available, "astrolabe")
        self.assert_no_faults()

    @in_own_process
    def test_metadata_are_had_when_the_process_that_is_waited_for_dies(self):
        self.load()
        self.yumio.lock()
        self.hold("metadata")
        self.set_wait(lambda: self.kill() or True)
        self.collect()
        self.check_waited(["Process %d has ended without removing its lock file %s. The file is removed." % (
            self.holder.pid, self.lock_file("metadata"))])
        self.package(self.available, "astrolabe")
        self.assert_no_faults()

    @in_own_process
    def test_downloads_wait_until_another_process_gives_them_free(self):
        self.started()
        self.hold("download")
        self.set_wait(lambda: self.let_go() or True)
        self.assertEqual(self.changes(self.apply, installs=["loupe"]), ({"loupe-45.0-1.x86_64"}, set()))
        self.check_waited()

    def check_ended(self, kind, attempt, error, third):
        """The wait is ended by the program; the lock stays with its owner, and later everything is as ever."""
        self.started()
        self.hold(kind)
        before = self.sandbox.installed()
        self.set_wait(third)
        said = "" if error is KeyboardInterrupt else (
            r"^The wait for python3 \(%d\) was ended. Nothing was changed.$" % self.holder.pid)
        with self.assertRaisesRegex(error, said):
            attempt()
        self.assertEqual(self.shown, [self.waiting] * 3 + [None])
        self.assertEqual(self.sandbox.installed(), before)
        with open(self.lock_file(kind)) as stream:
            self.assertEqual(stream.read(), str(self.holder.pid))
        self.assertFalse(self.yumio.systemChanged)
        self.let_go()
        self.again()
        self.assertEqual(self.changes(self.apply, installs=["loupe"]), ({"loupe-45.0-1.x86_64"}, set()))
        self.assert_no_faults()

    def install(self):
        self.apply(installs=["loupe"])

    def collect_again(self):
        self.yumio.reset()
        self.yumio.setupRepos()

    @staticmethod
    def interrupt():
        raise KeyboardInterrupt()

    @in_own_process
    def test_the_wait_for_metadata_can_be_ended(self):
        import dnf.exceptions

        self.check_ended("metadata", self.collect_again, dnf.exceptions.RepoError, lambda: False)

    @in_own_process
    def test_the_wait_for_downloads_can_be_ended(self):
        import dnf.exceptions

        self.check_ended("download", self.install, dnf.exceptions.Error, lambda: False)

    @in_own_process
    def test_the_wait_for_metadata_can_be_ended_with_the_program(self):
        self.check_ended("metadata", self.collect_again, KeyboardInterrupt, self.interrupt)

    @in_own_process
    def test_the_wait_for_downloads_can_be_ended_with_the_program(self):
        self.check_ended("download", self.install, KeyboardInterrupt, self.interrupt)

    @in_own_process
    def test_a_process_whose_name_cannot_be_read_has_its_number(self):
        self.load()
        self.hold("metadata")
        self.script["WaitingLock"]._wait.__globals__["nameOfProcess"] = lambda number: "?"
        self.waiting = "Waiting for process %d, which uses the cache of the package manager" % self.holder.pid
        self.set_wait(lambda: self.let_go() or True)
        self.yumio.setupRepos()
        self.check_waited()

    @in_own_process
    def test_a_lock_file_that_makes_no_sense_ends_the_wait(self):
        self.load()
        lock = self.write("/var/cache/yum/metadata_lock.pid", "what?")
        with self.assertRaisesRegex(self.dnf.exceptions.RepoError, "Malformed lock file"):
            self.yumio.setupRepos()
        os.unlink(lock)
        self.yumio.setupRepos()

    @in_own_process
    def test_a_lock_that_is_had_when_the_wait_ends_is_given_back(self):
        self.started()
        self.hold("download")

        def wait(text):
            self.shown.append(text)
            if text is not None:
                self.let_go()
            return text is not None
        self.script["awaitLock"].__globals__["waitForLock"] = wait
        self.assert_refused("^The wait for another program was ended. Nothing was changed.$", installs=["loupe"])
        self.assertEqual(self.shown, [self.waiting, None])
        self.assertFalse(os.path.exists(self.lock_file("download")))
