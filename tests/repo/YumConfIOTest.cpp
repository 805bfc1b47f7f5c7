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
#include <sys/stat.h>
#include <unistd.h>

#include "app/base/ManagedRoot.h"
#include "app/base/RepositoryFileLimit.h"
#include "repo/YumConfIO.h"
#include "tests/repo/SmallDisk.h"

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
    void theMainFileIsTheFirstThatExists();
    void theFileOfThePackageManagerItselfIsReadAndWritten();
    void anUnreadableMainFileIsNotReplacedByAnother();
    void theDirectoryOfTheDistributionIsReadWhereItExists();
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
    void carriageReturnsEndLines();
    void aFileWithCarriageReturnsKeepsThem();
    void aByteOrderMarkIsKept();
    void aByteOrderMarkDoesNotHideTheMainHeader();
    void filesThatAreNotUnderstoodAreLeftAlone_data();
    void filesThatAreNotUnderstoodAreLeftAlone();
    void aMainFileThatIsNotUnderstoodIsLeftAlone_data();
    void aMainFileThatIsNotUnderstoodIsLeftAlone();
    void aNewRepositoryDoesNotTakeTheFileOfOneThatIsLeftAlone();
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
    void aRepositoryFileWithoutStatusIsReported();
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
    void aFullDiskIsReported();
    void aMovedRepositoryIsNotLostWhenItsNewFileCannotBeMade();
    void aMovedRepositoryIsNotLostWhenItsNewFileCannotBeOverwritten_data();
    void aMovedRepositoryIsNotLostWhenItsNewFileCannotBeOverwritten();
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
    void whatIsNotEditedKeepsItsBytes();
    void symbolicLinksAreWrittenThrough();

    void modeAndOwnerOfExistingFilesStay();
    void aFileThatAPasswordIsWrittenIntoLosesTheRightsOfOthers();
    void aPlaceForAPasswordTakesNoRightsAway();
    void theModeOfANewFileDependsOnItsContents_data();
    void theModeOfANewFileDependsOnItsContents();

    void editedFilesThatOthersHaveChangedStay_data();
    void editedFilesThatOthersHaveChangedStay();
    void theUserMayHaveChangedFilesReadAgain();
    void othersChangesOfWhatIsNotEditedStay();
    void filesThatOthersHaveMadeStay();
    void aNewRepositoryDoesNotTakeAFileThatOthersHaveMade();
    void ourOwnChangesAreNoneOfOthers();
    void aMainFileThatOthersHavePutBeforeOursStopsTheWriting();
    void afterAFailedReadNothingIsLost();
    void aDirectoryInPlaceOfAFileStopsTheWriting();
    void aVanishedDirectoryIsNotMadeAgain();
    void twoDirectoriesThatAreOneAreReadOnce_data();
    void twoDirectoriesThatAreOneAreReadOnce();
    void aFileByAnotherPathIsTheSame_data();
    void aFileByAnotherPathIsTheSame();
    void aFileWithSeveralNamesIsRemovedWhole();
    void masksPipesAndLinksThatLeadNowhereStay();
    void leftoversOfAKilledProgramAreFound();
    void tenThousandRepositoriesDoNotTakeLong_data();
    void tenThousandRepositoriesDoNotTakeLong();
    void endlessAmountsOfTextDoNotTakeLong_data();
    void endlessAmountsOfTextDoNotTakeLong();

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
    // The same for the question whether to read again because of these files.
    void compareNothingIsWritten(const QStringList& paths);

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

void YumConfIOTest::compareNothingIsWritten(const QStringList& paths)
{
    QCOMPARE(user->seen.size(), 1);
    const ShownBox box = user->seen.takeFirst();
    QCOMPARE(box.title, QStringLiteral("Repository Editor"));
    QCOMPARE(
        box.text,
        QStringLiteral("Nothing is written: other programs have made or changed these files since they were "
                       "read, or they are left alone.\n") +
            paths.join(QLatin1Char('\n')) +
            QStringLiteral("\nRead all files again, and lose what was edited here?"));
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(box.defaultButton, QMessageBox::No);
    QCOMPARE(box.escapeButton, QMessageBox::No);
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
    QString expected = QStringLiteral("/etc/yum.conf");
    for (const char* file : {"/etc/dnf/dnf.conf", "/etc/yum.conf", "/etc/yum/yum.conf"}) {
        struct stat status;
        if (stat(file, &status) == 0) {
            expected = QString::fromLatin1(file);
        }
    }
    QCOMPARE(YumConfIO::fileName(), expected);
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
        QStringList directories{QStringLiteral("/etc/yum.repos.d"), QStringLiteral("/etc/yum/repos.d")};
        for (const char* optional : {"/etc/distro.repos.d", "/usr/share/dnf5/repos.d"}) {
            if (QFileInfo(QString::fromLatin1(optional)).isDir()) {
                directories.append(QString::fromLatin1(optional));
            }
        }
        QCOMPARE(conf->reposdir, directories);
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

void YumConfIOTest::theMainFileIsTheFirstThatExists()
{
    QFile file(QFINDTESTDATA("../support/main-files"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    int tried = 0;
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        const QStringList pair = line.split(QLatin1Char('\t'));
        QCOMPARE(pair.size(), 2);
        QVERIFY(QDir(path(QStringLiteral("etc"))).removeRecursively());
        for (QString name : pair.first().split(QLatin1Char(' '))) {
            const QStringList link = name.split(QLatin1Char('>'));
            const bool isLink = link.size() == 2;
            const QChar kind = isLink ? QLatin1Char('>') : name.at(name.size() - 1);
            if (isLink) {
                name = link.first();
            } else if (QStringLiteral("=!/").contains(kind)) {
                name.chop(1);
            }
            if (name == QLatin1String("-")) {
                continue;
            }
            QVERIFY(QDir().mkpath(QFileInfo(path(name)).path()));
            if (isLink) {
                linkTo(link.last(), path(name));
            } else if (kind == QLatin1Char('/')) {
                QVERIFY(QDir().mkpath(path(name)));
            } else {
                put(path(name), kind == QLatin1Char('=') ? "" : "[main]\n");
            }
            if (kind == QLatin1Char('!')) {
                QCOMPARE(chmod(QFile::encodeName(path(name)).constData(), 0), 0);
            }
        }
        const QString expected =
            pair.last() == QLatin1String("-") ? QStringLiteral("etc/yum.conf") : pair.last();
        QVERIFY2(YumConfIO::fileName() == path(expected), qPrintable(line));
        ++tried;
    }
    QVERIFY(tried > 20);
}

void YumConfIOTest::theFileOfThePackageManagerItselfIsReadAndWritten()
{
    QVERIFY(QFile::remove(mainPath()));
    const QString file = path(QStringLiteral("etc/dnf/dnf.conf"));
    QVERIFY(QDir(root->path()).mkpath(QStringLiteral("etc/dnf")));
    put(file, "# see the manual\n[main]\ngpgcheck=1\nbest=True\n\n[inside]\nbaseurl=file:///inside\n");
    putRepo(QStringLiteral("a.repo"), "[a]\nname=A\n");
    QVERIFY(conf->read(window.data()));
    QVERIFY(conf->gpgcheck);
    QCOMPARE(conf->cachedir, path(QStringLiteral("var/cache/yum")));
    QCOMPARE(conf->reposdir,
             QStringList({path(QStringLiteral("etc/yum.repos.d")), path(QStringLiteral("etc/yum/repos.d"))}));
    QCOMPARE(ids(), QStringList({QStringLiteral("inside"), QStringLiteral("a")}));
    entry(QStringLiteral("inside")).name = QStringLiteral("Inside");
    entry(QStringLiteral("a")).name = QStringLiteral("Other");
    QVERIFY(conf->write(window.data()));
    QCOMPARE(get(file), QByteArray("# see the manual\n[main]\ngpgcheck=1\nbest=True\n\n"
                                   "[inside]\nname=Inside\nbaseurl=file:///inside\n"));
    QCOMPARE(getRepo(QStringLiteral("a.repo")), QByteArray("[a]\nname=Other\n"));
    QVERIFY(!QFile::exists(mainPath()));
    QVERIFY(!QFile::exists(path(QStringLiteral("etc/yum"))));
}

void YumConfIOTest::anUnreadableMainFileIsNotReplacedByAnother()
{
    QVERIFY(QDir(root->path()).mkpath(QStringLiteral("etc/dnf")));
    put(path(QStringLiteral("etc/dnf/dnf.conf")), "[main]\n");
    QCOMPARE(chmod(QFile::encodeName(root->path()).constData(), 0755), 0);
    QCOMPARE(chmod(QFile::encodeName(mainPath()).constData(), 0), 0);
    {
        const OrdinaryUser unprivileged;
        QVERIFY(!conf->read(window.data()));
    }
    compareError(withErrno(QStringLiteral("Unable to read yum configuration file ") + mainPath(), EACCES));
}

void YumConfIOTest::theDirectoryOfTheDistributionIsReadWhereItExists()
{
    const QString directory = path(QStringLiteral("etc/distro.repos.d"));
    QVERIFY(QDir().mkpath(directory));
    put(directory + QStringLiteral("/d.repo"), "[d]\nname=D\n");
    QVERIFY(conf->read(window.data()));
    QCOMPARE(conf->reposdir, QStringList({path(QStringLiteral("etc/yum.repos.d")),
                                          path(QStringLiteral("etc/yum/repos.d")), directory}));
    QCOMPARE(ids(), QStringList({QStringLiteral("d")}));
    // New repositories go into the usual directory.
    conf->entries.append(made(QStringLiteral("n")));
    entry(QStringLiteral("d")).name = QStringLiteral("E");
    QVERIFY(conf->write(window.data()));
    QCOMPARE(get(directory + QStringLiteral("/d.repo")), QByteArray("[d]\nname=E\n"));
    QVERIFY(QFile::exists(repoPath(QStringLiteral("n.repo"))));
    // The main file has the last word.
    putMain("[main]\nreposdir=/etc/yum.repos.d\n");
    QVERIFY(conf->read(window.data()));
    QCOMPARE(conf->reposdir, QStringList({path(QStringLiteral("etc/yum.repos.d"))}));
    // Newer versions of dnf have one more.
    putMain("");
    const QString newer = path(QStringLiteral("usr/share/dnf5/repos.d"));
    QVERIFY(QDir().mkpath(newer));
    QVERIFY(conf->read(window.data()));
    QCOMPARE(conf->reposdir, QStringList({path(QStringLiteral("etc/yum.repos.d")),
                                          path(QStringLiteral("etc/yum/repos.d")), directory, newer}));
    // Where the version of dnf is known, the editor shows what that one reads.
    conf->knownDirectories =
        QStringList{QStringLiteral("/etc/yum.repos.d"), QStringLiteral("/etc/distro.repos.d")};
    QVERIFY(conf->read(window.data()));
    QCOMPARE(conf->reposdir, QStringList({path(QStringLiteral("etc/yum.repos.d")),
                                          path(QStringLiteral("etc/yum/repos.d")), directory}));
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
                     file + " has letters beyond ASCII. Each of them becomes two other ones when the file is "
                            "written.",
                     doubt.arg("main", "enabled = No"), doubt.arg("a", "enabled=0"),
                     doubt.arg("a", "gpgcheck=FALSE"), doubt.arg("c", "enabled=off")}));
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

