// What a new project, an opened file and the schedule's buttons leave on show: no panel keeps
// the project or the display before, and no control that is not built yet can be pressed.
#include "tests/app/MainWindowFixture.h"

#include "app/ui/ProjectFileCommands.h"
#include "app/ui/ScheduleBinding.h"
#include "app/ui/TextEditorBinding.h"
#include "displaylink/ui/StatusPanel.h"
#include "displaylink/ui/TFormGetPAss.h"
#include "editors/ui/TextEditorPage.h"
#include "project/ui/ScheduleGrid.h"
#include "project/ui/SpotPanel.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

namespace {

class ProjectStates : public DemoWindowTest {
protected:
    void SetUp() override {
        DemoWindowTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(startDemo());
        openWindow();
        schedule = new ScheduleBinding(*form, state, questions);
        editor = new TextEditorBinding(*form, state, questions, schedule->grid());
        files = new ProjectFileCommands(*form, state, questions);
        form->retranslate();
        ASSERT_NO_FATAL_FAILURE(bindDemoDisplay());
    }

    // Connected to the demo display, its status panel refreshing.
    void connectAndRefresh() {
        ASSERT_NO_FATAL_FAILURE(connectToDemo());
        StatusPanel* panel = connection->statusPanel();
        panel->RefreshLEDAuto->click();
        ASSERT_TRUE(panel->TimerAutoRefresh->isActive());
        ASSERT_FALSE(form->PanelPraca->isHidden());
    }

    // The status panel gave way to "Wyświetlacz nie jest wykryty przez program".
    void expectNoDisplayShown() {
        StatusPanel* panel = connection->statusPanel();
        EXPECT_FALSE(panel->TimerAutoRefresh->isActive());
        EXPECT_FALSE(panel->RefreshLEDAuto->isChecked());
        // Hidden or shown by themselves: the page on show may hide the whole bottom panel.
        EXPECT_TRUE(form->PanelPraca->isHidden());
        EXPECT_FALSE(form->PanelNoPraca->isHidden());
    }

    ScheduleBinding* schedule = nullptr;
    TextEditorBinding* editor = nullptr;
    ProjectFileCommands* files = nullptr;
};

TEST_F(ProjectStates, ANewProjectLeavesNoDisplayOnShow) {
    ASSERT_NO_FATAL_FAILURE(connectAndRefresh());
    state.Edycja = false;
    newTextProject128x32();
    EXPECT_FALSE(state.LEDOnline);
    expectNoDisplayShown();
}

TEST_F(ProjectStates, AnOpenedFileShowsNoDisplayNoOldSpotAndStartsAtFrameZero) {
    newTextProject128x32();
    tTabPRG& spot = state.Schedule.TabPRG[0];
    spot.anim = FrameStream{128, 32, ltRGB4096, QByteArray(128 * 32 * 3 * 30, char(3))};
    spot.size_anim = spot.anim.bytes.size();
    const QString path = dir.file("Reklama.led");
    questions.answerFile(path);
    questions.answerMessage(ask::Ok);
    ASSERT_TRUE(form->Zapiszjako1Click());

    ASSERT_NO_FATAL_FAILURE(connectAndRefresh());
    // The connection's fresh project, a spot opened in the panel, a start frame set.
    tTabPRG& fresh = state.Schedule.TabPRG[0];
    fresh.anim = FrameStream{128, 32, ltRGB4096, QByteArray(128 * 32 * 3 * 20, char(7))};
    fresh.size_anim = fresh.anim.bytes.size();
    schedule->grid()->ListViewDGDblClick();
    ASSERT_FALSE(schedule->spotPanel()->PanelSpotInfo->isHidden());
    editor->page()->controller().edOdRamkiChange(5);
    state.Edycja = false;

    questions.answerFile(path);
    form->Otwrz1Click();
    ASSERT_EQ(state.Schedule.TabPRG_Count, 1);
    expectNoDisplayShown();
    EXPECT_EQ(editor->page()->controller().odRamki(), 0);
    // The panel shows the opened file's spot 0, not the connection's.
    EXPECT_EQ(schedule->spotPanel()->lSpot[1]->text(), QStringLiteral("Ramek:  30 25/[s]"));
}

} // namespace
