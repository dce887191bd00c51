/*
 * Tests that drive AnimFrameController the way its form would, then read the results back through
 * controls(), module() and the selected schedule row. AnimFrameTest builds a 32 x 8 RGB4096
 * display, answers every message with Ok, and runs a manual preview timer that only ticks when a
 * test calls tick(). Its opener lambda either refuses with nextMessage, hands the path to the
 * program's own openFrameSource when nextFrames is negative, or returns a NumberedSource. The
 * tests cover loading, range and frame-bar handling, applying to the row, preview, thumbnails,
 * language changes, budget refusals and failing frames. AnimMovieTest swaps in a CountingSource
 * and a CancellingStatus so it can count drawn frames and stop work part-way through.
 */
#include "RecordingStatus.h"
#include "TextTestSupport.h"
#include "tests/media/GifWriter.h"
#include "tests/support/CancellingStatus.h"
#include "tests/support/ScriptedQuestions.h"
#include "tests/support/SwfWriter.h"
#include "tests/support/TempDir.h"

#include "base/core/TextTable.h"
#include "editors/core/AnimFrameController.h"
#include "editors/core/SpotThumbnail.h"
#include "frames/core/FrameBitmap.h"
#include "frames/core/LedLevels.h"
#include "project/core/MainState.h"
#include "project/core/PreviewController.h"
#include "project/core/PreviewTimer.h"
#include "project/core/ProjectBudget.h"
#include "project/core/Schedule.h"

#include <gtest/gtest.h>

using namespace texttest;

namespace {

// Frames that name themselves: red 16 x (n mod 16), green 16 x (n div 16 mod 16), blue 48,
// so an RGB 4096 LED frame holds n in its red and green levels.
class NumberedSource final : public FrameSource {
public:
    // display is the size each frame is drawn at. own is the size the source reports, which the
    // editor shows in lInfoX and lInfoY (320 x 240 in these tests).
    NumberedSource(int frames, QSize display, QSize own) : frames_(frames), display_(display), own_(own) {}
    int frameCount() const override { return frames_; }
    QSize size() const override { return own_; }
    double frameRate() const override { return 12.5; }
    QImage frame(int n) override {
        QImage img(display_, QImage::Format_RGB32);
        // For n = 37 the fill is red 80 and green 32, which gives levels 5 and 2 and reads back as
        // 5 + 16 * 2 = 37. Blue 48 gives level 3 on every frame. A set colour overrides the
        // numbering for every frame.
        img.fill(colour ? *colour : qRgb(16 * (n % 16), 16 * (n / 16 % 16), 48));
        return img;
    }
    std::optional<QRgb> colour;

private:
    int frames_;
    QSize display_, own_;
};

// The inverse of NumberedSource: it reads the red and green levels of LED (1, 1) in frame f of a
// stream. Because each level holds one hex digit, it only tells frames 0 to 255 apart.
int frameNumber(const QByteArray& s, int w, int h, int f) {
    return level(s, w, h, f, Red, 1, 1) + 16 * level(s, w, h, f, Green, 1, 1);
}

class AnimFrameTest : public ::testing::Test {
protected:
    // The display size, LED type and language are set before makeEditor, so the editor and the
    // Polish texts that tests compare against both see them.
    void SetUp() override {
        TTranslator::InitializeLanguage(Polski);
        st.LedX = 32;
        st.LedY = 8;
        st.LedType = ltRGB4096;
        questions.answerAllMessages(ask::Ok);
        // The opener records every path and the options it was called with, so tests can check
        // what the editor passed, such as display size, memory budget and callbacks. The order of
        // checks matters: a pending message wins over everything, then a negative nextFrames
        // selects the real opener.
        editor = makeEditor([this](const QString& path, const FrameSourceOptions& o) {
            opened.push_back(path);
            options = o;
            if (!nextMessage.isEmpty()) return FrameSourceResult{nullptr, nextMessage};
            if (nextFrames < 0) return openFrameSource(path, o);
            auto src = std::make_unique<NumberedSource>(nextFrames, o.display, QSize(320, 240));
            src->colour = nextColour;
            return FrameSourceResult{std::move(src), QString()};
        });
        // Leaves one animation row and selects it, so btnZastosujClick writes to row 0.
        TabPRG_AllClear(st, stAnim, QStringLiteral("1 spot z animacją"));
        st.Schedule.TabPRG_Select = 0;
    }

    // Every port points at a fixture member, so the fixture must outlive the editor.
    // AnimFormCreate runs before the panel is sized, and only after both do tests load anything.
    std::unique_ptr<AnimFrameController> makeEditor(AnimFrameController::Opener open) {
        AnimFrameController::Ports p;
        p.questions = &questions;
        p.preview = &preview;
        p.status = &status;
        p.open = std::move(open);
        auto e = std::make_unique<AnimFrameController>(st, p);
        e->AnimFormCreate();
        e->AnimImagePanelResize(330, 90);
        return e;
    }

