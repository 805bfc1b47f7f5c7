// SPDX-License-Identifier: GPL-2.0-or-later

#include "repo/RepoAuthDialog.h"

#include <QtTest>
#include <QtWidgets>

#include <functional>
#include <memory>

#include "app/base/Fonts.h"
#include "repo/RepoEntry.h"
#include "tests/repo/Assistive.h"
#include "tests/repo/Form.h"
#include "tests/support/Buttons.h"
#include "tests/support/Question.h"

using namespace RepoAuth;

class RepoAuthDialogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void theWindowHasTheExpectedContents();
    void theDialogShowsTheRepositoryAndItsUrls();
    void theDialogNamesTheFileThatWillContainThePassword();
    void theDialogFitsASmallScreen();
    void theLabelsAreNameAndPasswordIfTheParameterNamesInTheUrlAreEmpty();
    void markupFromAFileIsShownAsPlainText();
    void theUrlsShowTheTypedNameAndTheMaskedPassword();
    void aPasswordInTheMirrorListIsAlsoMasked();
    void noVisibleTextOrToolTipContainsThePassword();
    void eachButtonReturnsItsCode_data();
    void eachButtonReturnsItsCode();
    void theDialogIgnoresInputInTheFirstMomentAfterItHasOpened();
    void okIsTheDefaultButton();
    void okIsAlsoTheDefaultButtonInEveryFurtherQuestion();
    void closingTheDialogHasTheSameEffectAsSkipAll_data();
    void closingTheDialogHasTheSameEffectAsSkipAll();
    void theDialogStaysVisibleWithDisabledButtonsAfterAnAnswer();
    void theFieldsAreEmptyInEachFurtherQuestion();
    void typedCredentialsArePercentEncodedInTheUrl();
    void lineBreaksInPastedTextAreDropped();
    void assistiveProgramsDoNotGetThePassword();

private:
    int run(const std::function<void()>& use)
    {
        return runAtOnce([this, &use] {
            QTRY_VERIFY(takesInput(dialog.get()));
            use();
        });
    }
    // Runs the dialog, and calls use() as soon as the dialog has the focus, without waiting until it accepts
    // input.
    int runAtOnce(const std::function<void()>& use)
    {
        bool used = false;
        QTimer::singleShot(0, dialog.get(), [this, &use, &used] {
            used = waitForFocus(dialog.get());
            use();
            dialog->done(99); // if a button has closed the dialog, this call has no effect
        });
        const int result = dialog->exec(&entry);
        return used ? result : -1;
    }
    void click(const char* text) const { QTest::mouseClick(buttonOf(dialog.get(), text), Qt::LeftButton); }
    QStringList labels() const
    {
        QStringList texts;
        for (const QLabel* label : dialog->findChildren<QLabel*>()) {
            texts << label->text();
        }
        return texts;
    }

    std::unique_ptr<QWidget> window;
    std::unique_ptr<Dialog> dialog;
    QLineEdit* name = nullptr;
    QLineEdit* password = nullptr;
    Repo::Entry entry;
};

void RepoAuthDialogTest::init()
{
    QuestionGuard::pause = 1;
    window = std::make_unique<QWidget>();
    window->resize(200, 100);
    window->show();
    QVERIFY(waitForFocus(window.get()));
    dialog = std::make_unique<Dialog>(window.get());
    name = Form::find<QLineEdit>(
        dialog.get(), "Authentication name for a repository using the vantor authentication method");
    password = Form::find<QLineEdit>(
        dialog.get(), "Authentication password for a repository using the vantor authentication method");
    entry = Repo::Entry();
    entry.id = QStringLiteral("updates");
    entry.name = QStringLiteral("All updates");
    entry.baseurl = QStringLiteral("http://h/vantor?user=&word=&path=/x\nhttp://k/vantor?user=&word=&path=y");
    entry.mirrorlist = QStringLiteral("http://m/vantor?user=&word=&path=/l");
}

void RepoAuthDialogTest::cleanup()
{
    dialog.reset();
    window.reset();
}

void RepoAuthDialogTest::theWindowHasTheExpectedContents()
{
    QCOMPARE(dialog->windowTitle(), QStringLiteral("VYRE Authentication"));
    const QStringList expected{"Quit",         "Disable for Session",         "Skip All",
                               "Apply to All", "Apply to All with this Host", "OK"};
    QVERIFY(run([this, expected] {
                QVERIFY(dialog->isModal());
                QCOMPARE(QApplication::focusWidget(), name);
                QVERIFY(
                    labels().contains(QStringLiteral("Some configured repositories require authentication")));
                QMap<int, QString> buttons;
                for (const QPushButton* button : dialog->findChildren<QPushButton*>()) {
                    QVERIFY(button->isEnabled());
                    buttons.insert(button->x(), button->text());
                }
                QCOMPARE(QStringList(buttons.values()), expected);
                QCOMPARE(password->echoMode(), QLineEdit::Password);
                QVERIFY(password->y() > name->y());
            }) >= 0);
    for (const QPushButton* button : dialog->findChildren<QPushButton*>()) {
        QVERIFY(!button->isEnabled());
    }
}

