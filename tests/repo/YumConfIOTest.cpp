#include <QtTest>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "app/base/ManagedRoot.h"
#include "repo/YumConfIO.h"

Q_DECLARE_METATYPE(Qt::CheckState)

namespace {

struct ShownBox
{
    QString title;
    QString text;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton;
    QMessageBox::StandardButton escapeButton;
    Qt::TextFormat labelFormat;
    QWidget* parent;
};

// Stands in for the user: notes every message box that appears and answers it, by default with Return.
class User : public QObject
{
    Q_OBJECT

public:
    User()
    {
        connect(&timer, SIGNAL(timeout()), this, SLOT(look()));
        timer.start(2);
    }

    QList<ShownBox> seen;
    std::function<void(QMessageBox*)> answer = [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); };

private Q_SLOTS:
    void look()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            return;
        }
        const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        seen.append({box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
                     box->standardButton(box->defaultButton()), box->standardButton(box->escapeButton()),
                     label->textFormat(), box->parentWidget()});
        answer(box);
    }

private:
    QTimer timer;
};

std::function<void(QMessageBox*)> click(QMessageBox::StandardButton button)
{
    return [button](QMessageBox* box) { QTest::mouseClick(box->button(button), Qt::LeftButton); };
}

// In memory where there is such a place: every file that is truncated and closed may wait for the disk, and
// these tests do so many thousand times.
QString scratchTemplate()
{
    const QFileInfo memory(QStringLiteral("/dev/shm"));
    const QString directory = memory.isDir() && memory.isWritable() ? memory.filePath() : QDir::tempPath();
    return directory + QStringLiteral("/vyre-test-XXXXXX");
}

QString withErrno(const QString& message, int code)
{
    return message + QStringLiteral("; errno = %1 (%2).")
                         .arg(QString::number(code), QString::fromLocal8Bit(std::strerror(code)));
}

void linkTo(const QString& target, const QString& link)
{
    if (!QFile::link(target, link)) {
        qFatal("cannot link %s", qPrintable(link));
    }
}

// Acts without the privileges of root, which no permission stops, until the end of the scope.
class OrdinaryUser
{
public:
    OrdinaryUser() : saved(geteuid())
    {
        if (saved == 0 && seteuid(65534) != 0) {
            qFatal("seteuid: %s", std::strerror(errno));
        }
    }
    ~OrdinaryUser()
    {
        if (seteuid(saved) != 0) {
            qFatal("seteuid: %s", std::strerror(errno));
        }
    }
    Q_DISABLE_COPY(OrdinaryUser)

private:
    uid_t saved;
};

} // namespace

class YumConfIOTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void nothingIsReadAtFirst();
    void withoutAManagedRootThePathsAreThoseOfTheSystem();
    void theFileInEtcYumComesFirst();
    void withoutEtcYumTheFileInEtcIsReadAndWritten();
    void anEmptyMainFileGivesTheDefaults();
    void namedDirectoriesAreThoseOfTheManagedRoot();
    void whatThePackageManagerTakesOtherwiseIsDoubted();
    void theDefaultsReturnWithEveryRead();
    void theMainValuesAreRead();
    void theMainHeaderIsNotRequired();
    void explicitDirectoriesReplaceTheDefaults();
    void anEmptyReposdirSearchesNowhere();
    void bothDefaultDirectoriesAreSearchedInOrder();
    void missingDirectoriesAreSkipped();
    void onlyFilesNamedRepoAreRead();
    void pipesAndDevicesAreNotRead();
    void fileNamesOutsideAsciiAreKept();

    void everyFieldOfASectionIsRead();
    void aSectionThatSaysNothingSpecifiesNothing();
    void onlyExactlyZeroIsOff_data();
    void onlyExactlyZeroIsOff();
    void optionsAreRecognised_data();
    void optionsAreRecognised();
    void aRepeatedKeyOverwrites();
    void urlsOverSeveralLinesAreNormalised();
    void namesKeepTrailingBlanks();
    void identifiersKeepTheirBlanks();
    void headersMayBeContinued();
    void aLastLineWithoutLineFeedIsRead_data();
    void aLastLineWithoutLineFeedIsRead();
    void linesBeforeTheFirstSectionAreLost();
    void continuationLinesStayWithTheirLine();
    void aContinuedEmptyLineIsAnOption();
    void carriageReturnsBelongToTheValue();
    void carriageReturnsSpoilHeaders_data();
    void carriageReturnsSpoilHeaders();
    void aByteOrderMarkHidesTheFirstHeader();
    void aByteOrderMarkLeavesTheMainOptions();
    void repositoriesOfTheMainFileAreRead();
    void positionsCountWithinAFile();

    void newIdentifiersEnterTheSessionTable();
    void mainDisablesByDefault();
    void knownIdentifiersKeepTheirSessionState();
    void theLastMatchingRequestWins();
    void requestsMatchWholeIdentifiersCaseSensitively();
    void theSecondSectionOfAnIdentifierDoesNotSeed();
    void theUsersChoiceSurvivesReadingAgain();

    void changedFollowsASuccessfulReadOnly();
    void writingNeitherReadsNorSignals();
    void anUnreadableMainFileIsReported();
    void aMissingMainFileIsReported();
    void aDanglingRepositoryFileIsReportedOnReading();
    void aDanglingRepositoryFileIsReportedOnRemoving();
    void anUnreadableRepositoryFileIsReported();
    void aReadErrorOfTheMainFileIsReported();
    void aReadErrorOfARepositoryFileIsReported();
    void aMalformedHeaderIsReported_data();
    void aMalformedHeaderIsReported();
    void aMalformedHeaderIsReportedWithoutPasswords();
    void aMalformedHeaderOfTheMainFileIsReported();
    void textOfAFileIsNeverRichText();
    void aFailedReadLeavesWhatWasReadBefore();
    void aFailedReadDoesNotSpoilTheNext();
    void aFileThatCannotBeCreatedIsReported();
    void aMainFileThatCannotBeWrittenIsReported();
    void aFullDiskIsReported_data();
    void aFullDiskIsReported();
    void aFullDiskUnderTheMainFileIsReported();
    void aFileThatCannotBeRemovedIsReported();
    void theErrorHasTheRightWindow();

    void sectionsAreWrittenInOneForm();
    void valuesThatAreNotSpecifiedAreNotWritten();
    void commentsMoveToTheEndOfTheirSection();
    void blankLinesAreKeptInTheMainPartOnly();
    void theMainFileIsRewrittenWithItsRepositories();
    void theMainFileIsWrittenEvenWithoutRepositories();
    void aNewRepositoryIsGivenAFile();
    void aRelativeFileIsPlacedInTheFirstDirectory();
    void withoutDirectoriesTheFileStaysAsItIs();
    void thePositionOrdersTheSectionsOfAFile();
    void equalPositionsKeepTheReadingOrder();
    void aRepositoryMovesToAnotherFile();
    void aFileWithoutRepositoriesIsRemoved();
    void aFileOfCommentsIsRemoved();
    void otherFilesAreNotRemoved();
    void bytesBeyondAsciiAreEncodedAnewWithEveryWrite();
    void nullBytesAreKept();
    void symbolicLinksAreWrittenThrough();

    void modeAndOwnerOfExistingFilesStay();
    void theModeOfANewFileDependsOnItsContents_data();
    void theModeOfANewFileDependsOnItsContents();
    void aNewMainFileWithAPasswordIsPrivate();

    void duplicatesAndMissingIdentifiersAreAskedAbout();
    void decliningWritesNothing_data();
    void decliningWritesNothing();
    void agreeingKeepsTheFirstOfEach();
    void onlyMissingIdentifiers();
    void onlyDuplicates();
    void anIdentifierUsedThreeTimesIsListedThreeTimes();
    void severalDuplicatesAreListedInOrder();
    void identifiersOfAnotherCaseAreNoDuplicates();

    void filesAsDistributionsShipThem_data();
    void filesAsDistributionsShipThem();
    void aChangeOfOneRepositoryChangesOneLine();

private:
    QString path(const QString& relative) const { return root->path() + QLatin1Char('/') + relative; }
    QString repoPath(const QString& name) const { return path(QStringLiteral("etc/yum.repos.d/")) + name; }
    QString mainPath() const { return path(QStringLiteral("etc/yum.conf")); }
    void put(const QString& absolute, const QByteArray& contents) const;
    void putMain(const QByteArray& contents) const { put(mainPath(), contents); }
    void putRepo(const QString& name, const QByteArray& contents) const { put(repoPath(name), contents); }
    static QByteArray get(const QString& absolute);
    QByteArray getRepo(const QString& name) const { return get(repoPath(name)); }
    QStringList ids() const;
    Repo::Entry& entry(const QString& id);
    Repo::Entry made(const QString& id) const;
    // All files below the managed root with their contents.
    QMap<QString, QByteArray> snapshot() const;
    static mode_t modeOf(const QString& absolute);
    // Takes the one box that was shown and checks that it is an error with this text.
    void compareError(const QString& text);

    QScopedPointer<QTemporaryDir> root;
    QScopedPointer<User> user;
    QScopedPointer<QWidget> window;
    QList<YumRepoEnabled> requests;
    QHash<QString, bool> session;
    QScopedPointer<YumConfIO> conf;
};

void YumConfIOTest::put(const QString& absolute, const QByteArray& contents) const
{
    QFile file(absolute);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size()) {
        qFatal("cannot write %s", qPrintable(absolute));
    }
}

QByteArray YumConfIOTest::get(const QString& absolute)
{
    QFile file(absolute);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(cannot be read)");
}

QStringList YumConfIOTest::ids() const
{
    QStringList result;
    for (const Repo::Entry& each : qAsConst(conf->entries)) {
        result += each.id;
    }
    return result;
}

Repo::Entry& YumConfIOTest::entry(const QString& id)
{
    for (Repo::Entry& each : conf->entries) {
        if (each.id == id) {
            return each;
        }
    }
    qFatal("no repository %s", qPrintable(id));
}

Repo::Entry YumConfIOTest::made(const QString& id) const
{
    Repo::Entry result;
    result.id = id;
    return result;
}

QMap<QString, QByteArray> YumConfIOTest::snapshot() const
{
    QMap<QString, QByteArray> result;
    QDirIterator files(root->path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        result.insert(file, get(file));
    }
    return result;
}

mode_t YumConfIOTest::modeOf(const QString& absolute)
{
    struct stat status;
    if (lstat(QFile::encodeName(absolute).constData(), &status) != 0) {
        qFatal("no file %s", qPrintable(absolute));
    }
    return status.st_mode & 07777;
}

void YumConfIOTest::compareError(const QString& text)
{
    QCOMPARE(user->seen.size(), 1);
    const ShownBox box = user->seen.takeFirst();
    QCOMPARE(box.title, QStringLiteral("VYRE Repository Editor Error"));
    QCOMPARE(box.text, text);
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(box.labelFormat, Qt::PlainText);
    QCOMPARE(box.parent, window.data());
}

void YumConfIOTest::initTestCase()
{
    umask(022);
}