void YumConfIOTest::carriageReturnsEndLines()
{
    const QByteArray mixed("[x]\nname=a\r\r\nenabled=0\r\n\r\nretries=1\rand more\r\nbaseurl=b\r");
    putRepo(QStringLiteral("f.repo"), mixed);
    QVERIFY(conf->read(window.data()));
    QCOMPARE(conf->entries.value(0).name, QStringLiteral("a"));
    QCOMPARE(conf->entries.value(0).enabled, qint32(Qt::Unchecked));
    QCOMPARE(conf->entries.value(0).options, QStringLiteral("retries=1\rand more\n"));
    QCOMPARE(conf->entries.value(0).baseurl, QStringLiteral("b"));
    QVERIFY(conf->write(window.data()));
    QCOMPARE(getRepo(QStringLiteral("f.repo")), mixed);
    conf->entries.first().name = QStringLiteral("c");
    QVERIFY(conf->write(window.data()));
    QCOMPARE(getRepo(QStringLiteral("f.repo")),
             QByteArray("[x]\nname=c\nbaseurl=b\nenabled=0\nretries=1\rand more\n"));
}

void YumConfIOTest::aFileWithCarriageReturnsKeepsThem()
{
    const QByteArray mainText("# ours\r\n\r\n[main]\r\ngpgcheck=1\r\n[m]\r\nname=M\r\n");
    const QByteArray text(
        "# above\r\n[x]\r\nname=a\r\nbaseurl=http://a/\r\n http://b/\r\n\r\n[y]\r\nenabled=0");
    putMain(mainText);
    putRepo(QStringLiteral("f.repo"), text);
    QVERIFY(conf->read(window.data()));
    QVERIFY(conf->gpgcheck);
    QCOMPARE(conf->mainText, QStringLiteral("# ours\n\n[main]\ngpgcheck=1\n"));
    QCOMPARE(ids(), QStringList({QStringLiteral("m"), QStringLiteral("x"), QStringLiteral("y")}));
    QCOMPARE(entry(QStringLiteral("x")).baseurl, QStringLiteral("http://a/\nhttp://b/"));
    QCOMPARE(entry(QStringLiteral("y")).enabled, qint32(Qt::Unchecked));
    QVERIFY(conf->write(window.data()));
    QCOMPARE(getRepo(QStringLiteral("f.repo")), text);
    QCOMPARE(get(mainPath()), mainText);
    entry(QStringLiteral("x")).name = QStringLiteral("b");
    entry(QStringLiteral("m")).name = QStringLiteral("N");
    for (int i = 0; i < 2; ++i) {
        QVERIFY(conf->write(window.data()));
        QCOMPARE(getRepo(QStringLiteral("f.repo")),
                 QByteArray(
                     "[x]\r\nname=b\r\nbaseurl=http://a/\r\n        http://b/\r\n\r\n[y]\r\nenabled=0\r\n"));
        QCOMPARE(get(mainPath()), QByteArray(mainText).replace("name=M", "name=N"));
        QVERIFY(conf->read(window.data()));
    }
}

void YumConfIOTest::aByteOrderMarkIsKept()
{
    const QByteArray text("\xEF\xBB\xBF[x]\nname=a\n[y]\nname=b\n");
    putRepo(QStringLiteral("f.repo"), text);
    QVERIFY(conf->read(window.data()));
    QCOMPARE(ids(), QStringList({QStringLiteral("x"), QStringLiteral("y")}));
    QCOMPARE(conf->entries.first().position, 1.0);
    QCOMPARE(conf->doubts, QStringList());
    QVERIFY(conf->write(window.data()));
    QCOMPARE(getRepo(QStringLiteral("f.repo")), text);
    conf->entries.first().name = QStringLiteral("c");
    QVERIFY(conf->write(window.data()));
    QCOMPARE(getRepo(QStringLiteral("f.repo")), QByteArray("\xEF\xBB\xBF[x]\nname=c\n\n[y]\nname=b\n"));
    // Its last repository takes it along.
    conf->entries.clear();
    QVERIFY(conf->write(window.data()));
    QVERIFY(!QFile::exists(repoPath(QStringLiteral("f.repo"))));
}

void YumConfIOTest::aByteOrderMarkDoesNotHideTheMainHeader()
{
    putMain("\xEF\xBB\xBF[main]\ngpgcheck=1\n[y]\n");
    QVERIFY(conf->read(window.data()));
    QVERIFY(conf->gpgcheck);
    QCOMPARE(conf->mainText, QStringLiteral("[main]\ngpgcheck=1\n"));
    QCOMPARE(ids(), QStringList(QStringLiteral("y")));
    entry(QStringLiteral("y")).name = QStringLiteral("Y");
    QVERIFY(conf->write(window.data()));
    QCOMPARE(get(mainPath()), QByteArray("\xEF\xBB\xBF[main]\ngpgcheck=1\n[y]\nname=Y\n"));
}