void RepoAuthDialogTest::theDialogShowsTheRepositoryAndItsUrls()
{
    QVERIFY(run([this] {
                for (const QString& text :
                     {entry.id, entry.name, entry.baseurl, entry.mirrorlist, QStringLiteral("user"),
                      QStringLiteral("word"), QStringLiteral("Identifier"), QStringLiteral("Name"),
                      QStringLiteral("URLs"), QStringLiteral("Mirror list URL")}) {
                    QVERIFY2(labels().contains(text), qPrintable(text));
                }
                QCOMPARE(name->text(), QString());
                QCOMPARE(password->text(), QString());
            }) >= 0);
}

void RepoAuthDialogTest::theDialogNamesTheFileThatWillContainThePassword()
{
    entry.file = QStringLiteral("/etc/yum.repos.d/<b>x</b>.repo");
    QVERIFY(run([this] {
                QVERIFY(labels().contains(QStringLiteral(
                    "VYRE will write the name and the password to the file /etc/yum.repos.d/<b>x</b>.repo. "
                    "Then only the file's owner and group can read the file.")));
            }) >= 0);
    // The window keeps its width even if the path is very long.
    int width = 0;
    QVERIFY(run([this, &width] { width = dialog->width(); }) >= 0);
    entry.file = QLatin1Char('/') + QString(2000, QLatin1Char('x'));
    QVERIFY(run([this, &width] { QCOMPARE(dialog->width(), width); }) >= 0);
}

void RepoAuthDialogTest::theDialogFitsASmallScreen()
{
    const QString url =
        QStringLiteral("http://h/%1/vantor?user=&word=&path=/x\n").arg(QString(300, QLatin1Char('d')));
    entry.baseurl = url.repeated(200);
    entry.name = QString(2000, QLatin1Char('n'));
    entry.mirrorlist =
        QStringLiteral("http://m/vantor?%1=&word=&path=/l").arg(QString(2000, QLatin1Char('k')));
    QVERIFY(run([this] {
                QVERIFY(dialog->width() <= 921);
                QVERIFY(dialog->height() <= 691);
                for (const QPushButton* button : dialog->findChildren<QPushButton*>()) {
                    QVERIFY(dialog->rect().contains(button->geometry()));
                }
            }) >= 0);
}

void RepoAuthDialogTest::theLabelsAreNameAndPasswordIfTheParameterNamesInTheUrlAreEmpty()
{
    entry.baseurl = QStringLiteral("http://h/vantor?=&=&path=/x");
    QCOMPARE(run([this] {
                 QCOMPARE(labels().count(QStringLiteral("Name")), 2);
                 QCOMPARE(labels().count(QStringLiteral("Password")), 1);
                 QTest::keyClicks(name, QStringLiteral("bob"));
                 click("OK");
             }),
             int(Dialog::OK));
    QCOMPARE(entry.baseurl, QStringLiteral("http://h/vantor?=bob&=&path=/x"));
}

void RepoAuthDialogTest::markupFromAFileIsShownAsPlainText()
{
    entry.name = QStringLiteral("<b>Updates</b> &amp;");
    QVERIFY(run([this] {
                QVERIFY(labels().contains(entry.name));
                for (const QLabel* label : dialog->findChildren<QLabel*>()) {
                    if (!label->text().startsWith(QStringLiteral("Some configured"))) {
                        QCOMPARE(label->textFormat(), Qt::PlainText);
                        QVERIFY(label->buddy() == nullptr);
                    }
                }
            }) >= 0);
}

void RepoAuthDialogTest::theUrlsShowTheTypedNameAndTheMaskedPassword()
{
    QVERIFY(run([this] {
                QTest::keyClicks(name, QStringLiteral("a b"));
                QVERIFY(labels().contains(QStringLiteral("http://m/vantor?user=a%20b&word=&path=/l")));
                QTest::keyClicks(password, QStringLiteral("p&w"));
                QVERIFY(labels().contains(QString::fromUtf8("http://h/vantor?user=a%20b&word=●●●&path=/x\n"
                                                            "http://k/vantor?user=a%20b&word=●●●&path=y")));
                QVERIFY(labels().contains(QString::fromUtf8("http://m/vantor?user=a%20b&word=●●●&path=/l")));
                QTest::keyClick(password, Qt::Key_Backspace);
                QVERIFY(labels().contains(QString::fromUtf8("http://m/vantor?user=a%20b&word=●●&path=/l")));
                // The dialog changes the entry only if the user clicks a button.
                QVERIFY(entry.mirrorlist.contains(QStringLiteral("user=&word=&")));
            }) >= 0);
}

