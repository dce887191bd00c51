// The main window with every page bound, as the program starts it, on a small and a large
// screen in every language: it fits a 1024 x 600 screen with the schedule showing three spots,
// and its first start takes a size that shows the schedule on the screen it opens on.
#include "tests/app/MainWindowFixture.h"

#include "app/core/StartSize.h"
#include "app/ui/AnimEditorBinding.h"
#include "app/ui/FrameToolBinding.h"
#include "app/ui/ParamEditorBinding.h"
#include "app/ui/PictureEditorBinding.h"
#include "app/ui/ProjectBudgetBinding.h"
#include "app/ui/ProjectFileCommands.h"
#include "app/ui/ScheduleBinding.h"
#include "app/ui/TextEditorBinding.h"
#include "base/ui/WindowFit.h"
#include "project/core/ScheduleGrid.h"
#include "project/ui/ScheduleGrid.h"

#include <QFile>
#include <QStackedWidget>
#include <QStatusBar>

#include <string>

namespace {

// Three spots: the expanded one (the spot open) and two more.
constexpr int kThreeRows = SpotHeight_Select + 2 * SpotHeight_Normal;
// A plain window manager's frame (openbox's): a title bar and thin borders. The window
// measures the real one once it is shown.
constexpr QMargins kThinFrame{1, 20, 1, 5};

class MainWindowSize : public DemoWindowTest {
protected:
    void SetUp() override {
        DemoWindowTest::SetUp();
        questions.answerAllMessages(ask::Ok); // the language switches tell what they did
    }
    void TearDown() override {
        if (form) form->Polski1Click();
        DemoWindowTest::TearDown();
        TTranslator::InitializeLanguage(Polski);
    }

    // Every page and panel the program's start puts in the window.
    void openWholeWindow() {
        ASSERT_NO_FATAL_FAILURE(startDemo());
        openWindow(true);
        schedule = new ScheduleBinding(*form, state, questions); // each owned by the window
        new ProjectFileCommands(*form, state, questions);
        new TextEditorBinding(*form, state, questions, schedule->grid());
        new AnimEditorBinding(*form, state, questions, schedule->grid());
        new FrameToolBinding(*form, state, questions, schedule);
        new ProjectBudgetBinding(*form, state);
        ASSERT_NO_FATAL_FAILURE(bindDemoDisplay());
        new ParamEditorBinding(*form, state, questions);
        new PictureEditorBinding(*form, state, questions, schedule->grid());
        form->retranslate();
        newTextProject128x32(); // the schedule's buttons show below it
        form->btnProgramClick();
        ASSERT_TRUE(form->scheduleButtons()->isVisibleTo(form.get()));
    }

    // The schedule's height after the window took geometry on a screen of that size.
    int scheduleHeightAt(const QRect& g) {
        form->setGeometry(g);
        form->show();
        QCoreApplication::processEvents();
        return schedule->grid()->viewport()->height();
    }

    ScheduleBinding* schedule = nullptr;
};

} // namespace

TEST_F(MainWindowSize, FitsA1024By600ScreenInEveryLanguage) {
    ASSERT_NO_FATAL_FAILURE(openWholeWindow());
    const QRect screen(0, 0, 1024, 600);
    const QRect room = screen.marginsRemoved(kAssumedWindowFrame);
    const QRect thinRoom = screen.marginsRemoved(kThinFrame);
    for (int language : {Polski, Angielski, Niemiecki, Wloski, Francuski, Czeski}) {
        form->ChoiceLanguage(language);
        QCoreApplication::processEvents();
        ui::measureAfresh(*form); // as the window measures itself before it is placed
        const QSize minimum = form->minimumSizeHint();
        EXPECT_LE(minimum.width(), room.width()) << language;
        EXPECT_LE(minimum.height(), room.height()) << language;
        // Every editor page fits the width on its own.
        auto* pages = form->findChild<QStackedWidget*>(QStringLiteral("bottom"));
        ASSERT_NE(pages, nullptr);
        for (int i = 0; i < pages->count(); ++i)
            EXPECT_LE(pages->widget(i)->minimumSizeHint().width(), room.width())
                << language << " " << pages->widget(i)->objectName().toStdString();

        const QRect g = form->startGeometry(screen, kThinFrame);
        EXPECT_TRUE(thinRoom.contains(g)) << language;
        EXPECT_GE(scheduleHeightAt(g), kThreeRows) << language;
        EXPECT_EQ(form->size(), g.size()) << language;
        form->hide();
    }
}

TEST_F(MainWindowSize, TheFirstStartShowsTheScheduleOnTheScreenItOpensOn) {
    ASSERT_NO_FATAL_FAILURE(openWholeWindow());
    EXPECT_TRUE(form->isFirstStart()); // no settings file yet
    const QRect screen(1600, 0, 1600, 1000); // a second screen, right of the first
    const QRect g = form->startGeometry(screen, kAssumedWindowFrame);
    EXPECT_TRUE(screen.marginsRemoved(kAssumedWindowFrame).contains(g));
    EXPECT_EQ(g.center().x(), screen.marginsRemoved(kAssumedWindowFrame).center().x());
    EXPECT_GE(scheduleHeightAt(g), SpotHeight_Select + T_MainForm::kStartScheduleRows * SpotHeight_Normal);
    EXPECT_LE(g.width(), T_MainForm::kStartWidth);
    form->hide();

    // A screen smaller than the window's minimum: the minimum, its title bar on the screen.
    const QRect tiny(0, 0, 640, 400);
    const QRect t = form->startGeometry(tiny, kAssumedWindowFrame);
    EXPECT_EQ(t.size(), form->minimumSizeHint().expandedTo(form->minimumSize()));
    EXPECT_EQ(t.topLeft(), tiny.marginsRemoved(kAssumedWindowFrame).topLeft());
}

TEST_F(MainWindowSize, ASavedSizeIsTheSettingsBusinessNotTheFirstStarts) {
    QFile ini(dir.file("pelorit_rgb.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Main]\r\nleft=20\r\ntop=30\r\nwidth=1100\r\nheight=640\r\n");
    ini.close();
    ASSERT_NO_FATAL_FAILURE(openWholeWindow());
    EXPECT_FALSE(form->isFirstStart());
    const QRect before = form->geometry();
    form->placeForFirstStart();
    EXPECT_EQ(form->geometry(), before);
}

TEST(StartSize, TakesTheRoomUpToThePreferredSizeAndNeverLessThanTheMinimum) {
    const QMargins frame(1, 20, 1, 5);
    const QRect screen(0, 0, 1024, 600);
    // The whole room of a small screen, centred.
    EXPECT_EQ(firstStartGeometry({900, 430}, {1280, 700}, screen, frame), QRect(1, 20, 1022, 575));
    // The preferred size on a large one, centred in its room.
    EXPECT_EQ(firstStartGeometry({900, 430}, {1280, 700}, QRect(0, 0, 1600, 1000), frame),
              QRect(1 + (1598 - 1280) / 2, 20 + (975 - 700) / 2, 1280, 700));
    // The minimum on a screen too small for it, from the room's top-left corner.
    EXPECT_EQ(firstStartGeometry({900, 430}, {1280, 700}, QRect(100, 50, 800, 400), frame),
              QRect(101, 70, 900, 430));
}
