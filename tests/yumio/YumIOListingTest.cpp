// SPDX-License-Identifier: GPL-2.0-or-later

#include <QtTest>

#include "tests/yumio/ApplyFixture.h"

// A translator that puts each text into brackets, until it is destroyed.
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

// Tests of the listing of a transaction, of the weights of the listed items, and of the confirmation.
class YumIOListingTest : public ApplyFixture
{
    Q_OBJECT

private Q_SLOTS:
    // --- The listing

    void eachActionAndReasonHasItsLineInTheListing_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("reason");
        QTest::addColumn<QString>("line"); // empty if no line is expected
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

    void eachActionAndReasonHasItsLineInTheListing()
    {
        QFETCH(int, action);
        QFETCH(int, reason);
        QFETCH(QString, line);
        QFETCH(bool, dependency);
        collect("it.installed = [Package('pkg')]");
        backEnd->run(
            QString("answer = yumIOC.listTransaction(None, [item(%1, 'pkg', %2)])").arg(action).arg(reason));
        QCOMPARE(backEnd->text("answer"), QString("None"));
        QVERIFY(transaction().txListed);
        QString expected = "Transaction to be performed:\n";
        if (dependency) {
            expected += "Performing the following to resolve dependencies:\n";
        }
        QCOMPARE(transaction().txText, expected + line);
    }

    void headingsUseTheWordsOfThePackageManager()
    {
        collect("it.installed = [Package(name) for name in 'ab']");
        backEnd->run("type(it).words = lambda self, text: '<' + text + '>'\n"
                     "try:\n"
                     "    yumIOC.listTransaction(None, [item(8, 'a', 1), item(8, 'b', 3), item(11, 'b', 1,\n"
                     "                                  action_name='Reason Change')])\n"
                     "finally:\n"
                     "    del type(it).words");
        QCOMPARE(transaction().txText, QString("Transaction to be performed:\n"
                                               "Performing the following to resolve dependencies:\n"
                                               "\tReason Change: b 1.0-1 (x86_64)\n"
                                               "<Removing dependent packages>:\n\tRemove: a 1.0-1 (x86_64)\n"
                                               "<Removing unused dependencies>:\n"
                                               "\tRemove (unused): b 1.0-1 (x86_64)\n"));
    }

    void theWordOfThePackageManagerForAnActionIsTranslated()
    {
        collect("it.installed = [Package('b')]");
        const Brackets brackets;
        backEnd->run("yumIOC.listTransaction(None, [item(11, 'b', 1, action_name='Reason Change')])");
        QVERIFY2(transaction().txText.contains("\t[Reason Change]: [b 1.0-1 (x86_64)]\n"),
                 qPrintable(transaction().txText));
    }