void RepoAuthDialogTest::aPasswordInTheMirrorListIsAlsoMasked()
{
    entry.mirrorlist = QStringLiteral("http://m/vantor?user=eve&word=secret&path=/l");
    QVERIFY(run([this] {
                QVERIFY(labels().contains(QString::fromUtf8("http://m/vantor?user=eve&word=●●●●●●&path=/l")));
            }) >= 0);
}

void RepoAuthDialogTest::noVisibleTextOrToolTipContainsThePassword()
{
    entry.baseurl += QStringLiteral("\nhttp://me:geh@eim@h/plain");
    const auto check = [this] {
        for (const QString& text : readableTexts(dialog.get())) {
            QVERIFY2(!text.contains(QRegExp(QStringLiteral("geh|eim|789"))), qPrintable(text));
        }
    };
    QVERIFY(run([this, check] {
                QTest::keyClicks(name, QStringLiteral("bob"));
                QTest::keyClicks(password, QStringLiteral("789"));
                QVERIFY(labels().join(QString()).contains(QString::fromUtf8("http://me:●●●●●●●@h/plain")));
                check();
                QTest::keySequence(password, QKeySequence(QKeySequence::Undo));
                check();
                QTest::keyClicks(password, QStringLiteral("789"));
                QTest::keySequence(password, QKeySequence(QKeySequence::SelectAll));
                QTest::keySequence(password, QKeySequence(QKeySequence::Copy));
                QVERIFY(!QGuiApplication::clipboard()->text().contains(QLatin1Char('7')));
                click("OK");
                check();
            }) == int(Dialog::OK));
    QVERIFY(entry.baseurl.contains(QStringLiteral("789")));
}

void RepoAuthDialogTest::eachButtonReturnsItsCode_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("writes");
    QTest::newRow("skip all") << "Skip All" << 0 << false;
    QTest::newRow("ok") << "OK" << 1 << true;
    QTest::newRow("apply to all") << "Apply to All" << 2 << true;
    QTest::newRow("apply to the host") << "Apply to All with this Host" << 3 << true;
    QTest::newRow("disable") << "Disable for Session" << 4 << false;
    QTest::newRow("quit") << "Quit" << 5 << false;
}

void RepoAuthDialogTest::eachButtonReturnsItsCode()
{
    QFETCH(QString, button);
    QFETCH(bool, writes);
    const Repo::Entry before = entry;
    const int result = run([this, button] {
        QTest::keyClicks(name, QStringLiteral("bob"));
        QTest::keyClicks(password, QStringLiteral("secret"));
        click(qPrintable(button));
    });
    QTEST(result, "code");
    if (writes) {
        QCOMPARE(entry.baseurl, QStringLiteral("http://h/vantor?user=bob&word=secret&path=/x\n"
                                               "http://k/vantor?user=bob&word=secret&path=y"));
        QCOMPARE(entry.mirrorlist, QStringLiteral("http://m/vantor?user=bob&word=secret&path=/l"));
    } else {
        QCOMPARE(entry.baseurl, before.baseurl);
        QCOMPARE(entry.mirrorlist, before.mirrorlist);
    }
}

void RepoAuthDialogTest::theDialogIgnoresInputInTheFirstMomentAfterItHasOpened()
{
    for (int repository = 0; repository < 2;
         ++repository) { // the dialog stays open between the two questions
        QuestionGuard::pause = 1000000;
        QCOMPARE(runAtOnce([this] {
                     QVERIFY(!takesInput(dialog.get()));
                     QTest::keyClicks(name, QStringLiteral("bob"));
                     QTest::keyClick(name, Qt::Key_Return);
                     QTest::keyClick(name, Qt::Key_Escape);
                     for (const char* text : {"OK", "Skip All", "Disable for Session", "Quit"}) {
                         QVERIFY(!buttonOf(dialog.get(), text)->isEnabled());
                         click(text);
                     }
                     QCOMPARE(name->text(), QString());
                 }),
                 99);
        QuestionGuard::pause = 1;
        QCOMPARE(run([this] {
                     QCOMPARE(QApplication::focusWidget(), name);
                     QTest::keyClicks(name, QStringLiteral("bob"));
                     QTest::keyClick(name, Qt::Key_Return);
                 }),
                 int(Dialog::OK));
        QVERIFY(entry.baseurl.contains(QStringLiteral("user=bob&")));
        entry.baseurl.replace(QStringLiteral("user=bob&"), QStringLiteral("user=&"));
    }
}

