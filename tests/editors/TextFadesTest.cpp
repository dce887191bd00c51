#include "FakeTextRasteriser.h"
#include "RecordingStatus.h"
#include "TextTestSupport.h"

#include "base/core/TextTable.h"
#include "editors/core/TextEffectCatalogue.h"
#include "editors/core/TextFades.h"
#include "editors/core/TextFrameIO.h"
#include "editors/core/TextOverSpot.h"
#include "editors/core/TextRasteriser.h"

#include <gtest/gtest.h>

#include <array>

using namespace texttest;

namespace {

using Levels = std::array<int, 3>;

// One fade or line rendering on a small display, text drawn by the fake rasteriser.
struct FadeRun {
    tDefText def;
    TextRenderContext ctx;
    FakeTextRasteriser raster;
    RecordingStatus status;

    FadeRun(int w, int h, int cellW, int cellH) : raster(cellW, cellH) {
        TTranslator::InitializeLanguage(Polski);
        ctx.LedX = w;
        ctx.LedY = h;
        ctx.rasteriser = &raster;
        ctx.status = &status;
        def.Text = QStringLiteral("A");
        def.FontColor = makeColor(255, 255, 255);
    }
    void at(int x, int y) {
        def.sX[0] = x;
        def.sY[0] = y;
    }
    QByteArray render(int opening, int oeParam, int closing, int ceParam) {
        def.OpenEffect = opening;
        def.oeParam = oeParam;
        def.CloseEffect = closing;
        def.ceParam = ceParam;
        const TextRenderResult r = CreateAnimationAllTypes(def, ctx);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.stream.width, ctx.LedX);
        EXPECT_EQ(r.stream.height, ctx.LedY);
        return r.stream.bytes;
    }
    Levels px(const QByteArray& s, std::int64_t frame, int x, int y) const {
        return {level(s, ctx.LedX, ctx.LedY, frame, Red, x, y),
                level(s, ctx.LedX, ctx.LedY, frame, Green, x, y),
                level(s, ctx.LedX, ctx.LedY, frame, Blue, x, y)};
    }
    std::int64_t frames(const QByteArray& s) const { return frameCount(s, ctx.LedX, ctx.LedY); }
    // The columns of row y whose pixel has the text's full colour in frame f.
    std::vector<int> textColumns(const QByteArray& s, std::int64_t f, int y) const {
        std::vector<int> xs;
        for (int x = 0; x < ctx.LedX; ++x)
            if (px(s, f, x, y) == Levels{15, 15, 15}) xs.push_back(x);
        return xs;
    }
};

std::vector<int> span(int from, int to) {
    std::vector<int> v;
    for (int x = from; x <= to; ++x)
        v.push_back(x);
    return v;
}

} // namespace

TEST(TextFades, FadeInHoldFadeOutOverTheSpotsFrames) {
    FadeRun r(16, 8, 4, 6);
    r.at(2, 1);                                // text pixels x 2..5, y 1..6
    r.ctx.target = numberedFrames(200, 16, 8); // red = frame mod 16, green 3, blue 1
    r.def.Interval = 2;
    const QByteArray s = r.render(oeFadeIn, 25, ceFadeOut, 25);
    ASSERT_EQ(r.frames(s), 200);
    // The start frame's colours (15, 63, 31) move to white in 32-bit float steps.
    EXPECT_EQ(r.px(s, 0, 2, 1), (Levels{1, 4, 2}));   // 24.6, 70.68, 39.96
    EXPECT_EQ(r.px(s, 12, 5, 6), (Levels{8, 10, 9})); // 139.8, 162.84, 147.48
    EXPECT_EQ(r.px(s, 24, 3, 3), (Levels{15, 15, 15}));
    for (int f = 25; f < 75; ++f)
        ASSERT_EQ(r.px(s, f, 4, 4), (Levels{15, 15, 15})) << f;
    EXPECT_EQ(r.px(s, 87, 2, 1), (Levels{8, 9, 8})); // 130.2, 155.16, 138.52
    // The fade ends on the start frame's colours, whatever the spot shows by then.
    EXPECT_EQ(r.px(s, 99, 2, 1), (Levels{0, 3, 1}));
    // Beside the text every frame is the spot's own.
    for (int f = 0; f < 200; ++f)
        ASSERT_EQ(r.px(s, f, 10, 4), (Levels{f % 16, 3, 1})) << f;
    EXPECT_EQ(s.mid(100 * 384), r.ctx.target.mid(100 * 384));
    EXPECT_EQ(r.status.items, (QStringList{TTranslator::Get(206), TTranslator::Get(207),
                                           TTranslator::Get(208), QStringLiteral("-")}));
    EXPECT_EQ(r.status.activities, (QStringList{TTranslator::Get(205), QStringLiteral("-")}));
    // Each stage runs its bar from 0 to 100 over its own frames: 1 + 25, 1 + 50, 1 + 25 reports.
    const std::vector<int>& p = r.status.progress;
    ASSERT_EQ(p.size(), 1u + 26 + 51 + 26 + 1);
    EXPECT_EQ(p[1 + 1], 4);
    EXPECT_EQ(p[1 + 25], 100);
    EXPECT_EQ(p[1 + 26 + 25], 50);
    EXPECT_EQ(p[1 + 26 + 50], 100);
    EXPECT_EQ(p[1 + 26 + 51 + 25], 100);
    EXPECT_EQ(p.back(), 0);
}