namespace {

QByteArray twoByteText(const char* text, bool bigEnd, bool mark)
{
    QByteArray result = mark ? QByteArray(bigEnd ? "\xFE\xFF" : "\xFF\xFE") : QByteArray();
    for (; *text != '\0'; ++text) {
        result += bigEnd ? '\0' : *text;
        result += bigEnd ? *text : '\0';
    }
    return result;
}

void addFilesThatAreNotUnderstood()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("reason");
    const QString noText =
        QStringLiteral("%1 is left alone, and its repositories are not used: it is not a plain text file.");
    const char text[] = "[main]\n[odd]\nname=Odd\n";
    QTest::newRow("UTF-16") << twoByteText(text, false, true) << noText;
    QTest::newRow("UTF-16, big end first") << twoByteText(text, true, true) << noText;
    QTest::newRow("UTF-16 without mark") << twoByteText(text, false, false) << noText;
    QTest::newRow("UTF-16, only the mark") << QByteArray("\xFF\xFE") << noText;
    QTest::newRow("null bytes") << QByteArray("[main]\n[odd]\nname=a\0b\n", 22) << noText;
    QTest::newRow("carriage returns alone") << QByteArray("[main]\r[odd]\rname=Odd\r") << noText;
    QTest::newRow("a repository that is too large")
        << QByteArray("[main]\n[odd]\n") + QByteArray(repositorySectionLimit, '#') + "\n[y]\n"
        << QStringLiteral(
               "%1 is left alone, and its repositories are not used: one of them takes more than 256 kB.");
    QTest::newRow("too large") << QByteArray("[main]\n[odd]\n") + QByteArray(repositoryFileLimit, '#')
                               << QStringLiteral("%1 is left alone, and its repositories are not used: it is "
                                                 "larger than 8 MB.");
}

} // namespace

void YumConfIOTest::filesThatAreNotUnderstoodAreLeftAlone_data()
{
    addFilesThatAreNotUnderstood();
}

void YumConfIOTest::filesThatAreNotUnderstoodAreLeftAlone()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, reason);
    const QString odd = repoPath(QStringLiteral("odd.repo"));
    put(odd, contents);
    putRepo(QStringLiteral("a.repo"), "[a]\n");
    for (int i = 0; i < 2; ++i) {
        QVERIFY(conf->read(window.data()));
        QCOMPARE(ids(), QStringList(QStringLiteral("a")));
        QCOMPARE(conf->doubts, QStringList(reason.arg(odd)));
        entry(QStringLiteral("a")).name = QString::number(i);
        QVERIFY(conf->write(window.data()));
        QVERIFY(get(odd) == contents);
    }
    QCOMPARE(getRepo(QStringLiteral("a.repo")), QByteArray("[a]\nname=1\n"));
    conf->entries.clear();
    QVERIFY(conf->write(window.data()));
    QVERIFY(!QFile::exists(repoPath(QStringLiteral("a.repo"))));
    QVERIFY(get(odd) == contents);
}

void YumConfIOTest::aMainFileThatIsNotUnderstoodIsLeftAlone_data()
{
    addFilesThatAreNotUnderstood();
}

void YumConfIOTest::aMainFileThatIsNotUnderstoodIsLeftAlone()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, reason);
    putMain(contents);
    putRepo(QStringLiteral("a.repo"), "[a]\n");
    QVERIFY(conf->read(window.data()));
    QCOMPARE(ids(), QStringList(QStringLiteral("a")));
    QCOMPARE(conf->mainText, QString());
    QCOMPARE(conf->doubts, QStringList(reason.arg(mainPath())));
    entry(QStringLiteral("a")).name = QStringLiteral("A");
    QVERIFY(conf->write(window.data()));
    QCOMPARE(getRepo(QStringLiteral("a.repo")), QByteArray("[a]\nname=A\n"));
    QVERIFY(get(mainPath()) == contents);
    entry(QStringLiteral("a")).file = mainPath();
    QVERIFY(!conf->write(window.data()));
    compareNothingIsWritten({mainPath()});
    QVERIFY(get(mainPath()) == contents);
    QCOMPARE(getRepo(QStringLiteral("a.repo")), QByteArray("[a]\nname=A\n"));
}

void YumConfIOTest::aNewRepositoryDoesNotTakeTheFileOfOneThatIsLeftAlone()
{
    const QByteArray contents = twoByteText("[x]\n", false, true);
    putRepo(QStringLiteral("x.repo"), contents);
    linkTo(QStringLiteral("/dev/null"), repoPath(QStringLiteral("y.repo")));
    linkTo(QStringLiteral("/nowhere"), repoPath(QStringLiteral("z.repo")));
    QVERIFY(conf->read(window.data()));
    conf->entries = {made(QStringLiteral("x")), made(QStringLiteral("y")), made(QStringLiteral("z"))};
    QVERIFY(!conf->write(window.data()));
    compareNothingIsWritten({repoPath(QStringLiteral("x.repo")), repoPath(QStringLiteral("y.repo")),
                             repoPath(QStringLiteral("z.repo"))});
    QCOMPARE(getRepo(QStringLiteral("x.repo")), contents);
    QCOMPARE(conf->entries.size(), 3);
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
    entry(QStringLiteral("x")).name = QStringLiteral("b");
    QVERIFY(conf->write(window.data()));
    QCOMPARE(changed.size(), 0);
    QCOMPARE(conf->entries.value(0).name, QStringLiteral("b"));
    QCOMPARE(getRepo(QStringLiteral("f.repo")), QByteArray("[x]\nname=b\n"));
}

void YumConfIOTest::aMissingMainFileIsReported()
{
    QVERIFY(QFile::remove(mainPath()));
    QVERIFY(!conf->read(window.data()));
    compareError(withErrno(QStringLiteral("Unable to read yum configuration file ") + mainPath(), ENOENT));
}

void YumConfIOTest::anUnreadableMainFileIsReported()
{
    QCOMPARE(chmod(QFile::encodeName(root->path()).constData(), 0755), 0);
    QCOMPARE(chmod(QFile::encodeName(mainPath()).constData(), 0), 0);
    {
        const OrdinaryUser unprivileged;
        QVERIFY(!conf->read(window.data()));
    }
    compareError(withErrno(QStringLiteral("Unable to read yum configuration file ") + mainPath(), EACCES));
}

void YumConfIOTest::aRepositoryFileWithoutStatusIsReported()
{
    QCOMPARE(chmod(QFile::encodeName(root->path()).constData(), 0755), 0);
    QVERIFY(QDir(root->path()).mkpath(QStringLiteral("private")));
    put(path(QStringLiteral("private/real")), "[x]\n");
    linkTo(path(QStringLiteral("private/real")), repoPath(QStringLiteral("x.repo")));
    QCOMPARE(chmod(QFile::encodeName(path(QStringLiteral("private"))).constData(), 0700), 0);
    {
        const OrdinaryUser unprivileged;
        QVERIFY(!conf->read(window.data()));
    }
    compareError(withErrno(QStringLiteral("Unable to stat repository configuration file ") +
                               repoPath(QStringLiteral("x.repo")),
                           EACCES));
}

void YumConfIOTest::anUnreadableRepositoryFileIsReported()
{
    QCOMPARE(chmod(QFile::encodeName(root->path()).constData(), 0755), 0);
    putRepo(QStringLiteral("s.repo"), "[s]\n");
    QCOMPARE(chmod(QFile::encodeName(repoPath(QStringLiteral("s.repo"))).constData(), 0), 0);
    {
        const OrdinaryUser unprivileged;
        QVERIFY(!conf->read(window.data()));
    }
    compareError(withErrno(QStringLiteral("Unable to read repository configuration file ") +
                               repoPath(QStringLiteral("s.repo")),
                           EACCES));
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
    QCOMPARE(getRepo(QStringLiteral("a.repo")), QByteArray("[a]\n"));
    QCOMPARE(get(mainPath()), QByteArray("[main]\nretries=1\n"));
    QCOMPARE(getRepo(QStringLiteral("unused.repo")), QByteArray("[u]\n"));
}

