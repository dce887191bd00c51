/*
 * Tests rendering a text spot over another spot's frames. CreateAnimationAllTypes takes a tDefText
 * and a TextRenderContext (display size, rasteriser, status and question sinks, target frames) and
 * returns a frame stream whose levels the tests read back per frame, plane and pixel. OverSpot
 * draws with a fake rasteriser on a 16 by 8 display. OverSpotTarget adds a MainState schedule so
 * the target comes from a chosen row. OverSpotPreview adds a manually ticked preview timer to
 * drive the play button and the test player.
 */
#include "FakeTextRasteriser.h"
#include "RecordingStatus.h"
#include "TextTestSupport.h"
#include "tests/support/ScriptedQuestions.h"

#include "base/core/TextTable.h"
#include "editors/core/RenderLimits.h"
#include "editors/core/TargetRow.h"
#include "editors/core/TextEffectCatalogue.h"
#include "editors/core/TextFrameIO.h"
#include "editors/core/TextOverSpot.h"
#include "editors/core/TextRasteriser.h"
#include "editors/core/TextTestPlayer.h"
#include "project/core/MainState.h"
#include "project/core/PreviewTimer.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

using namespace texttest;

namespace {

using Levels = std::array<int, 3>;
// Full level on all three planes of a 16-level RGB4096 frame, the colour of white text.
constexpr Levels kWhite{15, 15, 15};
constexpr Levels kBlack{0, 0, 0};

class OverSpot : public ::testing::Test {
protected:
    void SetUp() override {
        // Status and refusal texts are compared with TTranslator::Get, so the language must be set
        // before any render.
        TTranslator::InitializeLanguage(Polski);
        ctx.LedX = 16;
        ctx.LedY = 8;
        ctx.rasteriser = &raster;
        ctx.status = &status;
        ctx.questions = &questions;
        def.Text = QStringLiteral("A");
        def.FontColor = makeColor(255, 255, 255);
        // With the fake rasteriser's 4 by 6 cells, the glyph "A" fills x 2..5, y 1..6, so (3,3) is
        // on the text and (10,4) is beside it.
        def.sX[0] = 2; // text pixels x 2..5, y 1..6
        def.sY[0] = 1;
    }
    // "Pokaż od razu" for `seconds`: a track of 25 points a second.
    TextRenderResult showFor(int seconds) {
        def.OpenEffect = oeShowNow;
        def.CloseEffect = ceVanish;
        def.Interval = seconds;
        // Each test sets def before this call, so only the opening, closing and interval are fixed
        // here.
        return CreateAnimationAllTypes(def, ctx);
    }
    Levels px(const QByteArray& s, std::int64_t f, int x, int y) const {
        return {level(s, ctx.LedX, ctx.LedY, f, Red, x, y), level(s, ctx.LedX, ctx.LedY, f, Green, x, y),
                level(s, ctx.LedX, ctx.LedY, f, Blue, x, y)};
    }
    std::int64_t frames(const QByteArray& s) const { return frameCount(s, ctx.LedX, ctx.LedY); }
    QByteArray frame(const QByteArray& s, std::int64_t f) const {
        return frameBytes(s, ctx.LedX, ctx.LedY, f);
    }
    bool blank(const QByteArray& s, std::int64_t f) const {
        // The comparison assumes the default 16 by 8 display; tests that change LedX or LedY must
        // not use it.
        return frame(s, f) == QByteArray(16 * 8 * 3, '\0');
    }

    tDefText def;
    TextRenderContext ctx;
    // Every glyph is drawn as a solid 4 by 6 block, which is why whole text pixels compare equal
    // to kWhite.
    FakeTextRasteriser raster{4, 6};
    RecordingStatus status;
    ScriptedQuestions questions;
};

} // namespace