void YumConfIOTest::init()
{
    root.reset(new QTemporaryDir(scratchTemplate()));
    QVERIFY(root->isValid());
    qputenv("VYREROOT", QFile::encodeName(root->path()));
    QVERIFY(QDir(root->path()).mkpath(QStringLiteral("etc/yum.repos.d")));
    putMain("[main]\n");
    user.reset(new User);
    window.reset(new QWidget);
    window->show();
    requests.clear();
    session.clear();
    conf.reset(new YumConfIO(requests, session));
}

void YumConfIOTest::cleanup()
{
    // Every box has been looked at.
    QCOMPARE(user->seen.size(), 0);
}

void YumConfIOTest::nothingIsReadAtFirst()
{
    QCOMPARE(conf->cachedir, QString());
    QCOMPARE(conf->reposdir, QStringList());
    QVERIFY(!conf->enabled);
    QVERIFY(!conf->gpgcheck);
    QCOMPARE(conf->entries.size(), 0);
    QCOMPARE(conf->mainText, QString());
    QCOMPARE(conf->pendingLines, QStringList());
    QVERIFY(!conf->parent);
    QCOMPARE(&conf->enableRequests, static_cast<const QList<YumRepoEnabled>*>(&requests));
    QCOMPARE(&conf->sessionEnabled, &session);
}

void YumConfIOTest::withoutAManagedRootThePathsAreThoseOfTheSystem()
{
    qunsetenv("VYREROOT");
    struct stat status;
    const bool first = stat("/etc/yum/yum.conf", &status) == 0;
    QCOMPARE(YumConfIO::fileName(), QString::fromLatin1(first ? "/etc/yum/yum.conf" : "/etc/yum.conf"));
    if (!QFile::exists(YumConfIO::fileName())) {
        QVERIFY(!conf->read(window.data()));
        user->seen.clear();
    } else {
        QVERIFY(conf->read(window.data()));
    }
    // A system that has a configuration may name other places in it.
    if (!conf->mainText.contains(QStringLiteral("cachedir"))) {
        QCOMPARE(conf->cachedir, QStringLiteral("/var/cache/yum"));
    }
    if (!conf->mainText.contains(QStringLiteral("reposdir"))) {
        QCOMPARE(conf->reposdir,
                 QStringList({QStringLiteral("/etc/yum.repos.d"), QStringLiteral("/etc/yum/repos.d")}));
    }
}

void YumConfIOTest::theFileInEtcYumComesFirst()
{
    QCOMPARE(YumConfIO::fileName(), mainPath());
    QVERIFY(QDir(root->path()).mkpath(QStringLiteral("etc/yum")));
    QCOMPARE(YumConfIO::fileName(), mainPath());
    put(path(QStringLiteral("etc/yum/yum.conf")), "[main]\ncachedir=/first\n");
    putMain("[main]\ncachedir=/second\n");
    QCOMPARE(YumConfIO::fileName(), path(QStringLiteral("etc/yum/yum.conf")));
    QVERIFY(conf->read(window.data()));
    QCOMPARE(conf->cachedir, path(QStringLiteral("first")));
    conf->mainText += QStringLiteral("retries=3\n");
    QVERIFY(conf->write(window.data()));
    QCOMPARE(get(path(QStringLiteral("etc/yum/yum.conf"))),
             QByteArray("[main]\ncachedir=/first\nretries=3\n"));
    QCOMPARE(get(mainPath()), QByteArray("[main]\ncachedir=/second\n"));
}

void YumConfIOTest::withoutEtcYumTheFileInEtcIsReadAndWritten()
{
    putMain("[main]\ncachedir=/second\n");
    QVERIFY(conf->read(window.data()));
    QCOMPARE(conf->cachedir, path(QStringLiteral("second")));
    conf->mainText += QStringLiteral("retries=3\n");
    QVERIFY(conf->write(window.data()));
    QCOMPARE(get(mainPath()), QByteArray("[main]\ncachedir=/second\nretries=3\n"));
    QVERIFY(!QFile::exists(path(QStringLiteral("etc/yum"))));
}

void YumConfIOTest::anEmptyMainFileGivesTheDefaults()
{
    putMain("");
    QVERIFY(conf->read(window.data()));
    QCOMPARE(conf->cachedir, path(QStringLiteral("var/cache/yum")));
    QCOMPARE(conf->reposdir,
             QStringList({path(QStringLiteral("etc/yum.repos.d")), path(QStringLiteral("etc/yum/repos.d"))}));
    QVERIFY(conf->enabled);
    QVERIFY(!conf->gpgcheck);
    QCOMPARE(conf->entries.size(), 0);
    QCOMPARE(conf->mainText, QString());
}

void YumConfIOTest::namedDirectoriesAreThoseOfTheManagedRoot()
{
    // This system has a directory of that name too.
    QVERIFY(QDir(path(QString())).mkpath(QStringLiteral("etc")));
    putMain("[main]\ncachedir=/srv/cache\nreposdir=/etc /dev\n");
    QVERIFY(conf->read(window.data()));
    QCOMPARE(conf->cachedir, path(QStringLiteral("srv/cache")));
    QCOMPARE(conf->reposdir, QStringList({path(QStringLiteral("etc")), QStringLiteral("/dev")}));
}

void YumConfIOTest::whatThePackageManagerTakesOtherwiseIsDoubted()
{
    putMain("[main]\nenabled = No\ngpgcheck=0\n[a]\nenabled=0 \ngpgcheck=FALSE\n[b]\nenabled=0\ngpgcheck=1\n"
            "[c]\nenabled=off\nname=Gr\xc3\xb6\xc3\x9f"
            "e\n[d]\nenabled=yes\ngpgcheck=true\n#\xc3\xbc\n");
    for (int i = 0; i < 2; ++i) {
        QVERIFY(conf->read(window.data()));
        const QString file = path(QStringLiteral("etc/yum.conf"));
        const QString doubt =
            file + QStringLiteral(", section [%1]: \"%2\" is taken for on, and written so. Only 0 "
                                  "switches off.");
        QCOMPARE(conf->doubts,
                 (QStringList{
                     doubt.arg("main", "enabled = No"), doubt.arg("a", "enabled=0"),
                     doubt.arg("a", "gpgcheck=FALSE"),
                     file + " has letters beyond ASCII. Each of them becomes two other ones when the file is "
                            "written.",
                     doubt.arg("c", "enabled=off")}));
    }
    putMain("[main]\n[a]\nenabled=0\n");
    QVERIFY(conf->read(window.data()));
    QCOMPARE(conf->doubts, QStringList());
}

void YumConfIOTest::theDefaultsReturnWithEveryRead()
{
    putMain("[main]\ncachedir=/c\nreposdir=/r\nenabled=0\ngpgcheck=1\n[x]\n");
    QVERIFY(conf->read(window.data()));
    QCOMPARE(conf->entries.size(), 1);
    putMain("[main]\n");
    QVERIFY(conf->read(window.data()));
    QCOMPARE(conf->cachedir, path(QStringLiteral("var/cache/yum")));
    QCOMPARE(conf->reposdir.size(), 2);
    QVERIFY(conf->enabled);
    QVERIFY(!conf->gpgcheck);
    QCOMPARE(conf->entries.size(), 0);
    QCOMPARE(conf->mainText, QStringLiteral("[main]\n"));
}

void YumConfIOTest::theMainValuesAreRead()
{
    putMain("[main]\ncachedir = /somewhere\nenabled=0\ngpgcheck: yes\n");
    QVERIFY(conf->read(window.data()));
    // Given explicitly, it is not looked up below the managed root.
    QCOMPARE(conf->cachedir, path(QStringLiteral("somewhere")));
    QVERIFY(!conf->enabled);
    QVERIFY(conf->gpgcheck);
}

void YumConfIOTest::theMainHeaderIsNotRequired()
{
    putMain("enabled=0\n\ngpgcheck=1\n[x]\nenabled=1\ngpgcheck=0\n");
    QVERIFY(conf->read(window.data()));
    QVERIFY(!conf->enabled);
    QVERIFY(conf->gpgcheck);
    QCOMPARE(conf->mainText, QStringLiteral("enabled=0\n\ngpgcheck=1\n"));
    QCOMPARE(ids(), QStringList(QStringLiteral("x")));
}

void YumConfIOTest::explicitDirectoriesReplaceTheDefaults()
{
    putMain("[main]\nreposdir=/a,/b /c\n");
    putRepo(QStringLiteral("x.repo"), "[x]\n");
    QVERIFY(conf->read(window.data()));
    QCOMPARE(conf->reposdir, QStringList({QStringLiteral("/a"), QStringLiteral("/b"), QStringLiteral("/c")}));
    QCOMPARE(ids(), QStringList());

    for (const char* name : {"one", "two"}) {
        QVERIFY(QDir(root->path()).mkpath(QString::fromLatin1(name)));
        put(path(QString::fromLatin1(name)) + QStringLiteral("/file.repo"),
            QByteArray("[") + name + QByteArray("]\n"));
    }
    putMain("[main]\nreposdir=" + QFile::encodeName(path(QStringLiteral("two"))) + " , ,  " +
            QFile::encodeName(path(QStringLiteral("one"))) + "\n");
    QVERIFY(conf->read(window.data()));
    QCOMPARE(ids(), QStringList({QStringLiteral("two"), QStringLiteral("one")}));
    QCOMPARE(conf->entries.first().file, path(QStringLiteral("two/file.repo")));
}

void YumConfIOTest::anEmptyReposdirSearchesNowhere()
{
    putMain("[main]\nreposdir=\n");
    putRepo(QStringLiteral("x.repo"), "[x]\n");
    QVERIFY(conf->read(window.data()));
    QCOMPARE(conf->reposdir, QStringList());
    QCOMPARE(conf->entries.size(), 0);
    QVERIFY(conf->write(window.data()));
    QCOMPARE(getRepo(QStringLiteral("x.repo")), QByteArray("[x]\n"));
}

void YumConfIOTest::bothDefaultDirectoriesAreSearchedInOrder()
{
    QVERIFY(QDir(root->path()).mkpath(QStringLiteral("etc/yum/repos.d")));
    put(path(QStringLiteral("etc/yum/repos.d/a.repo")), "[second]\n");
    putRepo(QStringLiteral("b.repo"), "[first]\n");
    putMain("[main]\n[main-file]\n");
    QVERIFY(conf->read(window.data()));
    QCOMPARE(ids(),
             QStringList({QStringLiteral("main-file"), QStringLiteral("first"), QStringLiteral("second")}));
}

void YumConfIOTest::missingDirectoriesAreSkipped()
{
    QVERIFY(QDir(path(QStringLiteral("etc/yum.repos.d"))).removeRecursively());
    QVERIFY(conf->read(window.data()));
    QCOMPARE(conf->entries.size(), 0);
    QVERIFY(conf->write(window.data()));
}

void YumConfIOTest::onlyFilesNamedRepoAreRead()
{
    putRepo(QStringLiteral("a.repo"), "[a]\n");
    putRepo(QStringLiteral("b.repo.rpmsave"), "[b]\n");
    putRepo(QStringLiteral("c.REPO"), "[c]\n");
    putRepo(QStringLiteral("drepo"), "[d]\n");
    putRepo(QStringLiteral(".repo"), "[hidden]\n");
    QVERIFY(QDir().mkdir(repoPath(QStringLiteral("directory.repo"))));
    QVERIFY(conf->read(window.data()));
    QStringList found = ids();
    found.sort();
    QCOMPARE(found, QStringList({QStringLiteral("a"), QStringLiteral("hidden")}));
}

