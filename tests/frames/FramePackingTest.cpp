/*
 * Tests packing planar level streams into the display's denser forms. RG 64 keeps 3 bits each of
 * red and green, so 4 LEDs fill 3 bytes; R 8 keeps red only, so 8 LEDs fill 3 bytes. Both pad the
 * last group of each frame with level 0. Unpacking restores red and green levels 0..7 and zeroes
 * the planes that were not packed. Partial frames are dropped, and a size without LEDs packs to
 * nothing. packForDisplay and unpackFromDisplay pick the form from a FrameStream's type.
 */
#include "frames/core/FramePacking.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A frame of w x h LEDs from its three planes.
QByteArray frameOf(const std::vector<int>& red, const std::vector<int>& green, const std::vector<int>& blue) {
    QByteArray f;
    // The planes follow one another: all reds, then all greens, then all blues.
    for (const auto* plane : {&red, &green, &blue})
        for (int v : *plane)
            f.append(char(v));
    return f;
}

QByteArray hex(const char* h) {
    return QByteArray::fromHex(h);
}

// Levels that vary by LED, plane and frame, all within 0..7.
QByteArray patternStream(int w, int h, int frames, int blueBase) {
    QByteArray s;
    const int leds = w * h;
    for (int f = 0; f < frames; ++f)
        for (int p = 0; p < 3; ++p)
            for (int i = 0; i < leds; ++i)
                s.append(char(p == 2 ? (blueBase + i) % 16 : (i * 3 + p * 5 + f) % 8));
    return s;
}

} // namespace

TEST(FramePacking, StreamSizesOfTenFramesOf128x32) {
    const QByteArray s(128 * 32 * 3 * 10, '\x03');
    ASSERT_EQ(s.size(), 122880);
    // A 4096-LED frame packs to 4096 / 4 * 3 = 3072 bytes in RG 64 and 4096 / 8 * 3 = 1536 in R 8,
    // times ten frames.
    EXPECT_EQ(ConvertRGB4096_2_RG64(s, 128, 32).size(), 30720);
    EXPECT_EQ(ConvertRGB4096_2_R8(s, 128, 32).size(), 15360);
    EXPECT_EQ(packedStreamSize(ltRGB4096, s.size(), 128, 32), 122880);
    EXPECT_EQ(packedStreamSize(ltRG64, s.size(), 128, 32), 30720);
    EXPECT_EQ(packedStreamSize(ltR8, s.size(), 128, 32), 15360);
}

TEST(FramePacking, HandPackedWords) {
    struct Case {
        const char* name;
        int w, h;
        QByteArray frame;
        QByteArray rg64;
        QByteArray r8;
    };
    const Case cases[] = {
        // Red 1, 2, 3, 4 and green 7, 6, 5, 0: 0x3D6760; R 8 takes the first eight reds.
        {"first four LEDs", 8, 1,
         frameOf({1, 2, 3, 4, 0, 0, 0, 0}, {7, 6, 5, 0, 0, 0, 0, 0}, {9, 9, 9, 9, 9, 9, 9, 9}),
         hex("3d6760000000"), hex("29c000")},
        {"reds 0..7", 8, 1,
         frameOf({0, 1, 2, 3, 4, 5, 6, 7}, {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}),
         hex("008418828c38"), hex("053977")},
        // Levels above 7 keep their low 3 bits (15 -> 7, 9 -> 1).
        {"masked levels", 4, 2,
         frameOf({15, 8, 9, 0, 0, 0, 0, 0}, {15, 0, 0, 0, 0, 0, 0, 15}, {0, 0, 0, 0, 0, 0, 0, 0}),
         hex("fc0200000007"), hex("e08000")},
        // Five LEDs: the last RG 64 group and the R 8 group are padded with level 0.
        {"odd LED count", 5, 1, frameOf({1, 2, 3, 4, 5}, {7, 7, 7, 7, 7}, {0, 0, 0, 0, 0}),
         hex("3d77e7bc0000"), hex("29ca00")},
    };
    // Each LED takes 3 bits of red and then 3 of green, highest bits first. 0x3D6760 reads 001 111
    // 010 110 011 101 100 000, which is red 1 green 7, red 2 green 6 and so on. R 8's 0x053977
    // reads 000 001 010 011 100 101 110 111, which is reds 0 to 7.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ConvertRGB4096_2_RG64(c.frame, c.w, c.h).toHex(), c.rg64.toHex());
        EXPECT_EQ(ConvertRGB4096_2_R8(c.frame, c.w, c.h).toHex(), c.r8.toHex());
    }
}

