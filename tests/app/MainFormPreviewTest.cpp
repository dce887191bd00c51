#include "tests/app/MainWindowFixture.h"

#include "frames/ui/TFormColorDialog.h"
#include "project/ui/T_InForm.h"

#include <QAction>
#include <QPushButton>

namespace {

class MainFormPreviewTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        openWindow(true);
        form->retranslate();
        questions.answerAllMessages(ask::Ok);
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