    // The default ".flv" name only matters when nextFrames is negative and the real opener looks
    // at the file.
    void load(int frames, const QString& name = QStringLiteral("clip.flv")) {
        nextFrames = frames;
        editor->loadFile(name);
    }
    const AnimControls& ui() const { return editor->controls(); }
    const TAnimModule& m() const { return editor->module(); }
    const tTabPRG& row(int i) const { return st.Schedule.TabPRG[std::size_t(i)]; }
    // The frame number a picture of the editor shows (from its reduced colour).
    static int shown(const QImage& img) { return qRed(img.pixel(1, 1)) / 16 + qGreen(img.pixel(1, 1)); }
    // Three bytes per LED: 32 * 8 * 3 = 768 bytes per frame. This is the SIZE=768 of a one-frame
    // apply, and 7680 for ten frames.
    int frameBytes() const { return st.LedX * st.LedY * 3; }

    MainState st;
    ScriptedQuestions questions;
    RecordingStatus status;
    // The preview advances only when a test calls timer.tick(), so frame text is checked at a
    // known step.
    ManualPreviewTimer timer;
    PreviewController preview{st, timer};
    std::unique_ptr<AnimFrameController> editor;
    std::vector<QString> opened;
    FrameSourceOptions options;
    // Frame count for the next load through the fixture's opener; -1 sends the path to
    // openFrameSource.
    int nextFrames = 10;
    std::optional<QRgb> nextColour;
    QString nextMessage;
};

} // namespace

TEST_F(AnimFrameTest, OpeningTenFramesAndApplying) {
    // Ten frames select 0..9. The frame bar starts at the integer midpoint (0 + 9) / 2 = 4, while
    // ImageS and ImageE show the range's first and last frames.
    load(10);
    EXPECT_TRUE(m().SWFLoaded);
    EXPECT_FALSE(m().GIFLoaded);
    EXPECT_EQ(m().AnimFrames, 10);
    EXPECT_EQ(m().AnimStart, 0);
    EXPECT_EQ(m().AnimEnd, 9);
    // The opener is asked for frames at the LED size, so every decoded frame is already 32 x 8.
    EXPECT_EQ(options.display, QSize(32, 8));
    EXPECT_GT(options.memoryBudget, 0);
    EXPECT_EQ(ui().lInfoX, QStringLiteral("320"));
    EXPECT_EQ(ui().lInfoY, QStringLiteral("240"));
    EXPECT_EQ(ui().lInfoKlatki, QStringLiteral("10"));
    // Times here read frames at 25 a second. The same rate shows in the 4501-frame question
    // (3:00.0) and in the 40 000-frame cap text (1600 s).
    EXPECT_EQ(ui().lInfoCzas, QStringLiteral("0:00.4"));
    EXPECT_EQ(ui().lInfoX2, QStringLiteral("32"));
    EXPECT_EQ(ui().lInfoY2, QStringLiteral("8"));
    EXPECT_EQ(ui().lInfoKlatki2, QStringLiteral("10"));
    EXPECT_EQ(ui().RangeSlider.maximum, 9);
    EXPECT_EQ(ui().RangeSlider.right, 9);
    // The tick is a tenth of the frame count here (1) and in LoadMessages (1501 frames, tick 150).
    EXPECT_EQ(ui().RangeSlider.tick, 1);
    EXPECT_EQ(ui().edStart.maximum, 9);
    EXPECT_EQ(ui().edEnd.value, 9);
    EXPECT_EQ(ui().RamkaBar.position, 4);
    EXPECT_EQ(ui().RamkaLabel, QStringLiteral("4"));
    EXPECT_EQ(shown(ui().AnimImage), 4);
    EXPECT_EQ(shown(ui().ImageS), 0);
    EXPECT_EQ(shown(ui().ImageE), 9);
    EXPECT_TRUE(questions.asked().empty());

    // Cleared first, so the later check shows that a successful apply sets the edit flag.
    st.Edycja = false;
    editor->btnZastosujClick();
    const tTabPRG& r = row(0);
    ASSERT_EQ(r.anim.bytes.size(), 10 * frameBytes());
    for (int f = 0; f < 10; ++f)
        EXPECT_EQ(frameNumber(r.anim.bytes, 32, 8, f), f);
    // Blue 48 is level 3 at any LED of any frame, here LED (5, 5) of frame 3.
    EXPECT_EQ(level(r.anim.bytes, 32, 8, 3, Blue, 5, 5), 3);
    EXPECT_EQ(r.size_anim, 10 * frameBytes());
    EXPECT_EQ(r.list, (QStringList{"PLAY", "NAME=1 spot z animacją", QStringLiteral("SIZE=%1").arg(7680),
                                    "LEDX=32", "LEDY=8"}));
    // The decoded "SIZE=" stays in the row.
    EXPECT_TRUE(r.pSize.active);
    EXPECT_EQ(r.pSize.AnimSize, 7680);
    EXPECT_EQ(r.pLEDXY, (tLEDXY{true, 32, 8}));
    EXPECT_TRUE(r.PlayAnim);
    EXPECT_TRUE(st.Edycja);
    EXPECT_FALSE(r.view.isEmpty());
    // The thumbnail shows the row's middle frame.
    QImage middle;
    // Frame 5 of ten is the middle frame the thumbnail is expected to show.
    ExtractBitmapFromStream(r.anim, middle, 8, 32, 5);
    EXPECT_EQ(ui().ImageSpot.pixel(3, 3), middle.pixel(3, 3));
    // Apply posts its activities in turn and ends with "-".
    EXPECT_EQ(status.activities.back(), QStringLiteral("-"));
    EXPECT_TRUE(status.activities.contains(TTranslator::Get(10)));
    EXPECT_TRUE(status.activities.contains(TTranslator::Get(1341)));
}

