// SPDX-License-Identifier: GPL-2.0-or-later

#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/repo/ScratchConfiguration.h"

// Tests of the owner and the mode of the files that VYRE writes.
class YumConfIORightsTest : public ScratchConfiguration
{
    Q_OBJECT

private Q_SLOTS:
    void writingAnExistingFileKeepsItsModeAndItsOwner();
    void otherUsersLoseTheirRightsToAFileThatGetsAPassword();
    void theModeOfAFileIsNotChangedIfItGetsAnEmptyPassword();
    void onlyANewFileWithoutSecretsIsReadableByAllUsers_data();
    void onlyANewFileWithoutSecretsIsReadableByAllUsers();
};

void YumConfIORightsTest::writingAnExistingFileKeepsItsModeAndItsOwner()
{
    putRepo(QStringLiteral("x.repo"), "[x]\n");
    const QByteArray file = QFile::encodeName(repoPath(QStringLiteral("x.repo")));
    const uid_t owner = geteuid() == 0 ? 1234 : geteuid();
    QCOMPARE(chown(file.constData(), owner, gid_t(-1)), 0);
    QCOMPARE(chmod(file.constData(), 0640), 0);
    QCOMPARE(chmod(QFile::encodeName(mainPath()).constData(), 0604), 0);
    QVERIFY(conf->read(window.get()));
    entry(QStringLiteral("x")).options = QStringLiteral("password=secret\n");
    conf->mainText += QStringLiteral("retries=1\n");
    QVERIFY(conf->write(window.get()));
    QCOMPARE(modeOf(repoPath(QStringLiteral("x.repo"))), mode_t(0640));
    QCOMPARE(QFileInfo(repoPath(QStringLiteral("x.repo"))).ownerId(), uint(owner));
    QCOMPARE(modeOf(mainPath()), mode_t(0604));
    QVERIFY(getRepo(QStringLiteral("x.repo")).contains("secret"));
}

void YumConfIORightsTest::otherUsersLoseTheirRightsToAFileThatGetsAPassword()
{
    putMain("[main]\n[m]\n");
    const QString known = repoPath(QStringLiteral("known.repo"));
    const QString other = repoPath(QStringLiteral("other.repo"));
    const QString given = repoPath(QStringLiteral("given.repo"));
    put(known, "[known]\n\nbaseurl=http://u:p@h/\n");
    put(other, "[other]\n");
    put(given, "[given]\nbaseurl=http://a/vantor?u=&p=&path=/\n");
    for (const QString& each : {known, other, given}) {
        QCOMPARE(chmod(QFile::encodeName(each).constData(), 0664), 0);
    }
    const uid_t owner = geteuid() == 0 ? 1234 : geteuid();
    QCOMPARE(chown(QFile::encodeName(given).constData(), owner, gid_t(-1)), 0);
    QVERIFY(conf->read(window.get()));
    QSignalSpy noted(conf.get(), SIGNAL(noted(const QString&)));
    entry(QStringLiteral("given")).baseurl = QStringLiteral("http://a/vantor?u=n&p=w&path=/");
    entry(QStringLiteral("other")).name = QStringLiteral("Other");
    entry(QStringLiteral("m")).options = QStringLiteral("password=secret\n");
    QVERIFY(conf->write(window.get()));
    QCOMPARE(modeOf(given), mode_t(0660));
    QCOMPARE(QFileInfo(given).ownerId(), uint(owner));
    QCOMPARE(modeOf(other), mode_t(0664));
    // This file already contained its password when VYRE read it. So the mode is the owner's choice, and VYRE
    // keeps this mode.
    QCOMPARE(modeOf(known), mode_t(0664));
    QCOMPARE(modeOf(mainPath()), mode_t(0640));
    QStringList texts;
    for (const QList<QVariant>& each : qAsConst(noted)) {
        texts += each.first().toString();
    }
    const QString text =
        QStringLiteral("%1 contains a password. From now on, only the file's owner and group can read the "
                       "file.");
    QCOMPARE(texts, QStringList({text.arg(mainPath()), text.arg(given)}));
    // The next write of the same file does not cause this message a second time.
    entry(QStringLiteral("given")).name = QStringLiteral("G");
    QVERIFY(conf->write(window.get()));
    QCOMPARE(noted.size(), 2);
}