void YumConfIOTest::pipesAndDevicesAreNotRead()
{
    // Both hold a section, and would not tell that nothing follows it.
    const QByteArray pipe = QFile::encodeName(path(QStringLiteral("pipe")));
    QCOMPARE(mkfifo(pipe.constData(), 0644), 0);
    const int writer = open(pipe.constData(), O_RDWR | O_CLOEXEC);
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    QVERIFY(writer >= 0 && terminal >= 0);
    QCOMPARE(grantpt(terminal) + unlockpt(terminal), 0);
    for (const int end : {writer, terminal}) {
        QCOMPARE(write(end, "[endless]\n", 10), ssize_t(10));
    }
    const QString device = QString::fromLocal8Bit(ptsname(terminal));
    QVERIFY(QFileInfo::exists(device));
    linkTo(device, repoPath(QStringLiteral("a.repo")));
    linkTo(QFile::decodeName(pipe), repoPath(QStringLiteral("b.repo")));
    QCOMPARE(mkfifo(QFile::encodeName(repoPath(QStringLiteral("c.repo"))).constData(), 0644), 0);
    putRepo(QStringLiteral("e.repo"), "[e]\n");
    QVERIFY(conf->read(window.data()));
    QCOMPARE(ids(), QStringList(QStringLiteral("e")));
    close(writer);
    close(terminal);
}

void YumConfIOTest::fileNamesOutsideAsciiAreKept()
{
    const QString name = QString::fromUtf8("größe.repo");
    putRepo(name, "[x]\n");
    QVERIFY(conf->read(window.data()));
    QCOMPARE(conf->entries.size(), 1);
    QCOMPARE(conf->entries.first().file, repoPath(name));
    conf->entries.first().name = QStringLiteral("X");
    QVERIFY(conf->write(window.data()));
    QCOMPARE(getRepo(name), QByteArray("[x]\nname=X\n"));
}

void YumConfIOTest::everyFieldOfASectionIsRead()
{
    putRepo(QStringLiteral("f.repo"), "[x]\n"
                                      "metadata_expire=6h\n"
                                      "name=The X\n"
                                      "# a comment\n"
                                      "baseurl=http://a/\n"
                                      "\n"
                                      "mirrorlist = http://m/?a=b:c\n"
                                      "enabled=1\n"
                                      "gpgcheck=0\n"
                                      "gpgkey=file:///k\n");
    QVERIFY(conf->read(window.data()));
    QCOMPARE(conf->entries.size(), 1);
    const Repo::Entry& read = conf->entries.first();
    QCOMPARE(read.id, QStringLiteral("x"));
    QCOMPARE(read.name, QStringLiteral("The X"));
    QCOMPARE(read.baseurl, QStringLiteral("http://a/"));
    QCOMPARE(read.mirrorlist, QStringLiteral("http://m/?a=b:c"));
    QCOMPARE(read.enabled, qint32(Qt::Checked));
    QCOMPARE(read.gpgcheck, qint32(Qt::Unchecked));
    QCOMPARE(read.options, QStringLiteral("metadata_expire=6h\n# a comment\ngpgkey=file:///k\n"));
    QCOMPARE(read.file, repoPath(QStringLiteral("f.repo")));
    QCOMPARE(read.position, 1.0);
}

void YumConfIOTest::aSectionThatSaysNothingSpecifiesNothing()
{
    putRepo(QStringLiteral("f.repo"), "[x]\n");
    QVERIFY(conf->read(window.data()));
    const Repo::Entry read = conf->entries.value(0);
    QCOMPARE(read.id, QStringLiteral("x"));
    QCOMPARE(read.name + read.baseurl + read.mirrorlist + read.options, QString());
    QCOMPARE(read.enabled, qint32(Qt::PartiallyChecked));
    QCOMPARE(read.gpgcheck, qint32(Qt::PartiallyChecked));
}

void YumConfIOTest::onlyExactlyZeroIsOff_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<Qt::CheckState>("state");
    QTest::newRow("zero") << QByteArray("=0") << Qt::Unchecked;
    QTest::newRow("zero after blanks") << QByteArray(" \t= \t0") << Qt::Unchecked;
    QTest::newRow("zero after a colon") << QByteArray(": 0") << Qt::Unchecked;
    QTest::newRow("zero and a blank") << QByteArray("=0 ") << Qt::Checked;
    QTest::newRow("zero, continued") << QByteArray("=0\n ") << Qt::Checked;
    QTest::newRow("two zeros") << QByteArray("=00") << Qt::Checked;
    QTest::newRow("no") << QByteArray("=no") << Qt::Checked;
    QTest::newRow("false") << QByteArray("=false") << Qt::Checked;
    QTest::newRow("one") << QByteArray("=1") << Qt::Checked;
    QTest::newRow("nothing") << QByteArray("=") << Qt::Checked;
    QTest::newRow("no separator") << QByteArray(" 0") << Qt::PartiallyChecked;
}

void YumConfIOTest::onlyExactlyZeroIsOff()
{
    QFETCH(QByteArray, value);
    QFETCH(Qt::CheckState, state);
    putMain("[main]\nenabled" + value + "\ngpgcheck" + value + "\n");
    putRepo(QStringLiteral("f.repo"), "[x]\nenabled" + value + "\ngpgcheck" + value + "\n");
    QVERIFY(conf->read(window.data()));
    QCOMPARE(conf->entries.size(), 1);
    QCOMPARE(conf->entries.first().enabled, qint32(state));
    QCOMPARE(conf->entries.first().gpgcheck, qint32(state));
    QCOMPARE(conf->enabled, state != Qt::Unchecked);
    QCOMPARE(conf->gpgcheck, state == Qt::Checked);
}

void YumConfIOTest::optionsAreRecognised_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("options");
    const auto nameRow = [](const char* title, const char* line, const char* name) {
        QTest::newRow(title) << QByteArray(line) << QString::fromLatin1(name) << QString();
    };
    const auto otherRow = [](const char* title, const char* line) {
        QTest::newRow(title) << QByteArray(line) << QString()
                             << QString::fromLatin1(line) + QLatin1Char('\n');
    };
    nameRow("equals sign", "name=value", "value");
    nameRow("colon", "name:value", "value");
    nameRow("blanks around", "name \t = \t value", "value");
    nameRow("the first separator counts", "name:a=b", "a=b");
    nameRow("the second separator is the value's", "name==x", "=x");
    nameRow("no value", "name=", "");
    nameRow("trailing blanks", "name=a \t", "a \t");
    nameRow("continued", "name=a\n  b", "a\n  b");
    nameRow("continued from nothing", "name=\n  b", "\n  b");
    otherRow("comment", "#name=value");
    otherRow("another case", "Name=value");
    otherRow("a longer key", "names=value");
    otherRow("a shorter key", "nam=value");
    otherRow("no separator", "name value");
    otherRow("separator on the next line", "name\n =value");
    otherRow("a key with a blank", "name x=value");
    otherRow("nothing before the separator", "=value");
}

void YumConfIOTest::optionsAreRecognised()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, name);
    QFETCH(QString, options);
    putRepo(QStringLiteral("f.repo"), "[x]\n" + line + "\n");
    QVERIFY(conf->read(window.data()));
    QCOMPARE(conf->entries.size(), 1);
    QCOMPARE(conf->entries.first().name, name);
    QCOMPARE(conf->entries.first().options, options);
}

void YumConfIOTest::aRepeatedKeyOverwrites()
{
    putRepo(QStringLiteral("f.repo"),
            "[x]\nname=a\nenabled=0\nname=b\nenabled=1\nmirrorlist=c\nmirrorlist=\n");
    QVERIFY(conf->read(window.data()));
    QCOMPARE(conf->entries.value(0).name, QStringLiteral("b"));
    QCOMPARE(conf->entries.value(0).enabled, qint32(Qt::Checked));
    QCOMPARE(conf->entries.value(0).mirrorlist, QString());
}

void YumConfIOTest::urlsOverSeveralLinesAreNormalised()
{
    putRepo(QStringLiteral("f.repo"),
            "[x]\nbaseurl=http://a/   http://b/ \t\n\thttp://c/\n        http://d/\n");
    QVERIFY(conf->read(window.data()));
    QCOMPARE(conf->entries.value(0).baseurl, QStringLiteral("http://a/\nhttp://b/\nhttp://c/\nhttp://d/"));
    QVERIFY(conf->write(window.data()));
    QCOMPARE(getRepo(QStringLiteral("f.repo")), QByteArray("[x]\n"
                                                           "baseurl=http://a/\n"
                                                           "        http://b/\n"
                                                           "        http://c/\n"
                                                           "        http://d/\n"));
}

void YumConfIOTest::namesKeepTrailingBlanks()
{
    putRepo(QStringLiteral("f.repo"), "[x]\nname=a \t\nmirrorlist=b  \n");
    QVERIFY(conf->read(window.data()));
    QCOMPARE(conf->entries.value(0).name, QStringLiteral("a \t"));
    QCOMPARE(conf->entries.value(0).mirrorlist, QStringLiteral("b  "));
}

void YumConfIOTest::identifiersKeepTheirBlanks()
{
    putRepo(QStringLiteral("f.repo"), "[ foo ]\n");
    QVERIFY(conf->read(window.data()));
    QCOMPARE(ids(), QStringList(QStringLiteral(" foo ")));
    QVERIFY(session.contains(QStringLiteral(" foo ")));
}

void YumConfIOTest::headersMayBeContinued()
{
    putMain("[main]\n[foo\n bar]\nname=x\n");
    QVERIFY(conf->read(window.data()));
    QCOMPARE(ids(), QStringList(QStringLiteral("foo\n bar")));
    QCOMPARE(conf->entries.first().name, QStringLiteral("x"));
}

void YumConfIOTest::aLastLineWithoutLineFeedIsRead_data()
{
    QTest::addColumn<QByteArray>("mainFile");
    QTest::addColumn<QByteArray>("repoFile");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QString>("name");
    const QStringList x(QStringLiteral("x"));
    QTest::newRow("option") << QByteArray("[main]") << QByteArray("[x]\nname=a") << x << "a";
    QTest::newRow("continuation") << QByteArray("[main]") << QByteArray("[x]\nname=a\n b") << x << "a\n b";
    QTest::newRow("header") << QByteArray("[main]") << QByteArray("[x]") << x << "";
    QTest::newRow("header in the main file") << QByteArray("[main]\n[x]") << QByteArray() << x << "";
    QTest::newRow("option in the main file") << QByteArray("[main]\n[x]\nname=a") << QByteArray() << x << "a";
}

void YumConfIOTest::aLastLineWithoutLineFeedIsRead()
{
    QFETCH(QByteArray, mainFile);
    QFETCH(QByteArray, repoFile);
    QFETCH(QString, name);
    putMain(mainFile);
    putRepo(QStringLiteral("f.repo"), repoFile);
    QVERIFY(conf->read(window.data()));
    QTEST(ids(), "ids");
    QCOMPARE(conf->entries.value(0).name, name);
    QCOMPARE(conf->mainText, QStringLiteral("[main]\n"));
}

