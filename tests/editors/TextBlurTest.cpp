/*
 * Checks xBlur, which changes a picture in place and returns the same object. Each test traces
 * levels by hand. In a flat grey picture the inner pixels drop to three quarters, the top row
 * less, and the bottom row and side columns to half. A pixel takes its value from the row below,
 * dimming stops at zero, and other pixel formats, null pictures and one-pixel-wide pictures are
 * covered.
 */
#include "editors/core/TextBlur.h"

#include <gtest/gtest.h>

namespace {

QImage grey(int w, int h, int v) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(qRgb(v, v, v));
    return img;
}

} // namespace

// For grey 200: inner pixels 150 (3/4), top row 184, bottom row and both side columns 100 (1/2).
// The returned reference must be img itself.
TEST(TextBlur, GreyPictureRisesAtThreeQuartersWithDarkenedEdges) {
    QImage img = grey(5, 4, 200);
    QImage& out = xBlur(img);
    EXPECT_EQ(&out, &img);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            int expected = 150;
            if (y == 0)
                expected = 184;
            else if (y == 3 || x == 0 || x == 4)
                expected = 100;
            EXPECT_EQ(img.pixel(x, y), qRgb(expected, expected, expected));
        }
}

TEST(TextBlur, TwoRowsHighChangesOnlyTheEdges) {
    QImage img = grey(4, 2, 200);
    xBlur(img);
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(img.pixel(x, 0), qRgb(184, 184, 184));
        EXPECT_EQ(img.pixel(x, 1), qRgb(100, 100, 100));
    }
}

// Red 10 everywhere, row 2 green 120. Row 1 gets 120 * 3/4 = 90 green from row 2, and row 2 gets
// 10 * 3/4 = 7 red from row 3. Row 0 falls to 0, and column 0 halves to 5.
TEST(TextBlur, BlurReadsTheRowBelowAndDimmingStopsAtZero) {
    QImage img(3, 4, QImage::Format_RGB32);
    img.fill(qRgb(10, 0, 0));
    // Row 2 is lit: row 1 takes it, row 2 takes the black row 3 below it.
    for (int x = 0; x < 3; ++x)
        img.setPixel(x, 2, qRgb(0, 120, 0));
    xBlur(img);
    EXPECT_EQ(img.pixel(1, 1), qRgb(0, 90, 0));
    EXPECT_EQ(img.pixel(1, 2), qRgb(7, 0, 0));
    EXPECT_EQ(img.pixel(1, 0), qRgb(0, 0, 0)); // 10 - 16 stops at 0
    EXPECT_EQ(img.pixel(0, 1), qRgb(5, 0, 0));
}

// RGB888 gives the same 150 as RGB32. The null picture has no expected value and only has to
// return. A picture one pixel wide takes the edge value 100.
TEST(TextBlur, OtherFormatsAndEmptyPicturesAreSafe) {
    QImage rgb(3, 3, QImage::Format_RGB888);
    rgb.fill(qRgb(200, 200, 200));
    xBlur(rgb);
    EXPECT_EQ(rgb.pixel(1, 1), qRgb(150, 150, 150));
    QImage none;
    xBlur(none);
    QImage oneWide = grey(1, 3, 200);
    xBlur(oneWide);
    EXPECT_EQ(oneWide.pixel(0, 1), qRgb(100, 100, 100));
}