void YumConfIOTest::aMainFileThatCannotBeWrittenIsReported()
{
    QVERIFY(conf->read(window.data()));
    QCOMPARE(chmod(QFile::encodeName(root->path()).constData(), 0755), 0);
    conf->mainText += QStringLiteral("retries=1\n");
    {
        const OrdinaryUser unprivileged;
        QVERIFY(!conf->write(window.data()));
    }
    compareError(
        withErrno(QStringLiteral("Unable to write repository configuration file ") + mainPath(), EACCES));
    QCOMPARE(get(mainPath()), QByteArray("[main]\n"));
}

void YumConfIOTest::aFullDiskIsReported()
{
    if (!SmallDisk::possible()) {
        QSKIP("only root has a file system of its own, and only where \"/\" is a mount point");
    }
    const SmallDisk disk(path(QStringLiteral("etc/yum.repos.d")));
    QByteArray text;
    for (const char* name : {"a", "b"}) {
        text = QByteArray("[") + name + "]\n#" + QByteArray(3 * SmallDisk::blockSize, '#') + '\n';
        putRepo(QLatin1String(name) + QStringLiteral(".repo"), text);
    }
    QVERIFY(conf->read(window.data()));
    entry(QStringLiteral("a")).name = QStringLiteral("new");
    entry(QStringLiteral("b")).name = QStringLiteral("new");
    conf->mainText = QStringLiteral("[main]\nretries=1\n");
    disk.leave(5);
    QVERIFY(!conf->write(window.data()));
    compareError(withErrno(QStringLiteral("Unable to write repository configuration file ") +
                               repoPath(QStringLiteral("b.repo")),
                           ENOSPC));
    // There was room for one of them. Both are as they were, and there is nothing else.
    QVERIFY(getRepo(QStringLiteral("a.repo")).startsWith("[a]\n#"));
    QCOMPARE(getRepo(QStringLiteral("b.repo")), text);
    QCOMPARE(get(mainPath()), QByteArray("[main]\n"));
    QCOMPARE(QDir(path(QStringLiteral("etc/yum.repos.d")))
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
             QStringList({QStringLiteral("a.repo"), QStringLiteral("b.repo"), QStringLiteral("filler")}));
    // With room again both are written.
    QVERIFY(QFile::remove(repoPath(QStringLiteral("filler"))));
    QVERIFY(conf->write(window.data()));
    QVERIFY(getRepo(QStringLiteral("a.repo")).startsWith("[a]\nname=new\n#"));
    QVERIFY(getRepo(QStringLiteral("b.repo")).startsWith("[b]\nname=new\n#"));
    QCOMPARE(get(mainPath()), QByteArray("[main]\nretries=1\n"));
}

void YumConfIOTest::aMovedRepositoryIsNotLostWhenItsNewFileCannotBeMade()
{
    putRepo(QStringLiteral("a.repo"), "[a]\n\n[moved]\n");
    QVERIFY(conf->read(window.data()));
    const QString place = repoPath(QStringLiteral("b.repo"));
    QVERIFY(QDir().mkdir(place));
    entry(QStringLiteral("moved")).file = place;
    QVERIFY(!conf->write(window.data()));
    compareError(withErrno(QStringLiteral("Unable to write repository configuration file ") + place, EISDIR));
    QCOMPARE(getRepo(QStringLiteral("a.repo")), QByteArray("[a]\n\n[moved]\n"));
    QVERIFY(QDir().rmdir(place));
    QVERIFY(conf->write(window.data()));
    QCOMPARE(getRepo(QStringLiteral("a.repo")), QByteArray("[a]\n"));
    QCOMPARE(getRepo(QStringLiteral("b.repo")), QByteArray("[moved]\n"));
}

// Whether a file with two names can be written shows only when it is overwritten.
void YumConfIOTest::aMovedRepositoryIsNotLostWhenItsNewFileCannotBeOverwritten_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("down the list") << "a.repo"
                                   << "b.repo";
    QTest::newRow("up the list") << "b.repo"
                                 << "a.repo";
}

void YumConfIOTest::aMovedRepositoryIsNotLostWhenItsNewFileCannotBeOverwritten()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    putRepo(from, "[stays]\n\n[moved]\n");
    putRepo(to, "[there]\n");
    putRepo(QStringLiteral("0.repo"), "[0]\n");
    const QByteArray place = QFile::encodeName(repoPath(to));
    QCOMPARE(link(place.constData(), QFile::encodeName(path(QStringLiteral("other name"))).constData()), 0);
    QCOMPARE(chmod(place.constData(), 0444), 0);
    for (const QString& writable : {repoPath(from), repoPath(QStringLiteral("0.repo"))}) {
        QCOMPARE(chmod(QFile::encodeName(writable).constData(), 0666), 0);
    }
    QCOMPARE(chmod(QFile::encodeName(root->path()).constData(), 0755), 0);
    QCOMPARE(chmod(QFile::encodeName(path(QStringLiteral("etc/yum.repos.d"))).constData(), 0777), 0);
    QVERIFY(conf->read(window.data()));
    entry(QStringLiteral("moved")).file = repoPath(to);
    entry(QStringLiteral("0")).name = QStringLiteral("new");
    {
        const OrdinaryUser unprivileged;
        QVERIFY(!conf->write(window.data()));
    }
    compareError(
        withErrno(QStringLiteral("Unable to write repository configuration file ") + repoPath(to), EACCES));
    QCOMPARE(getRepo(from), QByteArray("[stays]\n\n[moved]\n"));
    QCOMPARE(getRepo(to), QByteArray("[there]\n"));
    QCOMPARE(getRepo(QStringLiteral("0.repo")), QByteArray("[0]\n"));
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
    putMain("[main]\n# \xE9\n[m]\n");
    putRepo(QStringLiteral("f.repo"), "[x]\nname=\xC3\xA9\nexclude=\xE9\n");
    QVERIFY(conf->read(window.data()));
    QCOMPARE(conf->entries.value(1).name, QString::fromLatin1("\xC3\xA9"));
    entry(QStringLiteral("x")).mirrorlist = QStringLiteral("a");
    entry(QStringLiteral("m")).name = QStringLiteral("a");
    QVERIFY(conf->write(window.data()));
    QCOMPARE(get(mainPath()), QByteArray("[main]\n# \xC3\xA9\n[m]\nname=a\n"));
    QCOMPARE(getRepo(QStringLiteral("f.repo")),
             QByteArray("[x]\nname=\xC3\x83\xC2\xA9\nmirrorlist=a\nexclude=\xC3\xA9\n"));
    QVERIFY(conf->read(window.data()));
    QCOMPARE(entry(QStringLiteral("x")).options, QString::fromLatin1("exclude=\xC3\xA9\n"));
    entry(QStringLiteral("m")).name = QStringLiteral("b");
    QVERIFY(conf->write(window.data()));
    QCOMPARE(get(mainPath()), QByteArray("[main]\n# \xC3\x83\xC2\xA9\n[m]\nname=b\n"));
    // What the user types is one encoding away from what he typed when it is read again.
    entry(QStringLiteral("x")).name = QString::fromUtf8("é");
    QVERIFY(conf->write(window.data()));
    QVERIFY(getRepo(QStringLiteral("f.repo")).contains("\nname=\xC3\xA9\n"));
}