void YumConfIOTest::linesBeforeTheFirstSectionAreLost()
{
    putRepo(QStringLiteral("f.repo"), "# a comment\nname=lost\nenabled=0\nretries=1\n[x]\n");
    QVERIFY(conf->read(window.data()));
    QCOMPARE(ids(), QStringList(QStringLiteral("x")));
    QCOMPARE(conf->entries.first().name, QString());
    QCOMPARE(conf->entries.first().options, QString());
    QCOMPARE(conf->entries.first().enabled, qint32(Qt::PartiallyChecked));
    QCOMPARE(conf->entries.first().position, 1.0);
    QCOMPARE(session, (QHash<QString, bool>{{QStringLiteral("x"), true}}));
}

void YumConfIOTest::continuationLinesStayWithTheirLine()
{
    putRepo(QStringLiteral("f.repo"),
            "[x]\nexclude=a\n\tb\n [c]\n  name=d\nretries=1\n[y]\nretries=2\n  z\n");
    QVERIFY(conf->read(window.data()));
    QCOMPARE(ids(), QStringList({QStringLiteral("x"), QStringLiteral("y")}));
    QCOMPARE(entry(QStringLiteral("x")).options,
             QStringLiteral("exclude=a\n\tb\n [c]\n  name=d\nretries=1\n"));
    QCOMPARE(entry(QStringLiteral("x")).name, QString());
    QCOMPARE(entry(QStringLiteral("y")).options, QStringLiteral("retries=2\n  z\n"));
}

void YumConfIOTest::aContinuedEmptyLineIsAnOption()
{
    putRepo(QStringLiteral("f.repo"), "[x]\n\n  y\n\nretries=1\n");
    QVERIFY(conf->read(window.data()));
    QCOMPARE(conf->entries.value(0).options, QStringLiteral("\n  y\nretries=1\n"));
}

void YumConfIOTest::carriageReturnsBelongToTheValue()
{
    putRepo(QStringLiteral("f.repo"), "[x]\nname=a\r\nenabled=0\r\n\r\nretries=1\r\n");
    QVERIFY(conf->read(window.data()));
    QCOMPARE(conf->entries.value(0).name, QStringLiteral("a\r"));
    QCOMPARE(conf->entries.value(0).enabled, qint32(Qt::Checked));
    QCOMPARE(conf->entries.value(0).options, QStringLiteral("\r\nretries=1\r\n"));
    QVERIFY(conf->write(window.data()));
    QCOMPARE(getRepo(QStringLiteral("f.repo")), QByteArray("[x]\nname=a\r\nenabled=1\n\r\nretries=1\r\n"));
}

void YumConfIOTest::carriageReturnsSpoilHeaders_data()
{
    QTest::addColumn<QByteArray>("mainFile");
    QTest::addColumn<QByteArray>("repoFile");
    QTest::addColumn<QString>("line");
    QTest::newRow("main file") << QByteArray("[main]\r\ngpgcheck=1\r\n") << QByteArray("[x]\n") << "[main]\r";
    QTest::newRow("repository file") << QByteArray("[main]\n") << QByteArray("[x]\r\nname=a\r\n") << "[x]\r";
}

void YumConfIOTest::carriageReturnsSpoilHeaders()
{
    QFETCH(QByteArray, mainFile);
    QFETCH(QByteArray, repoFile);
    QFETCH(QString, line);
    putMain(mainFile);
    putRepo(QStringLiteral("f.repo"), repoFile);
    QVERIFY(!conf->read(window.data()));
    compareError(withErrno(QStringLiteral("Malformed section name in line: ") + line, 0));
}

void YumConfIOTest::aByteOrderMarkHidesTheFirstHeader()
{
    putRepo(QStringLiteral("f.repo"), "\xEF\xBB\xBF[x]\nname=a\n[y]\nname=b\n");
    QVERIFY(conf->read(window.data()));
    QCOMPARE(ids(), QStringList(QStringLiteral("y")));
    QCOMPARE(conf->entries.first().name, QStringLiteral("b"));
    QCOMPARE(conf->entries.first().position, 1.0);
}

void YumConfIOTest::aByteOrderMarkLeavesTheMainOptions()
{
    putMain("\xEF\xBB\xBF[main]\ngpgcheck=1\n[y]\n");
    QVERIFY(conf->read(window.data()));
    QVERIFY(conf->gpgcheck);
    QCOMPARE(conf->mainText, QString::fromLatin1("\xEF\xBB\xBF[main]\ngpgcheck=1\n"));
    QCOMPARE(ids(), QStringList(QStringLiteral("y")));
}

void YumConfIOTest::repositoriesOfTheMainFileAreRead()
{
    putMain("# top\n[main]\nretries=1\n\n  more\n[x]\nname=a\n\n[main]\nname=b\n");
    QVERIFY(conf->read(window.data()));
    QCOMPARE(conf->mainText, QStringLiteral("# top\n[main]\nretries=1\n\n  more\n"));
    // After the first repository the name has no special meaning.
    QCOMPARE(ids(), QStringList({QStringLiteral("x"), QStringLiteral("main")}));
    QCOMPARE(conf->entries.at(0).file, mainPath());
    QCOMPARE(conf->entries.at(0).name, QStringLiteral("a"));
    QCOMPARE(conf->entries.at(1).position, 2.0);
}

void YumConfIOTest::positionsCountWithinAFile()
{
    putMain("[main]\n[a]\n[b]\n");
    putRepo(QStringLiteral("f.repo"), "# comment\n[c]\n[d]\n\n[e]\n");
    QVERIFY(conf->read(window.data()));
    QCOMPARE(entry(QStringLiteral("a")).position, 1.0);
    QCOMPARE(entry(QStringLiteral("b")).position, 2.0);
    QCOMPARE(entry(QStringLiteral("c")).position, 1.0);
    QCOMPARE(entry(QStringLiteral("d")).position, 2.0);
    QCOMPARE(entry(QStringLiteral("e")).position, 3.0);
}

void YumConfIOTest::newIdentifiersEnterTheSessionTable()
{
    putRepo(QStringLiteral("f.repo"), "[on]\nenabled=1\n[off]\nenabled=0\n[silent]\n");
    QVERIFY(conf->read(window.data()));
    QCOMPARE(session, (QHash<QString, bool>{{QStringLiteral("on"), true},
                                            {QStringLiteral("off"), false},
                                            {QStringLiteral("silent"), true}}));
}

void YumConfIOTest::mainDisablesByDefault()
{
    putMain("[main]\nenabled=0\n[on]\nenabled=1\n[silent]\n");
    QVERIFY(conf->read(window.data()));
    QCOMPARE(session,
             (QHash<QString, bool>{{QStringLiteral("on"), true}, {QStringLiteral("silent"), false}}));
}

void YumConfIOTest::knownIdentifiersKeepTheirSessionState()
{
    session = {{QStringLiteral("a"), true}, {QStringLiteral("gone"), false}};
    requests = {YumRepoEnabled(false, QStringLiteral("*"))};
    putRepo(QStringLiteral("f.repo"), "[a]\nenabled=0\n");
    QVERIFY(conf->read(window.data()));
    QCOMPARE(session, (QHash<QString, bool>{{QStringLiteral("a"), true}, {QStringLiteral("gone"), false}}));
    QCOMPARE(conf->entries.value(0).enabled, qint32(Qt::Unchecked));
}

void YumConfIOTest::theLastMatchingRequestWins()
{
    requests = {YumRepoEnabled(true, QStringLiteral("a*")), YumRepoEnabled(false, QStringLiteral("*b"))};
    putRepo(QStringLiteral("f.repo"), "[a]\nenabled=0\n[ab]\nenabled=1\n[c]\nenabled=0\n");
    QVERIFY(conf->read(window.data()));
    QCOMPARE(session,
             (QHash<QString, bool>{
                 {QStringLiteral("a"), true}, {QStringLiteral("ab"), false}, {QStringLiteral("c"), false}}));
    // The entries themselves say what the file says.
    QCOMPARE(entry(QStringLiteral("a")).enabled, qint32(Qt::Unchecked));
    QCOMPARE(entry(QStringLiteral("ab")).enabled, qint32(Qt::Checked));
}

void YumConfIOTest::requestsMatchWholeIdentifiersCaseSensitively()
{
    requests = {YumRepoEnabled(false, QStringLiteral("base"))};
    putRepo(QStringLiteral("f.repo"), "[base]\n[base-debug]\n[Base]\n");
    QVERIFY(conf->read(window.data()));
    QCOMPARE(session, (QHash<QString, bool>{{QStringLiteral("base"), false},
                                            {QStringLiteral("base-debug"), true},
                                            {QStringLiteral("Base"), true}}));
}

void YumConfIOTest::theSecondSectionOfAnIdentifierDoesNotSeed()
{
    putRepo(QStringLiteral("f.repo"), "[a]\nenabled=1\n[a]\nenabled=0\n");
    QVERIFY(conf->read(window.data()));
    QCOMPARE(session, (QHash<QString, bool>{{QStringLiteral("a"), true}}));
    QCOMPARE(ids(), QStringList({QStringLiteral("a"), QStringLiteral("a")}));
}

void YumConfIOTest::theUsersChoiceSurvivesReadingAgain()
{
    requests = {YumRepoEnabled(true, QStringLiteral("x")), YumRepoEnabled(false, QStringLiteral("x*"))};
    putRepo(QStringLiteral("f.repo"), "[x]\nenabled=1\n");
    QVERIFY(conf->read(window.data()));
    QVERIFY(!session.value(QStringLiteral("x"), true));
    session[QStringLiteral("x")] = true;
    QVERIFY(conf->read(window.data()));
    QVERIFY(session.value(QStringLiteral("x")));
    putRepo(QStringLiteral("f.repo"), "[x]\nenabled=0\n");
    QVERIFY(conf->read(window.data()));
    QVERIFY(session.value(QStringLiteral("x")));
}

void YumConfIOTest::changedFollowsASuccessfulReadOnly()
{
    QSignalSpy changed(conf.data(), SIGNAL(changed()));
    QVERIFY(conf->read(window.data()));
    QCOMPARE(changed.size(), 1);
    putRepo(QStringLiteral("f.repo"), "[x\n");
    QVERIFY(!conf->read(window.data()));
    compareError(withErrno(QStringLiteral("Malformed section name in line: [x"), 0));
    QCOMPARE(changed.size(), 1);
}

void YumConfIOTest::writingNeitherReadsNorSignals()
{
    putRepo(QStringLiteral("f.repo"), "[x]\nname=a\n");
    QVERIFY(conf->read(window.data()));
    QSignalSpy changed(conf.data(), SIGNAL(changed()));
    putRepo(QStringLiteral("f.repo"), "[x]\nname=b\n");
    QVERIFY(conf->write(window.data()));
    QCOMPARE(changed.size(), 0);
    QCOMPARE(conf->entries.value(0).name, QStringLiteral("a"));
    QCOMPARE(getRepo(QStringLiteral("f.repo")), QByteArray("[x]\nname=a\n"));
}

void YumConfIOTest::aMissingMainFileIsReported()
{
    QVERIFY(QFile::remove(mainPath()));
    QVERIFY(!conf->read(window.data()));
    compareError(withErrno(QStringLiteral("Unable to read yum configuration file ") + mainPath(), ENOENT));
}