TEST(TextFades, UncoverRevealsOneRowAfterAnother) {
    for (int opening : {oeUncoverFromBottom, oeUncoverFromTop}) {
        FadeRun r(32, 32, 4, 12);
        r.at(8, 10); // rows 10..21, columns 8..11
        r.ctx.target = numberedFrames(20, 32, 32);
        const QByteArray s = r.render(opening, 1, ceVanish, 1);
        SCOPED_TRACE(opening);
        ASSERT_EQ(r.frames(s), 20);
        for (int f = 0; f < 12; ++f) {
            for (int y = 10; y <= 21; ++y) {
                const bool shown = opening == oeUncoverFromBottom ? y >= 21 - f : y <= 10 + f;
                // Rows not yet reached keep the start frame's colours.
                ASSERT_EQ(r.px(s, f, 9, y), (shown ? Levels{15, 15, 15} : Levels{0, 3, 1})) << f << " " << y;
            }
        }
        // No pause: frame 12 on is the spot's own.
        EXPECT_EQ(r.px(s, 12, 9, 15), (Levels{12, 3, 1}));
        EXPECT_EQ(r.status.progress[1 + 6], 50); // 6 of 12 frames
    }
}

TEST(TextFades, FadeOutFromBottomLeavesTheStartFrameRowByRow) {
    FadeRun r(16, 16, 4, 3);
    r.at(4, 4); // rows 4..6
    r.ctx.target = numberedFrames(3, 16, 16);
    const QByteArray s = r.render(oeFadeIn, 6, ceFadeOutFromBottom, 2);
    ASSERT_EQ(r.frames(s), 6 + 3 * 2);
    // Frames 6, 7: the bottom row falls; 8, 9 the middle; 10, 11 the top.
    EXPECT_EQ(r.px(s, 7, 5, 6), (Levels{0, 3, 1}));
    EXPECT_EQ(r.px(s, 7, 5, 5), (Levels{15, 15, 15}));
    EXPECT_EQ(r.px(s, 9, 5, 5), (Levels{0, 3, 1}));
    EXPECT_EQ(r.px(s, 9, 5, 4), (Levels{15, 15, 15}));
    EXPECT_EQ(r.px(s, 11, 5, 4), (Levels{0, 3, 1}));
    // Past the spot's three frames its last frame stays under the text.
    EXPECT_EQ(r.px(s, 11, 0, 0), (Levels{2, 3, 1}));
}

TEST(TextFades, LinesFromLeftArriveTogetherFromTheRightEdge) {
    FadeRun r(128, 8, 4, 6);
    r.at(10, 1); // rows 1..6, columns 10..13
    r.ctx.target = numberedFrames(1, 128, 8);
    const QByteArray s = r.render(oeLinesFromLeft, 1, ceVanish, 1);
    ASSERT_EQ(r.frames(s), 128);
    // The top row starts 129 pixels out and moves 129/128 a frame; the next 132 and 132/128.
    EXPECT_TRUE(r.textColumns(s, 0, 1).empty());
    EXPECT_EQ(r.textColumns(s, 63, 1), span(74, 77)); // 129 - 64.5 = 64.5, halves to even: 64
    EXPECT_EQ(r.textColumns(s, 63, 2), span(76, 79)); // 132 - 66 = 66
    EXPECT_EQ(r.textColumns(s, 127, 1), span(10, 13));
    EXPECT_EQ(r.textColumns(s, 127, 6), span(10, 13));
    // While the rows slide, the text's home shows the spot's frame.
    EXPECT_EQ(r.px(s, 63, 11, 1), (Levels{0, 3, 1}));
}

