/*
 * Tests the box resampler in two forms. RGB2PICX works on QImages and boxResampleRgb888 on raw
 * RGB888 buffers; both take a quantum and a brightness percent. The quantum cuts each output byte
 * down to a multiple of itself. The cases cover halving by averaging blocks, where each output
 * column's span of source columns begins, the brightness cap for each quantum, an empty source and
 * enlarging.
 */
#include "frames/core/BoxResample.h"

#include <gtest/gtest.h>

TEST(BoxResample, HalvingAveragesTwoByTwoBlocks) {
    // 256 x 64 whose every 2 x 2 block holds 248, 252, 250, 250 (mean 250) in red,
    // the block's column in green and 16 in blue.
    QImage src(256, 64, QImage::Format_RGB888);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x) {
            // On even rows this picks 248 or 252 for red and on odd rows 250, so every 2 x 2 block
            // averages to exactly 250.
            const int corner = (y % 2) * 2 + (x % 2);
            const int red[4] = {248, 252, 250, 250};
            src.setPixel(x, y, qRgb(red[corner], x / 2, 16));
        }
    QImage dst(128, 32, QImage::Format_RGB888);
    RGB2PICX(src, dst, 16, 100);
    ASSERT_EQ(dst.size(), QSize(128, 32));
    for (int x : {0, 1, 17, 127}) {
        // The block mean 250 is cut to the multiple of 16 below it, 240. Green equals the block
        // column x, and cut the same way it gives x / 16 * 16.
        EXPECT_EQ(qRed(dst.pixel(x, 5)), 240);
        EXPECT_EQ(qGreen(dst.pixel(x, 5)), x / 16 * 16) << x;
        EXPECT_EQ(qBlue(dst.pixel(x, 31)), 16);
    }
}

TEST(BoxResample, AnchorsRoundHalvesToEven) {
    // 5 columns into 2: column 1 anchors at Round(2.5) = 2 and takes columns 2, 3, 4.
    const unsigned char src[15] = {0, 0, 0, 0, 0, 0, 30, 30, 30, 60, 60, 60, 90, 90, 90};
    unsigned char dst[6] = {};
    // The third number is 15 bytes, three for each of the 5 pixels of the single row.
    boxResampleRgb888({src, 5, 1, 15}, {dst, 2, 1, 6}, 1, 100);
    // Column 0 averages columns 0, 1 and 2: (0 + 0 + 30) / 3 = 10. Column 2 therefore feeds both
    // outputs.
    EXPECT_EQ(dst[0], 10);
    EXPECT_EQ(dst[3], 60);
}

TEST(BoxResample, BrightnessCapAndQuantum) {
    const unsigned char src[3] = {200, 100, 7};
    struct Case {
        int quantum, percent;
        int r, g, b;
    };
    // At percent 200, red 400 is capped at 255 before quantum 16 makes it 240. At percent 50, blue
    // 3.5 comes out as 4. Quantum 0 leaves bytes as they are, and a negative percent gives black.
    for (const Case c : {Case{16, 100, 192, 96, 0}, Case{16, 200, 240, 192, 0}, Case{1, 50, 100, 50, 4},
                         Case{0, 100, 200, 100, 7}, Case{32, 100, 192, 96, 0}, Case{1, -10, 0, 0, 0}}) {
        // Starting at 1 makes any byte left unwritten show up.
        unsigned char dst[3] = {1, 1, 1};
        boxResampleRgb888({src, 1, 1, 3}, {dst, 1, 1, 3}, std::uint8_t(c.quantum), c.percent);
        EXPECT_EQ(dst[0], c.r) << c.quantum << " " << c.percent;
        EXPECT_EQ(dst[1], c.g) << c.quantum << " " << c.percent;
        EXPECT_EQ(dst[2], c.b) << c.quantum << " " << c.percent;
    }
}

TEST(BoxResample, EmptySourceGivesBlackAndEnlargingRepeatsPixels) {
    QImage dst(3, 2, QImage::Format_RGB888);
    dst.fill(Qt::white);
    RGB2PICX(QImage(), dst, 16, 100);
    EXPECT_EQ(dst.pixel(2, 1), qRgb(0, 0, 0));

    QImage one(1, 1, QImage::Format_RGB888);
    one.setPixel(0, 0, qRgb(100, 50, 33));
    // The destination starts as ARGB32 and comes back RGB888, so RGB2PICX sets the format as well
    // as the pixels.
    QImage big(4, 4, QImage::Format_ARGB32);
    RGB2PICX(one, big, 1, 100);
    EXPECT_EQ(big.format(), QImage::Format_RGB888);
    EXPECT_EQ(big.pixel(3, 3), qRgb(100, 50, 33));
}
