// The picture editor in the main window: a picture spot made on the "Obrazek" page plays in
// the preview, lands in the schedule, follows the grid's opened row and reaches the display.
#include "tests/app/MainWindowFixture.h"
#include "tests/support/WmfWriter.h"

#include "app/ui/PictureEditorBinding.h"
#include "app/ui/ScheduleBinding.h"
#include "displaylink/ui/TFormGetPAss.h"
#include "displaylink/ui/TransferBinding.h"
#include "editors/ui/PictureEditorPage.h"
#include "project/ui/ScheduleGrid.h"
#include "tools/emulator/ControllerEmulator.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace {

void mouse(QWidget* w, QEvent::Type t, QPoint at, Qt::MouseButton b, Qt::MouseButtons held) {
    QMouseEvent e(t, QPointF(at), w->mapToGlobal(QPointF(at)), b, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A 256 x 64 metafile: a red left half, a blue right half.
QString writeWmf(const TempDir& dir) {
    WmfWriter w(256, 64);
    w.fillRect(QRect(0, 0, 128, 64), QColor(255, 0, 0));
    w.fillRect(QRect(128, 0, 128, 64), QColor(0, 0, 255));
    QFile f(dir.file(QStringLiteral("sign.wmf")));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(w.bytes());
    return f.fileName();
}

class PictureFlow : public DemoWindowTest {
protected:
    void open(bool withDisplay) {
        if (withDisplay) {
            ASSERT_NO_FATAL_FAILURE(startDemo());
        }
        openWindow(true);
        schedule = new ScheduleBinding(*form, state, questions);
        binding = new PictureEditorBinding(*form, state, questions, schedule->grid());
        form->retranslate();
        if (withDisplay) {
            ASSERT_NO_FATAL_FAILURE(bindDemoDisplay());
        }
        form->resize(1200, 760);
        form->show();
    }
    void newPictureProject() {
        newProject([](TFormNewProject& d) {
            d.cbX->setCurrentIndex(6); // 128
            d.cbY->setCurrentIndex(3); // 32
            d.cbTyp->setCurrentIndex(0); // RGB 4096
            d.rbGFX->click();
            d.btnOKClick();
        });
    }
    // The sign loaded, the window dragged 40 pixels to the left on it for the end, a line
    // there and back.
    void makeSpot() {
        TObrazekFrame* f = frame();
        questions.answerFile(writeWmf(dir));
        f->btnWczytajObrazek->click();
        ASSERT_EQ(page()->controller().BMP().size(), QSize(256, 64));
        ASSERT_EQ(f->eEX->value(), 64);
        QWidget* panel = f->ObrazekPanel;
        const QPoint mid = panel->rect().center();
        mouse(panel, QEvent::MouseButtonPress, mid, Qt::LeftButton, Qt::LeftButton);
        mouse(panel, QEvent::MouseMove, mid + QPoint(40, 0), Qt::NoButton, Qt::LeftButton);
        mouse(panel, QEvent::MouseButtonRelease, mid + QPoint(40, 0), Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(f->eEX->value(), 24);
        EXPECT_EQ(f->eSX->value(), 64);
    }
    PictureEditorPage* page() const { return binding->page(); }
    TObrazekFrame* frame() const { return page()->obrazekFrame(); }

    ScheduleBinding* schedule = nullptr;
    PictureEditorBinding* binding = nullptr;
};

} // namespace

TEST_F(PictureFlow, APictureSpotPlaysAndLandsInTheSchedule) {
    ASSERT_NO_FATAL_FAILURE(open(false));
    newPictureProject();
    ASSERT_EQ(form->currentPage(), Page::Obrazek);
    ASSERT_TRUE(frame()->isVisible());
    EXPECT_FALSE(form->pageButton(Page::Obrazek)->isEnabled());
    EXPECT_EQ(frame()->cbOUT->count(), 9);
    EXPECT_EQ(frame()->btnWczytajObrazek->text(), QStringLiteral("Otwórz obrazek"));
    ASSERT_NO_FATAL_FAILURE(makeSpot());

    frame()->btnPodglad->click();
    ASSERT_TRUE(preview.isRunning());
    timer.advance(40);
    // The window starts over the red half's right edge: red on the left, blue on the right.
    const QImage shown = preview.picture();
    EXPECT_GT(qRed(shown.pixel(0, 16)), 200);
    EXPECT_GT(qBlue(shown.pixel(127, 16)), 200);

    frame()->btnZastosuj->click();
    const tTabPRG& row = state.Schedule.TabPRG[0];
    EXPECT_EQ(row.SpotType, stObrazek);
    EXPECT_EQ(row.anim.frameCount(), 40 + 40);
    EXPECT_EQ(row.list.at(2), QStringLiteral("SIZE=%1").arg(80 * 128 * 32 * 3));
    EXPECT_TRUE(state.Edycja);
    EXPECT_FALSE(preview.isRunning());
    // The thumbnail shows the middle frame: the window at the end, over both halves.
    const QImage thumb = page()->controller().imageSpot();
    EXPECT_GT(qRed(thumb.pixel(0, 16)), 200);
    EXPECT_GT(qBlue(thumb.pixel(127, 16)), 200);
}

TEST_F(PictureFlow, OpeningARowShowsItsThumbnailOrTheErrorThumbnail) {
    ASSERT_NO_FATAL_FAILURE(open(false));
    newPictureProject();
    ASSERT_NO_FATAL_FAILURE(makeSpot());
    frame()->btnZastosuj->click();
    ASSERT_TRUE(TabPRG_AddNew(state, stParam, QStringLiteral("Zegar")));
    state.Schedule.TabPRG[1].Param = true;
    state.Schedule.TabPRG[1].PlayAnim = false;

    ScheduleGrid* grid = schedule->grid();
    state.Schedule.ListViewDG_Select = 1;
    grid->ListViewDGDblClick();
    EXPECT_EQ(page()->controller().imageSpot().pixel(0, 31), qRgb(255, 0, 255));

    state.Schedule.ListViewDG_Select = 0;
    grid->ListViewDGDblClick();
    EXPECT_EQ(form->currentPage(), Page::Obrazek);
    EXPECT_GT(qBlue(page()->controller().imageSpot().pixel(127, 16)), 200);

    // The page button shows the thumbnail of the selected row again.
    form->btnProgramClick();
    page()->controller().ShowImageSpotError();
    form->btnObrazekClick();
    EXPECT_GT(qBlue(page()->controller().imageSpot().pixel(127, 16)), 200);
}

TEST_F(PictureFlow, APictureSpotIsSentToTheDisplay) {
    ASSERT_NO_FATAL_FAILURE(open(true));
    newPictureProject();
    ASSERT_NO_FATAL_FAILURE(makeSpot());
    frame()->btnZastosuj->click();

    questions.answerMessage(ask::Yes); // send the project
    questions.answerMessage(ask::Yes); // connect first
    answerSearch();
    questions.answerMessage(ask::Ok); // the display found, "press OK"
    form->mnLED2->trigger();

    const TransferBinding* transfer = form->findChild<TransferBinding*>();
    ASSERT_NE(transfer, nullptr);
    EXPECT_EQ(transfer->lastReport().result, SendResult::Sent);
    QByteArray frames;
    for (const auto& [name, data] : demo.display()->state().files)
        if (name == "001.ANM") frames = data;
    EXPECT_EQ(frames, state.Schedule.TabPRG[0].anim.bytes);
}