TEST_F(AnimFrameTest, OneFrameRange) {
    load(10);
    // A one-frame range: start and end are both 3, and the shown time is 0:00.0.
    editor->RangeSliderMouseUp(3, 3);
    EXPECT_EQ(m().AnimStart, 3);
    EXPECT_EQ(m().AnimEnd, 3);
    EXPECT_EQ(ui().lInfoKlatki2, QStringLiteral("1"));
    EXPECT_EQ(ui().lInfoCzas2, QStringLiteral("0:00.0"));
    EXPECT_EQ(ui().edStart.value, 3);
    // Each field's limit follows the other end, so start can never pass end.
    EXPECT_EQ(ui().edEnd.minimum, 3);
    EXPECT_EQ(ui().edStart.maximum, 3);
    editor->btnZastosujClick();
    ASSERT_EQ(row(0).anim.bytes.size(), frameBytes());
    EXPECT_EQ(frameNumber(row(0).anim.bytes, 32, 8, 0), 3);
    // One frame of 768 bytes, so the script's SIZE entry is 768.
    EXPECT_EQ(row(0).list.at(2), QStringLiteral("SIZE=768"));
}

TEST_F(AnimFrameTest, FrameBarStaysInsideTheRange) {
    load(40);
    struct Step {
        const char* what;
        std::function<void()> act;
        int minimum, maximum, position;
    };
    // Each expected position is the integer midpoint of the new range: (20 + 39) / 2 = 29, (20 +
    // 24) / 2 = 22 and (2 + 30) / 2 = 16. An end below the start, or a start above the end, gives
    // a one-frame range at the other end.
    const Step steps[] = {
        {"start field", [&] { editor->edStartChange(20); }, 20, 39, 29},
        {"end field", [&] { editor->edEndChange(24); }, 20, 24, 22},
        {"end below the start is held at it", [&] { editor->edEndChange(5); }, 20, 20, 20},
        {"slider", [&] { editor->RangeSliderMouseUp(2, 30); }, 2, 30, 16},
        {"start above the end is held at it", [&] { editor->edStartChange(35); }, 30, 30, 30},
    };
    // Steps run in order on one editor, so each starts from the range the previous step left.
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(ui().RamkaBar.minimum, s.minimum) << s.what;
        EXPECT_EQ(ui().RamkaBar.maximum, s.maximum) << s.what;
        EXPECT_EQ(ui().RamkaBar.position, s.position) << s.what;
        EXPECT_EQ(ui().RamkaLabel, QString::number(s.position)) << s.what;
        EXPECT_EQ(shown(ui().AnimImage), s.position) << s.what;
        EXPECT_EQ(shown(ui().ImageS), m().AnimStart) << s.what;
        EXPECT_EQ(shown(ui().ImageE), m().AnimEnd) << s.what;
        EXPECT_EQ(ui().lInfoKlatki2, QString::number(m().AnimEnd - m().AnimStart + 1)) << s.what;
    }
    // A position past the range's end (100 against 30) is held at the end.
    editor->RamkaBarChange(100);
    EXPECT_EQ(ui().RamkaBar.position, 30);
    // Opening the page again shows the frame under the bar, not a black window.
    editor->openPage();
    EXPECT_EQ(shown(ui().AnimImage), 30);
}

TEST_F(AnimFrameTest, ApplyRefusals) {
    struct Case {
        const char* what;
        std::function<void()> setup;
        int text;
    };
    const Case cases[] = {
        {"no row", [&] { st.Schedule.TabPRG_Select = -1; }, 11},
        {"parameter row",
         [&] {
             TabPRG_AddNew(st, stParam, QStringLiteral("p"));
             st.Schedule.TabPRG[1].Param = true;
             st.Schedule.TabPRG[1].PlayAnim = false;
         },
         12},
        {"nothing loaded", [&] { editor->AnimDemoCreate(); }, 1340},
    };
    for (const Case& c : cases) {
        // SetUp runs again for each case to rebuild the editor and schedule. The fixture's
        // questions and status objects carry over, which is why questions are cleared below.
        SetUp();
        tTabPRG& r = st.Schedule.TabPRG[0];
        // Row 0 already holds three frames, so an unchanged byte count after the click shows that
        // the refusal wrote nothing.
        r.anim = FrameStream{32, 8, ltRGB4096, numberedFrames(3, 32, 8)};
        r.size_anim = 3 * frameBytes();
        // The row's script is copied before loading so it can be compared after the refused apply.
        const QStringList script = r.list;
        load(10);
        c.setup();
        st.Edycja = false;
        questions.clear();
        editor->btnZastosujClick();
        // Every refusal is exactly one message, with the text numbered in the case.
        ASSERT_EQ(questions.asked().size(), 1u) << c.what;
        EXPECT_EQ(questions.asked()[0].text, TTranslator::Get(c.text)) << c.what;
        EXPECT_EQ(row(0).anim.bytes.size(), 3 * frameBytes()) << c.what;
        EXPECT_EQ(row(0).list, script) << c.what;
        EXPECT_FALSE(st.Edycja) << c.what;
    }
}