void YumConfIOTest::whatIsNotEditedKeepsItsBytes()
{
    const QByteArray mainText("# \xC3\xA9\n[main]\n");
    const QByteArray utf8("# \xC3\xA9\n[x]\n\nname : \xC3\xA9\n");
    const QByteArray latin1("[y]\n\nname : \xE9\n");
    const QByteArray comments("# \xE9\n");
    putMain(mainText);
    putRepo(QStringLiteral("x.repo"), utf8);
    putRepo(QStringLiteral("y.repo"), latin1);
    putRepo(QStringLiteral("c.repo"), comments);
    putRepo(QStringLiteral("z.repo"), "[z]\n");
    QVERIFY(conf->read(window.data()));
    entry(QStringLiteral("z")).name = QStringLiteral("Z");
    QVERIFY(conf->write(window.data()));
    QCOMPARE(getRepo(QStringLiteral("z.repo")), QByteArray("[z]\nname=Z\n"));
    QCOMPARE(getRepo(QStringLiteral("x.repo")), utf8);
    QCOMPARE(getRepo(QStringLiteral("y.repo")), latin1);
    QCOMPARE(getRepo(QStringLiteral("c.repo")), comments);
    QCOMPARE(get(mainPath()), mainText);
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
    conf->mainText += QStringLiteral("retries=1\n");
    QVERIFY(conf->write(window.data()));
    QCOMPARE(modeOf(repoPath(QStringLiteral("x.repo"))), mode_t(0640));
    QCOMPARE(QFileInfo(repoPath(QStringLiteral("x.repo"))).ownerId(), uint(owner));
    QCOMPARE(modeOf(mainPath()), mode_t(0604));
    QVERIFY(getRepo(QStringLiteral("x.repo")).contains("secret"));
}

void YumConfIOTest::aFileThatAPasswordIsWrittenIntoLosesTheRightsOfOthers()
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
    QVERIFY(conf->read(window.data()));
    QSignalSpy noted(conf.data(), SIGNAL(noted(const QString&)));
    entry(QStringLiteral("given")).baseurl = QStringLiteral("http://a/vantor?u=n&p=w&path=/");
    entry(QStringLiteral("other")).name = QStringLiteral("Other");
    entry(QStringLiteral("m")).options = QStringLiteral("password=secret\n");
    QVERIFY(conf->write(window.data()));
    QCOMPARE(modeOf(given), mode_t(0660));
    QCOMPARE(QFileInfo(given).ownerId(), uint(owner));
    QCOMPARE(modeOf(other), mode_t(0664));
    // It was the owner's decision, and nothing was typed.
    QCOMPARE(modeOf(known), mode_t(0664));
    QCOMPARE(modeOf(mainPath()), mode_t(0640));
    QStringList texts;
    for (const QList<QVariant>& each : qAsConst(noted)) {
        texts += each.first().toString();
    }
    const QString text =
        QStringLiteral("%1 holds a password: users other than its owner and its group cannot "
                       "read it any more.");
    QCOMPARE(texts, QStringList({text.arg(mainPath()), text.arg(given)}));
    // Once for each.
    entry(QStringLiteral("given")).name = QStringLiteral("G");
    QVERIFY(conf->write(window.data()));
    QCOMPARE(noted.size(), 2);
}

void YumConfIOTest::aPlaceForAPasswordTakesNoRightsAway()
{
    const QString file = repoPath(QStringLiteral("a.repo"));
    put(file, "[a]\nbaseurl=http://a/vantor?u=&p=&path=/\npassword=\n");
    QCOMPARE(chmod(QFile::encodeName(file).constData(), 0664), 0);
    QVERIFY(conf->read(window.data()));
    QSignalSpy noted(conf.data(), SIGNAL(noted(const QString&)));
    entry(QStringLiteral("a")).name = QStringLiteral("A");
    QVERIFY(conf->write(window.data()));
    QCOMPARE(getRepo(QStringLiteral("a.repo")),
             QByteArray("[a]\nname=A\nbaseurl=http://a/vantor?u=&p=&path=/\npassword=\n"));
    QCOMPARE(modeOf(file), mode_t(0664));
    QCOMPARE(noted.size(), 0);
    entry(QStringLiteral("a")).options = QStringLiteral("password=\n  w\n");
    QVERIFY(conf->write(window.data()));
    QCOMPARE(modeOf(file), mode_t(0660));
    QCOMPARE(noted.size(), 1);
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

void YumConfIOTest::editedFilesThatOthersHaveChangedStay_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("removed");
    QTest::newRow("a repository is edited") << QStringLiteral("etc/yum.repos.d/a.repo") << false;
    QTest::newRow("a repository is removed") << QStringLiteral("etc/yum.repos.d/a.repo") << true;
    QTest::newRow("a repository of the main file is edited") << QStringLiteral("etc/yum.conf") << false;
    QTest::newRow("a repository of the main file is removed") << QStringLiteral("etc/yum.conf") << true;
}

void YumConfIOTest::editedFilesThatOthersHaveChangedStay()
{
    QFETCH(QString, name);
    QFETCH(bool, removed);
    const QString file = path(name);
    put(file, "[a]\nname=one\n");
    putRepo(QStringLiteral("b.repo"), "[b]\nname=b\n");
    putRepo(QStringLiteral("comments.repo"), "# only\n");
    QVERIFY(conf->read(window.data()));
    // Of the same size, and of the same time as far as that goes.
    const struct timespec times[] = {{1700000000, 0}, {1700000000, 0}};
    put(file, "[a]\nname=two\n");
    QCOMPARE(utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0), 0);
    if (removed) {
        conf->entries.removeAll(made(QStringLiteral("a")));
    } else {
        entry(QStringLiteral("a")).name = QStringLiteral("mine");
    }
    entry(QStringLiteral("b")).name = QStringLiteral("mine");
    const auto before = snapshot();
    QVERIFY(!conf->write(window.data()));
    compareNothingIsWritten({file});
    QVERIFY(!conf->readAgainWanted);
    QCOMPARE(snapshot(), before);
    // The edits are still there.
    QCOMPARE(entry(QStringLiteral("b")).name, QStringLiteral("mine"));
    QCOMPARE(conf->entries.size(), removed ? 1 : 2);
    // A file with the same text in its place is no change.
    QVERIFY(QFile::remove(file));
    put(file, "[a]\nname=one\n");
    QVERIFY(conf->write(window.data()));
    QCOMPARE(getRepo(QStringLiteral("b.repo")), QByteArray("[b]\nname=mine\n"));
    QVERIFY(!get(file).contains("one"));
}

void YumConfIOTest::theUserMayHaveChangedFilesReadAgain()
{
    putRepo(QStringLiteral("a.repo"), "[a]\n");
    QVERIFY(conf->read(window.data()));
    putRepo(QStringLiteral("a.repo"), "[a]\nname=theirs\n");
    entry(QStringLiteral("a")).name = QStringLiteral("mine");
    user->answer = click(QMessageBox::Yes);
    QVERIFY(!conf->write(window.data()));
    compareNothingIsWritten({repoPath(QStringLiteral("a.repo"))});
    QVERIFY(conf->readAgainWanted);
    QCOMPARE(entry(QStringLiteral("a")).name, QStringLiteral("mine"));
    QVERIFY(conf->read(window.data()));
    QVERIFY(!conf->readAgainWanted);
    QCOMPARE(entry(QStringLiteral("a")).name, QStringLiteral("theirs"));
    entry(QStringLiteral("a")).name = QStringLiteral("mine");
    QVERIFY(conf->write(window.data()));
    QCOMPARE(getRepo(QStringLiteral("a.repo")), QByteArray("[a]\nname=mine\n"));
}

