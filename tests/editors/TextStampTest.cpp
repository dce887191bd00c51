// A text drawn once and placed as pixels must give exactly the frames of the text drawn
// again in every frame, with a real, smoothed font, for every colour depth.
#include "editors/core/TextStamp.h"
#include "editors/core/TextEffectCatalogue.h"
#include "editors/core/TextFrameIO.h"
#include "editors/core/TextOverSpot.h"
#include "editors/core/TextRasteriser.h"
#include "tests/editors/FakeTextRasteriser.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <cstdint>

namespace {

constexpr TLedType kDepths[] = {ltRGB4096, ltRG64, ltR8};

QString longText() {
    QString t;
    for (int i = 0; i < 6; ++i)
        t += QStringLiteral("Zażółć gęślą jaźń %1 ").arg(i);
    return t;
}

// The frames of one rendering at 64 x 32 with a smoothed italic font.
struct Rendering {
    QtTextRasteriser raster{TextFont{QStringLiteral("DejaVu Sans"), 11, fsItalic, true}};
    tDefText def;
    TextRenderContext ctx;

    Rendering(TLedType type, int effect) {
        ctx.LedX = 64;
        ctx.LedY = 32;
        ctx.LedType = type;
        ctx.rasteriser = &raster;
        def.FontColor = makeColor(250, 200, 60);
        def.OpenEffect = effect;
        def.CloseEffect = ceVanish;
        def.Interval = 1;
        def.oeParam = 40;
        def.Text = QStringLiteral("Wąż Ćma ");
        def.sX[0] = 70;
        def.sY[0] = 9;
        if (effect == oeCredits || effect == oeCreditsJump) {
            def.Text = longText();
            def.TextWrap = true;
            def.TextHeight = raster.wrappedHeight(def.Text, ctx.LedX);
            def.sX[0] = 0;
            def.sY[0] = ctx.LedY;
        }
        const QSize box = raster.lineSize(def.Text);
        ctx.boxWidth = box.width();
        ctx.boxHeight = box.height();
    }
    QByteArray frames(bool stamp) {
        ctx.stampText = stamp;
        tDefText d = def;
        const TextRenderResult r = CreateAnimationAllTypes(d, ctx);
        EXPECT_TRUE(r.ok);
        return r.stream.bytes;
    }
};

// Levels of every value a plane can hold, different in each plane and frame; a few bytes
// beyond the depth, as a damaged stream may hold them.
QByteArray noiseFrames(int frames, int w, int h) {
    QByteArray b(qsizetype(frames) * w * h * 3, Qt::Uninitialized);
    std::uint32_t x = 7;
    for (char& c : b) {
        x = x * 1103515245u + 12345u;
        c = char((x >> 24) % 23 == 0 ? 0xF0 | (x >> 20) : (x >> 27));
    }
    return b;
}

TEST(TextStamp, MotionEffectsGiveTheFramesOfTheTextDrawnEachFrame) {
    enum Under { Black, Colour, Target };
    for (const TLedType type : kDepths)
        for (const int effect :
             {int(oeLeft), int(oeUp), int(oeBlink), int(oeFlash), int(oeCredits), int(oeCreditsJump)})
            for (const Under under : {Black, Colour, Target}) {
                SCOPED_TRACE(testing::Message()
                             << "depth " << int(type) << " effect " << effect << " under " << int(under));
                Rendering r(type, effect);
                r.def.UseBackColor = under == Colour;
                r.def.BackColor = makeColor(20, 90, 160);
                if (under == Target) r.ctx.target = noiseFrames(30, r.ctx.LedX, r.ctx.LedY);
                const QByteArray stamped = r.frames(true);
                const QByteArray drawn = r.frames(false);
                ASSERT_GT(stamped.size(), 10 * r.ctx.frameBytes());
                EXPECT_TRUE(stamped == drawn);
            }
}

// The pause of the fades stands the text over the target's frames as well.
TEST(TextStamp, FadeHoldGivesTheFramesOfTheTextDrawnEachFrame) {
    for (const TLedType type : kDepths) {
        SCOPED_TRACE(int(type));
        Rendering r(type, oeFadeIn);
        r.def.CloseEffect = ceFadeOut;
        r.def.oeParam = 6;
        r.def.ceParam = 6;
        r.def.sX[0] = 5;
        r.ctx.target = noiseFrames(40, r.ctx.LedX, r.ctx.LedY);
        const QByteArray stamped = r.frames(true);
        EXPECT_EQ(stamped.size(), 40 * r.ctx.frameBytes());
        EXPECT_TRUE(stamped == r.frames(false));
    }
}

// Over frames of levels, against the per-frame drawing (the frame's pixels as a picture, the
// text drawn within its line's whole room, back to levels), for smoothed, sharp, slanted and
// underlined fonts, at points inside, across the edges and far outside the display.
TEST(TextBlendStamp, EqualsDrawingOverTheLevelsInPlace) {
    const QtTextRasteriser fonts[] = {
        QtTextRasteriser(TextFont{QStringLiteral("DejaVu Sans"), 11, fsItalic, true}),
        QtTextRasteriser(TextFont{QStringLiteral("Liberation Serif"), 14, fsBold, true}),
        QtTextRasteriser(TextFont{QStringLiteral("DejaVu Sans"), 12, fsUnderline | fsStrikeOut, false}),
    };
    const int w = 48, h = 24;
    const QRect display(0, 0, w, h);
    const QByteArray noise = noiseFrames(1, w, h);
    for (const QtTextRasteriser& raster : fonts)
        for (const QString& text : {QStringLiteral("Łódź 42"), QStringLiteral("jŻółw ff")})
            for (const TLedType type : kDepths)
                for (const LevelRule rule : {LevelRule::Thumbnail, LevelRule::Preview})
                    for (const TColor colour : {makeColor(250, 200, 40), makeColor(0, 0, 0)}) {
                        const TextBlendStamp stamp = TextBlendStamp::line(raster, text, colour, type, rule);
                        ASSERT_TRUE(stamp.valid());
                        QByteArray under = noise;
                        copyLevels(under.constData(), under.data(), w, h, type);
                        for (const QPoint at : {QPoint(3, 2), QPoint(-20, 5), QPoint(40, -9), QPoint(-5, 20),
                                                QPoint(900, 0), QPoint(-1'000'000, 3)}) {
                            SCOPED_TRACE(testing::Message()
                                         << text.toStdString() << " depth " << int(type) << " rule "
                                         << int(rule) << " at " << at.x() << "," << at.y());
                            QByteArray expected = under, got = under;
                            const QRect area = raster.lineArea(at, text, display);
                            if (!area.isEmpty()) {
                                QImage tb = solidImage(w, h, 0);
                                frameToImage(expected.constData(), type, rule, tb, area);
                                raster.drawRun(tb, at, text, colour, area);
                                imageToFrame(tb, type, expected.data(), area);
                            }
                            stamp.put(got.data(), w, h, at);
                            EXPECT_TRUE(got == expected);
                        }
                    }
}

// The box a line changes: exact for the cells of the fake font, nothing for blanks.
TEST(TextRasteriser, InkBoxIsWhereTheLineLeavesAMark) {
    const FakeTextRasteriser cells(4, 6);
    const auto box = cells.inkBox(QStringLiteral(" AB "));
    EXPECT_EQ(QRect(int(box.x), int(box.y), int(box.w), int(box.h)), QRect(4, 0, 8, 6));
    EXPECT_EQ(TextRasteriser::boxArea(box, QPoint(-6, 20), QRect(0, 0, 16, 24)), QRect(0, 20, 6, 4));
    EXPECT_TRUE(TextRasteriser::boxArea(box, QPoint(2'000'000'000, 0), QRect(0, 0, 16, 24)).isEmpty());
    for (const QString& blank : {QString(), QStringLiteral("   ")}) {
        const auto none = cells.inkBox(blank);
        EXPECT_TRUE(none.w == 0 || none.h == 0);
        EXPECT_TRUE(TextRasteriser::boxArea(none, QPoint(0, 0), QRect(0, 0, 16, 24)).isEmpty());
    }
}

// Over the background colour, against the per-frame drawing (fill the text's area, draw,
// convert it) at points inside, across the edges and far outside the display.
TEST(TextStamp, OverAColourEqualsDrawingInPlace) {
    const QtTextRasteriser raster(TextFont{QStringLiteral("Liberation Serif"), 14, fsBold, true});
    const QString text = QStringLiteral("Łódź 42");
    const TColor colour = makeColor(30, 220, 90), background = makeColor(120, 10, 200);
    const int w = 48, h = 24;
    const QRect display(0, 0, w, h);
    for (const TLedType type : kDepths) {
        const TextStamp line = TextStamp::line(raster, text, colour, background, type);
        const TextStamp box = TextStamp::wrapped(raster, text, w, 40, colour, background, type);
        ASSERT_TRUE(line.valid() && box.valid());
        for (const QPoint at : {QPoint(3, 2), QPoint(-20, 5), QPoint(40, -9), QPoint(-5, 20), QPoint(900, 0),
                                QPoint(-1'000'000, 3)}) {
            SCOPED_TRACE(testing::Message() << int(type) << " at " << at.x() << "," << at.y());
            for (const bool wrapped : {false, true}) {
                QByteArray expected(3 * w * h, '\0'), got(3 * w * h, '\0');
                fillLevels(expected.data(), w, h, type, background);
                fillLevels(got.data(), w, h, type, background);
                QImage tb = solidImage(w, h, background);
                const QRect area = wrapped ? clippedArea(at.x(), at.y(), w, 40, display)
                                           : raster.lineArea(at, text, display);
                if (!area.isEmpty()) {
                    if (wrapped)
                        raster.drawWrapped(tb, at, w, 40, text, colour);
                    else
                        raster.drawRun(tb, at, text, colour, area);
                    imageToFrame(tb, type, expected.data(), area);
                }
                (wrapped ? box : line).put(got.data(), w, h, at);
                EXPECT_TRUE(got == expected) << (wrapped ? "wrapped" : "line");
            }
        }
    }
}

} // namespace
