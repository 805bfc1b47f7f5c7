#include <array>
#include <cerrno>
#include <csignal>
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QtTest>

#include "tests/yumio/BackEnd.h"

namespace {

const char* const generic =
    "Internal error: python exception occurred from C code.\nWhen reporting this issue, please "
    "include the contents of the\nLog window, which should contain a walkback.";

// Calls of the system that cannot be made to fail from outside.
bool failWaiting = false;
bool failSettingTheChildSignal = false;
bool failRestoringTheChildSignal = false;
bool failPipes = false;

// The Python lists get no memory: of the requests for the first elements of a list, the one with this number
// fails. 0: none.
int failingList = 0;
PyMemAllocatorEx memory;

void* reallocate(void*, void* old, size_t size)
{
    if (old == nullptr && failingList > 0 && --failingList == 0) {
        return nullptr;
    }
    return memory.realloc(memory.ctx, old, size);
}

class ListsWithoutMemory
{
public:
    explicit ListsWithoutMemory(int number)
    {
        PyMem_GetAllocator(PYMEM_DOMAIN_MEM, &memory);
        PyMemAllocatorEx failing = memory;
        failing.ctx = nullptr;
        failing.malloc = [](void*, size_t size) { return memory.malloc(memory.ctx, size); };
        failing.calloc = [](void*, size_t count, size_t size) {
            return memory.calloc(memory.ctx, count, size);
        };
        failing.realloc = reallocate;
        failing.free = [](void*, void* block) { memory.free(memory.ctx, block); };
        failingList = number;
        PyMem_SetAllocator(PYMEM_DOMAIN_MEM, &failing);
    }
    ~ListsWithoutMemory()
    {
        PyMem_SetAllocator(PYMEM_DOMAIN_MEM, &memory);
        failingList = 0;
    }
    ListsWithoutMemory(const ListsWithoutMemory&) = delete;
    ListsWithoutMemory& operator=(const ListsWithoutMemory&) = delete;
};

// What the user is asked when a group is marked and one of its packages is, too.
QString conflict(const QString& package, const QString& groupAction, const QString& implied,
                 const QString& own)
{
    return QString("Package %1 is included in group G which was marked for %2, so the package would be "
                   "marked for %3.\nBut the package also was marked individually for %4.\nDo you wish to "
                   "proceed?")
        .arg(package, groupAction, implied, own);
}

} // namespace

extern "C" pid_t waitpid(pid_t pid, int* status, int options)
{
    static const auto real = reinterpret_cast<pid_t (*)(pid_t, int*, int)>(dlsym(RTLD_NEXT, "waitpid"));
    if (failWaiting && pid == -1) {
        errno = EINVAL;
        return -1;
    }
    return real(pid, status, options);
}

extern "C" int pipe2(int* ends, int flags) noexcept
{
    static const auto real = reinterpret_cast<int (*)(int*, int)>(dlsym(RTLD_NEXT, "pipe2"));
    if (failPipes) {
        errno = EMFILE;
        return -1;
    }
    return real(ends, flags);
}

extern "C" int sigaction(int number, const struct sigaction* action, struct sigaction* old) noexcept
{
    static const auto real = reinterpret_cast<int (*)(int, const struct sigaction*, struct sigaction*)>(
        dlsym(RTLD_NEXT, "sigaction"));
    if (number == SIGCHLD && (old != nullptr ? failSettingTheChildSignal : failRestoringTheChildSignal)) {
        errno = EINVAL;
        return -1;
    }
    return real(number, action, old);
}

// Only root may apply changes, and root is who runs this.
// While it exists, every text is translated, into itself in brackets.
class Brackets : public QTranslator
{
public:
    Brackets() { QCoreApplication::installTranslator(this); }
    ~Brackets() override { QCoreApplication::removeTranslator(this); }
    bool isEmpty() const override { return false; }
    QString translate(const char*, const char* text, const char*, int) const override
    {
        return QStringLiteral("[%1]").arg(QString::fromUtf8(text));
    }
};

class YumIOApplyTest : public QObject
{
    Q_OBJECT

private:
    YumIOProbe& yumIO() { return backEnd->yumIO; }
    QStringList errors() { return backEnd->answers.takeTexts("VYRE Yum Error"); }
    int logLength() { return backEnd->log().count(); }
    QStringList headings(int from) { return backEnd->log(from).filter(QRegularExpression("^4 ")); }

    // Collects what the statements have set up.
    void collect(const QString& statements)
    {
        backEnd->run(statements);
        QVERIFY(backEnd->collect());
    }

    // Applies with these statements in place of the package manager's work. They append to "seen".
    bool apply(const QString& statements = QString("pass"))
    {
        backEnd->run("def applying(*lists):\n    " + QString(statements).replace("\n", "\n    ") +
                     "\n    return True\n"
                     "it.does['apply'] = applying\nseen = []");
        return yumIO().apply();
    }

    // What the script was given: the names in the six lists, those of a pair joined by "<".
    QString given()
    {
        return backEnd->text("'; '.join(' '.join('<'.join(x.name + '-' + x.version for x in each)\n"
                             "    if isinstance(each, list) else each.name + getattr(each, 'version', '')\n"
                             "    for each in part) for part in it.did('apply')[0])");
    }

    void mark(const QString& name, Package::Action action) { backEnd->entry(name)->action = action; }
    bool wasApplied() { return backEnd->text("it.did('apply')") != QString("[]"); }