void YumConfIORightsTest::theModeOfAFileIsNotChangedIfItGetsAnEmptyPassword()
{
    const QString file = repoPath(QStringLiteral("a.repo"));
    put(file, "[a]\nbaseurl=http://a/vantor?u=&p=&path=/\npassword=\n");
    QCOMPARE(chmod(QFile::encodeName(file).constData(), 0664), 0);
    QVERIFY(conf->read(window.get()));
    QSignalSpy noted(conf.get(), SIGNAL(noted(const QString&)));
    entry(QStringLiteral("a")).name = QStringLiteral("A");
    QVERIFY(conf->write(window.get()));
    QCOMPARE(getRepo(QStringLiteral("a.repo")),
             QByteArray("[a]\nname=A\nbaseurl=http://a/vantor?u=&p=&path=/\npassword=\n"));
    QCOMPARE(modeOf(file), mode_t(0664));
    QCOMPARE(noted.size(), 0);
    entry(QStringLiteral("a")).options = QStringLiteral("password=\n  w\n");
    QVERIFY(conf->write(window.get()));
    QCOMPARE(modeOf(file), mode_t(0660));
    QCOMPARE(noted.size(), 1);
}

void YumConfIORightsTest::onlyANewFileWithoutSecretsIsReadableByAllUsers_data()
{
    QTest::addColumn<QString>("baseurl");
    QTest::addColumn<QString>("mirrorlist");
    QTest::addColumn<QString>("options");
    QTest::addColumn<int>("mode");
    QTest::newRow("no secrets") << "http://a:8080/b@c/"
                                << "https://m/?a=b"
                                << "username=u\n"
                                << 0644;
    QTest::newRow("credential URL") << "http://a/vantor?u=n&p=w&path=/"
                                    << ""
                                    << "" << 0600;
    QTest::newRow("credential URL next to an ordinary URL") << "http://a/\nhttp://b/vantor?u=&p=&path=/"
                                                            << ""
                                                            << "" << 0600;
    QTest::newRow("credential mirror list") << ""
                                            << "http://a/vantor?u=n&p=w&path=/"
                                            << "" << 0600;
    QTest::newRow("user in a URL") << "https://user:pass@host/"
                                   << ""
                                   << "" << 0600;
    QTest::newRow("user in the mirror list") << ""
                                             << "https://user:pass@host/"
                                             << "" << 0600;
    QTest::newRow("user without password") << "https://user@host/"
                                           << ""
                                           << "" << 0644;
    QTest::newRow("password option") << ""
                                     << ""
                                     << "retries=1\npassword=secret\n"
                                     << 0600;
    QTest::newRow("password option with blanks") << ""
                                                 << ""
                                                 << "password : secret\n"
                                                 << 0600;
    QTest::newRow("proxy password option") << ""
                                           << ""
                                           << "proxy_password=secret\n"
                                           << 0600;
    QTest::newRow("user in a proxy option") << ""
                                            << ""
                                            << "proxy=http://user:pass@host/\n"
                                            << 0600;
}

void YumConfIORightsTest::onlyANewFileWithoutSecretsIsReadableByAllUsers()
{
    QFETCH(QString, baseurl);
    QFETCH(QString, mirrorlist);
    QFETCH(QString, options);
    QFETCH(int, mode);
    QVERIFY(conf->read(window.get()));
    Repo::Entry plain = made(QStringLiteral("plain"));
    plain.file = QStringLiteral("x.repo");
    Repo::Entry second = made(QStringLiteral("second"));
    second.file = QStringLiteral("x.repo");
    second.baseurl = baseurl;
    second.mirrorlist = mirrorlist;
    second.options = options;
    conf->entries = {plain, second, made(QStringLiteral("other"))};
    QVERIFY(conf->write(window.get()));
    QCOMPARE(modeOf(repoPath(QStringLiteral("x.repo"))), mode_t(mode));
    QCOMPARE(modeOf(repoPath(QStringLiteral("other.repo"))), mode_t(0644));
}

QTEST_MAIN(YumConfIORightsTest)
#include "YumConfIORightsTest.moc"
