// The animation editor in the main window: a GIF opened on the "Animacja" page, its range cut
// with the slider, applied, saved and opened again.
#include "tests/app/MainWindowFixture.h"
#include "tests/media/GifWriter.h"

#include "app/ui/AnimEditorBinding.h"
#include "app/ui/ProjectFileCommands.h"
#include "app/ui/ScheduleBinding.h"
#include "editors/ui/AnimEditorPage.h"
#include "editors/ui/RangeSlider.h"
#include "frames/core/FrameBitmap.h"
#include "project/ui/ScheduleGrid.h"

#include <QApplication>
#include <QGroupBox>
#include <QRadioButton>
#include <QSlider>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>

namespace {

// Each test starts from a main window with the schedule, project-file and animation-editor
// bindings attached, at a fixed 1400 x 700 size so the range slider has a known width.
class AnimEditorFlowTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        openWindow(true);
        schedule = new ScheduleBinding(*form, state, questions);
        new ProjectFileCommands(*form, state, questions);
        // The editor binding takes the schedule binding's grid, so the schedule binding has to be
        // built first.
        binding = new AnimEditorBinding(*form, state, questions, schedule->grid());
        form->retranslate();
        form->resize(1400, 700);
        form->show();
    }
    // Per the comments on the indices, the display is 128 x 32, the size `litColumns` and the SIZE
    // line below are computed for. The animation button makes the project open on the "Animacja"
    // page.
    void newAnimationProject() {
        newProject([](TFormNewProject& d) {
            d.cbX->setCurrentIndex(6); // 128
            d.cbY->setCurrentIndex(3); // 32
            d.cbTyp->setCurrentIndex(0);
            d.rbAnim->setChecked(true);
            d.btnOKClick();
        });
    }
    // Twenty frames of 256 x 64, frame n red in its first n columns of eight.
    QString twentyFrames() {
        // The GIF's palette is black (index 0) and red (index 1); frame 0 is all black. Frame n is
        // red in its first 8 * n of the 256 columns, so the number of red columns tells which GIF
        // frame a stream frame came from.
        fixture::GifSpec s{256, 64, {qRgb(0, 0, 0), qRgb(255, 0, 0)}, {}};
        s.images.push_back(fixture::solid(QRect(0, 0, 256, 64), 0));
        for (int i = 1; i < 20; ++i)
            s.images.push_back(fixture::solid(QRect(0, 0, 8 * i, 64), 1));
        const QString path = dir.file("bars.gif");
        EXPECT_TRUE(fixture::writeGif(path, s));
        return path;
    }
    // The event goes straight to the widget without the event loop. The global position is the
    // local one mapped through the widget.
    static void mouse(QWidget* w, QEvent::Type t, QPoint at, Qt::MouseButton b, Qt::MouseButtons held) {
        QMouseEvent e(t, QPointF(at), w->mapToGlobal(QPointF(at)), b, held, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    // Frame f of a 128 x 32 stream: the columns lit red (level 15).
    static int litColumns(const FrameStream& s, int f) {
        // Each frame takes 128 * 32 * 3 bytes. The byte at offset 10 * 128 + x inside the frame is
        // read once per column and counted when it equals 15.
        int n = 0;
        for (int x = 0; x < 128; ++x)
            n += std::uint8_t(s.bytes[qsizetype(f * 128 * 32 * 3 + 10 * 128 + x)]) == 15;
        return n;
    }

    ScheduleBinding* schedule = nullptr;
    AnimEditorBinding* binding = nullptr;
};

} // namespace