namespace {

// A socket's file: it is there, but cannot be opened.
class SocketFile
{
public:
    explicit SocketFile(const QString& path) : descriptor(socket(AF_UNIX, SOCK_STREAM, 0))
    {
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        std::strncpy(address.sun_path, name.constData(), sizeof address.sun_path - 1);
        if (bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            qFatal("bind %s: %s", name.constData(), std::strerror(errno));
        }
    }
    ~SocketFile() { close(descriptor); }
    Q_DISABLE_COPY(SocketFile)

private:
    int descriptor;
};

} // namespace

void YumConfIOTest::anUnreadableMainFileIsReported()
{
    QVERIFY(QFile::remove(mainPath()));
    const SocketFile socket(mainPath());
    QVERIFY(!conf->read(window.data()));
    compareError(withErrno(QStringLiteral("Unable to read yum configuration file ") + mainPath(), ENXIO));
}

void YumConfIOTest::aDanglingRepositoryFileIsReportedOnReading()
{
    linkTo(path(QStringLiteral("nowhere")), repoPath(QStringLiteral("d.repo")));
    QVERIFY(!conf->read(window.data()));
    compareError(withErrno(QStringLiteral("Unable to stat repository configuration file ") +
                               repoPath(QStringLiteral("d.repo")),
                           ENOENT));
}

void YumConfIOTest::aDanglingRepositoryFileIsReportedOnRemoving()
{
    QVERIFY(conf->read(window.data()));
    linkTo(path(QStringLiteral("nowhere")), repoPath(QStringLiteral("d.repo")));
    QVERIFY(!conf->write(window.data()));
    compareError(withErrno(QStringLiteral("Unable to stat repository configuration file ") +
                               repoPath(QStringLiteral("d.repo")),
                           ENOENT));
}

void YumConfIOTest::anUnreadableRepositoryFileIsReported()
{
    const SocketFile socket(repoPath(QStringLiteral("s.repo")));
    QVERIFY(!conf->read(window.data()));
    compareError(withErrno(QStringLiteral("Unable to read repository configuration file ") +
                               repoPath(QStringLiteral("s.repo")),
                           ENXIO));
}

void YumConfIOTest::aReadErrorOfTheMainFileIsReported()
{
    QVERIFY(QFile::remove(mainPath()));
    QVERIFY(QDir().mkdir(mainPath()));
    QVERIFY(!conf->read(window.data()));
    compareError(
        withErrno(QStringLiteral("Error reading repository configuration file ") + mainPath(), EISDIR));
}

void YumConfIOTest::aReadErrorOfARepositoryFileIsReported()
{
    // Nothing is mapped at address 0.
    linkTo(QStringLiteral("/proc/self/mem"), repoPath(QStringLiteral("m.repo")));
    QVERIFY(!conf->read(window.data()));
    compareError(withErrno(QStringLiteral("Error reading repository configuration file ") +
                               repoPath(QStringLiteral("m.repo")),
                           EIO));
}

void YumConfIOTest::aMalformedHeaderIsReported_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::newRow("no bracket") << QByteArray("[foo");
    QTest::newRow("only a bracket") << QByteArray("[");
    QTest::newRow("a blank after it") << QByteArray("[foo] ");
    QTest::newRow("a comment after it") << QByteArray("[foo] # bar");
    QTest::newRow("continued") << QByteArray("[foo]\n  bar");
}

void YumConfIOTest::aMalformedHeaderIsReported()
{
    QFETCH(QByteArray, header);
    putRepo(QStringLiteral("f.repo"), "[x]\n" + header + "\n[y]\n");
    QVERIFY(!conf->read(window.data()));
    compareError(
        withErrno(QStringLiteral("Malformed section name in line: ") + QString::fromLatin1(header), 0));
}

void YumConfIOTest::aMalformedHeaderIsReportedWithoutPasswords()
{
    putRepo(QStringLiteral("f.repo"), "[x\n  baseurl=http://me:secret@h/\n  password = secret\n");
    QVERIFY(!conf->read(window.data()));
    compareError(withErrno(QStringLiteral("Malformed section name in line: ") +
                               QString::fromUtf8("[x\n  baseurl=http://me:●●●@h/\n  password = ●●●"),
                           0));
}

void YumConfIOTest::aMalformedHeaderOfTheMainFileIsReported()
{
    putMain("[main]\n[foo\nname=a\n");
    QVERIFY(!conf->read(window.data()));
    compareError(withErrno(QStringLiteral("Malformed section name in line: [foo"), 0));
}

void YumConfIOTest::textOfAFileIsNeverRichText()
{
    putRepo(QStringLiteral("f.repo"), "[<b>foo</b><img src='/etc/hostname'> %1 %2\n");
    QVERIFY(!conf->read(window.data()));
    // compareError() looks at the format of the label, too.
    compareError(withErrno(
        QStringLiteral("Malformed section name in line: [<b>foo</b><img src='/etc/hostname'> %1 %2"), 0));

    user->answer = click(QMessageBox::No);
    conf->entries = {made(QStringLiteral("<b>%2</b>")), made(QStringLiteral("<b>%2</b>"))};
    QVERIFY(!conf->write(window.data()));
    QCOMPARE(user->seen.size(), 1);
    const ShownBox box = user->seen.takeFirst();
    QVERIFY(box.text.contains(QStringLiteral("<b>%2</b>")));
    QCOMPARE(box.labelFormat, Qt::PlainText);
}

void YumConfIOTest::aFailedReadLeavesWhatWasReadBefore()
{
    putMain("[main]\n[a]\n[b]\nname=kept\n[c]\n[d\n[e]\n");
    putRepo(QStringLiteral("f.repo"), "[f]\n");
    QVERIFY(!conf->read(window.data()));
    compareError(withErrno(QStringLiteral("Malformed section name in line: [d"), 0));
    QCOMPARE(ids(), QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    QCOMPARE(conf->entries.at(1).name, QStringLiteral("kept"));
}

void YumConfIOTest::aFailedReadDoesNotSpoilTheNext()
{
    putMain("[main]\n[d\n[e]\nname=x\n");
    QVERIFY(!conf->read(window.data()));
    compareError(withErrno(QStringLiteral("Malformed section name in line: [d"), 0));
    QVERIFY(!conf->pendingLines.isEmpty());
    putMain("[main]\ngpgcheck=1\n");
    putRepo(QStringLiteral("f.repo"), "[f]\n");
    QVERIFY(conf->read(window.data()));
    QCOMPARE(conf->mainText, QStringLiteral("[main]\ngpgcheck=1\n"));
    QCOMPARE(ids(), QStringList(QStringLiteral("f")));
    QVERIFY(conf->pendingLines.isEmpty());
}

void YumConfIOTest::aFileThatCannotBeCreatedIsReported()
{
    putMain("[main]\nretries=1\n");
    putRepo(QStringLiteral("a.repo"), "[a]\n");
    putRepo(QStringLiteral("unused.repo"), "[u]\n");
    QVERIFY(conf->read(window.data()));
    QVERIFY(QDir().mkdir(repoPath(QStringLiteral("b.repo"))));
    conf->entries.removeAll(made(QStringLiteral("u")));
    entry(QStringLiteral("a")).name = QStringLiteral("new");
    conf->entries.append(made(QStringLiteral("b")));
    conf->mainText = QStringLiteral("[main]\nretries=2\n");
    QVERIFY(!conf->write(window.data()));
    compareError(withErrno(QStringLiteral("Unable to write repository configuration file ") +
                               repoPath(QStringLiteral("b.repo")),
                           EISDIR));
    // Written before the failure, and not reached.
    QCOMPARE(getRepo(QStringLiteral("a.repo")), QByteArray("[a]\nname=new\n"));
    QCOMPARE(get(mainPath()), QByteArray("[main]\nretries=1\n"));
    QCOMPARE(getRepo(QStringLiteral("unused.repo")), QByteArray("[u]\n"));
}

void YumConfIOTest::aMainFileThatCannotBeWrittenIsReported()
{
    QVERIFY(conf->read(window.data()));
    QVERIFY(QFile::remove(mainPath()));
    QVERIFY(QDir().mkdir(mainPath()));
    QVERIFY(!conf->write(window.data()));
    compareError(
        withErrno(QStringLiteral("Unable to write repository configuration file ") + mainPath(), EISDIR));
}

void YumConfIOTest::aFullDiskIsReported_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("noticed when the file is closed") << 1;
    QTest::newRow("noticed while it is written") << 1000000;
}

void YumConfIOTest::aFullDiskIsReported()
{
    QFETCH(int, size);
    QVERIFY(conf->read(window.data()));
    linkTo(QStringLiteral("/dev/full"), repoPath(QStringLiteral("full.repo")));
    Repo::Entry full = made(QStringLiteral("full"));
    full.options = QString(size, QLatin1Char('#')) + QLatin1Char('\n');
    conf->entries = {full};
    QVERIFY(!conf->write(window.data()));
    compareError(withErrno(QStringLiteral("Unable to write repository configuration file ") +
                               repoPath(QStringLiteral("full.repo")),
                           ENOSPC));
}

void YumConfIOTest::aFullDiskUnderTheMainFileIsReported()
{
    QVERIFY(conf->read(window.data()));
    QVERIFY(QFile::remove(mainPath()));
    linkTo(QStringLiteral("/dev/full"), mainPath());
    QVERIFY(!conf->write(window.data()));
    compareError(
        withErrno(QStringLiteral("Unable to write repository configuration file ") + mainPath(), ENOSPC));
}

void YumConfIOTest::aFileThatCannotBeRemovedIsReported()
{
    putRepo(QStringLiteral("u.repo"), "[u]\n");
    QVERIFY(conf->read(window.data()));
    conf->entries.clear();
    QCOMPARE(chmod(QFile::encodeName(root->path()).constData(), 0755), 0);
    QCOMPARE(chmod(QFile::encodeName(mainPath()).constData(), 0666), 0);
    const QByteArray directory = QFile::encodeName(path(QStringLiteral("etc/yum.repos.d")));
    QCOMPARE(chmod(directory.constData(), 0555), 0);
    {
        const OrdinaryUser unprivileged;
        QVERIFY(!conf->write(window.data()));
    }
    QCOMPARE(chmod(directory.constData(), 0755), 0);
    compareError(withErrno(QStringLiteral("Unable to unlink repository configuration file ") +
                               repoPath(QStringLiteral("u.repo")),
                           EACCES));
    QCOMPARE(getRepo(QStringLiteral("u.repo")), QByteArray("[u]\n"));
}

void YumConfIOTest::theErrorHasTheRightWindow()
{
    putRepo(QStringLiteral("f.repo"), "[x\n");
    QWidget other;
    other.show();
    QVERIFY(!conf->read(&other));
    QCOMPARE(conf->parent, &other);
    QCOMPARE(user->seen.takeFirst().parent, &other);
    conf->entries = {made(QString())};
    QVERIFY(!conf->write(window.data()));
    QCOMPARE(conf->parent, window.data());
    QCOMPARE(user->seen.takeFirst().parent, window.data());
}