void YumConfIOTest::othersChangesOfWhatIsNotEditedStay()
{
    putRepo(QStringLiteral("a.repo"), "[a]\n");
    putRepo(QStringLiteral("b.repo"), "[b]\n");
    putRepo(QStringLiteral("gone.repo"), "[gone]\n");
    putRepo(QStringLiteral("comments.repo"), "# only\n");
    QVERIFY(conf->read(window.data()));
    putMain("[main]\nretries=9\n");
    putRepo(QStringLiteral("b.repo"), "[b]\n\nname=theirs\n");
    putRepo(QStringLiteral("comments.repo"), "[new]\n");
    QVERIFY(QFile::remove(repoPath(QStringLiteral("gone.repo"))));
    entry(QStringLiteral("a")).name = QStringLiteral("mine");
    QVERIFY(conf->write(window.data()));
    QCOMPARE(user->seen.size(), 1);
    const ShownBox box = user->seen.takeFirst();
    QCOMPARE(box.text,
             QStringLiteral("Other programs have changed these files since they were read. They were not "
                            "edited here, and are left as they are.\n") +
                 QStringList(
                     {repoPath(QStringLiteral("b.repo")), repoPath(QStringLiteral("gone.repo")), mainPath()})
                     .join(QLatin1Char('\n')));
    QCOMPARE(box.icon, QMessageBox::Information);
    QCOMPARE(box.labelFormat, Qt::PlainText);
    QVERIFY(conf->outdated);
    QCOMPARE(getRepo(QStringLiteral("a.repo")), QByteArray("[a]\nname=mine\n"));
    QCOMPARE(getRepo(QStringLiteral("b.repo")), QByteArray("[b]\n\nname=theirs\n"));
    QCOMPARE(getRepo(QStringLiteral("comments.repo")), QByteArray("[new]\n"));
    QCOMPARE(get(mainPath()), QByteArray("[main]\nretries=9\n"));
    QVERIFY(!QFile::exists(repoPath(QStringLiteral("gone.repo"))));
}

void YumConfIOTest::filesThatOthersHaveMadeStay()
{
    putRepo(QStringLiteral("a.repo"), "[a]\n");
    QVERIFY(conf->read(window.data()));
    putRepo(QStringLiteral("b.repo"), "[b]\n");
    QVERIFY(QDir(root->path()).mkpath(QStringLiteral("etc/yum/repos.d")));
    put(path(QStringLiteral("etc/yum/repos.d/c.repo")), "[c]\n");
    entry(QStringLiteral("a")).name = QStringLiteral("A");
    QVERIFY(conf->write(window.data()));
    conf->entries.clear();
    QVERIFY(conf->write(window.data()));
    QVERIFY(!QFile::exists(repoPath(QStringLiteral("a.repo"))));
    QCOMPARE(getRepo(QStringLiteral("b.repo")), QByteArray("[b]\n"));
    QCOMPARE(get(path(QStringLiteral("etc/yum/repos.d/c.repo"))), QByteArray("[c]\n"));
}

void YumConfIOTest::aNewRepositoryDoesNotTakeAFileThatOthersHaveMade()
{
    QVERIFY(conf->read(window.data()));
    putRepo(QStringLiteral("x.repo"), "[theirs]\n");
    put(path(QStringLiteral("passwd")), "root\n");
    Repo::Entry elsewhere = made(QStringLiteral("y"));
    elsewhere.file = path(QStringLiteral("passwd"));
    conf->entries = {made(QStringLiteral("x")), elsewhere};
    QVERIFY(!conf->write(window.data()));
    compareNothingIsWritten({repoPath(QStringLiteral("x.repo")), path(QStringLiteral("passwd"))});
    QCOMPARE(getRepo(QStringLiteral("x.repo")), QByteArray("[theirs]\n"));
    QCOMPARE(get(path(QStringLiteral("passwd"))), QByteArray("root\n"));
}

void YumConfIOTest::ourOwnChangesAreNoneOfOthers()
{
    putRepo(QStringLiteral("a.repo"), "[a]\n[b]\n");
    QVERIFY(conf->read(window.data()));
    for (int i = 0; i < 3; ++i) {
        entry(QStringLiteral("a")).name = QString::fromUtf8("é%1").arg(i);
        conf->entries.append(made(QStringLiteral("new%1").arg(i)));
        QVERIFY(conf->write(window.data()));
        QVERIFY(getRepo(QStringLiteral("a.repo")).contains(QByteArray::number(i)));
    }
    conf->entries.removeAll(made(QStringLiteral("new0")));
    conf->entries.removeAll(made(QStringLiteral("a")));
    conf->entries.removeAll(made(QStringLiteral("b")));
    QVERIFY(conf->write(window.data()));
    QVERIFY(!QFile::exists(repoPath(QStringLiteral("new0.repo"))));
    QVERIFY(!QFile::exists(repoPath(QStringLiteral("a.repo"))));
    // They may come back.
    conf->entries.append(made(QStringLiteral("new0")));
    QVERIFY(conf->write(window.data()));
    QCOMPARE(getRepo(QStringLiteral("new0.repo")), QByteArray("[new0]\n"));
}

void YumConfIOTest::aMainFileThatOthersHavePutBeforeOursStopsTheWriting()
{
    putMain("[main]\n[a]\n");
    QVERIFY(conf->read(window.data()));
    QVERIFY(QDir(root->path()).mkpath(QStringLiteral("etc/yum")));
    const QString first = path(QStringLiteral("etc/yum/yum.conf"));
    put(first, "[main]\nretries=1\n");
    entry(QStringLiteral("a")).name = QStringLiteral("A");
    QVERIFY(!conf->write(window.data()));
    compareNothingIsWritten({first});
    QCOMPARE(get(first), QByteArray("[main]\nretries=1\n"));
    QCOMPARE(get(mainPath()), QByteArray("[main]\n[a]\n"));
}

void YumConfIOTest::afterAFailedReadNothingIsLost()
{
    putMain("[main]\nretries=1\n[m]\n");
    putRepo(QStringLiteral("a.repo"), "[a]\n[x]\n[b\n[c]\n");
    putRepo(QStringLiteral("d.repo"), "[d]\n[y]\n[e\n");
    QVERIFY(!conf->read(window.data()));
    user->seen.clear();
    const auto before = snapshot();
    // One of the two was read up to its fault, the other one was not begun.
    QCOMPARE(conf->entries.size(), 2);
    entry(QStringLiteral("m")).name = QStringLiteral("M");
    QVERIFY(!conf->write(window.data()));
    compareNothingIsWritten({conf->entries.last().file});
    QCOMPARE(snapshot(), before);
    conf->entries.removeLast();
    QVERIFY(conf->write(window.data()));
    QCOMPARE(get(mainPath()), QByteArray("[main]\nretries=1\n[m]\nname=M\n"));
    QCOMPARE(getRepo(QStringLiteral("a.repo")), QByteArray("[a]\n[x]\n[b\n[c]\n"));
    QCOMPARE(getRepo(QStringLiteral("d.repo")), QByteArray("[d]\n[y]\n[e\n"));

    putMain("[main]\nretries=1\n[m\n");
    QVERIFY(!conf->read(window.data()));
    user->seen.clear();
    QVERIFY(conf->write(window.data()));
    QCOMPARE(get(mainPath()), QByteArray("[main]\nretries=1\n[m\n"));
}

void YumConfIOTest::aDirectoryInPlaceOfAFileStopsTheWriting()
{
    putRepo(QStringLiteral("a.repo"), "[a]\n");
    putRepo(QStringLiteral("b.repo"), "[b]\n");
    QVERIFY(conf->read(window.data()));
    for (const char* name : {"a.repo", "b.repo"}) {
        QVERIFY(QFile::remove(repoPath(QLatin1String(name))));
        QVERIFY(QDir().mkdir(repoPath(QLatin1String(name))));
    }
    entry(QStringLiteral("a")).name = QStringLiteral("A");
    conf->entries.removeAll(made(QStringLiteral("b")));
    QVERIFY(!conf->write(window.data()));
    compareNothingIsWritten({repoPath(QStringLiteral("a.repo")), repoPath(QStringLiteral("b.repo"))});
    QVERIFY(QFileInfo(repoPath(QStringLiteral("b.repo"))).isDir());
}