TEST_F(AnimFrameTest, PreviewPlaysTheRange) {
    // Without a loaded animation the preview is refused with text 1340 and the timer never starts.
    editor->btnPodgladClick();
    ASSERT_EQ(questions.asked().size(), 1u);
    EXPECT_EQ(questions.asked()[0].text, TTranslator::Get(1340));
    EXPECT_FALSE(preview.isRunning());

    load(10);
    editor->RangeSliderMouseUp(2, 6);
    // Preview plays only the chosen range 2..6 and asks nothing more.
    editor->btnPodgladClick();
    EXPECT_TRUE(preview.isRunning());
    EXPECT_EQ(questions.asked().size(), 1u);
    timer.tick();
    EXPECT_EQ(preview.frameText().contains(QStringLiteral("/4")), true) << preview.frameText().toStdString();
}

TEST_F(AnimFrameTest, LoadMessages) {
    // Over a minute: told, and loaded all the same.
    load(1501);
    ASSERT_EQ(questions.asked().size(), 1u);
    EXPECT_EQ(questions.asked()[0].text, TTranslator::Get(9));
    EXPECT_EQ(m().AnimEnd, 1500);
    EXPECT_EQ(ui().RangeSlider.tick, 150);

    // A refusal is shown, and the editor keeps what it had.
    editor->RangeSliderMouseUp(3, 900);
    // A whole copy of the controls, to compare pictures and labels after the refused load.
    const AnimControls before = ui();
    questions.clear();
    nextMessage = QStringLiteral("refused");
    // The opener returns no source and a message; the editor shows it as a warning and changes
    // nothing.
    editor->loadFile(QStringLiteral("bad.gif"));
    ASSERT_EQ(questions.asked().size(), 1u);
    EXPECT_EQ(questions.asked()[0].text, QStringLiteral("refused"));
    EXPECT_EQ(questions.asked()[0].message.icon, ask::Icon::Warning);
    EXPECT_TRUE(m().SWFLoaded);
    EXPECT_EQ(m().AnimFrames, 1501);
    EXPECT_EQ(m().AnimStart, 3);
    EXPECT_EQ(m().AnimEnd, 900);
    EXPECT_EQ(ui().lInfoKlatki, before.lInfoKlatki);
    // The kept range 3..900 holds 900 - 3 + 1 = 898 frames, and the stream built from it has the
    // same count.
    EXPECT_EQ(ui().lInfoKlatki2, QStringLiteral("898"));
    EXPECT_EQ(ui().AnimImage, before.AnimImage);
    EXPECT_EQ(ui().ImageE, before.ImageE);
    EXPECT_EQ(editor->CreateAnimtoStream().frameCount(), 898);

    // A source of one frame is refused as the GIF of one image is.
    questions.clear();
    nextMessage.clear();
    // A one-frame source is refused with texts 7 and 1343 joined by CRLF, and the 1501 frames
    // stay.
    load(1);
    ASSERT_EQ(questions.asked().size(), 1u);
    EXPECT_EQ(questions.asked()[0].text, TTranslator::Get(7) + "\r\n" + TTranslator::Get(1343));
    EXPECT_EQ(m().AnimFrames, 1501);

    // After a reset nothing is loaded: the range handlers do nothing then.
    editor->AnimDemoCreate();
    EXPECT_EQ(ui().lInfoKlatki, QStringLiteral("-"));
    EXPECT_EQ(ui().lInfoCzas2, QStringLiteral("-"));
    EXPECT_EQ(ui().edEnd.maximum, 0);
    editor->edEndChange(5);
    editor->RangeSliderMouseUp(0, 0);
    EXPECT_EQ(ui().RangeSlider.right, 1);
    EXPECT_EQ(ui().RamkaLabel, QStringLiteral("-"));
}

TEST_F(AnimFrameTest, LongAnimationQuestion) {
    load(10);
    // The editor gives the opener a confirmLong callback; the opener may call it on its own, here
    // with 4501 frames.
    ASSERT_TRUE(options.confirmLong);
    questions.answerMessage(ask::No);
    EXPECT_FALSE(options.confirmLong(4501));
    ASSERT_EQ(questions.asked().size(), 1u);
    const ScriptedQuestions::Asked& q = questions.asked()[0];
    // The question is texts 3, 4 and 5 with the frame count and its time, 4501 frames giving
    // 3:00.0.
    EXPECT_EQ(q.text, TTranslator::Get(3) + " 4501 " + TTranslator::Get(4) + " 3:00.0 " + TTranslator::Get(5));
    EXPECT_EQ(q.caption, TTranslator::Get(6));
    EXPECT_EQ(q.message.buttons, ask::Buttons::YesNo);
    // The callback returns what the user answers: false for No, true for Yes.
    questions.answerMessage(ask::Yes);
    EXPECT_TRUE(options.confirmLong(4501));
}

TEST_F(AnimFrameTest, RedOnlyDisplayTakesTheGreyOfGreen) {
    // A red-only display fed a pure green source: the stream still gets a red level (4 here),
    // green and blue stay 0, and the picture shows that level in red.
    st.LedType = ltR8;
    nextColour = qRgb(0, 255, 0);
    load(2);
    const FrameStream s = editor->CreateAnimtoStream();
    EXPECT_EQ(s.type, ltR8);
    ASSERT_EQ(s.frameCount(), 2);
    EXPECT_EQ(level(s.bytes, 32, 8, 1, Red, 7, 3), 4);
    EXPECT_EQ(level(s.bytes, 32, 8, 1, Green, 7, 3), 0);
    EXPECT_EQ(level(s.bytes, 32, 8, 1, Blue, 7, 3), 0);
    EXPECT_EQ(ui().AnimImage.pixel(0, 0) & 0xffffff, 0x900000u);
}