void YumConfIOTest::sectionsAreWrittenInOneForm()
{
    putRepo(QStringLiteral("f.repo"), "# lost\n"
                                      "[x]\n"
                                      "gpgkey : file:///k\n"
                                      "gpgcheck = no\n"
                                      "enabled : 0\n"
                                      "\n"
                                      "mirrorlist\t=http://m/\n"
                                      "baseurl= http://a/ http://b/\n"
                                      "name: The X\n"
                                      "\n"
                                      "\n"
                                      "[y]\n"
                                      "name=The Y\n");
    QVERIFY(conf->read(window.data()));
    QVERIFY(conf->write(window.data()));
    QCOMPARE(getRepo(QStringLiteral("f.repo")), QByteArray("[x]\n"
                                                           "name=The X\n"
                                                           "baseurl=http://a/\n"
                                                           "        http://b/\n"
                                                           "mirrorlist=http://m/\n"
                                                           "enabled=0\n"
                                                           "gpgcheck=1\n"
                                                           "gpgkey : file:///k\n"
                                                           "\n"
                                                           "[y]\n"
                                                           "name=The Y\n"));
}

void YumConfIOTest::valuesThatAreNotSpecifiedAreNotWritten()
{
    putRepo(QStringLiteral("f.repo"), "[x]\nname=\nbaseurl=\nmirrorlist=\n");
    QVERIFY(conf->read(window.data()));
    QVERIFY(conf->write(window.data()));
    QCOMPARE(getRepo(QStringLiteral("f.repo")), QByteArray("[x]\n"));
    entry(QStringLiteral("x")).enabled = Qt::Checked;
    entry(QStringLiteral("x")).gpgcheck = Qt::Unchecked;
    QVERIFY(conf->write(window.data()));
    QCOMPARE(getRepo(QStringLiteral("f.repo")), QByteArray("[x]\nenabled=1\ngpgcheck=0\n"));
}

void YumConfIOTest::commentsMoveToTheEndOfTheirSection()
{
    putRepo(QStringLiteral("f.repo"), "# above\n[x]\n# inside\n\nname=a\n; also inside\nenabled=1\n");
    QVERIFY(conf->read(window.data()));
    QVERIFY(conf->write(window.data()));
    QCOMPARE(getRepo(QStringLiteral("f.repo")),
             QByteArray("[x]\nname=a\nenabled=1\n# inside\n; also inside\n"));
}

void YumConfIOTest::blankLinesAreKeptInTheMainPartOnly()
{
    putMain("\n# top\n\n[main]\n\nretries=1\n\n\n[x]\n\nname=a\n\n");
    QVERIFY(conf->read(window.data()));
    QVERIFY(conf->write(window.data()));
    QCOMPARE(get(mainPath()), QByteArray("\n# top\n\n[main]\n\nretries=1\n\n\n[x]\nname=a\n"));
}

void YumConfIOTest::theMainFileIsRewrittenWithItsRepositories()
{
    putMain("[main]\nretries=1\n[a]\n[b]\n[c]");
    QVERIFY(conf->read(window.data()));
    QVERIFY(conf->write(window.data()));
    // No line separates the main part from the first section.
    QCOMPARE(get(mainPath()), QByteArray("[main]\nretries=1\n[a]\n\n[b]\n\n[c]\n"));
}

void YumConfIOTest::theMainFileIsWrittenEvenWithoutRepositories()
{
    putMain("[main]\nretries=1");
    putRepo(QStringLiteral("f.repo"), "[x]\n");
    QVERIFY(conf->read(window.data()));
    QVERIFY(conf->write(window.data()));
    QCOMPARE(get(mainPath()), QByteArray("[main]\nretries=1\n"));

    conf->mainText.clear();
    QVERIFY(conf->write(window.data()));
    QCOMPARE(get(mainPath()), QByteArray());
}

void YumConfIOTest::aNewRepositoryIsGivenAFile()
{
    QVERIFY(conf->read(window.data()));
    conf->entries.append(made(QStringLiteral("x")));
    QVERIFY(conf->write(window.data()));
    QCOMPARE(getRepo(QStringLiteral("x.repo")), QByteArray("[x]\n"));
    QCOMPARE(conf->entries.first().file, repoPath(QStringLiteral("x.repo")));
}

void YumConfIOTest::aRelativeFileIsPlacedInTheFirstDirectory()
{
    QVERIFY(conf->read(window.data()));
    Repo::Entry inside = made(QStringLiteral("x"));
    inside.file = QStringLiteral("other.repo");
    Repo::Entry outside = made(QStringLiteral("y"));
    outside.file = path(QStringLiteral("elsewhere.conf"));
    conf->entries = {inside, outside};
    QVERIFY(conf->write(window.data()));
    QCOMPARE(getRepo(QStringLiteral("other.repo")), QByteArray("[x]\n"));
    QCOMPARE(conf->entries.at(0).file, repoPath(QStringLiteral("other.repo")));
    QCOMPARE(get(path(QStringLiteral("elsewhere.conf"))), QByteArray("[y]\n"));
    QCOMPARE(conf->entries.at(1).file, path(QStringLiteral("elsewhere.conf")));
}

void YumConfIOTest::withoutDirectoriesTheFileStaysAsItIs()
{
    putMain("[main]\nreposdir=\n");
    QVERIFY(conf->read(window.data()));
    conf->entries.append(made(QStringLiteral("x")));
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(root->path()));
    const bool good = conf->write(window.data());
    QVERIFY(QDir::setCurrent(before));
    QVERIFY(good);
    QCOMPARE(conf->entries.first().file, QStringLiteral("x.repo"));
    QCOMPARE(get(path(QStringLiteral("x.repo"))), QByteArray("[x]\n"));
}

void YumConfIOTest::thePositionOrdersTheSectionsOfAFile()
{
    putRepo(QStringLiteral("f.repo"), "[a]\n[b]\n[c]\n");
    QVERIFY(conf->read(window.data()));
    Repo::Entry between = made(QStringLiteral("between"));
    between.file = repoPath(QStringLiteral("f.repo"));
    between.position = 1.5;
    conf->entries.append(between);
    entry(QStringLiteral("c")).position = 0.5;
    QVERIFY(conf->write(window.data()));
    QCOMPARE(getRepo(QStringLiteral("f.repo")), QByteArray("[c]\n\n[a]\n\n[between]\n\n[b]\n"));
    // The list itself stays in its own order.
    QCOMPARE(ids(), QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                 QStringLiteral("between")}));
}

void YumConfIOTest::equalPositionsKeepTheReadingOrder()
{
    QVERIFY(conf->read(window.data()));
    QByteArray expected;
    for (int i = 0; i < 50; ++i) {
        Repo::Entry next = made(QString::number((i * 7) % 50));
        next.file = QStringLiteral("f.repo");
        conf->entries.append(next);
        expected += (i == 0 ? "[" : "\n[") + next.id.toLatin1() + "]\n";
    }
    QVERIFY(conf->write(window.data()));
    QCOMPARE(getRepo(QStringLiteral("f.repo")), expected);
}

void YumConfIOTest::aRepositoryMovesToAnotherFile()
{
    putRepo(QStringLiteral("a.repo"), "[a]\n[b]\n");
    putRepo(QStringLiteral("c.repo"), "[c]\n");
    QVERIFY(conf->read(window.data()));
    entry(QStringLiteral("a")).file = repoPath(QStringLiteral("c.repo"));
    entry(QStringLiteral("b")).file = mainPath();
    QVERIFY(conf->write(window.data()));
    QVERIFY(!QFile::exists(repoPath(QStringLiteral("a.repo"))));
    QVERIFY(conf->read(window.data()));
    QCOMPARE(conf->entries.size(), 3);
    QCOMPARE(entry(QStringLiteral("a")).file, repoPath(QStringLiteral("c.repo")));
    QCOMPARE(entry(QStringLiteral("b")).file, mainPath());
    QCOMPARE(get(mainPath()), QByteArray("[main]\n[b]\n"));
}

void YumConfIOTest::aFileWithoutRepositoriesIsRemoved()
{
    putRepo(QStringLiteral("a.repo"), "[a]\n");
    putRepo(QStringLiteral("b.repo"), "[b]\n");
    QVERIFY(conf->read(window.data()));
    conf->entries.removeAll(made(QStringLiteral("a")));
    QVERIFY(conf->write(window.data()));
    QVERIFY(!QFile::exists(repoPath(QStringLiteral("a.repo"))));
    QCOMPARE(getRepo(QStringLiteral("b.repo")), QByteArray("[b]\n"));
}

void YumConfIOTest::aFileOfCommentsIsRemoved()
{
    putRepo(QStringLiteral("comments.repo"), "# nothing here\n");
    QVERIFY(conf->read(window.data()));
    QVERIFY(QFile::exists(repoPath(QStringLiteral("comments.repo"))));
    QVERIFY(conf->write(window.data()));
    QVERIFY(!QFile::exists(repoPath(QStringLiteral("comments.repo"))));
}

void YumConfIOTest::otherFilesAreNotRemoved()
{
    putRepo(QStringLiteral("a.repo.rpmsave"), "[a]\n");
    put(path(QStringLiteral("elsewhere.repo")), "[b]\n");
    QVERIFY(QDir().mkdir(repoPath(QStringLiteral("directory.repo"))));
    QVERIFY(conf->read(window.data()));
    QVERIFY(conf->write(window.data()));
    QCOMPARE(getRepo(QStringLiteral("a.repo.rpmsave")), QByteArray("[a]\n"));
    QCOMPARE(get(path(QStringLiteral("elsewhere.repo"))), QByteArray("[b]\n"));
    QVERIFY(QFileInfo(repoPath(QStringLiteral("directory.repo"))).isDir());
}

void YumConfIOTest::bytesBeyondAsciiAreEncodedAnewWithEveryWrite()
{
    putMain("[main]\n# \xE9\n");
    putRepo(QStringLiteral("f.repo"), "[x]\nname=\xC3\xA9\nexclude=\xE9\n");
    QVERIFY(conf->read(window.data()));
    QCOMPARE(conf->entries.value(0).name, QString::fromLatin1("\xC3\xA9"));
    QVERIFY(conf->write(window.data()));
    QCOMPARE(get(mainPath()), QByteArray("[main]\n# \xC3\xA9\n"));
    QCOMPARE(getRepo(QStringLiteral("f.repo")), QByteArray("[x]\nname=\xC3\x83\xC2\xA9\nexclude=\xC3\xA9\n"));
    QVERIFY(conf->read(window.data()));
    QCOMPARE(conf->entries.value(0).options, QString::fromLatin1("exclude=\xC3\xA9\n"));
    QVERIFY(conf->write(window.data()));
    QCOMPARE(get(mainPath()), QByteArray("[main]\n# \xC3\x83\xC2\xA9\n"));
    // What the user types is one encoding away from what he typed when it is read again.
    entry(QStringLiteral("x")).name = QString::fromUtf8("é");
    QVERIFY(conf->write(window.data()));
    QVERIFY(getRepo(QStringLiteral("f.repo")).contains("\nname=\xC3\xA9\n"));
}

void YumConfIOTest::nullBytesAreKept()
{
    const QByteArray contents("[x]\nname=a\0b\n#\0#\n", 17);
    putRepo(QStringLiteral("f.repo"), contents);
    QVERIFY(conf->read(window.data()));
    QVERIFY(conf->write(window.data()));
    QCOMPARE(getRepo(QStringLiteral("f.repo")), contents);
}