TEST_F(OverSpot, TextRunsOverTheTargetsFramesFromTheStartFrame) {
    struct Case {
        const char* name;
        int targetFrames;
        int seconds; // track of 25 points a second
        int odRamki;
        bool background;
        int expectedFrames;
        int textFrom, textTo;             // frames with the text
        std::function<Levels(int)> under; // a pixel beside the text
    };
    // The level the test expects at pixel (10,4) of numbered target frame f.
    const auto own = [](int f) { return Levels{f % 16, 3, 1}; };
    // The cases show the text starting at OdRamki and lasting 25 frames a second. The output is as
    // long as the longer of the target and the text's end. With 50 target frames and 100 points,
    // frames 50..99 repeat frame 49. With no target, frames 0..4 are blank and the text adds 25
    // more. A background colour ends the output at the text's end (35, not 300) and paints green
    // beside the text.
    const Case cases[] = {
        {"longer target", 250, 4, 20, false, 250, 20, 119, own},
        {"shorter target", 50, 4, 0, false, 100, 0, 99,
         [](int f) {
             return Levels{std::min(f, 49) % 16, 3, 1};
         }},
        {"one-frame target", 1, 1, 0, false, 25, 0, 24,
         [](int) {
             return Levels{0, 3, 1};
         }},
        {"no frames", 0, 1, 5, false, 30, 5, 29, [](int) { return kBlack; }},
        {"background colour", 300, 1, 10, true, 35, 10, 34,
         [](int f) {
             return f < 10 ? Levels{f % 16, 3, 1} : Levels{0, 15, 0};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ctx.target = numberedFrames(c.targetFrames, 16, 8);
        def.OdRamki = c.odRamki;
        def.UseBackColor = c.background;
        def.BackColor = makeColor(0, 255, 0);
        const TextRenderResult r = showFor(c.seconds);
        ASSERT_TRUE(r.ok);
        ASSERT_EQ(frames(r.stream.bytes), c.expectedFrames);
        for (int f = 0; f < c.expectedFrames; ++f) {
            const bool text = f >= c.textFrom && f <= c.textTo;
            ASSERT_EQ(px(r.stream.bytes, f, 3, 3) == kWhite, text) << f;
            ASSERT_EQ(px(r.stream.bytes, f, 10, 4), c.under(f)) << f;
        }
        // After the text, the target's own frames byte for byte.
        if (c.expectedFrames == c.targetFrames && !c.background) {
            // 384 bytes is one 16 by 8 frame of three planes; every byte past the last text frame
            // must be the target's own.
            const qsizetype after = qsizetype(c.textTo + 1) * 384;
            EXPECT_EQ(r.stream.bytes.mid(after), ctx.target.mid(after));
        }
        // Without a target, the frames before the text's start are all zero.
        if (c.targetFrames == 0) {
            for (int f = 0; f < c.odRamki; ++f)
                EXPECT_TRUE(blank(r.stream.bytes, f)) << f;
        }
    }
}

TEST_F(OverSpot, LeftEndsWithTwoFramesWithoutText) {
    ctx.LedX = 32;
    ctx.target = QByteArray();
    def.Text = QStringLiteral("AB");
    ctx.boxWidth = 8;
    // Starting 6 pixels right of the 32-wide window, the text moves left to -14 before the two
    // blank frames follow.
    def.sX[0] = 38; // LedX + 6
    def.OpenEffect = oeLeft;
    def.CloseEffect = ceVanish;
    def.Interval = 1;
    const TextRenderResult r = CreateAnimationAllTypes(def, ctx);
    // Line 38 -> -14: 26 first-half points, 24 at the midpoint, then the two extra frames.
    ASSERT_EQ(frameCount(r.stream.bytes, 32, 8), 52);
    // Frame 49 is the last track point, with the text's left edge at x 12.
    EXPECT_EQ(level(r.stream.bytes, 32, 8, 49, Red, 12, 1), 15); // at the midpoint x 12
    for (int f : {50, 51})
        EXPECT_EQ(frameBytes(r.stream.bytes, 32, 8, f), QByteArray(32 * 8 * 3, '\0')) << f;
}

// A step longer than half the line leaves no first-half point: only what follows it, and the
// two frames right of the window, are rendered.
TEST_F(OverSpot, AnEmptyFirstHalfRendersNoFrameOfItsOwn) {
    ctx.LedX = 4;
    ctx.LedY = 8;
    ctx.boxWidth = 2;
    ctx.boxHeight = 7;
    // In every case the last two frames are blank, and the total counts only the points after the
    // empty first half.
    struct Case {
        const char* what;
        int closing, ceParam, interval;
        std::int64_t frames;
    } cases[] = {
        {"nothing after it", ceVanish, 1, 0, 2},
        {"a second half of one point", ceLeft, 5, 0, 2},
        {"a pause", ceVanish, 1, 1, 26},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        def.sX[0] = 10; // line 10 -> -8 at y 1, 19 points; 9 div 10 = 0 first-half points
        def.sY[0] = 1;
        def.OpenEffect = oeLeft;
        def.CloseEffect = c.closing;
        def.oeParam = 10;
        def.ceParam = c.ceParam;
        def.Interval = c.interval;
        const TextRenderResult r = CreateAnimationAllTypes(def, ctx);
        ASSERT_TRUE(r.ok);
        ASSERT_EQ(frameCount(r.stream.bytes, 4, 8), c.frames);
        for (std::int64_t f = c.frames - 2; f < c.frames; ++f)
            EXPECT_EQ(frameBytes(r.stream.bytes, 4, 8, f), QByteArray(4 * 8 * 3, '\0')) << f;
    }
}

// With oeParam 2 the text shows for two frames and hides for two, and the final point (frame 25)
// is shown. Hidden text pixels take the back colour. UseBackColor stays false, so the pixel beside
// the text stays black.
TEST_F(OverSpot, FlashColoursEachFrameByItsPoint) {
    def.OpenEffect = oeFlash;
    def.CloseEffect = ceVanish;
    def.oeParam = 2;
    def.Interval = 1;
    def.FontColor = makeColor(255, 255, 0);
    def.BackColor = makeColor(0, 0, 255);
    const TextRenderResult r = CreateAnimationAllTypes(def, ctx);
    ASSERT_EQ(frames(r.stream.bytes), 26);
    for (int f = 0; f < 26; ++f) {
        const bool visible = f == 25 || (f / 2) % 2 == 0;
        EXPECT_EQ(px(r.stream.bytes, f, 3, 3), visible ? (Levels{15, 15, 0}) : (Levels{0, 0, 15})) << f;
        EXPECT_EQ(px(r.stream.bytes, f, 10, 4), kBlack) << f;
    }
}

TEST_F(OverSpot, RedOnlyDisplaysGetNoGreenOrBlue) {
    ctx.LedType = ltR8;
    // A 10-frame red-only target whose other planes hold 7, so a leaked green or blue would be
    // caught.
    ctx.target = makeFrames(10, 16, 8, [](int f, int p, int x, int) { return p == Red ? (f + x) % 8 : 7; });
    def.FontColor = makeColor(255, 255, 255);
    const TextRenderResult r = showFor(1);
    ASSERT_EQ(frames(r.stream.bytes), 25);
    EXPECT_EQ(r.stream.type, ltR8);
    for (int f = 0; f < 25; ++f)
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x) {
                ASSERT_EQ(level(r.stream.bytes, 16, 8, f, Green, x, y), 0);
                ASSERT_EQ(level(r.stream.bytes, 16, 8, f, Blue, x, y), 0);
            }
    // White text on an 8-level display saturates red at 7. Beside it, frame 3 keeps the target's
    // level (3+10) % 8 = 5.
    EXPECT_EQ(level(r.stream.bytes, 16, 8, 3, Red, 3, 3), 7);
    EXPECT_EQ(level(r.stream.bytes, 16, 8, 3, Red, 10, 3), (3 + 10) % 8);
}

TEST_F(OverSpot, WrappedTextIsCentredInTheDisplaysWidth) {
    ctx.LedX = 16;
    ctx.LedY = 16;
    FakeTextRasteriser cells(4, 4);
    ctx.rasteriser = &cells;
    def.Text = QStringLiteral("AA BB"); // two lines of 8 pixels at 16
    def.TextWrap = true;
    def.TextHeight = 8;
    def.sX[0] = 0;
    // The box starts below the 16-row display, so credits scroll it up one row a frame to the top
    // at row 8 by frame 10.
    def.sY[0] = 18;
    def.OpenEffect = oeCredits;
    def.CloseEffect = 0;
    def.oeParam = 10; // a pixel a frame
    const TextRenderResult r = CreateAnimationAllTypes(def, ctx);
    // Frame 10: the box's top at row 8; lines at rows 8..11 and 12..15, columns 4..11.
    const auto at = [&](int x, int y) { return level(r.stream.bytes, 16, 16, 10, Red, x, y); };
    // Columns 4..11 lit and 3, 12 and row 7 dark show the 8-pixel lines centred in the 16-pixel
    // width.
    EXPECT_EQ(at(4, 8), 15);
    EXPECT_EQ(at(11, 15), 15);
    EXPECT_EQ(at(3, 8), 0);
    EXPECT_EQ(at(12, 12), 0);
    EXPECT_EQ(at(8, 7), 0);
}

TEST_F(OverSpot, StatusBarShowsTheWorkAndEndsIdle) {
    ctx.target = numberedFrames(4, 16, 8);
    const TextRenderResult r = showFor(2);
    // Two seconds at 25 points a second give 50 frames, more than the 4 target frames.
    ASSERT_EQ(frames(r.stream.bytes), 50);
    EXPECT_EQ(status.activities.first(), TTranslator::Get(205));
    EXPECT_EQ(status.activities.last(), QStringLiteral("-"));
    EXPECT_EQ(status.items.last(), QStringLiteral("-"));
    // Progress reaches 50 and 100 on the way and resets to 0, and both the activity and item
    // fields end at "-".
    EXPECT_EQ(status.progress.back(), 0);
    EXPECT_NE(std::find(status.progress.begin(), status.progress.end(), 100), status.progress.end());
    EXPECT_NE(std::find(status.progress.begin(), status.progress.end(), 50), status.progress.end());
}

TEST_F(OverSpot, RefusesSpotsBeyondTheBounds) {
    // Every refusal message is answered with Ok, so the render returns without blocking, and each
    // question is recorded.
    questions.answerAllMessages(ask::Ok);
    // A pause of days: the track passes its bound.
    TextRenderResult r = showFor(100'000);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.stream.bytes.isEmpty());
    ASSERT_EQ(questions.asked().size(), 1u);
    // The real limit in seconds at this display size, and what helps with a text.
    // (On this small display the track's bound is the nearer one.)
    BudgetVerdict room = checkBudget(0, BudgetRequest{ctx.frameBytes(), 0});
    // The track bound is nearer than the byte budget here, so the expected text reports
    // kMaxTrackPoints against a request of one point more.
    room.maxFrames = kMaxTrackPoints;
    EXPECT_EQ(questions.asked()[0].text.toStdString(),
              budgetRefusalText(room, kMaxTrackPoints + 1, ctx.LedX, ctx.LedY, TTranslator::Get(1391)).toStdString());
    // A fade's hold of as long: its bytes pass theirs.
    ctx.LedX = 64;
    ctx.LedY = 32;
    def.OpenEffect = oeFadeIn;
    def.oeParam = 25;
    def.CloseEffect = ceFadeOut;
    def.Interval = 100'000;
    r = CreateAnimationAllTypes(def, ctx);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(questions.asked().size(), 2u);
    EXPECT_EQ(status.progress.back(), 0);
}

// A schedule of a text spot (10 frames), a parameter spot and a picture spot (5 frames).
class OverSpotTarget : public OverSpot {
protected:
    void SetUp() override {
        OverSpot::SetUp();
        st.LedX = 16;
        st.LedY = 8;
        ASSERT_TRUE(TabPRG_AddNew(st, stText, QStringLiteral("text")));
        ASSERT_TRUE(TabPRG_AddNew(st, stParam, QStringLiteral("param")));
        ASSERT_TRUE(TabPRG_AddNew(st, stObrazek, QStringLiteral("picture")));
        ScheduleModule& s = st.Schedule;
        // With this row's PlayAnim cleared, the list holds two entries, item 0 for row 0 and item
        // 1 for row 2, as the cases below rely on.
        s.TabPRG[1].PlayAnim = false;
        s.TabPRG[0].anim = FrameStream{
            16, 8, ltRGB4096, makeFrames(10, 16, 8, [](int, int p, int, int) { return p == Red ? 9 : 0; })};
        s.TabPRG[2].anim = FrameStream{
            16, 8, ltRGB4096, makeFrames(5, 16, 8, [](int, int p, int, int) { return p == Green ? 5 : 0; })};
        Refresh_cbWybranySpot(st);
        ASSERT_EQ(s.cbWybranySpot.size(), 2);
    }
    MainState st;
};

TEST_F(OverSpotTarget, TheChosenTargetElseTheSelectedRowElseNone) {
    ScheduleModule& s = st.Schedule;
    struct Case {
        int item;
        int select;
        int row;
    };
    // A valid item index picks its listed row. Index -1, or an index out of range (5), falls back
    // to the selected row. A selection of -1 or past the three rows (7) gives -1.
    for (const Case c : {Case{1, 0, 2}, Case{0, 2, 0}, Case{-1, 2, 2}, Case{-1, 0, 0}, Case{5, 2, 2},
                         Case{-1, -1, -1}, Case{-1, 7, -1}}) {
        s.cbWybranySpot_ItemIndex = c.item;
        s.TabPRG_Select = c.select;
        EXPECT_EQ(resolveTargetRow(s), c.row) << c.item << " " << c.select;
    }
}

TEST_F(OverSpotTarget, MotionAndFadesDrawOverTheSameTarget) {
    ScheduleModule& s = st.Schedule;
    // The picture's frames are green level 5, so the pixel beside the text shows whether the
    // target came from the item rather than the selection.
    s.cbWybranySpot_ItemIndex = 1; // the picture
    s.TabPRG_Select = 0;           // the text spot is the selected row
    for (int opening : {oeShowNow, oeFadeIn}) {
        def.OpenEffect = opening;
        def.oeParam = 6;
        def.CloseEffect = opening == oeFadeIn ? ceFadeOut : ceVanish;
        def.ceParam = 6;
        def.Interval = 0;
        // Both a plain show and a fade must put frame 0 of the text over the picture's first
        // frame.
        const TextRenderResult r = CreateAnimationAllTypes(def, ctx, s);
        SCOPED_TRACE(opening);
        ASSERT_TRUE(r.ok);
        ASSERT_GE(frames(r.stream.bytes), 1);
        EXPECT_EQ(px(r.stream.bytes, 0, 10, 4), (Levels{0, 5, 0}));
    }
    // Without a target the text runs over black.
    s.cbWybranySpot_ItemIndex = -1;
    s.TabPRG_Select = -1;
    def.OpenEffect = oeShowNow;
    def.CloseEffect = ceVanish;
    const TextRenderResult none = CreateAnimationAllTypes(def, ctx, s);
    // With no target and an interval of 0, the show renders a single frame.
    ASSERT_EQ(frames(none.stream.bytes), 1);
    EXPECT_EQ(px(none.stream.bytes, 0, 10, 4), kBlack);
    EXPECT_EQ(px(none.stream.bytes, 0, 3, 3), kWhite);
}

TEST_F(OverSpot, TestPlayerPlaysEachPointInItsColours) {
    def.OpenEffect = oeFlash;
    def.CloseEffect = ceVanish;
    def.oeParam = 1;
    def.Interval = 1;
    def.FontColor = makeColor(255, 0, 0);
    def.BackColor = makeColor(0, 0, 255);
    TextTestPlayer player;
    ASSERT_TRUE(player.toggle(def, ctx));
    QImage bmp;
    int ticks = 0;
    while (player.tick(def, ctx, bmp)) {
        // With oeParam 1 the colours swap every tick: font red on blue, then blue on red. The
        // final point, tick 25, is shown.
        const bool visible = ticks == 25 || ticks % 2 == 0;
        ASSERT_EQ(bmp.pixel(3, 3) & 0xFFFFFF, visible ? 0xFF0000u : 0x0000FFu) << ticks;
        ASSERT_EQ(bmp.pixel(10, 4) & 0xFFFFFF, visible ? 0x0000FFu : 0xFF0000u) << ticks;
        ++ticks;
    }
    // After the last point the player stops by itself and resets its track to step 0.
    EXPECT_EQ(ticks, 26); // no extra frames, then stopped at the first point
    EXPECT_FALSE(player.running());
    EXPECT_EQ(player.track().Step, 0);
    // The button stops a running player.
    ASSERT_TRUE(player.toggle(def, ctx));
    // A second toggle stops the running player and reports false.
    EXPECT_FALSE(player.toggle(def, ctx));
    // Openings without a track do not start it.
    def.OpenEffect = oeLinesFromLeft;
    EXPECT_FALSE(player.toggle(def, ctx));
}

// The renderers convert only the pixels the text may touch; with a real font (slanted,
// smoothed) every frame must equal the plain way: the whole frame into a picture, the text
// drawn, the whole picture back.
TEST_F(OverSpot, DrawingOnlyAroundTheTextEqualsWholeFrames) {
    // A real slanted, bold font whose glyphs may reach beyond their advance, unlike the fake
    // rasteriser's blocks.
    QtTextRasteriser real({QStringLiteral("DejaVu Serif"), 16, fsBold | fsItalic, true});
    ctx.rasteriser = &real;
    ctx.LedX = 48;
    ctx.LedY = 24;
    def.Text = QStringLiteral("jŻółw ff");
    def.FontColor = makeColor(250, 200, 40);
    // The box is sized from the font's own advance and line height, so the text's extent matches
    // what drawRun paints.
    ctx.boxWidth = real.advance(def.Text);
    ctx.boxHeight = real.lineHeight();
    ctx.target =
        makeFrames(30, 48, 24, [](int f, int p, int x, int y) { return (f + x * 3 + y * 5 + p * 7) % 16; });
    for (bool background : {false, true}) {
        SCOPED_TRACE(background);
        def.UseBackColor = background;
        def.BackColor = makeColor(10, 90, 170);
        def.OdRamki = 2;
        // Six pixels right of the 48-wide window, so the text enters from the right edge.
        def.sX[0] = 48 + 6;
        def.sY[0] = 0;
        def.OpenEffect = oeLeft;
        def.CloseEffect = ceLeft;
        def.Interval = 0;
        TextTrack track;
        const TextRenderResult r = CreateAnimationText(def, ctx, track);
        ASSERT_TRUE(r.ok);
        const std::int64_t n = frames(r.stream.bytes);
        // Two frames of OdRamki precede the track. Without a background the output also lasts at
        // least the target's 30 frames.
        ASSERT_EQ(n, std::max<std::int64_t>(background ? 0 : 30, track.Track_count() + 2));
        QImage img;
        QByteArray expected(48 * 24 * 3, '\0');
        for (std::int64_t f = 0; f < n; ++f) {
            // The reference starts from the target frame, with f clamped to 29 so frames past the
            // target repeat its last one.
            frameToImage(ctx.target.constData() + std::min<std::int64_t>(f, 29) * 48 * 24 * 3, 48, 24,
                         ltRGB4096, LevelRule::Thumbnail, img);
            // The first two frames (OdRamki) keep the target untouched; only later frames get the
            // background and the text.
            if (f >= 2) {
                if (background) img.fill(pixelOf(def.BackColor));
                // Unclipped, straight through the font.
                if (f - 2 < track.Track_count())
                    real.drawRun(img, track.at(f - 2), def.Text, track.fontColor(f - 2), img.rect());
            }
            imageToFrame(img, ltRGB4096, expected.data());
            // Once the track is done and there is no background, the output must be the target's
            // bytes unchanged.
            if (f - 2 >= track.Track_count() && !background)
                expected = ctx.target.mid(qsizetype(f) * 48 * 24 * 3, 48 * 24 * 3); // the target's own
            ASSERT_EQ(frameBytes(r.stream.bytes, 48, 24, f), expected) << f;
        }
    }
}

TEST_F(OverSpot, PositionsFarOutsideTheWindowDrawNothing) {
    ctx.target = numberedFrames(3, 16, 8);
    // Coordinates near the int limit in x and y, for openings with a still show, a fade and a line
    // effect.
    for (auto [x, y] :
         {std::pair{2'147'483'000, 0}, std::pair{-2'147'483'000, 0}, std::pair{0, 2'147'483'000}}) {
        def.sX[0] = x;
        def.sY[0] = y;
        for (int opening : {oeShowNow, oeFadeIn, oeLinesFromRight}) {
            def.OpenEffect = opening;
            def.CloseEffect = opening == oeShowNow ? ceVanish : ceFadeOut;
            def.oeParam = def.ceParam = 2;
            def.Interval = 0;
            const TextRenderResult r = CreateAnimationAllTypes(def, ctx);
            ASSERT_TRUE(r.ok) << x << " " << opening;
            ASSERT_GE(frames(r.stream.bytes), 1);
            // The text lies entirely outside the window, so frame 0 must be the target's frame 0
            // untouched.
            EXPECT_EQ(frame(r.stream.bytes, 0), frame(ctx.target, 0)) << x << " " << opening;
        }
    }
}

// The play button and the hidden test player, in a preview of their own.
class OverSpotPreview : public OverSpotTarget {
protected:
    // A manual timer, so each Timer1PlayViewTimer call advances the preview by exactly one frame.
    ManualPreviewTimer timer;
    PreviewController preview{st, timer};
};

TEST_F(OverSpotPreview, PlayButtonStopsThePreviewAndPlaysTheRendering) {
    st.Schedule.cbWybranySpot_ItemIndex = 1;
    // The text row's animation is playing first, so the button must stop it before playing the
    // rendering.
    ASSERT_TRUE(preview.ProcPlayViewStream(st.Schedule.TabPRG[0].anim));
    const TextRenderResult r = btnPlayTextClick(def, ctx, st.Schedule, preview);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(preview.isRunning());
    preview.Timer1PlayViewTimer();
    // The first frame: the text over the picture spot's frame.
    EXPECT_EQ(preview.picture().pixel(3, 3) & 0xFFFFFF, 0xFFFFFFu);
    // The picture's green level 5 shows in the preview as 5 * 16 + 15.
    EXPECT_EQ(qGreen(preview.picture().pixel(10, 4)), 5 * 16 + 15);
    preview.StopPlayedAnimation();
}

TEST_F(OverSpotPreview, HiddenTestPlayerShowsLedPicturesAndToggles) {
    def.OpenEffect = oeShowNow;
    def.CloseEffect = ceVanish;
    def.Interval = 1;
    def.FontColor = makeColor(255, 200, 0);
    auto font = std::make_shared<FakeTextRasteriser>(4, 6);
    // The hidden test player runs as a TextTestPlayerSession inside the preview, not through its
    // own timer.
    AdvGlowButton4Click(def, ctx, font, preview);
    ASSERT_NE(preview.current<TextTestPlayerSession>(), nullptr);
    int shown = 0;
    while (preview.isRunning()) {
        preview.Timer1PlayViewTimer();
        ++shown;
        ASSERT_LE(shown, 25);
    }
    // One second of show gives 25 ticks, after which the session stops the preview by itself.
    EXPECT_EQ(shown, 25);
    // Channels floored to a level's multiple of 16.
    EXPECT_EQ(preview.picture().pixel(3, 3) & 0xFFFFFF, 0xF0C000u);
    // Clicking again restarts the player, and a further click stops the preview.
    AdvGlowButton4Click(def, ctx, font, preview);
    EXPECT_TRUE(preview.isRunning());
    AdvGlowButton4Click(def, ctx, font, preview);
    EXPECT_FALSE(preview.isRunning());
}
