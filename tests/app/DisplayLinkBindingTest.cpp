// The display link in the main window, in demo mode: the display emulated inside the program
// is found, connected and shown; the status panel and the host-name label work on it.
#include "tests/app/MainWindowFixture.h"

#include "app/ui/ScheduleBinding.h"
#include "displaylink/ui/StatusPanel.h"
#include "displaylink/ui/TFormGetPAss.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

namespace {

// Only a left-button release at (1, 1) is sent, with no press before it. The tests expect the
// host-name label to act on that release alone.
void click(QWidget* w) {
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), w->mapToGlobal(QPointF(1, 1)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
}

// Each test runs with the emulated display started and a schedule binding in place. The display is
// bound with a step callback, so every search made in these tests goes through the re-entry at
// step 50.
class DemoConnection : public DemoWindowTest {
protected:
    void SetUp() override {
        DemoWindowTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(startDemo());
        openWindow();
        form->retranslate();
        new ScheduleBinding(*form, state, questions);
        ASSERT_NO_FATAL_FAILURE(bindDemoDisplay([this](int step) {
            // The operator chooses again while the search runs: nothing starts inside it.
            if (step == 50) {
                form->mnWybierzEkran->trigger();
                click(form->lNazwaHosta);
            }
        }));
    }

    // The password window: its field comes filled with the demo display's password.
    void confirmPassword() {
        TFormGetPAss* f = connection->formGetPass();
        // `offered` records what the password field held when the window appeared, before OK is
        // pressed.
        whenShown(f, [this, f] {
            offered = f->ePass->text();
            f->btnOK->click();
        });
    }

    // The answers are queued before the trigger and used in the order the choose-display flow asks
    // for them. If that order changes, a question gets the wrong answer.
    void connect() {
        questions.answerTask(101, 200); // automatic search
        questions.answerTask(101, 200); // the one display found
        confirmPassword();
        questions.answerMessage(ask::Ok); // connecting
        questions.answerTask(100);         // the display's project read: its summary
        questions.answerMessage(ask::No);  // its frames not now
        form->mnWybierzEkran->trigger();
    }