void YumConfIOTest::symbolicLinksAreWrittenThrough()
{
    const QString realMain = path(QStringLiteral("real.conf"));
    const QString realRepo = path(QStringLiteral("real.txt"));
    QVERIFY(QFile::rename(mainPath(), realMain));
    linkTo(realMain, mainPath());
    put(realRepo, "[x]\n");
    linkTo(realRepo, repoPath(QStringLiteral("x.repo")));
    QVERIFY(conf->read(window.data()));
    conf->mainText += QStringLiteral("retries=1\n");
    entry(QStringLiteral("x")).name = QStringLiteral("a");
    QVERIFY(conf->write(window.data()));
    QCOMPARE(QFile::symLinkTarget(mainPath()), realMain);
    QCOMPARE(QFile::symLinkTarget(repoPath(QStringLiteral("x.repo"))), realRepo);
    QCOMPARE(get(realMain), QByteArray("[main]\nretries=1\n"));
    QCOMPARE(get(realRepo), QByteArray("[x]\nname=a\n"));
}

void YumConfIOTest::modeAndOwnerOfExistingFilesStay()
{
    putRepo(QStringLiteral("x.repo"), "[x]\n");
    const QByteArray file = QFile::encodeName(repoPath(QStringLiteral("x.repo")));
    const uid_t owner = geteuid() == 0 ? 1234 : geteuid();
    QCOMPARE(chown(file.constData(), owner, gid_t(-1)), 0);
    QCOMPARE(chmod(file.constData(), 0640), 0);
    QCOMPARE(chmod(QFile::encodeName(mainPath()).constData(), 0604), 0);
    QVERIFY(conf->read(window.data()));
    entry(QStringLiteral("x")).options = QStringLiteral("password=secret\n");
    conf->mainText += QStringLiteral("proxy_password=secret\n");
    QVERIFY(conf->write(window.data()));
    QCOMPARE(modeOf(repoPath(QStringLiteral("x.repo"))), mode_t(0640));
    QCOMPARE(QFileInfo(repoPath(QStringLiteral("x.repo"))).ownerId(), uint(owner));
    QCOMPARE(modeOf(mainPath()), mode_t(0604));
    QVERIFY(getRepo(QStringLiteral("x.repo")).contains("secret"));
}