TEST(FramePacking, UnpackingRestoresLevelsAndZeroesMissingPlanes) {
    struct Size {
        int w, h;
    };
    for (const Size sz : {Size{128, 32}, Size{5, 1}, Size{3, 3}, Size{7, 5}}) {
        SCOPED_TRACE(testing::Message() << sz.w << "x" << sz.h);
        const int leds = sz.w * sz.h;
        // These sizes give LED counts not divisible by 4 or 8, so each frame's padding must not
        // shift the next frame.
        const QByteArray s = patternStream(sz.w, sz.h, 3, 11);

        const QByteArray rg = ConvertRG64_2_RGB4096(ConvertRGB4096_2_RG64(s, sz.w, sz.h), sz.w, sz.h);
        ASSERT_EQ(rg.size(), s.size());
        const QByteArray r = ConvertR8_2_RGB4096(ConvertRGB4096_2_R8(s, sz.w, sz.h), sz.w, sz.h);
        ASSERT_EQ(r.size(), s.size());
        for (int f = 0; f < 3; ++f) {
            for (int i = 0; i < leds; ++i) {
                const int red = f * 3 * leds + i, green = red + leds, blue = green + leds;
                ASSERT_EQ(rg[red], s[red]) << "frame " << f << " LED " << i;
                ASSERT_EQ(rg[green], s[green]) << "frame " << f << " LED " << i;
                // RG 64 does not pack blue, so blue comes back as 0.
                ASSERT_EQ(rg[blue], 0);
                ASSERT_EQ(r[red], s[red]);
                ASSERT_EQ(r[green], 0);
                ASSERT_EQ(r[blue], 0);
            }
        }
    }
}

TEST(FramePacking, EmptyStreamsAndPartialFrames) {
    EXPECT_TRUE(ConvertRGB4096_2_RG64({}, 128, 32).isEmpty());
    EXPECT_TRUE(ConvertRG64_2_RGB4096({}, 128, 32).isEmpty());
    EXPECT_TRUE(ConvertRGB4096_2_R8({}, 128, 32).isEmpty());
    EXPECT_TRUE(ConvertR8_2_RGB4096({}, 128, 32).isEmpty());

    // One and a half frames: the half is ignored on both sides.
    const QByteArray s = patternStream(8, 1, 2, 0).left(8 * 3 + 12);
    EXPECT_EQ(ConvertRGB4096_2_RG64(s, 8, 1).size(), 6);
    EXPECT_EQ(ConvertRGB4096_2_R8(s, 8, 1).size(), 3);
    // 8 bytes of RG 64 are one 6-byte frame plus 2 left over; 5 bytes of R 8 are one 3-byte frame
    // plus 2.
    EXPECT_EQ(ConvertRG64_2_RGB4096(QByteArray(8, '\0'), 8, 1).size(), 24);
    EXPECT_EQ(ConvertR8_2_RGB4096(QByteArray(5, '\0'), 8, 1).size(), 24);

    // A size without LEDs packs to nothing instead of dividing by zero.
    for (int w : {0, -8})
        EXPECT_TRUE(ConvertRGB4096_2_RG64(s, w, 1).isEmpty());
    EXPECT_TRUE(ConvertR8_2_RGB4096(s, 8, 0).isEmpty());
    // With no LEDs the size is 0 whatever the byte count.
    EXPECT_EQ(packedStreamSize(ltR8, 1000, 0, 0), 0);
}

TEST(FramePacking, DisplayFormByColourDepth) {
    FrameStream s;
    s.width = 8;
    s.height = 2;
    s.bytes = patternStream(8, 2, 4, 3);
    s.bytes.append("xyz"); // a trailing partial frame

    for (TLedType t : {ltRGB4096, ltRG64, ltR8}) {
        SCOPED_TRACE(int(t));
        s.type = t;
        const QByteArray packed = packForDisplay(s);
        // packedStreamSize counts whole frames only, so the three trailing bytes drop out and 4
        // frames of 48 bytes remain.
        EXPECT_EQ(packed.size(), packedStreamSize(t, s.bytes.size(), 8, 2));
        const FrameStream back = unpackFromDisplay(packed, 8, 2, t);
        EXPECT_EQ(back.frameCount(), 4);
        EXPECT_EQ(back.type, t);
        if (t == ltRGB4096) {
            // Only RGB 4096 keeps every level; the frames it gives back exclude the trailing
            // bytes.
            EXPECT_EQ(back.bytes, s.bytes.left(4 * 48));
        }
    }
    s.type = TLedType(7);
    // Depth 7 has no packed form, so both the stream and the frame size are empty.
    EXPECT_TRUE(packForDisplay(s).isEmpty());
    EXPECT_EQ(packedFrameSize(TLedType(7), 8, 2), 0);
}