    QString offered;
};

TEST_F(DemoConnection, TheDemoDisplayIsFoundConnectedAndShown) {
    EXPECT_FALSE(form->mnLED3->isEnabled());
    connect();
    ASSERT_TRUE(state.LEDOnline);
    EXPECT_FALSE(offered.isEmpty());
    EXPECT_EQ(questions.pending(), 0u);

    // The title is text 628 followed by the host name and the demo display's address.
    EXPECT_EQ(form->windowTitle(), TTranslator::Get(628) + QStringLiteral(" Demo1 IP:") + demo.addressText());
    EXPECT_EQ(form->lNazwaHosta->text(), QStringLiteral("Demo1"));
    EXPECT_EQ(form->lNumerIP->text(), demo.addressText());
    EXPECT_EQ(form->labelLEDX->text(), QStringLiteral("128"));
    EXPECT_EQ(form->labelLEDY->text(), QStringLiteral("32"));
    EXPECT_TRUE(form->PanelPraca->isVisibleTo(form.get()));
    EXPECT_FALSE(form->PanelNoPraca->isVisibleTo(form.get()));
    for (QAction* a : {form->mnLED1, form->mnLED2, form->mnLED3, form->mnLED4, form->mnLED5, form->mnLED7,
                       form->mnLED9, form->mnLED8, form->mnLED10})
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    EXPECT_TRUE(form->mnLED6->isEnabled()) << "the fetch opens the frame download";
    EXPECT_FALSE(form->Zapisz1->isEnabled());
    // The four rows come from the project read back from the demo display.
    EXPECT_EQ(state.Schedule.TabPRG_Count, 4) << "the demo display's project";

    // The status panel: the box starts the refresh and shows the readings.
    StatusPanel* panel = connection->statusPanel();
    panel->RefreshLEDAuto->click();
    EXPECT_TRUE(panel->TimerAutoRefresh->isActive());
    EXPECT_EQ(panel->TimerAutoRefresh->interval(), 3000);
    EXPECT_TRUE(panel->lActualPlay->isVisibleTo(form.get()));
    // The timer's slot is called directly instead of waiting the 3000 ms interval.
    connection->TimerAutoRefreshTimer();
    EXPECT_EQ(panel->lActualPlay->text(), QStringLiteral("001.PRG"));
    EXPECT_EQ(panel->lTempLight->text(), QStringLiteral("21(C), 55 %"));

    // The host-name label renames the display.
    questions.answerInput(QStringLiteral("Demo_22"));
    questions.answerMessage(ask::Ok); // renamed
    click(form->lNazwaHosta);
    EXPECT_EQ(form->lNazwaHosta->text(), QStringLiteral("Demo_22"));

    // A display that stops answering stops the refresh once, with its message.
    state.LEDIPStr = QStringLiteral("127.0.0.1:1");
    // OK is queued for the failure message, which the check below expects to be text 703.
    questions.answerMessage(ask::Ok);
    connection->TimerAutoRefreshTimer();
    EXPECT_FALSE(panel->TimerAutoRefresh->isActive());
    EXPECT_FALSE(panel->RefreshLEDAuto->isChecked());
    EXPECT_FALSE(panel->lActualPlay->isVisibleTo(form.get()));
    EXPECT_EQ(questions.asked().back().text, TTranslator::Get(703));
    EXPECT_EQ(questions.pending(), 0u);
}

TEST_F(DemoConnection, ACancelledSearchLeavesOnlyChoosingAndSending) {
    // After the cancelled search, OK is queued for the message that follows, text 627.
    questions.answerTask(100); // the search dialog cancelled
    questions.answerMessage(ask::Ok);
    form->mnWybierzEkran->trigger();
    EXPECT_FALSE(state.LEDOnline);
    EXPECT_EQ(questions.asked().back().text, TTranslator::Get(627));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Pelorit - ") + TTranslator::Get(687));
    EXPECT_TRUE(form->mnWybierzEkran->isEnabled());
    EXPECT_TRUE(form->mnLED2->isEnabled());
    for (QAction* a : {form->mnLED1, form->mnLED6, form->mnLED3, form->mnLED4, form->mnLED5, form->mnLED7,
                       form->mnLED9, form->mnLED8, form->mnLED10})
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    EXPECT_TRUE(form->PanelNoPraca->isVisibleTo(form.get()));
}

TEST_F(DemoConnection, TheAddressWindowDropsAnOfferedPasswordWhenTheAddressChanges) {
    TFormGetPAss* f = connection->formGetPass();
    tIP ip;
    ip.IPs = demo.addressText();
    DisplayCredentials cred{QStringLiteral("admin"), QStringLiteral("offered")};
    whenShown(f, [&] {
        EXPECT_TRUE(f->eIP->isVisible());
        EXPECT_EQ(f->eUser->text(), QStringLiteral("admin"));
        EXPECT_EQ(f->ePass->text(), QStringLiteral("offered"));
        f->eIP->selectAll();
        // Changing the address empties the password that was offered for the old one.
        type(f->eIP, QStringLiteral("127.0.0.9:8080"));
        EXPECT_TRUE(f->ePass->text().isEmpty());
        f->btnOK->click();
    });
    // The callback stands for looking up credentials for an address. Since the address changed,
    // the user and password it returns replace the offered ones.
    ASSERT_TRUE(f->QueryGetIP_PASS(ip, cred, questions, [](const QString&) {
        return DisplayCredentials{QStringLiteral("its-user"), QStringLiteral("its-own")};
    }));
    EXPECT_EQ(ip.IPs, QStringLiteral("127.0.0.9:8080"));
    // The port is taken from the address text after the colon.
    EXPECT_EQ(ip.Port, 8080);
    EXPECT_EQ(cred.password, QStringLiteral("its-own"));
    EXPECT_EQ(cred.user, QStringLiteral("its-user"));

    // The user name and password alone: the address field is hidden; a typed user name is
    // returned, and Cancel keeps both.
    whenShown(f, [&] {
        EXPECT_FALSE(f->eIP->isVisible());
        EXPECT_TRUE(f->eUser->isVisible());
        EXPECT_EQ(f->eUser->text(), QStringLiteral("its-user"));
        f->eUser->selectAll();
        type(f->eUser, QStringLiteral("operator"));
        f->btnOK->click();
    });
    // OK returns true with the typed user name; the password stays as it was.
    ASSERT_TRUE(f->QueryGetPASS(cred));
    EXPECT_EQ(cred.user, QStringLiteral("operator"));
    EXPECT_EQ(cred.password, QStringLiteral("its-own"));
    whenShown(f, [&] {
        type(f->ePass, QStringLiteral("x"));
        f->btnAnuluj->click();
    });
    // Cancel returns false and leaves both values unchanged, even though "x" was typed into the
    // password field.
    EXPECT_FALSE(f->QueryGetPASS(cred));
    EXPECT_EQ(cred.user, QStringLiteral("operator"));
    EXPECT_EQ(cred.password, QStringLiteral("its-own"));
}

} // namespace

TEST_F(DemoConnection, LanguageSwitchKeepsTheConnectedDisplaysCaptions) {
    connect();
    ASSERT_TRUE(state.LEDOnline);
    // The overlay replaces only entry 628 and reports one entry read. Retranslating must rebuild
    // the title around the connected display's name and address.
    ASSERT_EQ(TTranslator::overlay("628\tPelorit - working with the display -\n"), 1);
    form->retranslate();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Pelorit - working with the display - Demo1 IP:") + demo.addressText());
    EXPECT_EQ(form->lNazwaHosta->text(), QStringLiteral("Demo1"));
    EXPECT_EQ(form->lNumerIP->text(), demo.addressText());
    EXPECT_TRUE(form->PanelPraca->isVisibleTo(form.get()));
}
