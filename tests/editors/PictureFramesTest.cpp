// Frames cut out of a picture under each window rectangle, at each colour depth.
#include "RecordingStatus.h"

#include "editors/core/PictureFrames.h"

#include <gtest/gtest.h>

namespace {

// The window, and so each frame, is 4 x 2 LEDs, smaller than the 6 x 3 picture.
constexpr int kW = 4, kH = 2;

// 6 x 3, every pixel its own colour: red = 16 x + 1, green = 40 y + 3, blue = 200.
QImage numbered() {
    QImage img(6, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x)
            img.setPixel(x, y, qRgb(16 * x + 1, 40 * y + 3, 200));
    return img;
}

// A window whose top-left is (x, y) and whose right and bottom edges lie kW and kH further on.
TrackRect at(int x, int y) {
    return TrackRect{x, y, x + kW, y + kH};
}

// Frames follow one another; each frame holds its planes in order (0 red, 1 green, 2 blue), and
// each plane is row-major with width bytes per row.
std::uint8_t level(const FrameStream& f, int frame, int plane, int x, int y) {
    return std::uint8_t(f.bytes[qsizetype(frame * f.frameSize() + plane * f.planeSize() + y * f.width + x)]);
}

} // namespace

// RGB 4096 keeps the top four bits of each channel and the other two depths keep the top three; at
// pixel (1, 1), red 17 gives 1 or 0, green 43 gives 2 or 1, and blue 200 gives 12 or 6.
TEST(PictureFramesTest, EachDepthKeepsItsOwnPlanes) {
    struct Case {
        TLedType type;
        int shiftR, shiftG, shiftB;
        bool green, blue;
    };
    const Case cases[] = {
        {ltRGB4096, 4, 4, 4, true, true},
        {ltRG64, 5, 5, 5, true, false},
        {ltR8, 5, 5, 5, false, false},
    };
    const QImage pic = numbered();
    for (const Case& c : cases) {
        // Only the planes of channels the depth has carry levels; the rest stay zero.
        const FrameStream f = cutPictureFrames(pic, {at(1, 1)}, kW, kH, c.type);
        ASSERT_EQ(f.frameCount(), 1);
        EXPECT_EQ(f.type, c.type);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const QRgb p = pic.pixel(x + 1, y + 1);
                EXPECT_EQ(level(f, 0, 0, x, y), qRed(p) >> c.shiftR);
                EXPECT_EQ(level(f, 0, 1, x, y), c.green ? qGreen(p) >> c.shiftG : 0);
                EXPECT_EQ(level(f, 0, 2, x, y), c.blue ? qBlue(p) >> c.shiftB : 0);
            }
    }
}

TEST(PictureFramesTest, WindowPartsOutsideThePictureAreBlack) {
    const QImage pic = numbered();
    // Left of and above the picture, past its right edge, wholly below it.
    const FrameStream f = cutPictureFrames(pic, {at(-2, -1), at(4, 0), at(0, 5)}, kW, kH, ltRGB4096);
    ASSERT_EQ(f.frameCount(), 3);
    for (int plane = 0; plane < 3; ++plane) {
        for (int x = 0; x < kW; ++x)
            EXPECT_EQ(level(f, 0, plane, x, 0), 0);
        EXPECT_EQ(level(f, 0, plane, 0, 1), 0);
        EXPECT_EQ(level(f, 0, plane, 1, 1), 0);
        EXPECT_EQ(level(f, 1, plane, 2, 0), 0);
        EXPECT_EQ(level(f, 1, plane, 3, 1), 0);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                EXPECT_EQ(level(f, 2, plane, x, y), 0);
    }
    // The parts inside the picture keep their pixels: frame 0's bottom right is picture (0, 0) and
    // (1, 0), and frame 1's (1, 1) is picture (5, 1).
    EXPECT_EQ(level(f, 0, 0, 2, 1), qRed(pic.pixel(0, 0)) >> 4);
    EXPECT_EQ(level(f, 0, 0, 3, 1), qRed(pic.pixel(1, 0)) >> 4);
    EXPECT_EQ(level(f, 1, 0, 1, 1), qRed(pic.pixel(5, 1)) >> 4);
}

TEST(PictureFramesTest, RepeatedWindowsRepeatTheFrameAndProgressReachesTheEnd) {
    RecordingStatus status;
    // The last three windows are the same, so frames 1 to 3 are identical and differ from frame 0.
    const FrameStream f = cutPictureFrames(numbered(), {at(0, 0), at(2, 1), at(2, 1), at(2, 1)}, kW, kH,
                                           ltRGB4096, &status);
    ASSERT_EQ(f.frameCount(), 4);
    const QByteArray second = f.bytes.mid(qsizetype(f.frameSize()), qsizetype(f.frameSize()));
    // The bytes from 3 x frameSize to the end are the fourth frame.
    EXPECT_EQ(f.bytes.mid(qsizetype(3 * f.frameSize())), second);
    EXPECT_NE(f.bytes.left(qsizetype(f.frameSize())), second);
    ASSERT_FALSE(status.progress.empty());
    // The last progress report is 100.
    EXPECT_EQ(status.progress.back(), 100);

    // An empty window list gives no bytes.
    EXPECT_TRUE(cutPictureFrames(numbered(), {}, kW, kH, ltRGB4096).bytes.isEmpty());
}