TEST_F(AnimEditorFlowTest, GifCutAppliedSavedAndOpenedAgain) {
    newAnimationProject();
    ASSERT_EQ(form->currentPage(), Page::Animacja);
    AnimEditorPage* page = binding->page();
    ASSERT_NE(page, nullptr);
    TAnimFrame* f = page->animFrame();
    ASSERT_TRUE(f->isVisible());
    EXPECT_EQ(f->pRegionText->title(), TTranslator::Get(841));
    EXPECT_EQ(f->lInfoKlatki->text(), QStringLiteral("-"));
    EXPECT_FALSE(f->rangeSlider->isEnabled());

    questions.answerFile(twentyFrames());
    f->btnLoadAnim->click();
    EXPECT_EQ(questions.pending(), 0u);
    EXPECT_EQ(f->lInfoX->text(), QStringLiteral("256"));
    EXPECT_EQ(f->lInfoKlatki->text(), QStringLiteral("20"));
    EXPECT_EQ(f->lInfoX2->text(), QStringLiteral("128"));
    EXPECT_EQ(f->edEnd->value(), 19);
    EXPECT_TRUE(f->rangeSlider->isEnabled());
    EXPECT_EQ(f->RamkaLabel->text(), QStringLiteral("9"));

    // The left thumb dragged to about a quarter: the range starts there once it is let go.
    RangeSlider* r = f->rangeSlider;
    const int y = r->height() / 2;
    // The track is taken to run from 7 px to 7 px short of the right edge over 19 steps, and this
    // is step 5. For a 200 px slider: 7 + 186 * 5 / 19 = 55. The press at x = 7 picks up the left
    // thumb at 0.
    const int quarter = 7 + (r->width() - 14) * 5 / 19;
    mouse(r, QEvent::MouseButtonPress, QPoint(7, y), Qt::LeftButton, Qt::LeftButton);
    mouse(r, QEvent::MouseMove, QPoint(quarter / 2, y), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(f->edStart->value(), 0); // not yet
    mouse(r, QEvent::MouseMove, QPoint(quarter, y), Qt::NoButton, Qt::LeftButton);
    mouse(r, QEvent::MouseButtonRelease, QPoint(quarter, y), Qt::LeftButton, Qt::NoButton);
    // A start of 5 with the end still at 19 leaves 15 frames.
    EXPECT_EQ(f->edStart->value(), 5);
    EXPECT_EQ(f->lInfoKlatki2->text(), QStringLiteral("15"));
    // The range 5..14 holds 10 frames, and the frame bar is limited to it.
    f->edEnd->setValue(14); // typed
    EXPECT_EQ(f->lInfoKlatki2->text(), QStringLiteral("10"));
    EXPECT_EQ(f->RamkaBar->minimum(), 5);
    EXPECT_EQ(f->RamkaBar->maximum(), 14);

    f->btnPodglad->click();
    EXPECT_TRUE(preview.isRunning());
    // Applying stops the running preview.
    f->btnZastosuj->click();
    EXPECT_FALSE(preview.isRunning());
    // A copy is kept because saving and reopening replace the schedule's row.
    const FrameStream applied = state.Schedule.TabPRG[0].anim;
    ASSERT_EQ(applied.frameCount(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(litColumns(applied, i), 4 * (5 + i)) << i;
    EXPECT_TRUE(state.Edycja);

    const QString path = dir.file("anim.led");
    questions.answerFile(path);
    // The queued answers are used in order by the save: first the path, then OK for one message.
    questions.answerMessage(ask::Ok);
    ASSERT_TRUE(form->Zapiszjako1Click());

    questions.answerFile(path);
    form->Otwrz1Click();
    EXPECT_EQ(state.Schedule.TabPRG[0].anim.bytes, applied.bytes);
    // 10 frames * 128 * 32 * 3 bytes gives 122880.
    EXPECT_EQ(state.Schedule.TabPRG[0].list.at(2), QStringLiteral("SIZE=%1").arg(10 * 128 * 32 * 3));
    EXPECT_EQ(form->currentPage(), Page::Animacja);
    // A new project file leaves no animation behind in the editor; its thumbnail is the row's.
    EXPECT_EQ(f->lInfoKlatki->text(), QStringLiteral("-"));
    QImage middle;
    // Frame 5 of the applied stream is GIF frame 10, red in 80 of 256 columns, so 40 of 128.
    // Column 100 is dark and column 10 is lit, which checks both kinds of pixel.
    ExtractBitmapFromStream(applied, middle, 32, 128, 5);
    EXPECT_EQ(page->controller().controls().ImageSpot.pixel(100, 20), middle.pixel(100, 20));
    EXPECT_EQ(page->controller().controls().ImageSpot.pixel(10, 20), middle.pixel(10, 20));
}

TEST_F(AnimEditorFlowTest, OpeningAParameterRowShowsTheErrorThumbnail) {
    newAnimationProject();
    // A row marked as a parameter row that does not play an animation shows magenta in its corner.
    // Once it is an animation row again, the same corner shows green.
    state.Schedule.TabPRG[0].Param = true;
    state.Schedule.TabPRG[0].PlayAnim = false;
    schedule->grid()->ListViewDGDblClick();
    EXPECT_EQ(binding->page()->controller().controls().ImageSpot.pixel(127, 31) & 0xffffff, 0xff00ffu);

    state.Schedule.TabPRG[0].Param = false;
    state.Schedule.TabPRG[0].PlayAnim = true;
    schedule->grid()->ListViewDGDblClick();
    EXPECT_EQ(form->currentPage(), Page::Animacja);
    EXPECT_EQ(binding->page()->controller().controls().ImageSpot.pixel(127, 31) & 0xffffff, 0x00ff00u);
}
