// Rendering lets the window's events through, and looks at the cancel, after every frame and
// within every long copy: counted in let-throughs per unit of work (a frame, a slice of a
// copy set to one frame here), so the test says the same on a fast and a slow machine.
#include "FakeTextRasteriser.h"
#include "TextTestSupport.h"
#include "tests/support/CancellingStatus.h"

#include "base/core/StatusPort.h"
#include "base/core/TextTable.h"
#include "editors/core/PictureFrames.h"
#include "editors/core/TextEffectCatalogue.h"
#include "editors/core/TextOverSpot.h"

#include <gtest/gtest.h>

using namespace texttest;

namespace {

constexpr int kW = 16, kH = 8;
constexpr std::int64_t kFrame = kW * kH * 3;

class LetThrough : public ::testing::Test {
protected:
    void SetUp() override {
        TTranslator::InitializeLanguage(Polski);
        setLetThroughSliceForTest(kFrame);
        ctx.LedX = kW;
        ctx.LedY = kH;
        ctx.rasteriser = &raster;
        ctx.status = &status;
        def.Text = QStringLiteral("A");
        def.FontColor = makeColor(255, 255, 255);
        def.sX[0] = 2;
        def.sY[0] = 1;
    }
    void TearDown() override { setLetThroughSliceForTest(0); }

    tDefText def;
    TextRenderContext ctx;
    FakeTextRasteriser raster{4, 6};
    CancellingStatus status;
};

} // namespace

// A second of text over a target four seconds long: the frames after the text are the
// target's, copied; the copy lets events through as the drawn frames do.
TEST_F(LetThrough, TextOverALongerTargetInEveryFrameAndCopy) {
    const struct {
        const char* name;
        int opening, closing;
    } cases[] = {
        {"motion", oeShowNow, ceVanish},
        {"fade", oeFadeIn, ceFadeOut},
        {"lines", oeLinesFromLeft, ceLinesToRight},
    };
    constexpr int kTarget = 100;
    ctx.target = numberedFrames(kTarget, kW, kH);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        def.OpenEffect = c.opening;
        def.CloseEffect = c.closing;
        def.oeParam = def.ceParam = 1;
        def.Interval = 1;
        status.pumped = 0;
        const TextRenderResult r = CreateAnimationAllTypes(def, ctx);
        ASSERT_TRUE(r.ok);
        ASSERT_EQ(r.stream.frameCount(), kTarget);
        // The copied frames are the target's own.
        EXPECT_EQ(frameBytes(r.stream.bytes, kW, kH, kTarget - 1),
                  frameBytes(ctx.target, kW, kH, kTarget - 1));
        EXPECT_GE(status.pumped, kTarget - 2);
    }
}

// A cancel taken in the middle of the copy stops the rendering: nothing is handed on.
TEST_F(LetThrough, ACancelInsideTheCopyStopsTheRendering) {
    ctx.target = numberedFrames(100, kW, kH);
    def.OpenEffect = oeShowNow;
    def.CloseEffect = ceVanish;
    def.Interval = 1;
    status.after = 60; // past the 25 drawn frames, inside the copy
    const TextRenderResult r = CreateAnimationAllTypes(def, ctx);
    EXPECT_TRUE(r.cancelled);
    EXPECT_TRUE(r.stream.bytes.isEmpty());
    EXPECT_EQ(status.pumped, 61);
    EXPECT_EQ(status.spans, 0);
}

TEST_F(LetThrough, PictureFramesEveryFrame) {
    QImage pic(40, 20, QImage::Format_RGB32);
    pic.fill(qRgb(200, 100, 50));
    std::vector<TrackRect> rects;
    for (int i = 0; i < 300; ++i) {
        const int x = i % 24;
        rects.push_back(TrackRect{x, 2, x + kW, 2 + kH});
    }
    const FrameStream f = cutPictureFrames(pic, rects, kW, kH, ltRGB4096, &status);
    EXPECT_EQ(f.frameCount(), 300);
    EXPECT_GE(status.pumped, 300);
}
