/*
 * Tests how a planar frame stream becomes a picture. ExtractBitmapFromStream makes thumbnails: it
 * takes the picture's height and then its width, and clamps the frame index into the stream.
 * BMPCreateFromStream makes previews and refuses frames outside the stream. In a stream, each
 * frame holds width x height red levels, then as many green, then as many blue. The cases cover
 * clamping, empty streams, the low bits each function adds for RG 64 and R 8, unknown depths and
 * pictures larger than the frame.
 */
#include "frames/core/FrameBitmap.h"

#include <gtest/gtest.h>

namespace {

// frames frames of w x h; every LED of frame f has red level f, green 15 - f, blue 1.
FrameStream numberedFrames(int w, int h, int frames, TLedType type = ltRGB4096) {
    FrameStream s;
    s.width = w;
    s.height = h;
    s.type = type;
    for (int f = 0; f < frames; ++f) {
        // One byte per level, with the planes in the order red, green, blue.
        s.bytes.append(QByteArray(w * h, char(f)));
        s.bytes.append(QByteArray(w * h, char(15 - f)));
        s.bytes.append(QByteArray(w * h, char(1)));
    }
    return s;
}

} // namespace

TEST(FrameBitmap, FrameIndexIsClampedToTheStream) {
    const FrameStream s = numberedFrames(5, 3, 10);
    struct Case {
        std::int64_t asked;
        int shown;
    };
    for (const Case c : {Case{0, 0}, Case{4, 4}, Case{9, 9}, Case{99, 9}, Case{-3, 0}}) {
        QImage img;
        ASSERT_TRUE(ExtractBitmapFromStream(s, img, 3, 5, c.asked));
        ASSERT_EQ(img.size(), QSize(5, 3));
        // A level becomes level * 16 + 15, so blue level 1 gives 31. Frame 99 clamps to 9 and
        // frame -3 to 0.
        EXPECT_EQ(img.pixel(4, 2), qRgb(c.shown * 16 + 15, (15 - c.shown) * 16 + 15, 31)) << c.asked;
    }
}

TEST(FrameBitmap, EmptyStreamGivesFramedWhitePicture) {
    for (const FrameStream& s : {numberedFrames(4, 3, 0), [] {
                                     FrameStream p = numberedFrames(4, 3, 1);
                                     p.bytes.chop(1); // less than one frame is no frame
                                     return p;
                                 }()}) {
        QImage img(4, 3, QImage::Format_RGB32);
        img.fill(Qt::red);
        // The result is false, and the picture keeps the asked size, drawn as a black border
        // around white.
        EXPECT_FALSE(ExtractBitmapFromStream(s, img, 3, 4, 0));
        ASSERT_EQ(img.size(), QSize(4, 3));
        EXPECT_EQ(img.pixel(0, 0), qRgb(0, 0, 0));
        EXPECT_EQ(img.pixel(3, 2), qRgb(0, 0, 0));
        EXPECT_EQ(img.pixel(1, 1), qRgb(255, 255, 255));
        EXPECT_EQ(img.pixel(2, 1), qRgb(255, 255, 255));
    }
}

TEST(FrameBitmap, ThumbnailAndPreviewRules) {
    FrameStream rg = numberedFrames(2, 2, 8, ltRG64);
    QImage thumb, preview;
    ASSERT_TRUE(ExtractBitmapFromStream(rg, thumb, 2, 2, 7));
    ASSERT_TRUE(BMPCreateFromStream(rg, preview, 7));
    // Red level 7, green level 8 (low bits 0), blue not shown on RG 64.
    EXPECT_EQ(thumb.pixel(1, 1), qRgb(239, 15, 0));
    EXPECT_EQ(preview.pixel(1, 1), qRgb(231, 7, 0));

    FrameStream r = numberedFrames(2, 2, 8, ltR8);
    ASSERT_TRUE(BMPCreateFromStream(r, preview, 3));
    // The R 8 preview of frame 3 is 3 * 32 + 7 = 103, in red only.
    EXPECT_EQ(preview.pixel(0, 0), qRgb(3 * 32 + 7, 0, 0));
}

TEST(FrameBitmap, GifFramesOutsideTheStreamAreRefused) {
    const FrameStream s = numberedFrames(3, 2, 2);
    QImage img(3, 2, QImage::Format_RGB32);
    img.fill(Qt::green);
    for (std::int64_t frm : {2, 100, -1})
        EXPECT_FALSE(BMPCreateFromStream(s, img, frm)) << frm;
    // A refused frame leaves the picture untouched, still green.
    EXPECT_EQ(img.pixel(0, 0), qRgb(0, 255, 0));
    EXPECT_TRUE(BMPCreateFromStream(s, img, 1));
    // In frame 1, red and blue level 1 give 31, and green level 14 gives 239.
    EXPECT_EQ(img.pixel(0, 0), qRgb(31, 14 * 16 + 15, 31));
}

TEST(FrameBitmap, UnknownDepthAndUncoveredPixelsAreBlack) {
    FrameStream s = numberedFrames(2, 2, 3, TLedType(9));
    QImage img(2, 2, QImage::Format_RGB32);
    img.fill(Qt::white);
    // Depth 9 still returns true but draws every pixel black.
    EXPECT_TRUE(ExtractBitmapFromStream(s, img, 2, 2, 1));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(img.pixel(x, y), qRgb(0, 0, 0));

    // A picture larger than the frame: the rest is black, not left over from before.
    s.type = ltRGB4096;
    img = QImage(4, 3, QImage::Format_RGB32);
    img.fill(Qt::white);
    // The picture is height 3 by width 4 over a 2 x 2 frame. Frame 2 at pixel 1, 1 gives 2 * 16 +
    // 15 = 47 for red and 13 * 16 + 15 = 223 for green.
    EXPECT_TRUE(ExtractBitmapFromStream(s, img, 3, 4, 2));
    EXPECT_EQ(img.size(), QSize(4, 3));
    EXPECT_EQ(img.pixel(1, 1), qRgb(47, 13 * 16 + 15, 31));
    EXPECT_EQ(img.pixel(2, 0), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(0, 2), qRgb(0, 0, 0));
}