TEST_F(AnimFrameTest, ThumbnailOfTheOpenedRow) {
    tTabPRG& r = st.Schedule.TabPRG[0];
    // A ten-frame stream placed straight into row 0, with no load, to show that rowOpened builds
    // the thumbnail from the row itself.
    r.anim = FrameStream{32, 8, ltRGB4096, numberedFrames(10, 32, 8)};
    r.size_anim = 10 * frameBytes();
    editor->rowOpened(0);
    QImage middle;
    ExtractBitmapFromStream(r.anim, middle, 8, 32, 5);
    // The row's middle frame, frame 5, converted to the thumbnail's own format before comparing.
    EXPECT_EQ(ui().ImageSpot, middle.convertToFormat(ui().ImageSpot.format()));

    TabPRG_AddNew(st, stParam, QStringLiteral("p"));
    st.Schedule.TabPRG[1].Param = true;
    st.Schedule.TabPRG[1].PlayAnim = false;
    // A parameter row gets the error placeholder, whose corner pixel (31, 7) is magenta.
    editor->rowOpened(1);
    EXPECT_EQ(ui().ImageSpot, spotThumbnailError(st));
    EXPECT_EQ(ui().ImageSpot.pixel(31, 7) & 0xffffff, 0xff00ffu);

    st.Schedule.TabPRG_Select = 1;
    // With row 1 selected, ShowImageSpot draws a picture whose corner is green, unlike the error
    // placeholder.
    editor->ShowImageSpot();
    EXPECT_EQ(ui().ImageSpot.pixel(31, 7) & 0xffffff, 0x00ff00u);
}

TEST_F(AnimFrameTest, AShownPlaceholderTakesTheNewLanguage) {
    // Large enough for the placeholder's words to show.
    st.LedX = 128;
    st.LedY = 32;
    TabPRG_AllClear(st, stAnim, QStringLiteral("1 spot z animacją"));
    EXPECT_TRUE(ui().ImageSpot.isNull());
    editor->languageChanged();
    // languageChanged does not create a thumbnail while none is shown.
    EXPECT_TRUE(ui().ImageSpot.isNull()); // nothing shown before the page opens

    for (const bool error : {false, true}) {
        SCOPED_TRACE(error ? "error placeholder" : "empty-spot placeholder");
        // Each round starts in Polish so the shown placeholder has Polish words before the table
        // changes.
        TTranslator::InitializeLanguage(Polski);
        error ? editor->ShowImageSpotError() : editor->ShowImageSpot();
        const QImage polish = ui().ImageSpot;
        // The table of another language: only the placeholders' words matter here.
        ASSERT_EQ(TTranslator::overlay(
                      QStringLiteral("%1\tWrong spot\n%2\tEmpty spot\n").arg(AF(1)).arg(AF(2)).toUtf8()),
                  2);
        // After the overlay, languageChanged redraws whichever placeholder is shown. It must then
        // equal a fresh draw in the new words and differ from the Polish one.
        editor->languageChanged();
        EXPECT_EQ(ui().ImageSpot, error ? spotThumbnailError(st) : spotThumbnail(st, 0));
        EXPECT_NE(ui().ImageSpot, polish);
    }
    // Puts Polish back so the overlay does not carry into later tests.
    TTranslator::InitializeLanguage(Polski);
}

TEST_F(AnimFrameTest, OpenDialogAndARealGif) {
    TempDir dir;
    // Palette entries 1 and 2 are red and blue, so images alternate red (even i) and blue (odd i).
    fixture::GifSpec spec{64, 16, {qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 0, 255)}, {}};
    for (int i = 0; i < 10; ++i)
        spec.images.push_back(fixture::solid(QRect(0, 0, 64, 16), std::uint8_t(1 + i % 2)));
    const QString path = dir.file("ten.gif");
    ASSERT_TRUE(fixture::writeGif(path, spec));
    nextFrames = -1; // the program's own opener
    // The remembered file sets the dialog's starting name and folder.
    st.AnimLoadFile = dir.file("old/last.swf");

    // A cancelled dialog leaves the opener uncalled.
    questions.answerFile(std::nullopt);
    editor->btnLoadAnimClick();
    ASSERT_EQ(questions.asked().size(), 1u);
    const ask::FileDialog& d = questions.asked()[0].file;
    EXPECT_EQ(d.caption, TTranslator::Get(872));
    EXPECT_EQ(d.fileName, dir.file("old/last.swf"));
    EXPECT_EQ(d.directory, dir.file("old"));
    EXPECT_EQ(d.filter, QString::fromUtf8("Wszystkie animacje (*.flv *.swf *.gif);;Film Flash (*.flv);;Flash (*.swf);;GIF (*.gif)"));
    EXPECT_TRUE(opened.empty());

    questions.answerFile(path);
    editor->btnLoadAnimClick();
    // A chosen file becomes the remembered AnimLoadFile.
    EXPECT_EQ(st.AnimLoadFile, path);
    EXPECT_TRUE(m().GIFLoaded);
    EXPECT_EQ(m().AnimFrames, 10);
    // The real opener reports the GIF's own width of 64, while frames reach the row at 32 x 8.
    EXPECT_EQ(ui().lInfoX, QStringLiteral("64"));
    editor->btnZastosujClick();
    ASSERT_EQ(row(0).anim.frameCount(), 10);
    // Frame 0 is full red and frame 1 full blue, at level 15.
    EXPECT_EQ(level(row(0).anim.bytes, 32, 8, 0, Red, 0, 0), 15);
    EXPECT_EQ(level(row(0).anim.bytes, 32, 8, 1, Blue, 31, 7), 15);
    EXPECT_EQ(level(row(0).anim.bytes, 32, 8, 1, Red, 31, 7), 0);
}