void YumConfIOTest::aVanishedDirectoryIsNotMadeAgain()
{
    QVERIFY(QDir(root->path()).mkpath(QStringLiteral("etc/yum/repos.d")));
    const QString file = path(QStringLiteral("etc/yum/repos.d/a.repo"));
    put(file, "[a]\n");
    putRepo(QStringLiteral("b.repo"), "[b]\n");
    QVERIFY(conf->read(window.data()));
    QVERIFY(QDir(path(QStringLiteral("etc/yum"))).removeRecursively());
    entry(QStringLiteral("b")).name = QStringLiteral("B");
    QVERIFY(conf->write(window.data()));
    QCOMPARE(user->seen.size(), 1);
    QVERIFY(user->seen.takeFirst().text.endsWith(QLatin1Char('\n') + file));
    QCOMPARE(getRepo(QStringLiteral("b.repo")), QByteArray("[b]\nname=B\n"));
    entry(QStringLiteral("a")).name = QStringLiteral("A");
    QVERIFY(!conf->write(window.data()));
    compareNothingIsWritten({file});
    // The user may want it to be gone, too.
    conf->entries.removeAll(made(QStringLiteral("a")));
    QVERIFY(conf->write(window.data()));
    QVERIFY(!QFile::exists(path(QStringLiteral("etc/yum"))));
}

void YumConfIOTest::twoDirectoriesThatAreOneAreReadOnce_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::newRow("a link") << QStringList({QStringLiteral("etc/yum.repos.d"), QStringLiteral("etc/link")});
    QTest::newRow("the link first") << QStringList(
        {QStringLiteral("etc/link"), QStringLiteral("etc/yum.repos.d")});
    QTest::newRow("twice") << QStringList(
        {QStringLiteral("etc/yum.repos.d"), QStringLiteral("etc/yum.repos.d")});
    QTest::newRow("spelled otherwise")
        << QStringList({QStringLiteral("etc/yum.repos.d"), QStringLiteral("etc/./yum.repos.d/"),
                        QStringLiteral("etc/../etc//yum.repos.d/.")});
}

void YumConfIOTest::twoDirectoriesThatAreOneAreReadOnce()
{
    QFETCH(QStringList, names);
    linkTo(QStringLiteral("yum.repos.d"), path(QStringLiteral("etc/link")));
    for (QString& name : names) {
        name = path(name);
    }
    putMain("[main]\nreposdir=" + QFile::encodeName(names.join(QLatin1Char(','))) + "\n");
    putRepo(QStringLiteral("a.repo"), "[a]\n");
    putRepo(QStringLiteral("b.repo"), "[b]\n");
    QVERIFY(conf->read(window.data()));
    QStringList found = ids();
    found.sort();
    QCOMPARE(found, QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    entry(QStringLiteral("a")).name = QStringLiteral("A");
    conf->entries.append(made(QStringLiteral("c")));
    QVERIFY(conf->write(window.data()));
    QCOMPARE(getRepo(QStringLiteral("a.repo")), QByteArray("[a]\nname=A\n"));
    QCOMPARE(getRepo(QStringLiteral("b.repo")), QByteArray("[b]\n"));
    QCOMPARE(getRepo(QStringLiteral("c.repo")), QByteArray("[c]\n"));
    conf->entries.removeAll(made(QStringLiteral("a")));
    conf->entries.removeAll(made(QStringLiteral("c")));
    QVERIFY(conf->write(window.data()));
    QCOMPARE(QDir(path(QStringLiteral("etc/yum.repos.d"))).entryList(QDir::Files),
             QStringList(QStringLiteral("b.repo")));
}

void YumConfIOTest::aFileByAnotherPathIsTheSame_data()
{
    QTest::addColumn<QString>("reposdir");
    QTest::addColumn<QString>("file");
    const QString plain = QStringLiteral("etc/yum.repos.d");
    QTest::newRow("slash at the end") << plain + QStringLiteral("/") << plain + QStringLiteral("/x.repo");
    QTest::newRow("two slashes") << plain << plain + QStringLiteral("//x.repo");
    QTest::newRow("point") << plain + QStringLiteral("/.") << plain + QStringLiteral("/./x.repo");
    QTest::newRow("two points") << plain << QStringLiteral("etc/../etc/yum.repos.d/x.repo");
    QTest::newRow("by a link") << plain << QStringLiteral("etc/link/x.repo");
    QTest::newRow("two points behind a link") << plain << QStringLiteral("etc/far/../yum.repos.d/x.repo");
}

void YumConfIOTest::aFileByAnotherPathIsTheSame()
{
    QFETCH(QString, reposdir);
    QFETCH(QString, file);
    linkTo(QStringLiteral("yum.repos.d"), path(QStringLiteral("etc/link")));
    QVERIFY(QDir(root->path()).mkpath(QStringLiteral("etc/deep")));
    linkTo(QStringLiteral("deep"), path(QStringLiteral("etc/far")));
    putMain("[main]\nreposdir=" + QFile::encodeName(path(reposdir)) + "\n");
    putRepo(QStringLiteral("x.repo"), "[x]\n");
    QVERIFY(conf->read(window.data()));
    // What is there already, what is moved there, and what is new, belong together.
    Repo::Entry added = made(QStringLiteral("y"));
    added.file = path(file);
    added.position = 2.0;
    conf->entries.append(added);
    QVERIFY(conf->write(window.data()));
    QCOMPARE(getRepo(QStringLiteral("x.repo")), QByteArray("[x]\n\n[y]\n"));
    entry(QStringLiteral("x")).file = path(file);
    QVERIFY(conf->write(window.data()));
    QCOMPARE(getRepo(QStringLiteral("x.repo")), QByteArray("[x]\n\n[y]\n"));
    // Two new ones by two paths.
    Repo::Entry one = made(QStringLiteral("one"));
    one.file = path(QStringLiteral("etc/yum.repos.d/new.repo"));
    Repo::Entry two = made(QStringLiteral("two"));
    two.file = path(file).replace(QStringLiteral("x.repo"), QStringLiteral("new.repo"));
    two.position = 1.0;
    conf->entries += {two, one};
    QVERIFY(conf->write(window.data()));
    QCOMPARE(getRepo(QStringLiteral("new.repo")), QByteArray("[one]\n\n[two]\n"));
    QCOMPARE(getRepo(QStringLiteral("x.repo")), QByteArray("[x]\n\n[y]\n"));
}

void YumConfIOTest::aFileWithSeveralNamesIsRemovedWhole()
{
    putRepo(QStringLiteral("a.repo"), "[a]\n");
    QCOMPARE(link(QFile::encodeName(repoPath(QStringLiteral("a.repo"))).constData(),
                  QFile::encodeName(repoPath(QStringLiteral("b.repo"))).constData()),
             0);
    linkTo(QStringLiteral("a.repo"), repoPath(QStringLiteral("c.repo")));
    put(path(QStringLiteral("elsewhere.txt")), "[d]\n");
    linkTo(path(QStringLiteral("elsewhere.txt")), repoPath(QStringLiteral("d.repo")));
    linkTo(mainPath(), repoPath(QStringLiteral("main.repo")));
    QVERIFY(conf->read(window.data()));
    QCOMPARE(conf->entries.size(), 2);
    entry(QStringLiteral("a")).name = QStringLiteral("A");
    QVERIFY(conf->write(window.data()));
    for (const char* name : {"a.repo", "b.repo", "c.repo"}) {
        QCOMPARE(getRepo(QLatin1String(name)), QByteArray("[a]\nname=A\n"));
    }
    conf->entries.clear();
    QVERIFY(conf->write(window.data()));
    QCOMPARE(QDir(path(QStringLiteral("etc/yum.repos.d"))).entryList(QDir::Files | QDir::System),
             QStringList(QStringLiteral("main.repo")));
    // The place that a link leads to is not ours.
    QCOMPARE(get(path(QStringLiteral("elsewhere.txt"))), QByteArray("[d]\n"));
}

void YumConfIOTest::masksPipesAndLinksThatLeadNowhereStay()
{
    linkTo(QStringLiteral("/dev/null"), repoPath(QStringLiteral("mask.repo")));
    linkTo(QStringLiteral("/nowhere"), repoPath(QStringLiteral("dangling.repo")));
    linkTo(QStringLiteral("loop.repo"), repoPath(QStringLiteral("loop.repo")));
    linkTo(QStringLiteral("/proc/kmsg"), repoPath(QStringLiteral("kernel.repo")));
    QCOMPARE(mkfifo(QFile::encodeName(repoPath(QStringLiteral("pipe.repo"))).constData(), 0644), 0);
    putRepo(QStringLiteral("a.repo"), "[a]\n");
    QVERIFY(conf->read(window.data()));
    QCOMPARE(ids(), QStringList(QStringLiteral("a")));
    QStringList doubts = conf->doubts;
    doubts.sort();
    const auto regular = [this](const char* name) {
        return repoPath(QLatin1String(name)) + QStringLiteral(" is left alone: it is not a regular file.");
    };
    const auto nowhere = [this](const char* name) {
        return repoPath(QLatin1String(name)) +
               QStringLiteral(" is left alone: it is a link that leads nowhere.");
    };
    if (doubts.size() == 5) { // or the kernel's messages cannot be read here
        QVERIFY(doubts.removeAll(doubts.filter(QStringLiteral("kernel.repo")).value(0)) == 1);
    }
    QCOMPARE(doubts, QStringList({nowhere("dangling.repo"), nowhere("loop.repo"), regular("mask.repo"),
                                  regular("pipe.repo")}));
    conf->entries.clear();
    QVERIFY(conf->write(window.data()));
    QCOMPARE(
        QDir(path(QStringLiteral("etc/yum.repos.d"))).entryList(QDir::Files | QDir::System),
        QStringList({QStringLiteral("dangling.repo"), QStringLiteral("kernel.repo"),
                     QStringLiteral("loop.repo"), QStringLiteral("mask.repo"), QStringLiteral("pipe.repo")}));
    QCOMPARE(QFile::symLinkTarget(repoPath(QStringLiteral("mask.repo"))), QStringLiteral("/dev/null"));
}

void YumConfIOTest::leftoversOfAKilledProgramAreFound()
{
    putRepo(QStringLiteral("a.repo"), "[a]\n");
    const QString temporary = repoPath(QStringLiteral(".a.repo.vyre-abcdef"));
    const QString copy = repoPath(QStringLiteral(".a.repo.vyre-old-abcdef"));
    const QString mainCopy = path(QStringLiteral("etc/.yum.conf.vyre-old-abcdef"));
    put(temporary, "[a]\nna");
    put(copy, "[a]\nname=before\n");
    put(mainCopy, "[main]\n");
    QVERIFY(conf->read(window.data()));
    QCOMPARE(ids(), QStringList(QStringLiteral("a")));
    const QString text =
        QStringLiteral("The writing of a configuration file was cut off. The text that it had "
                       "before is in ");
    QCOMPARE(conf->doubts, QStringList({text + mainCopy, text + copy}));
    QVERIFY(QFile::exists(temporary));
    QVERIFY(conf->write(window.data()));
    QVERIFY(!QFile::exists(temporary));
    QCOMPARE(get(copy), QByteArray("[a]\nname=before\n"));
    QCOMPARE(get(mainCopy), QByteArray("[main]\n"));
}

void YumConfIOTest::tenThousandRepositoriesDoNotTakeLong_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<bool>("alike");
    QTest::newRow("in one file") << 1 << false;
    QTest::newRow("each in its own file") << 10000 << false;
    QTest::newRow("with one identifier") << 1 << true;
}

