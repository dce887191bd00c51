/*
 * Checks the two-way conversion between packed LED frames and Qt images. frameToImage turns a
 * frame's per-plane levels into pixels under a LevelRule, and imageToFrame reads levels back for a
 * display type. The tests pin the pixel each rule gives and require a lossless round trip.
 */
#include "TextTestSupport.h"

#include "editors/core/TextFrameIO.h"

#include <gtest/gtest.h>

using namespace texttest;

TEST(TextFrameIO, LevelsGetTheLowBitsOfTheirReader) {
    struct Case {
        TLedType type;
        int r, g, b;       // levels in the frame
        QRgb thumb, codec; // picture pixel under each rule
    };
    // For ltRG64 and ltR8 the two rules give different pixels from the same levels, and the
    // unlisted type 7 gives black under both.
    const Case cases[] = {
        {ltRGB4096, 15, 0, 7, 0xFF0F7F, 0xFF0F7F},
        {ltRG64, 7, 1, 5, 0xEF2F00, 0xE72700}, // no blue
        {ltR8, 7, 5, 5, 0xEF0000, 0xE70000},   // red only
        {TLedType(7), 3, 3, 3, 0x000000, 0x000000},
    };
    for (const Case& c : cases) {
        const QByteArray f = makeFrames(
            1, 2, 1, [&](int, int p, int, int) { return p == Red ? c.r : (p == Green ? c.g : c.b); });
        QImage img;
        frameToImage(f.constData(), 2, 1, c.type, LevelRule::Thumbnail, img);
        EXPECT_EQ(img.pixel(1, 0) & 0xFFFFFF, c.thumb) << int(c.type);
        frameToImage(f.constData(), 2, 1, c.type, LevelRule::Preview, img);
        EXPECT_EQ(img.pixel(1, 0) & 0xFFFFFF, c.codec) << int(c.type);
    }
}

TEST(TextFrameIO, EveryLevelComesBackAndMissingPlanesAreZero) {
    const int w = 16, h = 3;
    for (TLedType t : {ltRGB4096, ltRG64, ltR8}) {
        // RGB4096 planes hold 16 levels and the others 8, so the pattern wraps at `top` to stay in
        // range.
        const int top = t == ltRGB4096 ? 16 : 8;
        const QByteArray f = makeFrames(1, w, h, [&](int, int p, int x, int y) {
            if ((t == ltRG64 && p == Blue) || (t == ltR8 && p != Red)) return 0;
            return (x + y * 5 + p) % top;
        });
        for (LevelRule fill : {LevelRule::Thumbnail, LevelRule::Preview}) {
            QImage img;
            frameToImage(f.constData(), w, h, t, fill, img);
            // Prefilled with 0x55 so any byte imageToFrame leaves unwritten shows as a mismatch.
            QByteArray back(f.size(), '\x55');
            imageToFrame(img, t, back.data());
            EXPECT_EQ(back, f) << int(t);
        }
        // A picture with every channel lit keeps only the planes of the depth.
        QByteArray out(w * h * 3, '\x55');
        imageToFrame(solidImage(w, h, makeColor(255, 255, 255)), t, out.data());
        // A white picture saturates only the planes the type has; the planes it lacks must come
        // back as zero.
        EXPECT_EQ(level(out, w, h, 0, Green, 3, 1), t == ltR8 ? 0 : top - 1);
        EXPECT_EQ(level(out, w, h, 0, Blue, 3, 1), t == ltRGB4096 ? 15 : 0);
    }
}