TEST(TextFades, LinesFromRightStopShortBeforeTheHold) {
    FadeRun r(128, 8, 4, 6);
    r.at(10, 1);
    r.def.Interval = 1;
    const QByteArray s = r.render(oeLinesFromRight, 6, ceVanish, 1); // Round(128 / 6) = 21 frames
    ASSERT_EQ(r.frames(s), 21 + 25);
    EXPECT_TRUE(r.textColumns(s, 0, 1).empty());
    EXPECT_EQ(r.textColumns(s, 20, 1), span(8, 11)); // -129 + 21 * 129 / 21.33 = -2.02
    EXPECT_EQ(r.textColumns(s, 20, 6), span(8, 11));
    EXPECT_EQ(r.textColumns(s, 21, 1), span(10, 13)); // the hold: its exact place
    EXPECT_EQ(r.status.progress[1 + 21], 100);
}

TEST(TextFades, LinesLeaveSidewaysFromTheirPlace) {
    for (int closing : {ceLinesToLeft, ceLinesToRight}) {
        FadeRun r(32, 8, 4, 2);
        r.at(12, 3);                                            // rows 3..4
        const QByteArray s = r.render(oeFadeIn, 1, closing, 1); // slide of 32 frames
        SCOPED_TRACE(closing);
        ASSERT_EQ(r.frames(s), 1 + 32);
        // First slide frame: the top row moves 33/32, the second row 36/32.
        const int dir = closing == ceLinesToLeft ? -1 : 1;
        EXPECT_EQ(r.textColumns(s, 1, 3), span(12 + dir, 15 + dir));
        EXPECT_TRUE(r.textColumns(s, 32, 3).empty());
        EXPECT_TRUE(r.textColumns(s, 32, 4).empty());
    }
}

TEST(TextFades, StartFrameBeyondTheSpotStartsOnItsLastFrame) {
    struct Case {
        int odRamki;
        int start; // first frame the effect writes
    };
    for (const Case c : {Case{50, 9}, Case{10, 10}, Case{4, 4}}) {
        FadeRun r(8, 8, 4, 4);
        r.at(0, 0);
        r.ctx.target = numberedFrames(10, 8, 8);
        r.def.OdRamki = c.odRamki;
        const QByteArray s = r.render(oeFadeIn, 6, ceVanish, 1);
        SCOPED_TRACE(c.odRamki);
        ASSERT_EQ(r.frames(s), std::max(10, c.start + 6));
        EXPECT_EQ(s.left(c.start * 192), r.ctx.target.left(c.start * 192)); // untouched before
        EXPECT_EQ(r.px(s, c.start + 5, 1, 1), (Levels{15, 15, 15}));
        // Under the text: the spot's frame, past its end its last frame.
        for (int f = c.start; f < c.start + 6; ++f)
            ASSERT_EQ(r.px(s, f, 6, 6), (Levels{std::min(f, 9), 3, 1})) << f;
    }
}

TEST(TextFades, EmptySpotStartsAtZeroOverBlackOrTheBackground) {
    for (bool background : {false, true}) {
        FadeRun r(8, 8, 4, 4);
        r.at(0, 0);
        r.def.OdRamki = 7;
        r.def.UseBackColor = background;
        r.def.BackColor = makeColor(0, 0, 255);
        const QByteArray s = r.render(oeFadeIn, 3, ceFadeOut, 3);
        SCOPED_TRACE(background);
        ASSERT_EQ(r.frames(s), 6);
        const Levels under = background ? Levels{0, 0, 15} : Levels{0, 0, 0};
        for (int f = 0; f < 6; ++f)
            EXPECT_EQ(r.px(s, f, 6, 6), under) << f;
        EXPECT_EQ(r.px(s, 2, 1, 1), (Levels{15, 15, 15}));
        EXPECT_EQ(r.px(s, 5, 1, 1), under);
    }
}

TEST(TextFades, BackgroundModeKeepsTheFramesBeforeTheStart) {
    FadeRun r(8, 8, 4, 4);
    r.at(0, 0);
    r.ctx.target = numberedFrames(30, 8, 8);
    r.def.OdRamki = 5;
    r.def.UseBackColor = true;
    r.def.BackColor = makeColor(255, 0, 0);
    const QByteArray s = r.render(oeUncoverFromTop, 1, ceFadeOutFromTop, 1);
    ASSERT_EQ(r.frames(s), 30);
    EXPECT_EQ(s.left(5 * 192), r.ctx.target.left(5 * 192));
    for (int f = 5; f < 13; ++f)
        ASSERT_EQ(r.px(s, f, 7, 7), (Levels{15, 0, 0})) << f;
    EXPECT_EQ(r.px(s, 13, 7, 7), (Levels{13, 3, 1}));
}