void RepoAuthDialogTest::okIsTheDefaultButton()
{
    QCOMPARE(run([this] {
                 QTest::keyClicks(name, QStringLiteral("bob"));
                 QTest::keyClick(name, Qt::Key_Tab);
                 QCOMPARE(QApplication::focusWidget(), password);
                 QTest::keyClicks(password, QStringLiteral("secret"));
                 QTest::keyClick(password, Qt::Key_Return);
             }),
             int(Dialog::OK));
    QVERIFY(entry.baseurl.contains(QStringLiteral("user=bob&word=secret")));
}

void RepoAuthDialogTest::okIsAlsoTheDefaultButtonInEveryFurtherQuestion()
{
    run([this] {
        buttonOf(dialog.get(), "Quit")->setFocus();
        QVERIFY(buttonOf(dialog.get(), "Quit")->isDefault());
    });
    QCOMPARE(run([this] { QTest::keyClick(name, Qt::Key_Return); }), int(Dialog::OK));
}

void RepoAuthDialogTest::closingTheDialogHasTheSameEffectAsSkipAll_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("Escape") << true;
    QTest::newRow("the window's close button") << false;
}

void RepoAuthDialogTest::closingTheDialogHasTheSameEffectAsSkipAll()
{
    QFETCH(bool, byKey);
    const Repo::Entry before = entry;
    QCOMPARE(run([this, byKey] {
                 QTest::keyClicks(name, QStringLiteral("bob"));
                 if (byKey) {
                     QTest::keyClick(name, Qt::Key_Escape);
                 } else {
                     dialog->close();
                 }
             }),
             int(Dialog::SkipAll));
    QCOMPARE(entry.baseurl, before.baseurl);
}

void RepoAuthDialogTest::theDialogStaysVisibleWithDisabledButtonsAfterAnAnswer()
{
    run([this] { click("OK"); });
    QVERIFY(dialog->isVisible());
    for (const QPushButton* button : dialog->findChildren<QPushButton*>()) {
        QVERIFY(!button->isEnabled());
    }
}

void RepoAuthDialogTest::theFieldsAreEmptyInEachFurtherQuestion()
{
    run([this] {
        QTest::keyClicks(name, QStringLiteral("bob"));
        QTest::keyClicks(password, QStringLiteral("secret"));
        password->setFocus();
        click("OK");
    });
    entry.id = QStringLiteral("second");
    entry.baseurl = QStringLiteral("http://z/vantor?u=&p=&path=/x");
    entry.mirrorlist.clear();
    QVERIFY(run([this] {
                QCOMPARE(QApplication::focusWidget(), name);
                QVERIFY(labels().contains(QStringLiteral("second")));
                QVERIFY(labels().contains(entry.baseurl));
                QVERIFY(!labels().contains(QStringLiteral("updates")));
                QCOMPARE(name->text(), QString());
                QCOMPARE(password->text(), QString());
                QVERIFY(buttonOf(dialog.get(), "OK")->isEnabled());
            }) >= 0);
}

void RepoAuthDialogTest::typedCredentialsArePercentEncodedInTheUrl()
{
    run([this] {
        QTest::keyClicks(name, QStringLiteral("a b&c"));
        QTest::keyClicks(password, QStringLiteral("100%"));
        click("OK");
    });
    QCOMPARE(entry.mirrorlist, QStringLiteral("http://m/vantor?user=a%20b%26c&word=100%25&path=/l"));
}

void RepoAuthDialogTest::lineBreaksInPastedTextAreDropped()
{
    run([this] {
        QGuiApplication::clipboard()->setText(QStringLiteral("secret\n"));
        password->setFocus();
        QTest::keySequence(password, QKeySequence(QKeySequence::Paste));
        click("OK");
    });
    QCOMPARE(entry.mirrorlist, QStringLiteral("http://m/vantor?user=&word=secret&path=/l"));
}

void RepoAuthDialogTest::assistiveProgramsDoNotGetThePassword()
{
    reportedTexts.clear();
    QStringList texts;
    QAccessible::installUpdateHandler(recordReport);
    QVERIFY(run([this, &texts] {
                QTest::keyClicks(name, QStringLiteral("bob"));
                QTest::keyClicks(password, QStringLiteral("789"));
                collectTexts(QAccessible::queryAccessibleInterface(dialog.get()), texts);
                click("OK");
            }) >= 0);
    QAccessible::installUpdateHandler(nullptr);
    QVERIFY(reportsAsExpected());
    collectTexts(QAccessible::queryAccessibleInterface(dialog.get()), texts);
    texts += reportedTexts;
    QVERIFY(texts.contains(QString::fromUtf8("http://m/vantor?user=bob&word=●●●&path=/l")));
    for (const QString& text : qAsConst(texts)) {
        QVERIFY2(!text.contains(QRegExp(QStringLiteral("[789]"))), qPrintable(text));
    }
    QVERIFY(entry.mirrorlist.contains(QStringLiteral("word=789")));
}

QTEST_MAIN(RepoAuthDialogTest)
#include "RepoAuthDialogTest.moc"