    QScopedPointer<BackEnd> backEnd;

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(int(geteuid()), 0);
        backEnd.reset(new BackEnd);
        QVERIFY(backEnd->start());
        backEnd->answers.take();
    }

    void cleanupTestCase()
    {
        // The back end goes with records that are marked, and deletes them as well, once.
        collect("it.available = [Package('tool'), Package('left')]");
        mark("tool", Package::Install);
        QVERIFY(!apply());
        QCOMPARE(yumIO().transaction.actionEntries.count(), 1);
        for (Package::Entry* entry : yumIO().records.all()) {
            Py_CLEAR(entry->pyObject);
        }
        backEnd.reset();
    }

    void init()
    {
        backEnd->renew();
        yumIO().stdoutPending.clear();
        yumIO().stderrPending.clear();
        yumIO().transaction.txText.clear();
        yumIO().transaction.txListed = false;
        yumIO().transaction.cachedSize = 0;
        yumIO().transaction.downloadSize = 0;
        yumIO().transaction.downloadWeight = 0;
        yumIO().transaction.rpmWeight = 0;
    }

    void cleanup()
    {
        for (const ShownDialog& each : backEnd->answers.take()) {
            QTest::qFail(qPrintable("not expected: " + each.text), __FILE__, __LINE__);
        }
        QCOMPARE(int(yumIO().phase), int(YumIOProbe::Idle));
        QCOMPARE(int(yumIO().exceptLogStart), -1);
        QVERIFY(yumIO().progress == nullptr);
        QCOMPARE(backEnd->bars(), QStringList({"idle", "idle"}));
        QVERIFY(PyErr_Occurred() == nullptr);
    }

    // --- What the script is given

    void whoIsNotRootIsRefused()
    {
        collect("it.available = [Package('tool')]");
        mark("tool", Package::Install);
        const int before = logLength();
        QCOMPARE(seteuid(65534), 0);
        const bool applied = apply();
        QCOMPARE(seteuid(0), 0);
        QVERIFY(!applied);
        QCOMPARE(errors(), QStringList("Must be run as root to apply changes"));
        QCOMPARE(backEnd->log(before),
                 QStringList({"4 0 Applying", "3 0 Must be run as root to apply changes"}));
        QVERIFY(!wasApplied());
    }

    void sixListsOfMarkedRecords()
    {
        collect("it.updates = [Package('fresh', '2.0')]\n"
                "it.installed = [Package('fresh', '1.0'), Package('old', '3.0')]\n"
                "it.available = [Package('tool', '4.0'), Package('left', '5.0'), Package('set', '6.0', "
                "group='Suite')]\n"
                "BASE.history.installed['r'] = True\n"
                "it.groups = [Group('I', 'i'), Group('U', 'u', mandatory=['fresh']), Group('R', 'r')]");
        mark("fresh", Package::Update);
        mark("old", Package::Remove);
        mark("tool", Package::Install);
        mark("set", Package::Install);
        backEnd->group("I")->action = Package::Install;
        backEnd->group("U")->action = Package::Update;
        backEnd->group("R")->action = Package::Remove;
        // The order of records is nobody's concern.
        QVERIFY(!apply("lists[0].sort(key=lambda package: package.name)"));
        QCOMPARE(given(), QString("set6.0 tool4.0; fresh-2.0<fresh-1.0; old3.0; I; U; R"));
        QCOMPARE(backEnd->text("it.did('apply')[0][0][1] is it.available[0]"), QString("True"));
        QCOMPARE(backEnd->text("[type(each) for part in it.did('apply')[0][1:2] for each in part]"),
                 QString("[<class 'list'>]"));
        QCOMPARE(backEnd->entry("left")->txAction, Package::None);
        QCOMPARE(backEnd->entry("tool")->txAction, Package::Install);
    }

    void suitesAreUpdatedAndRemovedLikePackages()
    {
        collect("it.updates = [Package('fresh', '2.0', group='Suite')]\n"
                "it.installed = [Package('fresh', '1.0', group='Suite'), Package('old', '3.0', "
                "group='Suite')]");
        mark("fresh", Package::Update);
        mark("old", Package::Remove);
        QVERIFY(!apply());
        QCOMPARE(given(), QString("; fresh-2.0<fresh-1.0; old3.0; ; ; "));
    }

    void nothingMarkedIsSixEmptyLists()
    {
        collect("it.available = [Package('tool')]");
        QVERIFY(!apply());
        QCOMPARE(backEnd->text("it.did('apply')"), QString("[([], [], [], [], [], [])]"));
    }

    void twoInstalledVersionsOfAnUpdateAreTwoPairs()
    {
        collect("it.updates = [Package('kernel', '6.3')]\n"
                "it.installed = [Package('kernel', '6.1'), Package('kernel', '6.2')]");
        mark("kernel", Package::Update);
        QVERIFY(!apply());
        QCOMPARE(given(), QString("; kernel-6.3<kernel-6.1 kernel-6.3<kernel-6.2; ; ; ; "));
    }

    void everyInstalledVersionIsRemoved()
    {
        collect("it.updates = [Package('fresh', '2.0')]\n"
                "it.installed = [Package('kernel', v) for v in ('6.1', '6.2', '6.3')] + [Package('fresh')]");
        mark("kernel", Package::Remove);
        QVERIFY(!apply());
        QCOMPARE(given(), QString("; ; kernel6.1 kernel6.2 kernel6.3; ; ; "));
        // Of an update, that is the version it would replace.
        mark("kernel", Package::None);
        mark("fresh", Package::Remove);
        backEnd->run("it.calls.clear()");
        QVERIFY(!apply());
        QCOMPARE(given(), QString("; ; fresh1.0; ; ; "));
    }

    void updateWithoutAnInstalledVersion()
    {
        collect("it.updates = [Package('fresh', '2.0')]");
        mark("fresh", Package::Update);
        QVERIFY(!apply());
        QCOMPARE(errors(), QStringList("Unable to find installed version for package update fresh"));
        QVERIFY(!wasApplied());
    }

    void failedListsStopTheApply_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("failing");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char* name, Package::Action action, int failing, const char* expected) {
            QTest::newRow(expected) << name << int(action) << failing << expected;
        };
        row("fresh", Package::Update, 1, "Unable to add new package to pair for updated package fresh");
        row("fresh", Package::Update, 2, "Unable to add package fresh to updates list");
        row("tool", Package::Install, 1, "Unable to add package tool to installs list");
        row("old", Package::Remove, 1, "Unable to add package old to removes list");
        row("G", Package::Install, 1, "Unable to add group G to grp_installs list");
        row("G", Package::Update, 1, "Unable to add group G to grp_updates list");
        row("G", Package::Remove, 1, "Unable to add group G to grp_removes list");
    }

    void failedListsStopTheApply()
    {
        QFETCH(QString, name);
        QFETCH(int, action);
        QFETCH(int, failing);
        QFETCH(QString, expected);
        collect("it.updates = [Package('fresh', '2.0')]\n"
                "it.installed = [Package('fresh'), Package('old')]\n"
                "it.available = [Package('tool')]\n"
                "it.groups = [Group('G', 'g')]");
        (name == "G" ? backEnd->group(name) : backEnd->entry(name))->action = Package::Action(action);
        backEnd->run("it.does['apply'] = lambda *lists: True");
        bool applied = true;
        {
            const ListsWithoutMemory lists(failing);
            applied = yumIO().apply();
        }
        QVERIFY(!applied);
        QCOMPARE(errors(), QStringList(expected));
        QVERIFY(!wasApplied());
        // With memory again, nothing is left of that.
        QVERIFY(!apply());
        QVERIFY(wasApplied());
    }

    void pairWithoutItsOldPackage()
    {
        collect("it.updates = [Package('fresh', '2.0')]\nit.installed = [Package('fresh')]");
        Package::Entry& old = *backEnd->entry("fresh")->next;
        mark("fresh", Package::Update);
        PyObject* object = old.pyObject;
        old.pyObject = nullptr;
        const bool applied = apply();
        old.pyObject = object;
        QVERIFY(!applied);
        QCOMPARE(errors(), QStringList("Unable to add old package to pair for updated package fresh"));
        QVERIFY(!wasApplied());
    }

    // --- Groups against packages

    void groupConflicts_data()
    {
        QTest::addColumn<int>("groupAction");
        QTest::addColumn<QString>("member"); // updatable, available or installed
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("question"); // empty: none
        const auto row = [](const char* name, Package::Action groupAction, const char* member,
                            Package::Action action, const QString& question) {
            QTest::newRow(name) << int(groupAction) << member << int(action) << question;
        };
        row("install, remove", Package::Install, "old", Package::Remove,
            conflict("old", "Install", "Remove", "Remove"));
        row("install, remove of an update", Package::Install, "fresh", Package::Remove,
            conflict("fresh", "Install", "Update", "Remove"));
        row("update, remove", Package::Update, "fresh", Package::Remove,
            conflict("fresh", "Update", "Update", "Remove"));
        row("install, install", Package::Install, "tool", Package::Install, QString());
        row("install, update", Package::Install, "fresh", Package::Update, QString());
        row("install, nothing", Package::Install, "tool", Package::None, QString());
        row("update, update", Package::Update, "fresh", Package::Update, QString());
        row("remove, install", Package::Remove, "tool", Package::Install,
            conflict("tool", "Remove", "Install", "Install"));
        row("remove, update", Package::Remove, "fresh", Package::Update,
            conflict("fresh", "Remove", "Update", "Update"));
        row("remove, remove", Package::Remove, "old", Package::Remove, QString());
        row("remove, nothing", Package::Remove, "old", Package::None, QString());
    }

    void groupConflicts()
    {
        QFETCH(int, groupAction);
        QFETCH(QString, member);
        QFETCH(int, action);
        QFETCH(QString, question);
        collect("it.updates = [Package('fresh', '2.0')]\n"
                "it.installed = [Package('fresh'), Package('old')]\n"
                "it.available = [Package('tool')]\n"
                "it.groups = [Group('G', 'g', mandatory=['" +
                member + "', 'nobody'])]");
        backEnd->group("G")->action = Package::Action(groupAction);
        mark(member, Package::Action(action));
        if (question.isEmpty()) {
            QVERIFY(!apply());
            QVERIFY(wasApplied());
            return;
        }
        for (const char* no : {"No", "Escape", "Enter"}) {
            const int before = logLength();
            backEnd->answers.press(no);
            QVERIFY(!apply());
            const QList<ShownDialog> shown = backEnd->answers.take();
            QCOMPARE(shown.count(), 1);
            QCOMPARE(shown[0].title, QString("Apply"));
            QCOMPARE(shown[0].text, question);
            QStringList buttons = shown[0].buttons;
            buttons.sort();
            QCOMPARE(buttons, QStringList({"No", "Yes"}));
            QVERIFY2(!wasApplied(), no);
            QCOMPARE(backEnd->log(before), QStringList("4 0 Applying"));
        }
        backEnd->answers.press("Yes");
        QVERIFY(!apply());
        QCOMPARE(backEnd->answers.takeTexts("Apply"), QStringList(question));
        QVERIFY(wasApplied());
    }

    void listsThatAreCheckedForAnInstalledGroup()
    {
        // The optional and the conditional packages do not come with a group.
        collect("it.installed = [Package(name) for name in 'abcd']\n"
                "it.groups = [Group('G', 'g', ['a'], ['b'], ['c'], ['d'])]");
        for (const char* name : {"a", "b", "c", "d"}) {
            mark(name, Package::Remove);
        }
        for (const Package::Action action : {Package::Install, Package::Update}) {
            const QString word = action == Package::Install ? "Install" : "Update";
            backEnd->group("G")->action = action;
            backEnd->answers.press("Yes");
            backEnd->answers.press("Yes");
            QVERIFY(!apply());
            QCOMPARE(backEnd->answers.takeTexts("Apply"),
                     QStringList(
                         {conflict("a", word, "Remove", "Remove"), conflict("b", word, "Remove", "Remove")}));
        }
    }

    void listsThatAreCheckedForARemovedGroup()
    {
        collect("it.available = [Package(name) for name in 'abcd']\n"
                "it.groups = [Group('G', 'g', ['a'], ['b'], ['c'], ['d'])]");
        QStringList questions;
        for (const char* name : {"a", "b", "c", "d"}) {
            mark(name, Package::Install);
            questions.append(conflict(name, "Remove", "Install", "Install"));
        }
        backEnd->group("G")->action = Package::Remove;
        for (int yes = 0; yes < 4; ++yes) {
            // The first No is the last question.
            for (int i = 0; i < yes; ++i) {
                backEnd->answers.press("Yes");
            }
            backEnd->answers.press("No");
            QVERIFY(!apply());
            QCOMPARE(backEnd->answers.takeTexts("Apply"), QStringList(questions.mid(0, yes + 1)));
            QVERIFY(!wasApplied());
        }
    }

    void groupWithoutALaterListIsApplied()
    {
        collect("it.groups = [Group('G', 'g')]");
        backEnd->run("del it.groups[0].default_packages");
        backEnd->group("G")->action = Package::Install;
        QVERIFY(!apply());
        QCOMPARE(errors(), QStringList("Internal error: group G.default_packages not evaluable"));
        QVERIFY(wasApplied());
    }

    void conflictOfARecordWithoutAState()
    {
        collect("it.available = [Package('tool')]\nit.groups = [Group('G', 'g')]");
        Package::Entry& tool = *backEnd->entry("tool");
        tool.state = static_cast<Package::State>(3);
        QVERIFY(!yumIO().applyGrpConflict(*backEnd->group("G"), tool));
        QCOMPARE(errors(), QStringList("Internal error: applyGrpConflict unexpected package state\n"));
    }

    void conflictOfRecordsThatAreNotMarked()
    {
        collect("it.available = [Package('tool')]\nit.groups = [Group('G', 'g')]");
        Package::Entry& tool = *backEnd->entry("tool");
        tool.txAction = Package::None;
        backEnd->group("G")->txAction = Package::None;
        backEnd->answers.press("Yes");
        QVERIFY(yumIO().applyGrpConflict(*backEnd->group("G"), tool));
        QCOMPARE(backEnd->answers.takeTexts("Apply"),
                 QStringList(conflict("tool", "ERROR", "Install", "ERROR")));
    }

    void packageOfTheSystemsArchitectureIsFoundFirst()
    {
        collect("it.available = [Package('lib', arch='i686'), Package('lib', arch='x86_64'),\n"
                "                Package('only', arch='i686'), Package('text', arch='noarch')]");
        QVERIFY(yumIO().findPackage("lib") == backEnd->entry("lib"));
        QVERIFY(yumIO().findPackage("only") == backEnd->entry("only", "i386"));
        QVERIFY(yumIO().findPackage("only") != nullptr);
        QVERIFY(yumIO().findPackage("text") == backEnd->entry("text"));
        QVERIFY(yumIO().findPackage("nobody") == nullptr);
        backEnd->run("BASE.conf.basearch = 'i386'");
        yumIO().basearch = yumIO().getYumVar("basearch");
        QVERIFY(yumIO().findPackage("lib") == backEnd->entry("lib", "i386"));
    }

    // --- The listing

    void linesOfTheListing_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("reason");
        QTest::addColumn<QString>("line"); // empty: none
        QTest::addColumn<bool>("dependency");
        const auto row = [](int action, int reason, const char* line, bool dependency) {
            QTest::addRow("%d %d", action, reason) << action << reason << line << dependency;
        };
        const char* const install = "\tInstall: pkg 1.0-1 (x86_64) [main]\n";
        const char* const remove = "\tRemove: pkg 1.0-1 (x86_64)\n";
        row(1, 5, "\tInstall (group): pkg 1.0-1 (x86_64) [main]\n", true);
        row(1, 4, "\tInstall (weak): pkg 1.0-1 (x86_64) [main]\n", true);
        row(1, 1, install, true);
        for (int reason : {0, 2, 3, 6}) {
            row(1, reason, install, false);
            row(8, reason == 3 ? 4 : reason, remove, false);
        }
        for (int reason : {0, 1, 3, 5}) {
            row(2, reason, "\tDowngrade: pkg 1.0-1 (x86_64) [main]\n", false);
            row(5, reason, "\tObsoleting: pkg 1.0-1 (x86_64)\n", true);
            row(6, reason, "\tUpgrade: pkg 1.0-1 (x86_64) [main]\n", false);
            row(9, reason, "\tReinstall: pkg 1.0-1 (x86_64) [main]\n", false);
            for (int action : {3, 7, 10}) {
                row(action, reason, "", false);
            }
            for (int action : {0, 4, 11}) {
                row(action, reason, "\tpkg 1.0-1 (x86_64)\n", true);
            }
        }
        row(8, 1, "Removing dependent packages:\n\tRemove: pkg 1.0-1 (x86_64)\n", false);
        row(8, 3, "Removing unused dependencies:\n\tRemove (unused): pkg 1.0-1 (x86_64)\n", false);
        row(8, 5, remove, false);
    }

    void linesOfTheListing()
    {
        QFETCH(int, action);
        QFETCH(int, reason);
        QFETCH(QString, line);
        QFETCH(bool, dependency);
        collect("it.installed = [Package('pkg')]");
        backEnd->run(
            QString("answer = yumIOC.listTransaction(None, [item(%1, 'pkg', %2)])").arg(action).arg(reason));
        QCOMPARE(backEnd->text("answer"), QString("None"));
        QVERIFY(yumIO().transaction.txListed);
        QString expected = "Transaction to be performed:\n";
        if (dependency) {
            expected += "Performing the following to resolve dependencies:\n";
        }
        QCOMPARE(yumIO().transaction.txText, expected + line);
    }

    void headingsAreThePackageManagersWords()
    {
        collect("it.installed = [Package(name) for name in 'ab']");
        backEnd->run("type(it).words = lambda self, text: '<' + text + '>'\n"
                     "try:\n"
                     "    yumIOC.listTransaction(None, [item(8, 'a', 1), item(8, 'b', 3), item(11, 'b', 1,\n"
                     "                                  action_name='Reason Change')])\n"
                     "finally:\n"
                     "    del type(it).words");
        QCOMPARE(yumIO().transaction.txText,
                 QString("Transaction to be performed:\n"
                         "Performing the following to resolve dependencies:\n"
                         "\tReason Change: b 1.0-1 (x86_64)\n"
                         "<Removing dependent packages>:\n\tRemove: a 1.0-1 (x86_64)\n"
                         "<Removing unused dependencies>:\n"
                         "\tRemove (unused): b 1.0-1 (x86_64)\n"));
    }

    void marksThatWereLeftOut()
    {
        collect("it.updates = [Package('new', '2.0')]\n"
                "it.installed = [Package('new', '1.0'), Package('gone')]\n"
                "it.available = [Package('tool'), Package('done')]\n"
                "it.groups = [Group('G', 'g')]");
        for (const char* name : {"tool", "done"}) {
            backEnd->entry(name)->action = Package::Install;
        }
        backEnd->entry("new")->action = Package::Remove;
        backEnd->entry("gone")->action = Package::Remove;
        backEnd->group("G")->action = Package::Install;
        backEnd->run("it.leftOut = [it.available[0], it.installed[0], it.groups[0]]");
        QVERIFY(!yumIO().apply());
        backEnd->run("del it.leftOut");
        YumIO::Marks expected;
        expected.insert(YumIO::EntryKey(false, "tool", "x86_64"), Package::Install);
        expected.insert(YumIO::EntryKey(false, "new", "x86_64"), Package::Remove);
        expected.insert(YumIO::EntryKey(true, "G", QString()), Package::Install);
        QVERIFY(yumIO().leftOutMarks() == expected);
        QVERIFY(!yumIO().apply());
        QVERIFY(yumIO().leftOutMarks().isEmpty());
    }

    void excludedVersionsAreNotRemoved()
    {
        collect(
            "it.installed = [Package('kernel', '6.3'), Package('kernel', '6.2')]\n"
            "hidden = [Package('kernel', '6.1'), Package('lone')]\n"
            "it.does['collectAll'] = lambda: Thing(installed=it.installed, available=[], excluded=hidden)");
        QVERIFY(backEnd->entry("kernel")->permits(Package::Remove));
        QVERIFY(!backEnd->entry("kernel")->isExcluded());
        QCOMPARE(backEnd->entry("lone")->state, Package::Installed);
        QVERIFY(backEnd->entry("lone")->isExcluded());
        QVERIFY(!backEnd->entry("lone")->permits(Package::Remove));
        backEnd->entry("kernel")->action = Package::Remove;
        YumIO::Marks marks = yumIO().marks();
        marks.insert(YumIO::EntryKey(false, "lone", "x86_64"), Package::Remove);
        yumIO().restoreMarks(marks);
        QCOMPARE(backEnd->entry("lone")->action, Package::None);
        QVERIFY(!yumIO().apply());
        QCOMPARE(backEnd->text("[package.version for package in it.did('apply')[0][2]]"),
                 QString("['6.3', '6.2']"));
    }

    void excludedVersionStandsBeforeAnAvailableOne()
    {
        collect(
            "hidden = [Package('tool', '1.0')]\n"
            "it.available = [Package('tool', '2.0')]\n"
            "it.does['collectAll'] = lambda: Thing(installed=[], available=it.available, excluded=hidden)");
        QCOMPARE(backEnd->entry("tool")->state, Package::Installed);
        QCOMPARE(backEnd->entry("tool")->verRel, QString("1.0-1"));
        QVERIFY(backEnd->entry("tool")->next == nullptr);
    }

    void dependenciesAreListedLast()
    {
        collect("it.available = [Package(name) for name in 'abcd']");
        yumIO().transaction.txText = "what a plug-in has printed\n";
        backEnd->run(
            "yumIOC.listTransaction(None, (item(1, 'a', 1, epoch=2), item(1, 'b'), item(1, 'c', 5),\n"
            "                              item(2, 'd', release='2%1', from_repo='%2')))");
        QCOMPARE(yumIO().transaction.txText, QString("Transaction to be performed:\n"
                                                     "\tInstall: b 1.0-1 (x86_64) [main]\n"
                                                     "\tDowngrade: d 1.0-2%1 (x86_64) [%2]\n"
                                                     "Performing the following to resolve dependencies:\n"
                                                     "\tInstall: a 2:1.0-1 (x86_64) [main]\n"
                                                     "\tInstall (group): c 1.0-1 (x86_64) [main]\n"));
    }

    void itemWithoutARecord()
    {
        collect("it.available = [Package('a'), Package('b', size=50000)]");
        backEnd->run("yumIOC.listTransaction(None, [item(1, 'nobody', arch='i686',\n"
                     "    pkg=Package('nobody', size=20000)), item(1, 'b')])");
        QCOMPARE(errors(), QStringList());
        QCOMPARE(yumIO().transaction.txText, QString("Transaction to be performed:\n"
                                                     "\tInstall: nobody 1.0-1 (i686) [main]\n"
                                                     "\tInstall: b 1.0-1 (x86_64) [main]\n"));
        QCOMPARE(yumIO().transaction.downloadSize, quint64(70000));
    }

    void weightsOfAnItemWithoutARecord_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<quint64>("download");
        QTest::addColumn<quint64>("rpmWeight");
        for (int action : {1, 2, 6, 9}) {
            QTest::addRow("%d", action) << action << quint64(200000) << quint64(600000);
        }
        QTest::addRow("4") << 4 << quint64(0) << quint64(600000);
        for (int action : {5, 8}) {
            QTest::addRow("%d", action) << action << quint64(0) << quint64(200000);
        }
        for (int action : {3, 7, 10}) {
            QTest::addRow("%d", action) << action << quint64(0) << quint64(40000);
        }
        QTest::addRow("11") << 11 << quint64(0) << quint64(0);
    }

    void weightsOfAnItemWithoutARecord()
    {
        QFETCH(int, action);
        QFETCH(quint64, download);
        QFETCH(quint64, rpmWeight);
        collect("it.available = [Package('a')]");
        backEnd->run(QString("unknown = Package('nobody', size=200000)\n"
                             "yumIOC.listTransaction(None, [item(%1, 'nobody', pkg=unknown)])")
                         .arg(action));
        QCOMPARE(errors(), QStringList());
        QCOMPARE(yumIO().transaction.downloadSize, download);
        QCOMPARE(yumIO().transaction.rpmWeight, rpmWeight);
        // Not even the package manager needs to know the package.
        backEnd->run(QString("yumIOC.listTransaction(None, [item(%1, 'nobody')])").arg(action));
        QCOMPARE(errors(), QStringList());
        QCOMPARE(yumIO().transaction.downloadSize, download);
    }

    void recordIsFoundByTheClassOfItsArchitecture()
    {
        collect("it.available = [Package('lib', arch='i686', size=20000),\n"
                "                Package('lib', arch='x86_64', size=30000)]");
        backEnd->run("yumIOC.listTransaction(None, [item(1, 'lib', arch='i586')])");
        QCOMPARE(yumIO().transaction.downloadSize, quint64(20000));
        QCOMPARE(backEnd->entry("lib", "i386")->txAction, Package::Install);
    }

    void weights_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<quint64>("size");
        QTest::addColumn<quint64>("oldSize");
        QTest::addColumn<quint64>("download");
        QTest::addColumn<quint64>("downloadWeight");
        QTest::addColumn<quint64>("rpmWeight");
        QTest::addColumn<int>("txAction");
        const auto row = [](int action, quint64 size, quint64 oldSize, quint64 download, quint64 weight,
                            quint64 rpm, Package::Action txAction) {
            QTest::addRow("%d of %d", action, int(size))
                << action << size << oldSize << download << weight << rpm << int(txAction);
        };
        for (int action : {1, 2, 6, 9}) {
            const Package::Action adopted = action == 1 ? Package::Install : Package::Update;
            row(action, 200000, 100000, 200000, 200000, 600000, adopted);
            row(action, 5000, 4000, 5000, 10240, 15000, adopted);
            row(action, 100, 50, 100, 10240, 10240, adopted);
        }
        row(4, 200000, 100000, 0, 0, 600000, Package::None);
        row(4, 100, 50, 0, 0, 10240, Package::None);
        row(5, 200000, 100000, 0, 0, 100000, Package::None);
        row(5, 100, 50, 0, 0, 10240, Package::None);
        for (int action : {3, 7, 10}) {
            row(action, 200000, 100000, 0, 0, 20000, Package::None);
            row(action, 100, 50000, 0, 0, 10240, Package::None);
        }
        row(8, 200000, 100000, 0, 0, 100000, Package::Remove);
        row(8, 100, 50, 0, 0, 10240, Package::Remove);
        row(11, 200000, 100000, 0, 0, 0, Package::None);
    }

    void weights()
    {
        QFETCH(int, action);
        QFETCH(quint64, size);
        QFETCH(quint64, oldSize);
        QFETCH(quint64, download);
        QFETCH(quint64, downloadWeight);
        QFETCH(quint64, rpmWeight);
        QFETCH(int, txAction);
        collect(QString("it.updates = [Package('pkg', '2.0', size=%1)]\n"
                        "it.installed = [Package('pkg', '1.0', size=%2)]")
                    .arg(size)
                    .arg(oldSize));
        Package::Entry& entry = *backEnd->entry("pkg");
        entry.txAction = Package::None;
        const QString list = QString("yumIOC.listTransaction(None, [item(%1, 'pkg')])").arg(action);
        backEnd->run(list);
        QCOMPARE(yumIO().transaction.downloadSize, download);
        QCOMPARE(yumIO().transaction.cachedSize, quint64(0));
        QCOMPARE(yumIO().transaction.downloadWeight, downloadWeight);
        QCOMPARE(yumIO().transaction.rpmWeight, rpmWeight);
        QCOMPARE(int(entry.txAction), txAction);

        // With the package in the cache.
        backEnd->run("it.does['verifyLocalPkg'] = lambda package: package is it.updates[0]");
        entry.txAction = Package::None;
        entry.local = false;
        backEnd->run(list);
        QCOMPARE(yumIO().transaction.downloadSize, download);
        QCOMPARE(yumIO().transaction.cachedSize, download);
        QCOMPARE(yumIO().transaction.downloadWeight, 2 * downloadWeight);
        QCOMPARE(yumIO().transaction.rpmWeight, 2 * rpmWeight);
        QCOMPARE(entry.local, download != 0);

        // What the user has marked stays marked.
        for (const Package::Action own : {Package::Update, Package::Install, Package::Remove}) {
            entry.txAction = own;
            backEnd->run(list);
            QCOMPARE(entry.txAction, own);
        }
    }

    void weightOfARemovedVersion()
    {
        collect("it.installed = [Package('kernel', v, size=s) for v, s in\n"
                "    (('6.1', 11000), ('6.2', 12000), ('6.3', 13000))]");
        backEnd->run("yumIOC.listTransaction(None, [item(8, 'kernel', version='6.2')])");
        QCOMPARE(yumIO().transaction.rpmWeight, quint64(12000));
        backEnd->run("yumIOC.listTransaction(None, [item(8, 'kernel', version='6.3')])");
        QCOMPARE(yumIO().transaction.rpmWeight, quint64(25000));
        backEnd->run("yumIOC.listTransaction(None, [item(8, 'kernel', version='6.3', epoch=1)])");
        QCOMPARE(yumIO().transaction.rpmWeight, quint64(25000));
    }

    void packagesInTheCache()
    {
        collect("it.available = [Package('a', size=30000)]");
        const PyRef package = backEnd->value("it.available[0]");
        QVERIFY(!yumIO().verifyLocalPkg(package.get()));
        QCOMPARE(backEnd->text("it.did('verifyLocalPkg') == [(it.available[0],)]"), QString("True"));
        backEnd->run("it.does['verifyLocalPkg'] = lambda package: 'yes'");
        QVERIFY(yumIO().verifyLocalPkg(package.get()));
        for (const char* expected : {"FileNotFoundError('a')", "dnf.exceptions.MiscError('a')"}) {
            backEnd->run(QString("it.raises['verifyLocalPkg'] = ") + expected);
            QVERIFY(!yumIO().verifyLocalPkg(package.get()));
            QVERIFY(PyErr_Occurred() == nullptr);
            QCOMPARE(errors(), QStringList());
        }
        backEnd->run("it.raises['verifyLocalPkg'] = KeyError('x')");
        QVERIFY(!yumIO().verifyLocalPkg(package.get()));
        QCOMPARE(errors(), QStringList(generic));
    }

    void sizesOfADownload()
    {
        yumIO().transaction.txText = "Listed\n";
        yumIO().transaction.cachedSize = 1000;
        yumIO().transaction.downloadSize = 1024000;
        backEnd->run("answer = yumIOC.reportDownloadSize(iter([Thing(installsize=3000000000), "
                     "Thing(installsize=7)]))");
        QCOMPARE(backEnd->text("answer"), QString("None"));
        QCOMPARE(yumIO().transaction.txText,
                 QString("Listed\n\nCached size: 1.0Kb\nTotal download size: 1.0Mb\n"
                         "Installed size: 2.8Gb\n"));
    }

    void wrongArgumentsRaiseAnException()
    {
        backEnd->run("def failure(function, *arguments):\n"
                     "    try:\n"
                     "        function(*arguments)\n"
                     "    except Exception as e:\n"
                     "        return type(e).__name__\n"
                     "def walk():\n"
                     "    yield 1 / 0\n");
        const auto failure = [this](const char* call) {
            return backEnd->text(QString("failure(yumIOC.%1)").arg(call));
        };
        QCOMPARE(failure("listTransaction"), QString("TypeError"));
        QCOMPARE(failure("listTransaction, 1"), QString("TypeError"));
        QCOMPARE(failure("listTransaction, 1, 2, 3"), QString("TypeError"));
        QCOMPARE(failure("listTransaction, 1, 2"), QString("TypeError"));
        QVERIFY(!yumIO().transaction.txListed);
        QCOMPARE(failure("reportDownloadSize"), QString("TypeError"));
        QCOMPARE(failure("reportDownloadSize, 1"), QString("TypeError"));
        QCOMPARE(failure("reportRemoveSize"), QString("TypeError"));
        QCOMPARE(failure("userconfirm, 1"), QString("TypeError"));
        QCOMPARE(yumIO().transaction.txText, QString());
        QCOMPARE(failure("reportDownloadSize, walk()"), QString("ZeroDivisionError"));
        QCOMPARE(yumIO().transaction.txText, QString());
        QCOMPARE(failure("listTransaction, 1, walk()"), QString("ZeroDivisionError"));
    }

    // --- Confirmation

    void removalsAlone()
    {
        collect("it.installed = [Package('old')]");
        mark("old", Package::Remove);
        const int before = logLength();
        QVERIFY(apply("seen.append(look())\n"
                      "yumIOC.listTransaction(None, [item(8, 'old')])\n"
                      "yumIOC.reportRemoveSize(None)\n"
                      "seen.append(yumIOC.userconfirm())\n"
                      "seen.append(look())"));
        const QList<ShownDialog> shown = backEnd->answers.take();
        QCOMPARE(shown.count(), 1);
        QCOMPARE(shown[0].title, QString("Apply"));
        QCOMPARE(shown[0].text, QString("Transaction to be performed:\n\tRemove: old 1.0-1 (x86_64)\n"
                                        "No downloads; only removals\n"));
        QStringList buttons = shown[0].buttons;
        buttons.sort();
        QCOMPARE(buttons, QStringList({"Cancel", "OK"}));
        QCOMPARE(backEnd->text("seen[0]"), QString("['Checking Dependencies: Total Progress (0%) 0/1', "
                                                   "'Resolve Dependencies (0%) 0/1']"));
        QCOMPARE(backEnd->text("seen[1]"), QString("1"));
        QCOMPARE(backEnd->text("seen[2]"),
                 QString("['Running Transaction: Total Progress (0%) 0/9100', 'Preparing (0%) 0/1']"));
        QCOMPARE(yumIO().transaction.downloadSteps, 0U);
        QCOMPARE(headings(before), QStringList({"4 0 Applying", "4 0 Applying: OK"}));
        QVERIFY(yumIO().transaction.txText.isEmpty());
        QVERIFY(!yumIO().transaction.txListed);
    }

    void downloadsHaveTheirShareOfTheBar()
    {
        collect("it.available = [Package('tool', size=30000)]");
        mark("tool", Package::Install);
        QVERIFY(apply("yumIOC.listTransaction(None, [item(1, 'tool')])\n"
                      "yumIOC.reportDownloadSize([Thing(installsize=70000)])\n"
                      "yumIOC.userconfirm()\n"
                      "seen.append(look())\nseen.append(state())"));
        QCOMPARE(backEnd->answers.takeTexts("Apply"),
                 QStringList("Transaction to be performed:\n\tInstall: tool 1.0-1 (x86_64) [main]\n\n"
                             "Cached size: 0b\nTotal download size: 29Kb\nInstalled size: 68Kb\n"));
        QCOMPARE(backEnd->text("seen[0]"),
                 QString("['Running Transaction: Total Progress (0%) 0/33100', 'Preparing (0%) 0/1']"));
        QCOMPARE(backEnd->text("seen[1]['downloadSteps']"), QString("24000"));
        QCOMPARE(backEnd->text("seen[1]['txApplied'], seen[1]['txListed'], seen[1]['txText']"),
                 QString("(1, 0, '')"));
    }

    void refusedTransaction()
    {
        collect("it.available = [Package('tool')]");
        mark("tool", Package::Install);
        for (const char* no : {"Cancel", "Escape"}) {
            const int before = logLength();
            backEnd->answers.press(no);
            QVERIFY(!apply("yumIOC.listTransaction(None, [item(1, 'tool')])\n"
                           "seen.append(yumIOC.userconfirm())\n"
                           "seen.append(look())\nseen.append(state())"));
            QCOMPARE(backEnd->answers.take().count(), 1);
            QCOMPARE(backEnd->text("seen[:2]"), QString("[0, ['idle', 'idle']]"));
            QCOMPARE(backEnd->text("seen[2]['txApplied'], seen[2]['txListed'], seen[2]['downloadSteps']"),
                     QString("(0, 0, 0)"));
            QCOMPARE(headings(before), QStringList({"4 0 Applying", "4 0 Not Applying: Canceled"}));
        }
    }

    void buttonsOfTheConfirmationAreNotTranslated()
    {
        const Brackets brackets;
        collect("it.available = [Package('tool')]");
        mark("tool", Package::Install);
        QVERIFY(apply("yumIOC.listTransaction(None, [item(1, 'tool')])\n"
                      "yumIOC.userconfirm()\n"
                      "yumIOC.userconfirm()"));
        const QList<ShownDialog> shown = backEnd->answers.take();
        QCOMPARE(shown.count(), 2);
        for (int i = 0; i < 2; ++i) {
            QStringList buttons = shown[i].buttons;
            buttons.sort();
            QCOMPARE(shown[i].title, QString(i == 0 ? "[Apply]" : "[Query]"));
            QCOMPARE(buttons, i == 0 ? QStringList({"Cancel", "OK"}) : QStringList({"No", "Yes"}));
        }
    }

    void questionWithoutAListing()
    {
        collect("it.available = [Package('tool')]");
        const QString ask = "yumIOC.gpgsigcheck()\n"
                            "sys.stdout.write('Import the key?')\n"
                            "sys.stderr.write('Really?')\n"
                            "seen.append(yumIOC.userconfirm())";
        int before = logLength();
        backEnd->answers.press("No");
        QVERIFY(!apply(ask));
        QList<ShownDialog> shown = backEnd->answers.take();
        QCOMPARE(shown.count(), 1);
        QCOMPARE(shown[0].title, QString("Query"));
        QCOMPARE(shown[0].text, QString("Import the key?\nReally?\n"));
        QStringList buttons = shown[0].buttons;
        buttons.sort();
        QCOMPARE(buttons, QStringList({"No", "Yes"}));
        QCOMPARE(backEnd->text("seen"), QString("[0]"));
        QVERIFY(backEnd->log(before).contains("4 0 Confirmation: No"));

        // A Yes applies nothing.
        before = logLength();
        backEnd->answers.press("Yes");
        QVERIFY(!apply(ask));
        QCOMPARE(backEnd->answers.takeTexts("Query").count(), 1);
        QCOMPARE(backEnd->text("seen"), QString("[1]"));
        QVERIFY(backEnd->log(before).contains("4 0 Confirmation: Yes"));

        // And a No takes nothing back.
        backEnd->answers.press("OK");
        backEnd->answers.press("No");
        QVERIFY(apply("yumIOC.listTransaction(None, [])\nyumIOC.userconfirm()\n" + ask));
        shown = backEnd->answers.take();
        QCOMPARE(shown.count(), 2);
        QCOMPARE(shown[0].title, QString("Apply"));
        QCOMPARE(shown[0].text, QString("Transaction to be performed:\n"));
        QCOMPARE(shown[1].title, QString("Query"));
    }

    void passwordsAreHiddenInQuestions()
    {
        backEnd->answers.press("No");
        backEnd->run("sys.stdout.write('From: http://joe:secret@host/key\\n')\nyumIOC.userconfirm()");
        QCOMPARE(backEnd->answers.takeTexts("Query"),
                 QStringList(QString::fromUtf8("From: http://joe:●●●@host/key\n\n")));
    }

    void confirmationBeginsTheSlotsAnew()
    {
        QVERIFY(!apply("yumIOC.userconfirm()"));
        QCOMPARE(backEnd->answers.takeTexts("Query").count(), 1);
        yumIO().transaction.nextSlot = 5;
        backEnd->run("yumIOC.userconfirm()");
        QCOMPARE(backEnd->answers.takeTexts("Query").count(), 1);
        QCOMPARE(yumIO().transaction.nextSlot, 0U);
    }

    void dependenciesTakeTheirActionFromTheTransaction()
    {
        collect("it.available = [Package('tool'), Package('lib')]\n"
                "it.installed = [Package('old'), Package('unused')]");
        mark("tool", Package::Install);
        mark("old", Package::Remove);
        QVERIFY(apply("yumIOC.listTransaction(None, [item(1, 'tool'), item(1, 'lib', 1), item(8, 'old'),\n"
                      "                              item(8, 'unused', 3)])\n"
                      "yumIOC.userconfirm()"));
        backEnd->answers.take();
        QCOMPARE(backEnd->entry("tool")->txAction, Package::Install);
        QCOMPARE(backEnd->entry("lib")->txAction, Package::Install);
        QCOMPARE(backEnd->entry("old")->txAction, Package::Remove);
        QCOMPARE(backEnd->entry("unused")->txAction, Package::Remove);
        QCOMPARE(backEnd->entry("lib")->action, Package::None);
        backEnd->entry("lib")->local = true;
        backEnd->entry("tool")->local = true;
        // That is forgotten when the next one begins.
        QVERIFY(!apply());
        QCOMPARE(backEnd->entry("lib")->txAction, Package::None);
        QVERIFY(!backEnd->entry("lib")->local);
        QVERIFY(!backEnd->entry("tool")->local);
        QCOMPARE(given(), QString("tool1.0; ; old1.0; ; ; "));
    }

    // --- The run

    void everyCountBeginsAnew()
    {
        yumIO().transaction.txText = "text";
        yumIO().transaction.txListed = true;
        yumIO().transaction.txApplied = true;
        yumIO().transaction.cachedSize = 1;
        yumIO().transaction.downloadSize = 2;
        yumIO().transaction.downloadWeight = 3;
        yumIO().transaction.rpmWeight = 4;
        yumIO().transaction.downloadSteps = 5;
        yumIO().transaction.actCounter = 6;
        yumIO().transaction.testRun = true;
        yumIO().transaction.lastTsDone = 7;
        yumIO().transaction.lastAction = 8;
        yumIO().transaction.remoteWeight = 9;
        yumIO().transaction.remoteCount = 10;
        yumIO().transaction.downloading = true;
        yumIO().transaction.threadCount = 11;
        yumIO().transaction.threadsMax = 12;
        yumIO().transaction.nextSlot = 13;
        yumIO().transaction.payloadSlots.insert("x", 14);
        QVERIFY(!apply("seen.append(state())"));
        QCOMPARE(backEnd->text("{name: value for name, value in seen[0].items() if value} == "
                               "{'phase': 2, 'lastTsDone': -1}"),
                 QString("True"));
    }

    void outputOfTheRunIsLogged()
    {
        const int before = logLength();
        QVERIFY(!apply("import os\nos.write(1, b'from a scriptlet\\n')\nos.write(2, b'its trouble\\n')\n"
                       "print('from the script')"));
        QStringList log = backEnd->log(before);
        QCOMPARE(log.takeFirst(), QString("4 0 Applying"));
        log.sort();
        QCOMPARE(log, QStringList({"1 0 from a scriptlet", "1 0 from the script", "3 0 its trouble"}));
    }

    void lastLinesWithoutALineFeedBelongToTheirOperation()
    {
        int before = logLength();
        QVERIFY(!apply("import os\nos.write(1, b'first\\nlast words')\nos.write(2, b'last trouble')\n"
                       "sys.stdout.write('script')\nsys.stderr.write('its trouble')"));
        QStringList log = backEnd->log(before);
        QCOMPARE(log.takeFirst(), QString("4 0 Applying"));
        log.sort();
        QCOMPARE(log, QStringList({"1 0 first", "1 0 last words", "1 0 script", "3 0 its trouble",
                                   "3 0 last trouble"}));
        before = logLength();
        QVERIFY(!apply("import os\nos.write(1, b'next\\n')\nos.write(2, b'next trouble\\n')\n"
                       "sys.stdout.write('next of the script\\n')"));
        log = backEnd->log(before);
        QCOMPARE(log.takeFirst(), QString("4 0 Applying"));
        log.sort();
        QCOMPARE(log, QStringList({"1 0 next", "1 0 next of the script", "3 0 next trouble"}));
    }

    void lastLineBeforeAnOperationDoesNotBelongToIt()
    {
        const int before = logLength();
        backEnd->run("sys.stdout.write('idle words')");
        QCOMPARE(backEnd->log(before), QStringList());
        QVERIFY(!apply("sys.stdout.write('words\\n')"));
        QCOMPARE(backEnd->log(before), QStringList({"1 0 idle words", "4 0 Applying", "1 0 words"}));
    }

    void lineThatIsCapturedInTwoPiecesIsOneEntry()
    {
        const int before = logLength();
        QVERIFY(!apply("import os\n"
                       "os.write(1, b'one li')\n"
                       "os.write(2, b'trou')\n"
                       "while captured() != ['one li', 'trou']: pass\n"
                       "os.write(1, b'ne\\n')\n"
                       "os.write(2, b'ble\\n')"));
        QStringList log = backEnd->log(before);
        QCOMPARE(log.takeFirst(), QString("4 0 Applying"));
        log.sort();
        QCOMPARE(log, QStringList({"1 0 one line", "3 0 trouble"}));
    }

    void captureThatCannotBeSetUpIsToldAndDoneWithout()
    {
        const int before = logLength();
        const QString descriptors = "[os.readlink('/proc/self/fd/%d' % fd) for fd in (1, 2)]";
        backEnd->run("import os");
        const QString original = backEnd->text(descriptors);
        failPipes = true;
        const bool applied = apply("seen.extend(" + descriptors +
                                   ")\nyumIOC.listTransaction(None, [])\n"
                                   "yumIOC.userconfirm()");
        failPipes = false;
        QVERIFY(applied);
        const QList<ShownDialog> shown = backEnd->answers.take();
        QCOMPARE(shown.count(), 2);
        QCOMPARE(shown[0].title, QString("VYRE Yum Error"));
        QCOMPARE(shown[0].text, QString("Unable to open pipe to capture rpm transaction output"));
        QCOMPARE(shown[1].title, QString("Apply"));
        QCOMPARE(backEnd->log(before),
                 QStringList({"4 0 Applying", "3 0 Unable to open pipe to capture rpm transaction output",
                              "4 0 Applying: OK"}));
        QCOMPARE(backEnd->text("seen"), original);
        QCOMPARE(backEnd->text(descriptors), original);
    }

    void listOfMarkedRecordsOwnsNone()
    {
        collect("it.available = [Package('tool')]");
        mark("tool", Package::Install);
        QVERIFY(!apply());
        {
            const auto marked = yumIO().transaction.actionEntries;
            QCOMPARE(marked.count(), 1);
            QVERIFY(marked.first() == backEnd->entry("tool"));
        }
        QCOMPARE(backEnd->entry("tool")->name, QString("tool"));
        QVERIFY(!apply());
        QCOMPARE(given(), QString("tool1.0; ; ; ; ; "));
        // Records that are gone are marked no more.
        yumIO().clearEntries();
        QVERIFY(yumIO().transaction.actionEntries.isEmpty());
    }

    void failuresAreExplained()
    {
        const QString confirmed = "yumIOC.listTransaction(None, [])\nyumIOC.userconfirm()\n";
        QVERIFY(!apply(confirmed + "raise dnf.exceptions.DepsolveError('nothing provides x')"));
        QList<ShownDialog> shown = backEnd->answers.take();
        QCOMPARE(shown.count(), 2);
        QCOMPARE(shown[1].title, QString("VYRE Yum Error"));
        QCOMPARE(shown[1].text, QString("nothing provides x\nUnable to apply changes"));
        QVERIFY(!yumIO().transaction.txApplied);

        QVERIFY(!apply(confirmed + "raise RuntimeError('odd')"));
        shown = backEnd->answers.take();
        QCOMPARE(shown.count(), 2);
        QCOMPARE(shown[1].text, QString("Unable to apply changes: Runtime Error:\n\nodd"));

        QVERIFY(!apply(confirmed + "raise KeyError('x')"));
        shown = backEnd->answers.take();
        QCOMPARE(shown.count(), 2);
        QCOMPARE(shown[1].text, QString(generic));

        QVERIFY(apply(confirmed));
        backEnd->answers.take();
    }

    void linesLoggedBeforeAFailureExplainIt()
    {
        collect("it.updates = [Package('tool', '2.0')]\nit.installed = [Package('tool')]\n"
                "it.raises['verifyLocalPkg'] = dnf.exceptions.MiscError('not there')");
        mark("tool", Package::Update);
        // What the listing itself looks into does not begin a new explanation.
        QVERIFY(!apply("yumIOC.errorlog(1, 'the first reason')\n"
                       "yumIOC.listTransaction(None, [item(6, 'tool', version='2.0'), item(7, 'tool')])\n"
                       "yumIOC.errorlog(0, 'the second reason')\n"
                       "yumIOC.errorlog(3, 'a detail')\n"
                       "yumIOC.log(0, 'no error')\n"
                       "raise dnf.exceptions.Error('stopped')"));
        QCOMPARE(backEnd->text("len(it.did('verifyLocalPkg'))"), QString("1"));
        QCOMPARE(errors(),
                 QStringList("the first reason\nthe second reason\nstopped\nUnable to apply changes"));
    }

    void listsAreReleased()
    {
        collect("it.available = [Package('tool')]");
        mark("tool", Package::Install);
        const QString references = backEnd->text("sys.getrefcount(it.available[0])");
        QVERIFY(!apply());
        backEnd->run("it.calls.clear()");
        QCOMPARE(backEnd->text("sys.getrefcount(it.available[0])"), references);
    }

    void scriptCanWaitForItsChildren()
    {
        struct sigaction mine = {};
        mine.sa_handler = SIG_IGN;
        struct sigaction original;
        sigaction(SIGCHLD, &mine, &original);
        const bool applied =
            apply("import os\n"
                  "seen.append(os.waitpid(os.spawnlp(os.P_NOWAIT, 'false', 'false'), 0)[1])");
        struct sigaction now;
        sigaction(SIGCHLD, &original, &now);
        QVERIFY(!applied);
        QVERIFY(now.sa_handler == SIG_IGN);
        QCOMPARE(backEnd->text("seen"), QString("[256]"));
    }

    void childrenThatEndedBeforeAreReaped()
    {
        const pid_t child = fork();
        if (child == 0) {
            _exit(0);
        }
        siginfo_t info;
        QCOMPARE(waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT), 0);
        const int before = logLength();
        QVERIFY(!apply());
        QCOMPARE(backEnd->log(before),
                 QStringList({"4 0 Applying", QString("2 0 Reaped zombie child %1").arg(child)}));
    }

    void childrenThatCannotBeReaped()
    {
        failWaiting = true;
        const bool applied = apply();
        failWaiting = false;
        QVERIFY(!applied);
        QCOMPARE(errors(), QStringList("Unable to reap children; errno=22 (Invalid argument)"));
        QVERIFY(!wasApplied());
    }

    void childSignalThatCannotBeSet()
    {
        failSettingTheChildSignal = true;
        const bool applied = apply();
        failSettingTheChildSignal = false;
        QVERIFY(!applied);
        QCOMPARE(errors(),
                 QStringList("Unable to disable SIGCHLD signal handler; errno=22 (Invalid argument)"));
        QVERIFY(wasApplied());
    }

    void childSignalThatCannotBeRestored()
    {
        failRestoringTheChildSignal = true;
        const bool applied = apply();
        failRestoringTheChildSignal = false;
        QVERIFY(!applied);
        QCOMPARE(errors(),
                 QStringList("Unable to restore SIGCHLD signal handler; errno=22 (Invalid argument)"));
    }

    void changedSystemIsKnown()
    {
        QVERIFY(apply("yumIOC.listTransaction(None, [])\nyumIOC.userconfirm()\nyumIOC.rpmtransInit(True)"));
        backEnd->answers.take();
        QVERIFY(!yumIO().systemChanged());
        QVERIFY(!apply("yumIOC.listTransaction(None, [])\nyumIOC.userconfirm()\nyumIOC.rpmtransInit(False)\n"
                       "yumIOC.rpmtransInit(True)\n"
                       "raise dnf.exceptions.Error('half way')"));
        backEnd->answers.take();
        QVERIFY(yumIO().systemChanged());
        QVERIFY(!apply());
        QVERIFY(!yumIO().systemChanged());
    }

    void theScriptKnowsBetterWhetherTheSystemWasChanged()
    {
        QVERIFY(!apply("yumIOC.listTransaction(None, [])\nyumIOC.userconfirm()\nyumIOC.rpmtransInit(False)\n"
                       "it.systemChanged = False\nit.outdated = True\n"
                       "raise dnf.exceptions.Error('not begun')"));
        backEnd->answers.take();
        QVERIFY(!yumIO().systemChanged());
        QVERIFY(yumIO().isOutdated());
        QVERIFY(apply("yumIOC.listTransaction(None, [])\nyumIOC.userconfirm()\n"
                      "it.systemChanged = True\nit.outdated = False"));
        backEnd->answers.take();
        QVERIFY(yumIO().systemChanged());
        QVERIFY(!yumIO().isOutdated());
        backEnd->run("del it.systemChanged, it.outdated");
    }

    void whatThereIsToSayOfASuccessIsShown()
    {
        QVERIFY(apply("yumIOC.listTransaction(None, [])\nyumIOC.userconfirm()\n"
                      "it.remarks = ['No history', 'No script']"));
        const QList<ShownDialog> shown = backEnd->answers.take();
        QCOMPARE(shown.count(), 2);
        QCOMPARE(shown[1].title, QString("VYRE Yum Warning"));
        QCOMPARE(shown[1].text, QString("No history\n\nNo script"));
        backEnd->run("del it.remarks");
    }

    void whatIsOnlyTestedStaysMarked()
    {
        QVERIFY(!apply("yumIOC.listTransaction(None, [])\nyumIOC.userconfirm()\n"
                       "return False"));
        QCOMPARE(backEnd->answers.take().count(), 1);
    }

    void theScriptAddsLinesToTheListing()
    {
        QVERIFY(apply("addToListing('too early')\nyumIOC.listTransaction(None, [])\n"
                      "addToListing('Enabling module streams:\\n\\tgr\\u00f6ve 1\\n')\n"
                      "yumIOC.reportRemoveSize([])\nyumIOC.userconfirm()"));
        const QList<ShownDialog> shown = backEnd->answers.take();
        QCOMPARE(shown.count(), 1);
        QCOMPARE(shown[0].text,
                 QString("Transaction to be performed:\nEnabling module streams:\n\tgr\u00f6ve 1\n"
                         "No downloads; only removals\n"));
    }

    void theScriptSaysOnTheBarWhatItWaitsFor()
    {
        QVERIFY(apply("yumIOC.listTransaction(None, [])\nyumIOC.userconfirm()\n"
                      "changeActivity('Waiting for w\\u00e4scher (17)')\n"
                      "seen.append(look())"));
        backEnd->answers.take();
        QCOMPARE(backEnd->text("seen"), QString("[['Running Transaction: Total Progress (1%) 100/9100', "
                                                "'Waiting for w\u00e4scher (17) (0%) 0/1']]"));
        // There are no bars to say it on.
        backEnd->run("changeActivity('later')");
    }

    void whatIsWaitedForIsShownUntilTheWaitIsOver()
    {
        QVERIFY(!yumIO().endWaiting());
        QVERIFY(apply("yumIOC.listTransaction(None, [])\nyumIOC.userconfirm()\n"
                      "goes = [waitForLock('Waiting for w\\u00e4scher (17)'), waitForLock('Waiting for x')]\n"
                      "seen.append(look()[1])\n"
                      "goes.append(waitForLock(None))\n"
                      "seen.extend([look()[1], goes])"));
        backEnd->answers.take();
        QCOMPARE(backEnd->text("seen"), QString("['Waiting for x (0%) 0/1', 'Preparing (0%) 0/1', "
                                                "[True, True, True]]"));
        // The graphical thread never waits.
        backEnd->run("seen.append([waitForLock('later'), waitForLock(None)])");
        QCOMPARE(backEnd->text("seen[-1]"), QString("[False, True]"));
        QVERIFY(!yumIO().endWaiting());
    }

    void aWaitThatIsEndedEndsTheOperationWithoutAMessage()
    {
        backEnd->run("import time\nended = []");
        QTimer timer;
        bool ended = false;
        connect(&timer, &QTimer::timeout, &timer, [&] { ended = ended || yumIO().endWaiting(); });
        timer.start(10);
        const int before = logLength();
        QVERIFY(!apply("yumIOC.listTransaction(None, [])\nyumIOC.userconfirm()\n"
                       "while waitForLock('Waiting for x'):\n    time.sleep(0.01)\n"
                       "ended.append(waitForLock(None))\n"
                       "raise dnf.exceptions.LockError('ended')"));
        QVERIFY(ended);
        QCOMPARE(backEnd->text("ended"), QString("[False]"));
        // The question, and nothing about the failure.
        QCOMPARE(backEnd->answers.take().count(), 1);
        QCOMPARE(backEnd->log(before).filter("Unable to apply changes").count(), 1);
        // The next operation says what is wrong with it again.
        QVERIFY(!apply("raise dnf.exceptions.Error('broken')"));
        QCOMPARE(backEnd->answers.take().count(), 1);
    }

    void marksOutliveACollectionWhereTheyStillMakeSense()
    {
        const QString before("it.updates = [Package('fresh', '2.0'), Package('done', '2.0'), "
                             "Package('both', '2.0', arch='i686'), Package('away', '2.0')]\n"
                             "it.installed = [Package('fresh'), Package('done'), Package('away'), "
                             "Package('both', arch='i686'), Package('old'), Package('gone')]\n"
                             "it.available = [Package('tool'), Package('there'), Package('left')]\n"
                             "it.groups = [Group('tool', 't'), Group('lost', 'l')]");
        collect(before);
        mark("fresh", Package::Update);
        mark("done", Package::Update);
        mark("away", Package::Remove);
        mark("old", Package::Remove);
        mark("gone", Package::Remove);
        mark("tool", Package::Install);
        mark("there", Package::Install);
        backEnd->entry("both", "i386")->action = Package::Update;
        backEnd->group("lost")->action = Package::Install;
        const YumIO::Marks marks = yumIO().marks();
        QCOMPARE(marks.count(), 9);
        yumIO().clearEntries();
        // Another program has updated, installed and removed some of them.
        collect("it.updates = [Package('fresh', '2.0'), Package('both', '2.0', arch='i686')]\n"
                "it.installed = [Package('fresh'), Package('done', '2.0'), Package('away', '2.0'), "
                "Package('both', arch='i686'), Package('old'), Package('there')]\n"
                "it.available = [Package('tool'), Package('left'), Package('gone')]\n"
                "it.groups = [Group('tool', 't')]");
        yumIO().restoreMarks(marks);
        QHash<QString, int> found;
        for (const Package::Entry* entry : yumIO().records.all()) {
            if (entry->action != Package::None) {
                found.insert(entry->name, entry->action);
            }
        }
        QCOMPARE(found, (QHash<QString, int>{{"fresh", Package::Update},
                                             {"both", Package::Update},
                                             {"away", Package::Remove},
                                             {"old", Package::Remove},
                                             {"tool", Package::Install}}));
        QCOMPARE(backEnd->group("tool")->action, Package::None);
    }

    void signalsAreHeldBackWhileTheSystemIsChanged()
    {
        // A hangup and a termination, as they would be without the test framework.
        const std::array<int, 2> numbers{SIGHUP, SIGTERM};
        std::array<struct sigaction, 2> original;
        for (size_t i = 0; i < numbers.size(); ++i) {
            struct sigaction standard = {};
            standard.sa_handler = SIG_DFL;
            sigaction(numbers[i], &standard, &original[i]);
        }
        // The interpreter knows of its own handlers only.
        backEnd->run("def held():\n"
                     "    with open('/proc/self/status') as status:\n"
                     "        caught = int(status.read().split('SigCgt:')[1].split()[0], 16)\n"
                     "    return [caught >> number - 1 & 1 for number in (1, 15)]");
        const bool applied = apply("yumIOC.listTransaction(None, [])\nyumIOC.userconfirm()\n"
                                   "seen.append(held())\nyumIOC.rpmtransInit(True)\nseen.append(held())\n"
                                   "yumIOC.rpmtransInit(False)\nseen.append(held())\n"
                                   "yumIOC.rpmtransDel()\nseen.append(held())");
        const QString after = backEnd->text("held()");
        for (size_t i = 0; i < numbers.size(); ++i) {
            sigaction(numbers[i], &original[i], nullptr);
        }
        backEnd->answers.take();
        QVERIFY(applied);
        QCOMPARE(backEnd->text("seen"), QString("[[0, 0], [0, 0], [1, 1], [1, 1]]"));
        QCOMPARE(after, QString("[0, 0]"));
    }

    // --- Cleaning

    void cleaning_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("label");
        QTest::newRow("dbcache") << "cleanDbcache"
                                 << "dbcache";
        QTest::newRow("packages") << "cleanPackages"
                                  << "Packages";
        QTest::newRow("metadata") << "cleanMetadata"
                                  << "Metadata";
        QTest::newRow("all") << "cleanAll"
                             << "All";
    }

    void cleaning()
    {
        QFETCH(QString, method);
        QFETCH(QString, label);
        const auto clean = [this, method] {
            return method == "cleanDbcache"    ? yumIO().cleanDbcache()
                   : method == "cleanPackages" ? yumIO().cleanPackages()
                   : method == "cleanMetadata" ? yumIO().cleanMetadata()
                                               : yumIO().cleanAll();
        };
        const int before = logLength();
        QVERIFY(clean());
        QCOMPARE(backEnd->text("it.calls"), "[('" + method + "',)]");
        QCOMPARE(backEnd->log(before), QStringList("4 0 Cleaning " + label));
        backEnd->run("it.raises['" + method + "'] = OSError(13, 'Permission denied')");
        QVERIFY(!clean());
        QCOMPARE(errors(), QStringList({generic, "Internal error: cannot clean " + label}));
        // A method that returns nothing has succeeded.
        backEnd->run("it.raises.clear()\nit.does['" + method + "'] = lambda: None");
        QVERIFY(clean());
    }

    void whatCleaningWaitsForIsShownAndLetsTheWindowLive()
    {
        backEnd->run("import threading\nworkers = []\n"
                     "def clean():\n"
                     "    workers.append(threading.current_thread() is not threading.main_thread())\n"
                     "    seen.append(look())\n"
                     "    seen.append([waitForLock('Waiting for x'), look()[1]])\n"
                     "    seen.append([waitForLock(None), look()[1]])\n"
                     "    return True\n"
                     "seen = []\nit.does['cleanAll'] = clean");
        QVERIFY(yumIO().cleanAll());
        QCOMPARE(backEnd->text("workers"), QString("[True]"));
        QCOMPARE(backEnd->text("seen"),
                 QString("[['Cleaning All (0%) 0/1', 'Preparing (0%) 0/1'], "
                         "[True, 'Waiting for x (0%) 0/1'], [True, 'Preparing (0%) 0/1']]"));
        QCOMPARE(errors(), QStringList());
    }

    void aWaitThatIsEndedEndsTheCleaningWithoutAMessage()
    {
        QTimer timer;
        bool ended = false;
        connect(&timer, &QTimer::timeout, &timer, [&] { ended = ended || yumIO().endWaiting(); });
        timer.start(10);
        backEnd->run("import time\n"
                     "def clean():\n"
                     "    while waitForLock('Waiting for x'):\n        time.sleep(0.01)\n"
                     "    waitForLock(None)\n"
                     "    raise dnf.exceptions.LockError('The wait was ended')\n"
                     "it.does['cleanAll'] = clean");
        const int before = logLength();
        QVERIFY(!yumIO().cleanAll());
        QVERIFY(ended);
        QCOMPARE(backEnd->answers.take().count(), 0);
        QCOMPARE(backEnd->log(before), QStringList({"4 0 Cleaning All", "3 0 The wait was ended",
                                                    "3 0 Unable to obtain yum lock"}));
    }

    void cleaningThatIsRefusedForALockSaysSo()
    {
        backEnd->run("it.raises['cleanAll'] = dnf.exceptions.LockError('RPMDB already locked by 17')");
        QVERIFY(!yumIO().cleanAll());
        const auto shown = backEnd->answers.take();
        QCOMPARE(shown.count(), 1);
        QCOMPARE(shown[0].text, QString("RPMDB already locked by 17\nUnable to obtain yum lock"));
    }
};

QTEST_MAIN(YumIOApplyTest)
#include "YumIOApplyTest.moc"
