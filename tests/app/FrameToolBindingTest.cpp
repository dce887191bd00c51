/*
 * Tests the frame tool panel as it sits in a real main window. The fixture opens the window and
 * creates the schedule binding and the frame tool binding on the same form, state and scripted
 * questions. It then retranslates, starts a 128x32 text project and opens the Program page. Each
 * test clicks the panel's widgets and checks the panel, the schedule grid, the spot panel, the
 * preview and the shared state. Dialog answers are queued before the click that asks for them.
 */
#include "tests/app/MainWindowFixture.h"

#include "app/ui/FrameToolBinding.h"
#include "app/ui/ScheduleBinding.h"
#include "base/ui/ColourSwatch.h"
#include "project/core/Schedule.h"
#include "project/core/ScheduleGrid.h"
#include "project/ui/FramePanel.h"
#include "project/ui/ScheduleGrid.h"
#include "project/ui/SpotPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

class FrameToolBindingTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        openWindow(true);
        // The frame binding takes this pointer, so the schedule binding has to exist first.
        schedule = new ScheduleBinding(*form, state, questions);
        frames = new FrameToolBinding(*form, state, questions, schedule);
        // Gives the widgets their texts in the current language, which the first test checks as
        // Polish.
        form->retranslate();
        newTextProject128x32();
        form->show();
        form->btnProgramClick();
    }

    FramePanel& panel() const { return *frames->panel(); }

    ScheduleBinding* schedule = nullptr; // owned by the window
    FrameToolBinding* frames = nullptr;
};

TEST_F(FrameToolBindingTest, ThePanelSitsInTheFrameGroupInPolish) {
    EXPECT_EQ(panel().parentWidget(), form->framePanel());
    EXPECT_EQ(form->framePanel()->title(), QStringLiteral("Ramka"));
    EXPECT_EQ(panel().cbShowRamka->text(), QString::fromUtf8("Dodaj ramkę"));
    EXPECT_TRUE(panel().cbShowRamka->isVisible());
    // The frame group stays hidden until the check box is ticked.
    EXPECT_FALSE(panel().gbRamka->isVisible());
    panel().cbShowRamka->click();
    EXPECT_TRUE(panel().gbRamka->isVisible());
    EXPECT_EQ(panel().rbGray->text(), QString::fromUtf8("Przejściowa"));
    EXPECT_EQ(panel().cbRuch->currentText(), QStringLiteral("1"));
    // Sixteen frame entries; only the first entry's icon is checked.
    EXPECT_EQ(panel().cbRamka->count(), 16);
    EXPECT_FALSE(panel().cbRamka->itemIcon(0).isNull());
    // Choosing the gray kind hides the width combo and shows the frame image.
    panel().rbGray->click();
    EXPECT_FALSE(panel().cbSzerokosc->isVisible());
    EXPECT_TRUE(panel().ImageRamka->isVisible());
}

// The burn-in says what it did, and the grid and the spot panel show the spot it changed:
// also when the grid showed another spot expanded than the one open.
TEST_F(FrameToolBindingTest, BurningInRefreshesTheSpotPanel) {
    tTabPRG& r = state.Schedule.TabPRG[0];
    // Ten all-zero frames at three bytes per LED: 128 * 32 * 3 * 10 = 122880 bytes.
    r.anim = FrameStream{state.LedX, state.LedY, state.LedType, QByteArray(10 * state.LedX * state.LedY * 3, 0)};
    // The stored size has to match the byte count just set.
    r.size_anim = r.anim.bytes.size();
    schedule->grid()->ListViewDGDblClick();
    // Answers for the add-spot dialog: task button 101 with the text kind, and no name typed.
    questions.answerTask(101, stText);
    questions.answerInput(std::nullopt);
    form->harmDodaj->click(); // a second spot, shown expanded; the first stays open
    // The open spot goes back to 0 while the grid still selects row 1, which is the mismatch this
    // test covers.
    state.Schedule.TabPRG_Select = 0;
    ASSERT_EQ(state.Schedule.ListViewDG_Select, 1);
    form->btnProgramClick();
    panel().cbShowRamka->click();
    // Both burn-in questions are scripted in the order they are asked: Yes, then Ok.
    questions.answerMessage(ask::Yes);
    questions.answerMessage(ask::Ok);
    panel().btnSaveRamka->click();
    // Every queued answer was used, so the burn-in asked exactly those two.
    EXPECT_EQ(questions.pending(), 0u);
    EXPECT_EQ(questions.asked().back().text,
              TTranslator::Get(1561).arg(r.pname).arg(10)); // what was done, and to which spot
    EXPECT_EQ(r.anim.bytes[0], char(15)); // red 255 at (0, 0)
    EXPECT_EQ(state.Schedule.ListViewDG_Select, 0);
    EXPECT_EQ(schedule->grid()->rowHeight(0), SpotHeight_Select);
    EXPECT_TRUE(schedule->spotPanel()->PanelSpotInfo->isVisibleTo(form.get()));
    EXPECT_TRUE(schedule->spotPanel()->dg->isVisibleTo(form.get())); // the film strip of its 10 frames
    EXPECT_TRUE(state.Edycja);

    // Playing after the burn-in has to show the changed first frame once the timer ticks.
    panel().btnPlayRamka->click();
    EXPECT_TRUE(preview.isRunning());
    timer.tick();
    EXPECT_EQ(preview.picture().pixel(0, 0), qRgb(255, 15, 15));
}

TEST_F(FrameToolBindingTest, ParameterSpotsHideTheCheckBox) {
    // Adds a parameter spot named "Zegar" as row 1; row 0 is the text spot from SetUp.
    questions.answerTask(101, stParam);
    questions.answerInput(QStringLiteral("Zegar"));
    form->harmDodaj->click();
    state.Schedule.ListViewDG_Select = 0;
    schedule->grid()->ListViewDGDblClick();
    form->btnProgramClick();
    EXPECT_TRUE(panel().cbShowRamka->isVisible());
    state.Schedule.ListViewDG_Select = 1;
    schedule->grid()->ListViewDGDblClick();
    form->btnProgramClick();
    EXPECT_FALSE(panel().cbShowRamka->isVisible());
}

// With the R8 type the default colours put red in the source swatch and black in the destination
// swatch.
TEST_F(FrameToolBindingTest, ColourDepthSetsTheSwatches) {
    state.LedType = ltR8;
    form->SetDefaultLedType();
    EXPECT_EQ(panel().imageSRamka->colour(), QColor(255, 0, 0));
    EXPECT_EQ(panel().imageDRamka->colour(), QColor(0, 0, 0));
    EXPECT_EQ(frames->tool().FPix.at(2), (TPix{15, 15, 15}));
}
