// The display menu's settings entries and the address label in the main window, in demo mode:
// each opens the settings dialog on its page while the display is connected.
#include "tests/app/MainWindowFixture.h"

#include "app/ui/ScheduleBinding.h"
#include "displaylink/ui/TFormGetPAss.h"
#include "displaylink/ui/TFormPreferences.h"

#include <QAction>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>

namespace {

class PreferencesMenu : public DemoWindowTest {
protected:
    void SetUp() override {
        DemoWindowTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(startDemo());
        openWindow();
        form->retranslate();
        new ScheduleBinding(*form, state, questions);
        ASSERT_NO_FATAL_FAILURE(bindDemoDisplay());
        dialog = form->findChild<TFormPreferences*>();
        ASSERT_TRUE(dialog);
        form->show();
    }

    void connect() {
        questions.answerTask(101, 200);
        questions.answerTask(101, 200);
        TFormGetPAss* f = connection->formGetPass();
        whenShown(f, [f] { f->btnOK->click(); });
        questions.answerMessage(ask::Ok);
        form->mnWybierzEkran->trigger();
        ASSERT_TRUE(state.LEDOnline);
    }

    // Opens through trigger and records the page shown and whether the main window stood.
    void openThrough(const std::function<void()>& trigger) {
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

TEST_F(PreferencesMenu, EachEntryOpensItsPageWithTheMainWindowHidden) {
    connect();
    const std::pair<QAction*, SettingsPage> entries[] = {
        {form->mnLED3, SettingsPage::PagePraca},   {form->mnLED4, SettingsPage::PageZegar},
        {form->mnLED5, SettingsPage::PageJasnosc}, {form->mnLED7, SettingsPage::PageEthernet},
        {form->mnLED9, SettingsPage::PageObsluga}, {form->mnLED8, SettingsPage::PageObsluga}};
    for (const auto& [action, page] : entries) {
        ASSERT_TRUE(action->isEnabled()) << action->text().toStdString();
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
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), form->lNumerIP->mapToGlobal(QPointF(1, 1)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form->lNumerIP, &release);
    });
    EXPECT_EQ(questions.asked().back().text, TTranslator::Get(726));
    EXPECT_EQ(shownPage, SettingsPage::PageEthernet);
    // The network the demo display reports was read into the page.
    EXPECT_EQ(link.prefs.Inf.IP, (IPv4Bytes{192, 168, 1, 77}));
}

} // namespace
