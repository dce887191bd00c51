/*
 * Drives the T_InForm preview form with a PreviewController over a 128 × 32 MainState and a
 * ManualPreviewTimer, and resizes the form to check how the picture is placed. While a whole zoom
 * factor fits inside a 15-pixel margin, that factor is used. Otherwise the picture is scaled down
 * and a note says so. Other tests cover the LED view and its fallback, playing a frame stream by
 * advancing the timer, and the bound texts. A separate test checks that TDisplayForm will not
 * close.
 */
#include "base/core/TextTable.h"
#include "Languages/ui/TextBinding.h"
#include "project/core/PreviewController.h"
#include "project/ui/TDisplayForm.h"
#include "project/ui/T_InForm.h"
#include "tests/support/ScriptedQuestions.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

class PreviewWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The language is set first so that binding and retranslating give the texts that the
        // tests fetch with TTranslator::Get.
        TTranslator::InitializeLanguage(Polski);
        binding::bindTexts(form);
        form.retranslate();
        form.resize(1030, 440); // PanelImage: 1030 x 400
        form.show();
    }

    MainState state; // 128 x 32
    ManualPreviewTimer timer;
    // Members are built in declaration order, so state and timer exist before the controller that
    // takes them, and the controller exists before the form.
    PreviewController preview{state, timer};
    T_InForm form{preview};
};

} // namespace

TEST_F(PreviewWindowTest, PictureIsPlacedByAWholeFactor) {
    ASSERT_EQ(form.PanelImage->size(), QSize(1030, 400));
    // Inside the margin 1000 × 370 is left. 128 × 7 = 896 and 32 × 7 = 224 fit, while 128 × 8 =
    // 1024 is too wide.
    EXPECT_EQ(form.placement().zoom, 7);
    // The picture is centred: (1030 − 896) / 2 = 67 and (400 − 224) / 2 = 88.
    EXPECT_EQ(form.Image->geometry(), QRect(67, 88, 896, 224));

    state.LedX = 32;
    state.LedY = 8;
    form.SetNewSize();
    EXPECT_EQ(form.placement().zoom, 31);
    EXPECT_EQ(form.Image->size(), QSize(992, 248));

    state.LedX = 256;
    state.LedY = 128;
    form.SetNewSize();
    form.resize(1030, 150); // too low for one screen pixel per LED and the margin
    ASSERT_EQ(form.PanelImage->height(), 110);
    // Only 110 − 30 = 80 rows are left for 128 LED rows, so no whole factor fits, and zoom 0
    // stands for scaling down.
    EXPECT_EQ(form.placement().zoom, 0);
    // The whole display, scaled down into the margin's inside, and a note that says so.
    EXPECT_EQ(form.Image->geometry(), QRect(435, 15, 160, 80));
    EXPECT_TRUE(form.lNote->isVisibleTo(&form));
    EXPECT_EQ(form.lNote->text(), TTranslator::Get(1403).arg(62));
    form.resize(1030, 440);
    // With 128 × 3 = 384 rows more than 370, zoom 2 is the largest that fits.
    EXPECT_EQ(form.placement().zoom, 2);
    EXPECT_FALSE(form.lNote->isVisibleTo(&form));
}

TEST_F(PreviewWindowTest, ScaledDownEveryScreenPixelShowsItsNearestLed) {
    state.LedX = 256;
    state.LedY = 128;
    form.SetNewSize();
    form.resize(1030, 100); // PanelImage 1030 x 60: 60 x 30 inside the margin
    ASSERT_EQ(form.Image->size(), QSize(60, 30));
    QImage leds(256, 128, QImage::Format_RGB32);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 256; ++x)
            leds.setPixel(x, y, x < 128 ? qRgb(255, 0, 0) : qRgb(0, 255, 0));
    // Each of the 60 screen columns covers about 4.27 LED columns, so columns 0–29 land in the red
    // half.
    form.ImportBitmap(leds);
    const QImage shot = form.Image->grab().toImage();
    ASSERT_EQ(shot.size(), QSize(60, 30));
    // Only LED colours, no blend between them, and both halves there.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ(shot.pixel(x, y), x < 30 ? qRgb(255, 0, 0) : qRgb(0, 255, 0)) << x << "," << y;
}

TEST_F(PreviewWindowTest, LedViewFallsBackToTheMonitorViewWhenItsDotsHaveNoRoom) {
    form.RadioButton2->click();
    ASSERT_TRUE(preview.ledViewShown());
    EXPECT_FALSE(form.lNote->isVisibleTo(&form));
    // The LED view's 256 × 64 picture needs 64 rows, but only 80 − 30 = 50 are left. The
    // controller falls back to the 128 × 32 picture, where zoom 2 would also need 64 rows.
    form.resize(1030, 120); // PanelImage 1030 x 80: 1 pixel per LED fits, 2 per LED do not
    EXPECT_TRUE(preview.ledViewFallback());
    EXPECT_EQ(preview.picture().size(), QSize(128, 32));
    EXPECT_EQ(form.placement().zoom, 1);
    EXPECT_TRUE(form.lNote->isVisibleTo(&form));
    EXPECT_EQ(form.lNote->text(), TTranslator::Get(1402));
    EXPECT_LE(form.lNote->geometry().width(), form.PanelImage->width());
    // With PELORIT_SHOT set, the form showing a gradient is saved to that path; nothing about it
    // is checked.
    if (qEnvironmentVariableIsSet("PELORIT_SHOT")) {
        QImage leds(128, 32, QImage::Format_RGB32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 128; ++x)
                leds.setPixel(x, y, qRgb(x * 2, y * 8, 255 - x * 2));
        form.ImportBitmap(leds);
        form.grab().save(qEnvironmentVariable("PELORIT_SHOT"));
    }

    form.resize(1030, 440);
    EXPECT_TRUE(preview.ledViewShown());
    EXPECT_EQ(preview.picture().size(), QSize(256, 64));
    EXPECT_FALSE(form.lNote->isVisibleTo(&form));
}

