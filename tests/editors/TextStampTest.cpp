// A text drawn once and placed as pixels must give exactly the frames of the text drawn
// again in every frame, with a real, smoothed font, for every colour depth.
#include "editors/core/TextStamp.h"
#include "editors/core/TextEffectCatalogue.h"
#include "editors/core/TextFrameIO.h"
#include "editors/core/TextOverSpot.h"
#include "editors/core/TextRasteriser.h"

#include <gtest/gtest.h>

#include <QByteArray>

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

TEST(TextStamp, MotionEffectsGiveTheFramesOfTheTextDrawnEachFrame) {
    for (const TLedType type : kDepths)
        for (const int effect : {int(oeLeft), int(oeUp), int(oeBlink), int(oeCredits), int(oeCreditsJump)})
            for (const bool background : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << "depth " << int(type) << " effect " << effect << " " << background);
                Rendering r(type, effect);
                r.def.UseBackColor = background;
                r.def.BackColor = makeColor(20, 90, 160);
                const QByteArray stamped = r.frames(true);
                const QByteArray drawn = r.frames(false);
                ASSERT_GT(stamped.size(), 10 * r.ctx.frameBytes());
                EXPECT_TRUE(stamped == drawn);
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
