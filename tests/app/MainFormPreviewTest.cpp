#include "tests/app/MainWindowFixture.h"

#include "frames/core/LedType.h"
#include "frames/ui/TFormColorDialog.h"
#include "project/ui/T_InForm.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

class MainFormPreviewTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        openWindow(true);
        form->retranslate();
        questions.answerAllMessages(ask::Ok);
    }

    // The display at its size, every LED lit, in the window as it stands; what the preview
    // shows of it is checked against the placement rule.
    void expectWholeDisplayShown(int ledX, int ledY) {
        state.LedX = ledX;
        state.LedY = ledY;
        form->inForm()->SetNewSize();
        QImage lit(ledX, ledY, QImage::Format_RGB32);
        lit.fill(qRgb(255, 255, 255));
        preview.ImportBitmap(lit);

        const QSize panel = form->inForm()->PanelImage->size();
        const PreviewPlacement p = form->inForm()->placement();
        const QRect r = p.rect;
        const std::string at = std::to_string(ledX) + "x" + std::to_string(ledY) + " in " +
                               std::to_string(panel.width()) + "x" + std::to_string(panel.height());
        ASSERT_FALSE(r.isEmpty()) << at;
        EXPECT_TRUE(QRect(QPoint(0, 0), panel).contains(r)) << at;
        EXPECT_LE(std::abs(r.center().x() - (panel.width() - 1) / 2), 1) << at;
        EXPECT_LE(std::abs(r.center().y() - (panel.height() - 1) / 2), 1) << at;
        const int rule = std::min((panel.width() - 30) / ledX, (panel.height() - 30) / ledY);
        if (rule >= 1) {
            EXPECT_EQ(p.zoom, rule) << at;
            EXPECT_EQ(r.size(), QSize(ledX * rule, ledY * rule)) << at;
        } else {
            EXPECT_EQ(p.zoom, 0) << at;
            // The proportions kept and one side filling the margin's inside.
            EXPECT_LE(std::abs(std::int64_t(r.width()) * ledY - std::int64_t(r.height()) * ledX),
                      std::max(ledX, ledY))
                << at;
            const QSize room = panel.width() > 30 && panel.height() > 30 ? panel - QSize(30, 30) : panel;
            EXPECT_TRUE(r.width() == room.width() || r.height() == room.height()) << at;
            EXPECT_TRUE(form->inForm()->lNote->isVisible()) << at;
        }
        QWidget* image = form->inForm()->Image;
        EXPECT_EQ(image->geometry(), r) << at;
        EXPECT_TRUE(image->isVisible()) << at;
        const QImage shot = image->grab().toImage();
        EXPECT_EQ(shot.pixel(0, 0), qRgb(255, 255, 255)) << at;
        EXPECT_EQ(shot.pixel(shot.width() - 1, shot.height() - 1), qRgb(255, 255, 255)) << at;
    }

    // A one-spot schedule whose spot has `frames` frames of the display's size.
    void oneSpot(int frames) {
        state.Schedule.TabPRG_Count = 1;
        state.Schedule.TabPRG_Select = 0;
        tTabPRG& r = state.Schedule.TabPRG[0];
        r.PlayAnim = true;
        r.anim = FrameStream{state.LedX, state.LedY, state.LedType,
                             QByteArray(qsizetype(state.LedX) * state.LedY * 3 * frames, 2)};
    }
};

} // namespace

TEST_F(MainFormPreviewTest, PreviewFillsThePreviewArea) {
    ASSERT_NE(form->inForm(), nullptr);
    EXPECT_EQ(form->inForm()->parentWidget(), form->previewHost());
    EXPECT_EQ(&previewController(), &preview);
    EXPECT_EQ(preview.picture().size(), QSize(128, 32));
    form->resize(1000, 700);
    form->show();
    EXPECT_EQ(form->inForm()->size(), form->previewHost()->size());
    EXPECT_GT(form->inForm()->placement().zoom, 0);
    if (qEnvironmentVariableIsSet("PELORIT_SHOT")) {
        FrameStream f{128, 32, ltRGB4096, QByteArray(128 * 32 * 3, 0)};
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 128; ++x) {
                f.bytes[y * 128 + x] = char(x / 8);
                f.bytes[4096 + y * 128 + x] = char(y / 2);
                f.bytes[8192 + y * 128 + x] = char((x + y) % 16);
            }
        preview.ProcPlayViewStream(f);
        timer.tick();
        form->grab().save(qEnvironmentVariable("PELORIT_SHOT"));
    }
}

