// The display menu's settings entries, the address label and the hardware manager's button in
// the main window, in demo mode: each opens its window while the display is connected.
#include "tests/app/MainWindowFixture.h"

#include "app/ui/ScheduleBinding.h"
#include "displaylink/ui/TFormGetPAss.h"
#include "displaylink/ui/TFormPreferences.h"
#include "displaylink/ui/TFormSupervisor.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Fixture for the preferences tests on the demo display. Setup stops at the first fatal failure
// from starting the demo or binding the display. The preferences dialog must already exist as a
// child of the main form before any test runs.
class PreferencesMenu : public DemoWindowTest {
protected:
    void SetUp() override {
        DemoWindowTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(startDemo());
        openWindow();
        form->retranslate();
        new ScheduleBinding(*form, state, questions);
        ASSERT_NO_FATAL_FAILURE(bindDemoDisplay());
        // findChild finds the dialog only once it is a child of the form. ASSERT_TRUE ends SetUp
        // early if it is missing.
        dialog = form->findChild<TFormPreferences*>();
        ASSERT_TRUE(dialog);
        form->show();
    }

    // Queues answers in the order the connection asks its questions: the search, the one display
    // found, the password form, the connecting message, the summary, and "No" to the frames. Only
    // then does it trigger the menu entry, so every answer is already waiting when its question
    // comes.
    void connect() {
        questions.answerTask(101, 200);
        questions.answerTask(101, 200);
        TFormGetPAss* f = connection->formGetPass();
        // The password form is shown during the connection. Clicking OK from the shown-callback
        // lets the flow go on without an operator.
        whenShown(f, [f] { f->btnOK->click(); });
        questions.answerMessage(ask::Ok);
        questions.answerTask(100);        // the display's project read: its summary
        questions.answerMessage(ask::No); // its frames not now
        form->mnWybierzEkran->trigger();
        ASSERT_TRUE(state.LEDOnline);
    }

    // Opens through trigger and records the page shown and whether the main window stood.
    void openThrough(const std::function<void()>& trigger) {
        // Runs while the dialog is on screen, so it can read the page and the main window's
        // visibility. reject() closes the dialog so trigger() returns.
        whenShown(dialog, [this] {
            shownPage = dialog->shownPage();
            mainShown = form->isVisible();
            dialog->reject();
        });
        trigger();
    }

    TFormPreferences* dialog = nullptr;
    SettingsPage shownPage{};
    bool mainShown = true;
};

// Three menu entries lead to the same page. After each one closes, the main window is visible
// again. pending() == 0 proves every queued answer was used.
TEST_F(PreferencesMenu, EachEntryOpensItsPageWithTheMainWindowHidden) {
    connect();
    const std::pair<QAction*, SettingsPage> entries[] = {
        {form->mnLED3, SettingsPage::PagePraca},   {form->mnLED4, SettingsPage::PageZegar},
        {form->mnLED5, SettingsPage::PageJasnosc}, {form->mnLED7, SettingsPage::PageEthernet},
        {form->mnLED9, SettingsPage::PageObsluga}, {form->mnLED8, SettingsPage::PageObsluga},
        {form->mnLED10, SettingsPage::PageObsluga}};
    for (const auto& [action, page] : entries) {
        ASSERT_TRUE(action->isEnabled()) << action->text().toStdString();
        // The pointer is copied through an init-capture, because a structured binding cannot be
        // captured directly before C++20.
        openThrough([action = action] { action->trigger(); });
        EXPECT_EQ(shownPage, page) << action->text().toStdString();
        EXPECT_FALSE(mainShown);
        EXPECT_TRUE(form->isVisible());
    }
    EXPECT_EQ(questions.pending(), 0u);
}

TEST_F(PreferencesMenu, TheAddressLabelOffersTheNetworkPage) {
    connect();
    questions.answerMessage(ask::Yes); // 726
    openThrough([this] {
        // A release at local point (1, 1), mapped to global coordinates. The button is LeftButton
        // with no buttons still held, which is the state after a release.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), form->lNumerIP->mapToGlobal(QPointF(1, 1)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form->lNumerIP, &release);
    });
    EXPECT_EQ(questions.asked().back().text, TTranslator::Get(726));
    EXPECT_EQ(shownPage, SettingsPage::PageEthernet);
    // The network the demo display reports was read into the page.
    EXPECT_EQ(link.prefs.Inf.IP, (IPv4Bytes{192, 168, 1, 77}));
}

// Uses no fixture: each case builds its own settings file, state and window. The empty case writes
// no Supervisor line, and "1234" must leave the button hidden.
TEST(HardwareManagerButton, ShownOnlyWhenTheSettingsHoldTheServiceCode) {
    for (const char* supervisor : {"", "Supervisor=1234\n", "Supervisor=2468\n"}) {
        TempDir dir;
        QFile ini(dir.file("pelorit_rgb.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QByteArray("[LED]\n") + supervisor);
        ini.close();
        MainState st;
        SessionSecretStore secrets;
        ScriptedQuestions q;
        T_MainForm f(st, secrets, q, T_MainForm::Options{dir.file("pelorit_rgb.ini"), dir.file("Documents")});
        f.show();
        // isVisible() tells something only after show(), which is why f.show() comes first.
        EXPECT_EQ(f.btnHardwareManager->isVisible(), QByteArray(supervisor).contains("2468")) << supervisor;
    }
}

// Checks both paths: before connecting, one message answered Ok; after connecting, the manager
// dialog opens.
TEST_F(PreferencesMenu, TheHardwareManagerOpensOnTheConnectedDisplay) {
    auto* manager = form->findChild<TFormSupervisor*>();
    ASSERT_TRUE(manager);
    questions.answerMessage(ask::Ok); // not connected yet
    form->btnHardwareManager->click();
    EXPECT_EQ(questions.asked().back().text, QStringLiteral("For first You must connect to LED."));

    connect();
    QString unique;
    // unique is captured by reference, so its value is only known after click() returns.
    whenShown(manager, [&] {
        unique = manager->labelUnique->text();
        manager->reject();
    });
    form->btnHardwareManager->click();
    EXPECT_TRUE(unique.startsWith(QStringLiteral("Unique number: ")));
}

} // namespace