TEST_F(AnimFrameTest, ResetDropsTheAnimation) {
    load(10);
    // AnimDemoCreate empties the editor: no frames, "-" labels, a black start picture and an empty
    // stream.
    editor->AnimDemoCreate();
    EXPECT_FALSE(editor->loaded());
    EXPECT_EQ(m().AnimFrames, 0);
    EXPECT_EQ(ui().lInfoX, QStringLiteral("-"));
    EXPECT_EQ(ui().ImageS.pixel(0, 0) & 0xffffff, 0u);
    EXPECT_TRUE(editor->CreateAnimtoStream().isEmpty());
}

// A SWF movie through the program's own opener: drawn at the display's size, its scripts
// mentioned once per opened movie (never per frame), a refused movie changing nothing.
TEST_F(AnimFrameTest, SwfMovieOpensThroughTheRenderer) {
    TempDir dir;
    const auto save = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.file(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    // A 64 x 16 stage on the 32 x 8 display: a red square moving right on blue, and a script.
    swfw::Movie movie(64, 16);
    movie.add(swfw::setBackground(Qt::blue));
    movie.add(swfw::rectShape(1, QRect(0, 0, 8, 8), swfw::solid(Qt::red))).add(swfw::place(1, 1));
    movie.add(swfw::tag(12, QByteArray("\x06\x00", 2))).frame(); // DoAction: play
    for (int i = 1; i < 4; ++i) movie.add(swfw::moveTo(1, swfw::at(16 * i, 0))).frame();
    const QString path = save(QStringLiteral("ruch.swf"), movie.cws());
    nextFrames = -1;

    // Opening the same movie twice shows message 1370 once per open, with the Information icon.
    for (int round = 0; round < 2; ++round) {
        questions.clear();
        editor->loadFile(path);
        ASSERT_EQ(questions.asked().size(), 1u);
        EXPECT_EQ(questions.asked()[0].text, TTranslator::Get(1370));
        EXPECT_EQ(questions.asked()[0].message.icon, ask::Icon::Information);
        EXPECT_TRUE(m().SWFLoaded);
        EXPECT_EQ(m().AnimFrames, 4);
        // Unlike NumberedSource, a movie reports the display's size, 32 x 8.
        EXPECT_EQ(ui().lInfoX, QStringLiteral("32"));
        EXPECT_EQ(ui().lInfoY, QStringLiteral("8"));
    }
    // Showing frames, moving the range and applying ask nothing more.
    questions.clear();
    // Range 1..3 keeps three of the four frames, so stream frame 0 is movie frame 1.
    editor->RangeSliderMouseUp(1, 3);
    editor->RamkaBarChange(3);
    editor->btnZastosujClick();
    EXPECT_TRUE(questions.asked().empty());
    const tTabPRG& r = row(0);
    ASSERT_EQ(r.anim.frameCount(), 3);
    EXPECT_EQ(r.size_anim, 3 * frameBytes());
    EXPECT_TRUE(r.list.contains(QStringLiteral("SIZE=%1").arg(3 * frameBytes())));
    // Frame 1: the square at 8..11 of the display; frame 3 at 24..27.
    for (const auto& [frame, x, red] : {std::tuple{0, 9, true}, {0, 2, false}, {2, 25, true}, {2, 9, false}}) {
        EXPECT_EQ(level(r.anim.bytes, 32, 8, frame, Red, x, 2), red ? 15 : 0) << frame << " " << x;
        EXPECT_EQ(level(r.anim.bytes, 32, 8, frame, Blue, x, 2), red ? 0 : 15) << frame << " " << x;
    }
    // The square covers rows 0..3 of the display, so row 6 is background blue.
    EXPECT_EQ(level(r.anim.bytes, 32, 8, 0, Blue, 9, 6), 15); // below the square

    // Sprites nested deeper than allowed: the refusal is shown, nothing else changes.
    swfw::Movie deep(64, 16);
    deep.add(swfw::rectShape(1, QRect(0, 0, 8, 8), swfw::solid(Qt::green)));
    deep.add(swfw::defineSprite(2, 1, swfw::place(1, 1) + swfw::place(2, 2) + swfw::showFrame()));
    deep.add(swfw::place(2, 1)).frame().frame();
    // Row, script and controls are saved to show that the refused movie leaves all of them as they
    // were.
    const QByteArray rowBefore = r.anim.bytes;
    const QStringList scriptBefore = r.list;
    const AnimControls before = ui();
    st.Edycja = false;
    questions.clear();
    editor->loadFile(save(QStringLiteral("deep.swf"), deep.fws()));
    ASSERT_EQ(questions.asked().size(), 1u);
    EXPECT_EQ(questions.asked()[0].text, TTranslator::Get(1366).arg(32));
    EXPECT_EQ(m().AnimFrames, 4);
    EXPECT_EQ(m().AnimStart, 1);
    EXPECT_EQ(ui().AnimImage, before.AnimImage);
    EXPECT_EQ(ui().ImageS, before.ImageS);
    EXPECT_EQ(r.anim.bytes, rowBefore);
    EXPECT_EQ(r.list, scriptBefore);
    // The edit flag set false before the load stays false.
    EXPECT_FALSE(st.Edycja);
}

TEST_F(AnimFrameTest, ApplyingLetsEventsThroughEveryFrame) {
    load(120);
    // Each frame built by apply must let events through at least once, so 120 frames give at least
    // 120 pumps.
    status.pumped = 0;
    editor->btnZastosujClick();
    ASSERT_EQ(row(0).anim.frameCount(), 120);
    EXPECT_GE(status.pumped, 120);
}

// What loads can be applied: the check at load counts the decoded frames and the stream that
// applying makes of them, and its refusal speaks seconds as the other refusals do.
TEST_F(AnimFrameTest, ALoadKeepsRoomForItsApplyAndIsRefusedInSeconds) {
    // The destructor sets the budget back to 0 even when an ASSERT leaves the test early.
    struct Budget {
        ~Budget() { setProjectBudgetForTest(0); }
    } restore;
    TempDir dir;
    // 50 frames at 25 a second are the 2 s that the refusal text names.
    constexpr int kFrames = 50;
    fixture::GifSpec spec{64, 16, {qRgb(0, 0, 0), qRgb(255, 0, 0)}, {}};
    for (int i = 0; i < kFrames; ++i)
        spec.images.push_back(fixture::solid(QRect(0, 0, 64, 16), std::uint8_t(i % 2)));
    const QString path = dir.file("fifty.gif");
    ASSERT_TRUE(fixture::writeGif(path, spec));
    nextFrames = -1; // the program's own opener

    // Another spot's frames count against the room.
    TabPRG_AddNew(st, stAnim, QStringLiteral("2 inny"));
    st.Schedule.TabPRG[1].anim = FrameStream{32, 8, ltRGB4096, numberedFrames(7, 32, 8)};
    st.Schedule.TabPRG_Select = 0;
    // Room used by every stream in the schedule, including the seven frames of row 1.
    const std::int64_t used = projectStreamBytes(st.Schedule);
    const std::int64_t fb = frameBytes();

    // One byte short of the frames twice over: refused, in seconds, nothing loaded.
    setProjectBudgetForTest(used + 2 * kFrames * fb - 1);
    editor->loadFile(path);
    ASSERT_EQ(questions.asked().size(), 1u);
    const BudgetVerdict v{false, kFrames - 1, used, projectBudget()};
    EXPECT_EQ(questions.asked()[0].text, budgetRefusalText(v, kFrames, 32, 8, TTranslator::Get(1522)));
    EXPECT_TRUE(questions.asked()[0].text.startsWith(QString::fromUtf8("Spot byłby za długi: 2 s.")));
    EXPECT_FALSE(editor->loaded());

    // Room for both: it loads, and applying it is not refused.
    questions.clear();
    // The exact amount loads. The opener is given half of it, 50 * 768 = 38 400 bytes, and the
    // rest stays for apply.
    setProjectBudgetForTest(used + 2 * kFrames * fb);
    editor->loadFile(path);
    ASSERT_TRUE(editor->loaded());
    EXPECT_EQ(options.memoryBudget, kFrames * fb);
    editor->btnZastosujClick();
    EXPECT_TRUE(questions.asked().empty());
    EXPECT_EQ(row(0).anim.frameCount(), kFrames);

    // Past the program's own cap the refusal speaks seconds too.
    ASSERT_TRUE(options.tooLongText);
    // 40 000 frames read as 1600 s, and the cap is expressed in seconds too.
    EXPECT_EQ(options.tooLongText(40'000, kMaxAnimFrames),
              TTranslator::Get(1523).arg(QStringLiteral("1600"), QStringLiteral("1200")));
}

namespace {

// Frames that count how often they are drawn, and that cannot be drawn from `failingFrom` on.
class CountingSource final : public FrameSource {
public:
    // drawn counts the frames drawn, and outlives the source.
    CountingSource(int frames, QSize display, int& drawn, int failingFrom = -1)
        : failingFrom(failingFrom), drawn_(drawn), frames_(frames), display_(display) {}
    // The constructor takes `drawn` by reference, so the counter is kept by the test and outlives
    // the source.
    int frameCount() const override { return frames_; }
    QSize size() const override { return display_; }
    double frameRate() const override { return 25; }
    QImage frame(int n) override {
        // Every call counts, including a call that fails.
        ++drawn_;
        // Cleared on each call, so failure() describes only the most recent frame.
        failure_.clear();
        if (failingFrom >= 0 && n >= failingFrom) {
            failure_ = QStringLiteral("frame %1 too slow").arg(n);
            return QImage();
        }
        QImage img(display_, QImage::Format_RGB32);
        img.fill(qRgb(16 * (n % 16), 0, 48));
        return img;
    }
    QString failure() const override { return failure_; }
    // Public so a test can make frames fail after the source is open, through `last`.
    int failingFrom;

private:
    int& drawn_;
    int frames_;
    QSize display_;
    QString failure_;
};

class AnimMovieTest : public AnimFrameTest {
protected:
    // The base SetUp runs first, then its editor is replaced by one whose status is the cancelling
    // `stop` and whose opener ignores the path.
    void SetUp() override {
        AnimFrameTest::SetUp();
        AnimFrameController::Ports p;
        p.questions = &questions;
        p.preview = &preview;
        p.status = &stop;
        p.open = [this](const QString&, const FrameSourceOptions& o) {
            auto src = std::make_unique<CountingSource>(frames, o.display, drawn, failingFrom);
            // The editor owns the source; this raw pointer is only used while that source is
            // loaded.
            last = src.get();
            return FrameSourceResult{std::move(src), QString()};
        };
        editor = std::make_unique<AnimFrameController>(st, p);
        editor->AnimFormCreate();
        editor->AnimImagePanelResize(330, 90);
    }
    CancellingStatus stop;
    int frames = 60;
    int failingFrom = -1;
    int drawn = 0;
    CountingSource* last = nullptr; // the editor's while it is loaded
};

} // namespace

TEST_F(AnimMovieTest, PreviewAndApplyLetTheWindowThroughAfterEveryFrame) {
    editor->loadFile(QStringLiteral("m.swf"));
    ASSERT_EQ(m().AnimFrames, 60);
    stop.pumped = 0;
    editor->btnZastosujClick();
    EXPECT_EQ(row(0).anim.frameCount(), 60);
    // Applying 60 frames pumps at least once per frame and finishes with spans back at 0.
    EXPECT_GE(stop.pumped, 60);
    EXPECT_EQ(stop.spans, 0);

    // Przerwij taken in the middle: the row keeps what it had, and no more frames are drawn.
    const QByteArray before = row(0).anim.bytes;
    const int before11 = drawn;
    stop.pumped = 0;
    // With stop.after set to 10, 11 more frames are drawn before the work stops. The row keeps its
    // earlier bytes.
    stop.after = 10;
    editor->btnZastosujClick();
    EXPECT_EQ(row(0).anim.bytes, before);
    EXPECT_EQ(drawn - before11, 11);
    EXPECT_EQ(stop.spans, 0);
}

TEST_F(AnimMovieTest, TheOpenCanBeStoppedWhileItDrawsTheFirstAndLastFrames) {
    frames = 40;
    editor->loadFile(QStringLiteral("first.swf"));
    ASSERT_EQ(m().AnimFrames, 40);
    const AnimControls before = ui();
    // Stopped after the second open has drawn its first picture: the first animation stays.
    frames = 80;
    stop.pumped = 0;
    // Stopping at the first pump halts the second open after its first drawn frame. No message is
    // shown and the 40-frame animation stays.
    stop.after = 0;
    drawn = 0;
    questions.clear();
    editor->loadFile(QStringLiteral("second.swf"));
    EXPECT_EQ(drawn, 1);
    EXPECT_EQ(m().AnimFrames, 40);
    EXPECT_EQ(ui().ImageE, before.ImageE);
    EXPECT_EQ(ui().AnimImage, before.AnimImage);
    EXPECT_EQ(ui().lInfoKlatki, QStringLiteral("40"));
    EXPECT_TRUE(questions.asked().empty());
    EXPECT_EQ(stop.spans, 0);
    EXPECT_FALSE(editor->controls().ImageS.isNull());
}

TEST_F(AnimMovieTest, AFrameThatCannotBeDrawnStopsTheWorkAndIsToldOnce) {
    // The open draws frames 0, the last and the middle: the last cannot be drawn.
    failingFrom = 59;
    questions.answerAllMessages(ask::Ok);
    editor->loadFile(QStringLiteral("slow.swf"));
    ASSERT_EQ(questions.asked().size(), 1u);
    EXPECT_EQ(questions.asked()[0].text, QStringLiteral("frame 59 too slow"));
    EXPECT_FALSE(editor->loaded());

    // Opened, then the frames from 40 on cannot be drawn: applying stops with one message and
    // writes nothing; the frame bar tells it once.
    failingFrom = -1;
    editor->loadFile(QStringLiteral("later.swf"));
    ASSERT_TRUE(editor->loaded());
    // Frames from 40 on fail after a successful open: apply stops with a single message and leaves
    // the row as it was.
    last->failingFrom = 40;
    questions.clear();
    questions.answerAllMessages(ask::Ok);
    const QByteArray before = row(0).anim.bytes;
    editor->btnZastosujClick();
    ASSERT_EQ(questions.asked().size(), 1u);
    EXPECT_EQ(questions.asked()[0].text, QStringLiteral("frame 40 too slow"));
    EXPECT_EQ(row(0).anim.bytes, before);
    EXPECT_EQ(stop.spans, 0);
    questions.clear();
    // Both bar positions are past frame 40, yet only one message is shown between them.
    editor->RamkaBarChange(45);
    editor->RamkaBarChange(50);
    EXPECT_EQ(questions.asked().size(), 1u);
}