// The window at its first-run size: every display the new-project dialog offers is shown
// whole, by the whole factor where it is 1 or more, scaled down where it is not.
TEST_F(MainFormPreviewTest, EveryOfferedDisplayShowsWholeAtTheDefaultWindowSize) {
    EXPECT_EQ(state.MainWindowGeometry.size(), QSize(780, 480));
    form->resize(state.MainWindowGeometry.size());
    form->show();
    ASSERT_FALSE(form->inForm()->PanelImage->size().isEmpty());
    int scaled = 0;
    for (int w : kOfferedWidths)
        for (int h : kOfferedHeights) {
            expectWholeDisplayShown(w, h);
            scaled += form->inForm()->placement().scaledDown();
        }
    EXPECT_GT(scaled, 0); // the panel is small: the larger displays need the scaling
    expectWholeDisplayShown(1024, 512);
}

// The largest display a connection brings, on a large screen and in the default window.
TEST_F(MainFormPreviewTest, TheLargestDisplayShowsWholeAtAnyWindowSize) {
    for (const QSize window : {QSize(1920, 1040), QSize(780, 480), QSize(400, 300)}) {
        form->resize(window);
        form->show();
        expectWholeDisplayShown(1024, 512);
    }
    // The LED view of it has no room in the default window: the monitor view, with its note.
    form->resize(780, 480);
    form->inForm()->RadioButton2->click();
    EXPECT_TRUE(preview.ledViewFallback());
    EXPECT_EQ(preview.picture().size(), QSize(1024, 512));
    EXPECT_EQ(form->inForm()->lNote->text(), TTranslator::Get(1402));
    form->inForm()->rbMonitor->click();
}

TEST_F(MainFormPreviewTest, PlayButtonPlaysTheSelectedSpot) {
    oneSpot(3);
    form->harmPlayAnimView->click();
    EXPECT_TRUE(preview.isRunning());
    timer.advance(80);
    EXPECT_EQ(preview.frameText(), QStringLiteral("Klatka: 1/2"));
    EXPECT_EQ(preview.picture().pixel(5, 5), qRgb(47, 47, 47));

    // Connected and without frames: the download command comes first, then the message.
    state.Schedule.TabPRG[0].anim = FrameStream{};
    state.LEDOnline = true;
    form->setDisplayMenuConnected(true);
    int downloads = 0;
    QObject::connect(form->mnLED6, &QAction::triggered, [&] {
        ++downloads;
        EXPECT_TRUE(questions.asked().empty());
    });
    form->harmPlayAnimView->click();
    EXPECT_EQ(downloads, 1);
    ASSERT_EQ(questions.asked().size(), 1u);
    EXPECT_EQ(questions.asked()[0].text, TTranslator::Get(671));
    EXPECT_TRUE(preview.isRunning()); // the spot before goes on
}

TEST_F(MainFormPreviewTest, PageSwitchClearsTheScreen) {
    oneSpot(2);
    form->harmPlayAnimView->click();
    timer.tick();
    form->btnProgramClick();
    EXPECT_EQ(preview.frameText(), QStringLiteral("Klatka: 0/0"));
    EXPECT_EQ(preview.picture().pixel(0, 0), qRgb(0, 0, 0));
}

TEST_F(MainFormPreviewTest, NewProjectStopsThePreviewAndTakesTheNewSize) {
    oneSpot(2);
    form->harmPlayAnimView->click();
    newProject([this](TFormNewProject& d) {
        EXPECT_FALSE(preview.isRunning()); // stopped before the dialog shows
        d.cbX->setCurrentIndex(0);         // 32
        d.cbY->setCurrentIndex(0);         // 8
        d.cbTyp->setCurrentIndex(2);       // R 8
        d.btnOKClick();
    });
    EXPECT_EQ(preview.picture().size(), QSize(32, 8));
    EXPECT_EQ(form->colorDialog()->model().ledType(), ltR8);
}

TEST_F(MainFormPreviewTest, ClosingStopsThePlayer) {
    oneSpot(2);
    form->harmPlayAnimView->click();
    questions.answerTask(100);
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(preview.isRunning());
    EXPECT_FALSE(timer.isActive());
}