void YumConfIOTest::tenThousandRepositoriesDoNotTakeLong()
{
    QFETCH(int, files);
    QFETCH(bool, alike);
    QByteArray text;
    for (int i = 0; i < 10000; ++i) {
        const QByteArray number = QByteArray::number(alike ? 0 : i);
        text += "[r" + number + "]\nname=R " + number + "\n\nbaseurl=http://h" + number +
                ".example/\nenabled=no\n";
        if ((i + 1) % (10000 / files) == 0) {
            putRepo(QStringLiteral("r%1.repo").arg(i), text);
            text.clear();
        }
    }
    QElapsedTimer time;
    time.start();
    QVERIFY(conf->read(window.data()));
    QCOMPARE(conf->entries.size(), 10000);
    conf->entries[5000].name = QStringLiteral("new");
    QCOMPARE(conf->write(window.data()), !alike);
    // What it takes where identifiers are compared one by one, or lines are read byte by byte, is far more.
    QVERIFY2(time.elapsed() < 20000, QByteArray::number(time.elapsed()));
    qInfo("%lld ms", time.elapsed());
    if (alike) {
        QCOMPARE(user->seen.size(), 1);
        const QString question = user->seen.takeFirst().text;
        QVERIFY2(question.size() < 1000, QByteArray::number(question.size()));
        QVERIFY(question.contains(QStringLiteral("r0, r0, ...")));
    }
}

void YumConfIOTest::endlessAmountsOfTextDoNotTakeLong_data()
{
    QTest::addColumn<QByteArray>("text");
    const int size = repositorySectionLimit - 100;
    const auto repeated = [size](const char* unit) {
        return QByteArray(unit).repeated(size / int(strlen(unit)));
    };
    QTest::newRow("one line") << "[x]\nname=" + QByteArray(size, 'x');
    QTest::newRow("one line that is no option") << "[x]\n" + QByteArray(size, 'x');
    QTest::newRow("one line of blanks") << "[x]\nbaseurl=" + QByteArray(size, ' ');
    QTest::newRow("one line of URLs") << "[x]\nbaseurl=" + repeated("http://h/ ");
    QTest::newRow("continuation lines") << "[x]\nbaseurl=a" + repeated("\n b");
    QTest::newRow("empty lines") << "[x]\n" + QByteArray(size, '\n');
    QTest::newRow("letters beyond ASCII") << "[x]\n#" + QByteArray(size, '\xE9');
    QTest::newRow("options") << "[x]\n" + repeated("a=b\n");
    QTest::newRow("half a password") << "[x]\nbaseurl=" + repeated("://a:");
    QTest::newRow("credentials without an end") << "[x]\nbaseurl=" + repeated("/vantor?");
    QTest::newRow("carriage returns") << "[x]\n" + QByteArray(size, '\r') + "\n";
    const int whole = repositoryFileLimit - 100;
    QTest::newRow("a comment above") << QByteArray(whole, '#') + "\n[x]\n";
    QTest::newRow("letters beyond ASCII above") << QByteArray(whole, '\xE9') + "\n[x]\n";
    QTest::newRow("continuation lines above")
        << QByteArray("a\n").repeated(1) + QByteArray("\n b").repeated(whole / 3) + "\n[x]\n";
    QTest::newRow("empty lines above") << QByteArray(whole, '\n') + "[x]\n";
}

void YumConfIOTest::endlessAmountsOfTextDoNotTakeLong()
{
    QFETCH(QByteArray, text);
    putRepo(QStringLiteral("x.repo"), text);
    QElapsedTimer time;
    time.start();
    QVERIFY(conf->read(window.data()));
    QCOMPARE(ids(), QStringList(QStringLiteral("x")));
    conf->entries.first().mirrorlist = QStringLiteral("m");
    QVERIFY(conf->write(window.data()));
    QVERIFY2(time.elapsed() < 20000, QByteArray::number(time.elapsed()));
    qInfo("%lld ms", time.elapsed());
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
    QVERIFY(conf->read(window.data()));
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
                                               << QByteArray("\xEF\xBB\xBF# D\xC3\xA9p\xC3\xB4t\r\n"
                                                             "[depot]\n"
                                                             "name=D\xC3\xA9p\xC3\xB4t\r\n"
                                                             "baseurl=http://depot.example/\r\n"
                                                             "enabled=0\r\n"
                                                             "\r\n"
                                                             "cost=1\r\n")
                                               << QStringList({QStringLiteral("depot, 0, 1, 1")});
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