TEST_F(PreviewWindowTest, DrawsEveryLedAsASharpBlock) {
    state.LedX = 2;
    state.LedY = 1;
    form.SetNewSize();
    QImage led(2, 1, QImage::Format_RGB32);
    led.setPixel(0, 0, qRgb(255, 0, 0));
    led.setPixel(1, 0, qRgb(0, 0, 255));
    form.ImportBitmap(led);
    const int z = form.placement().zoom;
    ASSERT_GT(z, 1);
    const QImage shot = form.Image->grab().toImage();
    ASSERT_EQ(shot.size(), QSize(2 * z, z));
    // No smoothing: the blocks meet without a blended column.
    EXPECT_EQ(shot.pixel(z - 1, z / 2), qRgb(255, 0, 0));
    EXPECT_EQ(shot.pixel(z, z / 2), qRgb(0, 0, 255));
}

TEST_F(PreviewWindowTest, LabelsFollowThePlayerAndTheStopButtonStopsAtOnce) {
    EXPECT_EQ(form.lKlatka->text(), QStringLiteral("Klatka: 0/0"));
    EXPECT_EQ(form.lCzas->text(), QStringLiteral("Czas: 0:00.0/0:00.0"));
    FrameStream s{128, 32, ltRGB4096, QByteArray(128 * 32 * 3 * 30, 0)};
    ASSERT_TRUE(preview.ProcPlayViewStream(s));
    // 26 ticks of 40 ms. The labels fit 40 ms per frame: index 25 of the last index 29, and 25 ×
    // 40 ms = 1.0 s of 1.16 s, shown as 1.2.
    timer.advance(40 * 26);
    EXPECT_EQ(form.lKlatka->text(), QStringLiteral("Klatka: 25/29"));
    EXPECT_EQ(form.lCzas->text(), QStringLiteral("Czas: 0:01.0/0:01.2"));
    // The button stops playback within the click itself, so more time passing leaves the frame
    // label where it was.
    form.btnSaveRamka->click();
    EXPECT_FALSE(preview.isRunning());
    EXPECT_TRUE(preview.StopPressed());
    timer.advance(400);
    EXPECT_EQ(form.lKlatka->text(), QStringLiteral("Klatka: 25/29"));
    form.ClearScreen();
    EXPECT_EQ(form.lKlatka->text(), QStringLiteral("Klatka: 0/0"));
}

TEST_F(PreviewWindowTest, TextsAndHiddenViewChoice) {
    EXPECT_EQ(form.btnSaveRamka->toolTip(), TTranslator::Get(958));
    EXPECT_EQ(form.rbMonitor->text(), TTranslator::Get(957));
    EXPECT_TRUE(form.rbMonitor->isChecked());
    EXPECT_FALSE(form.PanelRB->isVisibleTo(&form));
    EXPECT_EQ(form.PanelA->height(), 40);

    int rerun = 0;
    form.onViewChanged = [&] { ++rerun; };
    form.RadioButton2->click();
    EXPECT_TRUE(preview.ledView());
    EXPECT_EQ(preview.picture().size(), QSize(256, 64));
    // 256 × 3 = 768 and 64 × 3 = 192 fit, while 256 × 4 = 1024 is too wide.
    EXPECT_EQ(form.placement().zoom, 3);
    form.rbMonitor->click();
    EXPECT_FALSE(preview.ledView());
    EXPECT_EQ(rerun, 2);
}

TEST(DisplayFormTest, RefusesToCloseAndSitsWhereItIsPut) {
    TTranslator::InitializeLanguage(Polski);
    ScriptedQuestions q;
    q.answerAllMessages(ask::Ok);
    ScopedPort port(q);
    TDisplayForm f;
    f.retranslate();
    EXPECT_EQ(f.windowTitle(), TTranslator::Get(893));
    f.placeAt(10, 300, 128, 32);
    EXPECT_EQ(f.size(), QSize(128, 32));
    EXPECT_FALSE(f.isVisible());
    f.show();
    // Neither close() nor reject() hides the shown window, and each records a question.
    EXPECT_FALSE(f.close());
    f.reject();
    EXPECT_TRUE(f.isVisible());
    ASSERT_EQ(q.asked().size(), 2u);
    EXPECT_EQ(q.asked()[0].text, TTranslator::Get(414));
    f.hide();
}