    void packagesThatDnfLeavesOutKeepTheirMarks()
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
        QCOMPARE(yumIO().transactionOutcome().leftOut, 3);
        QVERIFY(!yumIO().apply());
        QVERIFY(yumIO().leftOutMarks().isEmpty());
        QCOMPARE(yumIO().transactionOutcome().leftOut, 0);
    }

    void theRemovalOfAPackageKeepsItsExcludedVersions()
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

    void aRecordShowsAnInstalledVersionThatIsExcluded()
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
        transaction().txText = "what a plug-in has printed\n";
        backEnd->run(
            "yumIOC.listTransaction(None, (item(1, 'a', 1, epoch=2), item(1, 'b'), item(1, 'c', 5),\n"
            "                              item(2, 'd', release='2%1', from_repo='%2')))");
        QCOMPARE(transaction().txText, QString("Transaction to be performed:\n"
                                               "\tInstall: b 1.0-1 (x86_64) [main]\n"
                                               "\tDowngrade: d 1.0-2%1 (x86_64) [%2]\n"
                                               "Performing the following to resolve dependencies:\n"
                                               "\tInstall: a 2:1.0-1 (x86_64) [main]\n"
                                               "\tInstall (group): c 1.0-1 (x86_64) [main]\n"));
    }

    void anItemWithoutARecordIsListed()
    {
        collect("it.available = [Package('a'), Package('b', size=50000)]");
        backEnd->run("yumIOC.listTransaction(None, [item(1, 'nobody', arch='i686',\n"
                     "    pkg=Package('nobody', size=20000)), item(1, 'b')])");
        QCOMPARE(errors(), QStringList());
        QCOMPARE(transaction().txText, QString("Transaction to be performed:\n"
                                               "\tInstall: nobody 1.0-1 (i686) [main]\n"
                                               "\tInstall: b 1.0-1 (x86_64) [main]\n"));
        QCOMPARE(transaction().downloadSize, quint64(70000));
    }

    void anItemWithoutARecordHasTheExpectedWeights_data()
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

    void anItemWithoutARecordHasTheExpectedWeights()
    {
        QFETCH(int, action);
        QFETCH(quint64, download);
        QFETCH(quint64, rpmWeight);
        collect("it.available = [Package('a')]");
        backEnd->run(QString("unknown = Package('nobody', size=200000)\n"
                             "yumIOC.listTransaction(None, [item(%1, 'nobody', pkg=unknown)])")
                         .arg(action));
        QCOMPARE(errors(), QStringList());
        QCOMPARE(transaction().downloadSize, download);
        QCOMPARE(transaction().rpmWeight, rpmWeight);
        // An item without a package object does not increase the size of the download.
        backEnd->run(QString("yumIOC.listTransaction(None, [item(%1, 'nobody')])").arg(action));
        QCOMPARE(errors(), QStringList());
        QCOMPARE(transaction().downloadSize, download);
    }

    void theRecordOfAnItemIsFoundByTheBiArchClassOfTheItem()
    {
        collect("it.available = [Package('lib', arch='i686', size=20000),\n"
                "                Package('lib', arch='x86_64', size=30000)]");
        backEnd->run("yumIOC.listTransaction(None, [item(1, 'lib', arch='i586')])");
        QCOMPARE(transaction().downloadSize, quint64(20000));
        QCOMPARE(backEnd->entry("lib", "i386")->txAction, Package::Install);
    }

    void theItemsOfATransactionHaveTheExpectedWeights_data()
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

    void theItemsOfATransactionHaveTheExpectedWeights()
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
        QCOMPARE(transaction().downloadSize, download);
        QCOMPARE(transaction().cachedSize, quint64(0));
        QCOMPARE(transaction().downloadWeight, downloadWeight);
        QCOMPARE(transaction().rpmWeight, rpmWeight);
        QCOMPARE(int(entry.txAction), txAction);

        // The second listing finds the package in the cache.
        backEnd->run("it.does['verifyLocalPkg'] = lambda package: package is it.updates[0]");
        entry.txAction = Package::None;
        entry.local = false;
        backEnd->run(list);
        QCOMPARE(transaction().downloadSize, download);
        QCOMPARE(transaction().cachedSize, download);
        QCOMPARE(transaction().downloadWeight, 2 * downloadWeight);
        QCOMPARE(transaction().rpmWeight, 2 * rpmWeight);
        QCOMPARE(entry.local, download != 0);

        // A listing does not change an action that the user has chosen.
        for (const Package::Action own : {Package::Update, Package::Install, Package::Remove}) {
            entry.txAction = own;
            backEnd->run(list);
            QCOMPARE(entry.txAction, own);
        }
    }

    void theRemovalOfOneInstalledVersionHasTheWeightOfThisVersion()
    {
        collect("it.installed = [Package('kernel', v, size=s) for v, s in\n"
                "    (('6.1', 11000), ('6.2', 12000), ('6.3', 13000))]");
        backEnd->run("yumIOC.listTransaction(None, [item(8, 'kernel', version='6.2')])");
        QCOMPARE(transaction().rpmWeight, quint64(12000));
        backEnd->run("yumIOC.listTransaction(None, [item(8, 'kernel', version='6.3')])");
        QCOMPARE(transaction().rpmWeight, quint64(25000));
        backEnd->run("yumIOC.listTransaction(None, [item(8, 'kernel', version='6.3', epoch=1)])");
        QCOMPARE(transaction().rpmWeight, quint64(25000));
    }

    void theScriptDecidesWhichPackagesAreInTheCache()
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

    void theListingShowsTheSizesOfTheDownload()
    {
        transaction().txText = "Listed\n";
        transaction().cachedSize = 1000;
        transaction().downloadSize = 1024000;
        backEnd->run("answer = yumIOC.reportDownloadSize(iter([Thing(installsize=3000000000), "
                     "Thing(installsize=7)]))");
        QCOMPARE(backEnd->text("answer"), QString("None"));
        QCOMPARE(transaction().txText, QString("Listed\n\nCached size: 1.0Kb\nTotal download size: 1.0Mb\n"
                                               "Installed size: 2.8Gb\n"));
    }

    void wrongArgumentsOfTheListingFunctionsRaiseAnException()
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
        QVERIFY(!transaction().txListed);
        QCOMPARE(failure("reportDownloadSize"), QString("TypeError"));
        QCOMPARE(failure("reportDownloadSize, 1"), QString("TypeError"));
        QCOMPARE(failure("reportRemoveSize"), QString("TypeError"));
        QCOMPARE(failure("userconfirm, 1"), QString("TypeError"));
        QCOMPARE(transaction().txText, QString());
        QCOMPARE(failure("reportDownloadSize, walk()"), QString("ZeroDivisionError"));
        QCOMPARE(transaction().txText, QString());
        QCOMPARE(failure("listTransaction, 1, walk()"), QString("ZeroDivisionError"));
    }

    // --- Confirmation

    void theListingSaysThatATransactionHasOnlyRemovals()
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
        QCOMPARE(transaction().downloadSteps, 0U);
        QCOMPARE(headings(before), QStringList({"4 0 Applying", "4 0 Applying: OK"}));
        QVERIFY(transaction().txText.isEmpty());
        QVERIFY(!transaction().txListed);
    }

    void unmarkedRemovalsAreNamedAboveTheListing_data()
    {
        QTest::addColumn<QString>("items");
        QTest::addColumn<QString>("notice");
        QTest::newRow("only marked packages") << "item(8, 'marked')"
                                              << "";
        QTest::newRow("package that depends on a marked package")
            << "item(8, 'marked'), item(8, 'other', 1)"
            << "Removals: 2. You did not mark 1 of them:\n    other 1.0-1 (x86_64)";
        QTest::newRow("dependency that is no longer needed")
            << "item(8, 'other', 3)"
            << "Removals: 1. You did not mark 1 of them:\n    other 1.0-1 (x86_64)";
        QTest::newRow("old version of a marked update")
            << "item(6, 'kernel', version='3.0'), item(8, 'kernel', 2)"
            << "Removals: 1. You did not mark 1 of them:\n    kernel 1.0-1 (x86_64)";
        QTest::newRow("package without a record")
            << "item(8, 'nobody', 2)"
            << "Removals: 1. You did not mark 1 of them:\n    nobody 1.0-1 (x86_64)";
        QTest::newRow("long name") << "item(8, 90 * 'n', 1)"
                                   << "Removals: 1. You did not mark 1 of them:\n    " + QString(80, 'n') +
                                          "...";
        QTest::newRow("replaced version") << "item(7, 'kernel')"
                                          << "";
        QTest::newRow("package that another package obsoletes")
            << "item(5, 'other')"
            << "Removals: 1. You did not mark 1 of them:\n    other 1.0-1 (x86_64)";
        QTest::newRow("marked package that another package obsoletes") << "item(5, 'marked')"
                                                                       << "";
        QTest::newRow("removed package and obsoleted package")
            << "item(8, 'marked'), item(5, 'other')"
            << "Removals: 2. You did not mark 1 of them:\n    other 1.0-1 (x86_64)";
        QTest::newRow("more packages than the notice names")
            << "*(item(8, 'p%d' % i, 1) for i in range(7))"
            << "Removals: 7. You did not mark 7 of them:\n    p0 1.0-1 (x86_64)\n"
               "    p1 1.0-1 (x86_64)\n    p2 1.0-1 (x86_64)\n    p3 1.0-1 (x86_64)\n"
               "    p4 1.0-1 (x86_64)\n    ...";
    }

    void unmarkedRemovalsAreNamedAboveTheListing()
    {
        QFETCH(QString, items);
        QFETCH(QString, notice);
        collect("it.updates = [Package('kernel', '3.0')]\n"
                "it.installed = [Package('kernel', '2.0'), Package('kernel', '1.0'), Package('marked'),\n"
                "                Package('other')]");
        mark("marked", Package::Remove);
        mark("kernel", Package::Update);
        QVERIFY(apply(QString("yumIOC.listTransaction(None, [%1])\nyumIOC.userconfirm()").arg(items)));
        const QList<ShownDialog> shown = backEnd->answers.take();
        QCOMPARE(shown.count(), 1);
        QCOMPARE(shown[0].notice, notice);
        QVERIFY(shown[0].text.startsWith("Transaction to be performed:\n"));
    }

    void theMembersOfARemovedGroupCountAsMarkedRemovals()
    {
        collect("it.installed = [Package('member'), Package('other')]\n"
                "it.groups = [Group('G', 'g', mandatory=['member'], installed=True)]");
        backEnd->group("G")->action = Package::Remove;
        QVERIFY(apply("yumIOC.listTransaction(None, [item(8, 'member'), item(8, 'other')])\n"
                      "yumIOC.userconfirm()"));
        QCOMPARE(backEnd->answers.take().value(0).notice,
                 QString("Removals: 2. You did not mark 1 of them:\n    other 1.0-1 (x86_64)"));
        // A member that is removed as a dependent package (1) or as an unused package (3) counts as unmarked.
        for (const int reason : {1, 3}) {
            QVERIFY(apply(QString("yumIOC.listTransaction(None, [item(8, 'member', %1)])\n"
                                  "yumIOC.userconfirm()")
                              .arg(reason)));
            QCOMPARE(backEnd->answers.take().value(0).notice,
                     QString("Removals: 1. You did not mark 1 of them:\n    member 1.0-1 (x86_64)"));
        }
        // In the next transaction the group is not marked, so its members count as unmarked.
        backEnd->group("G")->action = Package::None;
        mark("other", Package::Remove);
        QVERIFY(apply("yumIOC.listTransaction(None, [item(8, 'member'), item(8, 'other')])\n"
                      "yumIOC.userconfirm()"));
        QCOMPARE(backEnd->answers.take().value(0).notice,
                 QString("Removals: 2. You did not mark 1 of them:\n    member 1.0-1 (x86_64)"));
    }

    void theSummaryShowsTheNumbersAndSizesOfThePackages()
    {
        collect("it.available = [Package('tool', size=30000)]\nit.installed = [Package('old')]");
        mark("tool", Package::Install);
        QVERIFY(
            apply("yumIOC.listTransaction(None, [item(1, 'tool'), item(1, 'more', 1), item(2, 'd'),\n"
                  "                              item(6, 'u'), item(7, 'u'), item(9, 'r'), item(8, 'old'),\n"
                  "                              item(5, 'o'), item(5, 'p')])\n"
                  "yumIOC.reportDownloadSize([Thing(installsize=70000)])\n"
                  "yumIOC.userconfirm()"));
        QCOMPARE(backEnd->answers.take().value(0).summary,
                 QString("Install: 2    Upgrade: 1    Downgrade: 1    Reinstall: 1    Remove: 1    "
                         "Obsoleting: 2\n"
                         "Cached size: 0b    Total download size: 29Kb    Installed size: 68Kb"));
        // The next listing does not include the numbers of this listing.
        QVERIFY(apply("yumIOC.listTransaction(None, [item(8, 'old')])\nyumIOC.reportRemoveSize(None)\n"
                      "yumIOC.userconfirm()"));
        QCOMPARE(backEnd->answers.take().value(0).summary, QString("Remove: 1"));
        QVERIFY(apply("yumIOC.listTransaction(None, [])\nyumIOC.userconfirm()"));
        QCOMPARE(backEnd->answers.take().value(0).summary, QString());
    }

    void theDefaultButtonRefusesAListingWithAnObsoletedPackage()
    {
        collect("it.available = [Package('new')]\nit.installed = [Package('old')]");
        mark("new", Package::Install);
        QVERIFY(apply("yumIOC.listTransaction(None, [item(1, 'new'), item(5, 'old')])\n"
                      "yumIOC.userconfirm()"));
        QCOMPARE(backEnd->answers.take().value(0).defaultButton, QString("Cancel"));
    }

    void theDefaultButtonRefusesAListingWithRemovals()
    {
        collect("it.available = [Package('tool')]\nit.installed = [Package('old')]");
        mark("old", Package::Remove);
        mark("tool", Package::Install);
        QVERIFY(apply("yumIOC.listTransaction(None, [item(8, 'old'), item(1, 'tool')])\n"
                      "yumIOC.userconfirm()"));
        QCOMPARE(backEnd->answers.take().value(0).defaultButton, QString("Cancel"));
        QVERIFY(apply("yumIOC.listTransaction(None, [item(1, 'tool')])\nyumIOC.userconfirm()"));
        QCOMPARE(backEnd->answers.take().value(0).defaultButton, QString("OK"));
    }

    void afterTheConfirmationTheTotalBarHasStepsForTheDownloads()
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

    void theTransactionIsCancelledIfTheUserRefusesTheListing()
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

    void theConfirmationButtonsAreEnglishEvenInATranslatedProgram()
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

    void aQuestionWithoutAListingHasTheButtonsYesAndNo()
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

        // The answer "Yes" to a question does not mean that the transaction was applied.
        before = logLength();
        backEnd->answers.press("Yes");
        QVERIFY(!apply(ask));
        QCOMPARE(backEnd->answers.takeTexts("Query").count(), 1);
        QCOMPARE(backEnd->text("seen"), QString("[1]"));
        QVERIFY(backEnd->log(before).contains("4 0 Confirmation: Yes"));

        // The answer "No" to a question does not cancel the transaction that was confirmed before.
        backEnd->answers.press("OK");
        backEnd->answers.press("No");
        QVERIFY(apply("yumIOC.listTransaction(None, [])\nyumIOC.userconfirm()\n" + ask));
        shown = backEnd->answers.take();
        QCOMPARE(shown.count(), 2);
        QCOMPARE(shown[0].title, QString("Apply"));
        QCOMPARE(shown[0].text, QString("Transaction to be performed:\n"));
        QCOMPARE(shown[1].title, QString("Query"));
    }

    void questionsOfTheScriptHidePasswords()
    {
        backEnd->answers.press("No");
        backEnd->run("sys.stdout.write('From: http://joe:secret@host/key\\n')\nyumIOC.userconfirm()");
        QCOMPARE(backEnd->answers.takeTexts("Query"),
                 QStringList(QString::fromUtf8("From: http://joe:●●●@host/key\n\n")));
    }

    void aConfirmationResetsTheNumberOfPayloadSlots()
    {
        QVERIFY(!apply("yumIOC.userconfirm()"));
        QCOMPARE(backEnd->answers.takeTexts("Query").count(), 1);
        transaction().nextSlot = 5;
        backEnd->run("yumIOC.userconfirm()");
        QCOMPARE(backEnd->answers.takeTexts("Query").count(), 1);
        QCOMPARE(transaction().nextSlot, 0U);
    }

    void theRecordsOfDependenciesGetTheirActionFromTheListing()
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
        // In the next transaction, the records no longer have these actions.
        QVERIFY(!apply());
        QCOMPARE(backEnd->entry("lib")->txAction, Package::None);
        QVERIFY(!backEnd->entry("lib")->local);
        QVERIFY(!backEnd->entry("tool")->local);
        QCOMPARE(given(), QString("tool1.0; ; old1.0; ; ; "));
    }
};

QTEST_MAIN(YumIOListingTest)
#include "YumIOListingTest.moc"