void YumConfIOTest::theModeOfANewFileDependsOnItsContents_data()
{
    QTest::addColumn<QString>("baseurl");
    QTest::addColumn<QString>("mirrorlist");
    QTest::addColumn<QString>("options");
    QTest::addColumn<int>("mode");
    QTest::newRow("nothing secret") << "http://a:8080/b@c/"
                                    << "https://m/?a=b"
                                    << "username=u\n"
                                    << 0644;
    QTest::newRow("credential URL") << "http://a/vantor?u=n&p=w&path=/"
                                    << ""
                                    << "" << 0600;
    QTest::newRow("credential URL among others") << "http://a/\nhttp://b/vantor?u=&p=&path=/"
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

void YumConfIOTest::theModeOfANewFileDependsOnItsContents()
{
    QFETCH(QString, baseurl);
    QFETCH(QString, mirrorlist);
    QFETCH(QString, options);
    QFETCH(int, mode);
    QVERIFY(conf->read(window.data()));
    Repo::Entry plain = made(QStringLiteral("plain"));
    plain.file = QStringLiteral("x.repo");
    Repo::Entry second = made(QStringLiteral("second"));
    second.file = QStringLiteral("x.repo");
    second.baseurl = baseurl;
    second.mirrorlist = mirrorlist;
    second.options = options;
    conf->entries = {plain, second, made(QStringLiteral("other"))};
    QVERIFY(conf->write(window.data()));
    QCOMPARE(modeOf(repoPath(QStringLiteral("x.repo"))), mode_t(mode));
    QCOMPARE(modeOf(repoPath(QStringLiteral("other.repo"))), mode_t(0644));
}

void YumConfIOTest::aNewMainFileWithAPasswordIsPrivate()
{
    QVERIFY(conf->read(window.data()));
    QVERIFY(QFile::remove(mainPath()));
    QVERIFY(conf->write(window.data()));
    QCOMPARE(modeOf(mainPath()), mode_t(0644));
    QVERIFY(QFile::remove(mainPath()));
    conf->mainText += QStringLiteral("proxy_password=secret\n");
    QVERIFY(conf->write(window.data()));
    QCOMPARE(modeOf(mainPath()), mode_t(0600));
}

void YumConfIOTest::duplicatesAndMissingIdentifiersAreAskedAbout()
{
    conf->entries = {made(QStringLiteral("a")), made(QString()), made(QStringLiteral("a"))};
    user->answer = click(QMessageBox::No);
    QVERIFY(!conf->write(window.data()));
    QCOMPARE(user->seen.size(), 1);
    const ShownBox box = user->seen.takeFirst();
    QCOMPARE(box.title, QStringLiteral("Repository Editor"));
    QCOMPARE(box.text, QStringLiteral("A repository has no Identifier.  It will be removed.\n"
                                      "Two or more repositories have the same Identifier(s), a.  Only one "
                                      "repository will be applied for each Identifier.  Proceed?"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(box.defaultButton, QMessageBox::No);
    QCOMPARE(box.escapeButton, QMessageBox::No);
    QCOMPARE(box.labelFormat, Qt::PlainText);
    QCOMPARE(box.parent, window.data());
}

void YumConfIOTest::decliningWritesNothing_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("No is clicked") << 0;
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Escape") << int(Qt::Key_Escape);
}

void YumConfIOTest::decliningWritesNothing()
{
    QFETCH(int, key);
    putMain("[main]\n\n[a]\n[a]\n[b]");
    putRepo(QStringLiteral("comments.repo"), "# only\n");
    QVERIFY(conf->read(window.data()));
    conf->entries.append(made(QString()));
    const auto before = snapshot();
    user->answer =
        key == 0 ? click(QMessageBox::No) : [key](QMessageBox* box) { QTest::keyClick(box, Qt::Key(key)); };
    QVERIFY(!conf->write(window.data()));
    QCOMPARE(user->seen.size(), 1);
    user->seen.clear();
    QCOMPARE(snapshot(), before);
    QCOMPARE(conf->entries.size(), 4);
    QCOMPARE(conf->entries.last().file, QString());
}

void YumConfIOTest::agreeingKeepsTheFirstOfEach()
{
    putMain("[main]\n[b]\n[a]\nname=first\n[a]\nname=second\n");
    QVERIFY(conf->read(window.data()));
    conf->entries.insert(1, made(QString()));
    conf->entries.append(made(QStringLiteral("a")));
    conf->entries.append(made(QStringLiteral("c")));
    user->answer = click(QMessageBox::Yes);
    QVERIFY(conf->write(window.data()));
    QCOMPARE(user->seen.size(), 1);
    user->seen.clear();
    QCOMPARE(ids(), QStringList({QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c")}));
    QCOMPARE(get(mainPath()), QByteArray("[main]\n[b]\n\n[a]\nname=first\n"));
    QVERIFY(!QFile::exists(repoPath(QStringLiteral("a.repo"))));
    QVERIFY(!QFile::exists(repoPath(QStringLiteral(".repo"))));
    QCOMPARE(getRepo(QStringLiteral("c.repo")), QByteArray("[c]\n"));
}

void YumConfIOTest::onlyMissingIdentifiers()
{
    conf->entries = {made(QString()), made(QString())};
    user->answer = click(QMessageBox::Yes);
    QVERIFY(conf->write(window.data()));
    QCOMPARE(user->seen.size(), 1);
    QCOMPARE(user->seen.takeFirst().text,
             QStringLiteral("A repository has no Identifier.  It will be removed.  Proceed?"));
    QCOMPARE(conf->entries.size(), 0);
}

void YumConfIOTest::onlyDuplicates()
{
    conf->entries = {made(QStringLiteral("a")), made(QStringLiteral("a"))};
    user->answer = click(QMessageBox::No);
    QVERIFY(!conf->write(window.data()));
    QCOMPARE(user->seen.size(), 1);
    QCOMPARE(user->seen.takeFirst().text,
             QStringLiteral(
                 "Two or more repositories have the same Identifier(s), a.  Only one repository will be "
                 "applied for each Identifier.  Proceed?"));
    QCOMPARE(ids(), QStringList({QStringLiteral("a"), QStringLiteral("a")}));
}

void YumConfIOTest::anIdentifierUsedThreeTimesIsListedThreeTimes()
{
    conf->entries = {made(QStringLiteral("a")), made(QStringLiteral("a")), made(QStringLiteral("a"))};
    user->answer = click(QMessageBox::No);
    QVERIFY(!conf->write(window.data()));
    QCOMPARE(user->seen.size(), 1);
    QVERIFY(user->seen.takeFirst().text.contains(QStringLiteral(" a, a, a.  Only")));
}

void YumConfIOTest::severalDuplicatesAreListedInOrder()
{
    conf->entries = {made(QStringLiteral("b")), made(QStringLiteral("a")), made(QStringLiteral("c")),
                     made(QStringLiteral("a")), made(QStringLiteral("b"))};
    user->answer = click(QMessageBox::No);
    QVERIFY(!conf->write(window.data()));
    QCOMPARE(user->seen.size(), 1);
    QVERIFY(user->seen.takeFirst().text.contains(QStringLiteral(" b, a.  Only")));
}

void YumConfIOTest::identifiersOfAnotherCaseAreNoDuplicates()
{
    QVERIFY(conf->read(window.data()));
    conf->entries = {made(QStringLiteral("a")), made(QStringLiteral("A"))};
    QVERIFY(conf->write(window.data()));
    QCOMPARE(getRepo(QStringLiteral("A.repo")), QByteArray("[A]\n"));
}

void YumConfIOTest::filesAsDistributionsShipThem_data()
{
    QTest::addColumn<QByteArray>("read");
    QTest::addColumn<QByteArray>("written");
    // The repositories: "identifier, enabled, gpgcheck, number of URLs".
    QTest::addColumn<QStringList>("repositories");

    QTest::newRow("a release with debug and source sections")
        << QByteArray(
               "# larkspur.repo\n"
               "#\n"
               "# The mirror system uses the address of the client; to use one mirror, comment out\n"
               "# the metalink line and uncomment the baseurl line.\n"
               "\n"
               "[larkspur]\n"
               "name=Larkspur $releasever - $basearch\n"
               "#baseurl=http://download.example/pub/larkspur/releases/$releasever/Everything/$basearch/os/\n"
               "metalink=https://mirrors.larkspur.example/metalink?repo=larkspur-$releasever&arch=$basearch\n"
               "enabled=1\n"
               "countme=1\n"
               "metadata_expire=7d\n"
               "repo_gpgcheck=0\n"
               "type=rpm\n"
               "gpgcheck=1\n"
               "gpgkey=file:///etc/pki/rpm-gpg/RPM-GPG-KEY-larkspur-$releasever-$basearch\n"
               "skip_if_unavailable=False\n"
               "\n"
               "[larkspur-debuginfo]\n"
               "name=Larkspur $releasever - $basearch - Debug\n"
               "enabled=0\n"
               "gpgcheck=1\n"
               "gpgkey=file:///etc/pki/rpm-gpg/RPM-GPG-KEY-larkspur-$releasever-$basearch\n"
               "\n"
               "# the sources of it\n"
               "[larkspur-source]\n"
               "name=Larkspur $releasever - Source\n"
               "enabled=0\n"
               "gpgcheck=1\n")
        << QByteArray(
               "[larkspur]\n"
               "name=Larkspur $releasever - $basearch\n"
               "enabled=1\n"
               "gpgcheck=1\n"
               "#baseurl=http://download.example/pub/larkspur/releases/$releasever/Everything/$basearch/os/\n"
               "metalink=https://mirrors.larkspur.example/metalink?repo=larkspur-$releasever&arch=$basearch\n"
               "countme=1\n"
               "metadata_expire=7d\n"
               "repo_gpgcheck=0\n"
               "type=rpm\n"
               "gpgkey=file:///etc/pki/rpm-gpg/RPM-GPG-KEY-larkspur-$releasever-$basearch\n"
               "skip_if_unavailable=False\n"
               "\n"
               "[larkspur-debuginfo]\n"
               "name=Larkspur $releasever - $basearch - Debug\n"
               "enabled=0\n"
               "gpgcheck=1\n"
               "gpgkey=file:///etc/pki/rpm-gpg/RPM-GPG-KEY-larkspur-$releasever-$basearch\n"
               "# the sources of it\n"
               "\n"
               "[larkspur-source]\n"
               "name=Larkspur $releasever - Source\n"
               "enabled=0\n"
               "gpgcheck=1\n")
        << QStringList({QStringLiteral("larkspur, 2, 2, 0"), QStringLiteral("larkspur-debuginfo, 0, 2, 0"),
                        QStringLiteral("larkspur-source, 0, 2, 0")});

    QTest::newRow("written by a subscription manager")
        << QByteArray("#\n"
                      "# Certificate-Based Repositories\n"
                      "# Managed by the subscription service\n"
                      "#\n"
                      "# *** This file is auto-generated.  Changes made here will be over-written. ***\n"
                      "#\n"
                      "\n"
                      "[heath-9-for-x86_64-baseos-rpms]\n"
                      "name = Heath 9 for x86_64 - BaseOS (RPMs)\n"
                      "baseurl = https://cdn.heath.example/content/dist/heath9/$releasever/x86_64/baseos/os\n"
                      "enabled = 1\n"
                      "gpgcheck = 1\n"
                      "gpgkey = file:///etc/pki/rpm-gpg/RPM-GPG-KEY-heath-release\n"
                      "sslverify = 1\n"
                      "sslcacert = /etc/rhsm/ca/heath-uep.pem\n"
                      "sslclientkey = /etc/pki/entitlement/8142-key.pem\n"
                      "sslclientcert = /etc/pki/entitlement/8142.pem\n"
                      "metadata_expire = 86400\n"
                      "enabled_metadata = 1\n"
                      "\n"
                      "\n"
                      "[heath-9-for-x86_64-supplementary-rpms]\n"
                      "name = Heath 9 for x86_64 - Supplementary (RPMs)\n"
                      "enabled = 0\n"
                      "proxy = \n"
                      "\n")
        << QByteArray("[heath-9-for-x86_64-baseos-rpms]\n"
                      "name=Heath 9 for x86_64 - BaseOS (RPMs)\n"
                      "baseurl=https://cdn.heath.example/content/dist/heath9/$releasever/x86_64/baseos/os\n"
                      "enabled=1\n"
                      "gpgcheck=1\n"
                      "gpgkey = file:///etc/pki/rpm-gpg/RPM-GPG-KEY-heath-release\n"
                      "sslverify = 1\n"
                      "sslcacert = /etc/rhsm/ca/heath-uep.pem\n"
                      "sslclientkey = /etc/pki/entitlement/8142-key.pem\n"
                      "sslclientcert = /etc/pki/entitlement/8142.pem\n"
                      "metadata_expire = 86400\n"
                      "enabled_metadata = 1\n"
                      "\n"
                      "[heath-9-for-x86_64-supplementary-rpms]\n"
                      "name=Heath 9 for x86_64 - Supplementary (RPMs)\n"
                      "enabled=0\n"
                      "proxy = \n")
        << QStringList({QStringLiteral("heath-9-for-x86_64-baseos-rpms, 2, 2, 1"),
                        QStringLiteral("heath-9-for-x86_64-supplementary-rpms, 0, 1, 0")});

    QTest::newRow("several URLs and keys on lines of their own")
        << QByteArray(
               "[moor-base]\n"
               "name=Moor - Base\n"
               "mirrorlist=http://mirrorlist.moor.example/?release=$releasever&arch=$basearch&repo=os\n"
               "baseurl=http://a.moor.example/$releasever/os/$basearch/\n"
               "        http://b.moor.example/$releasever/os/$basearch/\n"
               "\tftp://c.moor.example/$releasever/os/$basearch/   \n"
               "gpgcheck=1\n"
               "gpgkey=file:///etc/pki/rpm-gpg/RPM-GPG-KEY-moor\n"
               "       file:///etc/pki/rpm-gpg/RPM-GPG-KEY-moor-testing\n"
               "exclude=kernel*\n"
               "    # not a comment, but a part of the list\n"
               "    [moor-plus]\n"
               "\n"
               "#additional packages\n"
               "[moor-extras]\n"
               "name:Moor - Extras\n"
               ";priority=10\n"
               "gpgcheck:0")
        << QByteArray(
               "[moor-base]\n"
               "name=Moor - Base\n"
               "baseurl=http://a.moor.example/$releasever/os/$basearch/\n"
               "        http://b.moor.example/$releasever/os/$basearch/\n"
               "        ftp://c.moor.example/$releasever/os/$basearch/\n"
               "        \n"
               "mirrorlist=http://mirrorlist.moor.example/?release=$releasever&arch=$basearch&repo=os\n"
               "gpgcheck=1\n"
               "gpgkey=file:///etc/pki/rpm-gpg/RPM-GPG-KEY-moor\n"
               "       file:///etc/pki/rpm-gpg/RPM-GPG-KEY-moor-testing\n"
               "exclude=kernel*\n"
               "    # not a comment, but a part of the list\n"
               "    [moor-plus]\n"
               "#additional packages\n"
               "\n"
               "[moor-extras]\n"
               "name=Moor - Extras\n"
               "gpgcheck=0\n"
               ";priority=10\n")
        << QStringList({QStringLiteral("moor-base, 1, 2, 4"), QStringLiteral("moor-extras, 1, 0, 0")});

    QTest::newRow("written by a repository service")
        << QByteArray("[repo-oss]\n"
                      "name=Main Repository\n"
                      "enabled=1\n"
                      "autorefresh=1\n"
                      "baseurl=https://download.fen.example/tumble/repo/oss/\n"
                      "path=/\n"
                      "type=rpm-md\n"
                      "keeppackages=0\n"
                      "\n"
                      "[people:someone:editor_(nightly)]\n"
                      "name=Nightly builds; use at your own risk = yours\n"
                      "enabled=yes\n"
                      "gpgcheck=no\n"
                      "baseurl=dir:///srv/rpms?mediahandler=file\n"
                      "priority = 90\n")
        << QByteArray("[repo-oss]\n"
                      "name=Main Repository\n"
                      "baseurl=https://download.fen.example/tumble/repo/oss/\n"
                      "enabled=1\n"
                      "autorefresh=1\n"
                      "path=/\n"
                      "type=rpm-md\n"
                      "keeppackages=0\n"
                      "\n"
                      "[people:someone:editor_(nightly)]\n"
                      "name=Nightly builds; use at your own risk = yours\n"
                      "baseurl=dir:///srv/rpms?mediahandler=file\n"
                      "enabled=1\n"
                      "gpgcheck=1\n"
                      "priority = 90\n")
        << QStringList({QStringLiteral("repo-oss, 2, 1, 1"),
                        QStringLiteral("people:someone:editor_(nightly), 2, 2, 1")});

    QTest::newRow("written on another system") << QByteArray("\xEF\xBB\xBF# D\xC3\xA9p\xC3\xB4t\r\n"
                                                             "[depot]\n"
                                                             "name=D\xC3\xA9p\xC3\xB4t\r\n"
                                                             "baseurl=http://depot.example/\r\n"
                                                             "enabled=0\r\n"
                                                             "\r\n"
                                                             "cost=1\r\n")
                                               << QByteArray("[depot]\n"
                                                             "name=D\xC3\x83\xC2\xA9p\xC3\x83\xC2\xB4t\r\n"
                                                             "baseurl=http://depot.example/\r\n"
                                                             "enabled=1\n"
                                                             "\r\n"
                                                             "cost=1\r\n")
                                               << QStringList({QStringLiteral("depot, 2, 1, 1")});
}

void YumConfIOTest::filesAsDistributionsShipThem()
{
    QFETCH(QByteArray, read);
    QFETCH(QByteArray, written);
    // The main file is a link into the directory of the package manager.
    const QByteArray mainText("[main]\ngpgcheck=1\ninstallonly_limit=3\nclean_requirements_on_remove=True\n"
                              "best=True\nskip_if_unavailable=False\n");
    QVERIFY(QDir(root->path()).mkpath(QStringLiteral("etc/dnf")));
    put(path(QStringLiteral("etc/dnf/dnf.conf")), mainText);
    QVERIFY(QFile::remove(mainPath()));
    linkTo(QStringLiteral("dnf/dnf.conf"), mainPath());
    putRepo(QStringLiteral("shipped.repo"), read);

    QVERIFY(conf->read(window.data()));
    QVERIFY(conf->gpgcheck);
    QStringList found;
    for (const Repo::Entry& each : qAsConst(conf->entries)) {
        const int urls = each.baseurl.isEmpty() ? 0 : each.baseurl.count(QLatin1Char('\n')) + 1;
        found += QStringLiteral("%1, %2, %3, %4").arg(each.id).arg(each.enabled).arg(each.gpgcheck).arg(urls);
    }
    QTEST(found, "repositories");
    QVERIFY(conf->write(window.data()));
    QCOMPARE(getRepo(QStringLiteral("shipped.repo")), written);
    QVERIFY(QFileInfo(mainPath()).isSymLink());
    QCOMPARE(get(path(QStringLiteral("etc/dnf/dnf.conf"))), mainText);
}

void YumConfIOTest::aChangeOfOneRepositoryChangesOneLine()
{
    putMain("[main]\n# limits\ntimeout=30\n\n[local]\nname=Local\nbaseurl=file:///srv/rpms\n# ours\n");
    putRepo(QStringLiteral("larkspur.repo"),
            "[larkspur]\nname=Larkspur\nenabled=1\ngpgcheck=1\nmetalink=http://m/\n"
            "gpgkey=file:///k\n file:///l\n\n[larkspur-source]\nname=Source\nenabled=0\ntype=rpm\n");
    putRepo(QStringLiteral("vendor.repo"), "[vendor]\nbaseurl=http://v/\nenabled=0\n#priority=1\n");
    QMap<QString, QByteArray> expected = snapshot();
    QByteArray& larkspur = expected[repoPath(QStringLiteral("larkspur.repo"))];
    larkspur.replace("enabled=0", "enabled=1");
    QVERIFY(conf->read(window.data()));
    entry(QStringLiteral("larkspur-source")).enabled = Qt::Checked;
    QVERIFY(conf->write(window.data()));
    QCOMPARE(snapshot(), expected);
}

QTEST_MAIN(YumConfIOTest)
#include "YumConfIOTest.moc"