TEST(TextFades, TextOutsideTheWindowHasNoRows) {
    FadeRun r(16, 8, 4, 4);
    r.at(40, 2);
    r.ctx.target = numberedFrames(2, 16, 8);
    EXPECT_EQ(r.frames(r.render(oeUncoverFromBottom, 4, ceFadeOutFromTop, 4)), 2);
    // The slides keep their length and show the spot without text.
    FadeRun r2(16, 8, 4, 4);
    r2.at(40, 2);
    const QByteArray s = r2.render(oeLinesFromLeft, 2, ceVanish, 1);
    ASSERT_EQ(r2.frames(s), 8);
    EXPECT_EQ(s, QByteArray(8 * 16 * 8 * 3, '\0'));
    FadeRun r3(16, 8, 4, 4);
    r3.at(2, 2);
    r3.def.Text.clear();
    EXPECT_EQ(r3.frames(r3.render(oeUncoverFromTop, 4, ceVanish, 1)), 0);
}

TEST(TextFades, DisplaysBeyondTheOldBufferSizeWork) {
    for (auto [w, h] : {std::pair{128, 32}, std::pair{320, 128}, std::pair{400, 160}}) {
        FadeRun r(w, h, 8, 8);
        r.at(w - 4, h - 4); // the text's corner in the last pixels
        const QByteArray s = r.render(oeUncoverFromTop, 1, ceFadeOutFromBottom, 1);
        ASSERT_EQ(r.frames(s), 8) << w;
        EXPECT_EQ(r.px(s, 3, w - 1, h - 1), (Levels{15, 15, 15})) << w;
    }
}

TEST(TextFades, FadeClosingsFollowOnlyFadeOpenings) {
    FadeRun r(8, 8, 4, 4);
    r.at(0, 0);
    r.def.Interval = 1;
    // "Pokaż od razu" for 25 frames; a fade closing has no prepared buffers and adds nothing.
    EXPECT_EQ(r.frames(r.render(oeShowNow, 1, ceFadeOut, 25)), 25);
}

TEST(TextFades, RendererPreparesFromTheStartFrame) {
    FadeRun r(8, 4, 2, 2);
    r.at(1, 1);
    r.def.FontColor = makeColor(255, 0, 0);
    r.ctx.target = numberedFrames(4, 8, 4);
    r.def.OdRamki = 2;
    TextFadeRenderer fade(r.def, r.ctx);
    fade.CreateAnim_Initialize();
    EXPECT_EQ(fade.Frame, 2);
    EXPECT_EQ(fade.top(), 1);
    EXPECT_EQ(fade.bottom(), 2);
    EXPECT_EQ(fade.MaskBuf[std::size_t(1 * 8 + 1)], 1);
    EXPECT_EQ(fade.MaskBuf[std::size_t(1 * 8 + 3)], 0);
    // Before: frame 2's colours by the codec rule; after: the text colour on it.
    EXPECT_EQ(fade.B2Buf[9].R, 2 * 16 + 15);
    EXPECT_EQ(fade.B2Buf[9].G, 3 * 16 + 15);
    EXPECT_EQ(fade.FB2Buf[9].R, 255);
    EXPECT_EQ(fade.FB2Buf[9].G, 0);
    EXPECT_EQ(fade.FB2Buf[0].G, 3 * 16 + 15);
}

// The hold converts only the pixels around the text; with a real font every frame must equal
// the whole frame read into a picture, the text drawn on it, the picture written back.
TEST(TextFades, HoldAroundTheTextEqualsWholeFrames) {
    QtTextRasteriser real({QStringLiteral("DejaVu Serif"), 14, fsItalic, true});
    for (bool background : {false, true}) {
        SCOPED_TRACE(background);
        FadeRun r(40, 20, 4, 4);
        r.ctx.rasteriser = &real;
        r.def.Text = QStringLiteral("jĄf");
        r.def.FontColor = makeColor(240, 120, 30);
        r.def.UseBackColor = background;
        r.def.BackColor = makeColor(30, 60, 200);
        r.def.Interval = 1;
        r.def.OdRamki = 3;
        r.at(6, -2); // the j reaches left of its origin, the f right of its advance
        r.ctx.target =
            makeFrames(20, 40, 20, [](int f, int p, int x, int y) { return (f * 3 + x + y * 2 + p) % 16; });
        const QByteArray s = r.render(oeFadeIn, 1, ceVanish, 1);
        ASSERT_EQ(r.frames(s), 3 + 1 + 25);
        QImage img;
        QByteArray expected(40 * 20 * 3, '\0');
        for (int f = 4; f < 29; ++f) {
            if (background)
                img = solidImage(40, 20, r.def.BackColor);
            else
                frameToImage(r.ctx.target.constData() + std::min(f, 19) * 2400, 40, 20, ltRGB4096,
                             LevelRule::Preview, img);
            real.drawRun(img, QPoint(6, -2), r.def.Text, r.def.FontColor, img.rect()); // unclipped
            imageToFrame(img, ltRGB4096, expected.data());
            ASSERT_EQ(frameBytes(s, 40, 20, f), expected) << f;
        }
    }
}
