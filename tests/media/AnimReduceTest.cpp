#include "media/core/AnimReduce.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A one-row source of grey values into a one-row target; the red channel of each pixel.
std::vector<int> reduceRow(const std::vector<int>& src, int targetWidth) {
    std::vector<std::uint8_t> in;
    for (int v : src)
        in.insert(in.end(), {std::uint8_t(v), std::uint8_t(v), std::uint8_t(v)});
    std::vector<std::uint8_t> out(std::size_t(targetWidth) * 3, 0xAA);
    anim::PixelRows rows{in.data(), int(src.size()), 1, std::ptrdiff_t(in.size())};
    anim::boxAverage(rows, out.data(), targetWidth, 1, std::ptrdiff_t(out.size()));
    std::vector<int> r;
    for (int x = 0; x < targetWidth; ++x)
        r.push_back(out[std::size_t(x) * 3]);
    return r;
}

QImage solidPicture(int w, int h, QRgb c, QImage::Format f = QImage::Format_RGB888) {
    QImage img(w, h, f);
    img.fill(c);
    return img;
}

} // namespace

TEST(AnimReduce, BoxesOfTheSourceOnly) {
    struct Case {
        const char* what;
        std::vector<int> src;
        int target;
        std::vector<int> expected;
    };
    const Case cases[] = {
        // 3 into 8 (less than half the display): 1-pixel boxes at Round(x * 3 / 8); the last
        // would start at column 3, beyond the source, and takes column 2.
        {"smaller than half", {10, 20, 30}, 8, {10, 10, 20, 20, 30, 30, 30, 30}},
        // 7 into 3: boxes of 3 at columns 0, 2 and Round(14 / 3) = 5; the last box's third
        // column lies outside and does not count: (0 + 90) / 2.
        {"box past the edge", {0, 0, 0, 0, 0, 0, 90}, 3, {0, 0, 45}},
        // 2 into 1: means of two round halves to even.
        {"half to even down", {0, 1}, 1, {0}},
        {"half to even up", {1, 2}, 1, {2}},
        {"half to even stays", {3, 4}, 1, {4}},
        {"one to one", {7, 8, 9}, 3, {7, 8, 9}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reduceRow(c.src, c.target), c.expected) << c.what;
}

TEST(AnimReduce, LevelsOfEachColourDepth) {
    struct Case {
        TLedType type;
        QRgb in;
        QRgb out;
    };
    const Case cases[] = {
        {ltRGB4096, qRgb(255, 17, 250), qRgb(240, 16, 240)},
        {ltRG64, qRgb(255, 17, 250), qRgb(248, 16, 0)},
        // Pure green on a red-only display: grey 0.587 x 255 = 150, floored to 144.
        {ltR8, qRgb(0, 255, 0), qRgb(144, 0, 0)},
        {ltR8, qRgb(255, 255, 255), qRgb(248, 0, 0)},
    };
    for (const Case& c : cases) {
        QImage target(4, 2, QImage::Format_RGB32);
        anim::RGB2PICX(solidPicture(8, 4, c.in, QImage::Format_RGB32), target, c.type);
        ASSERT_EQ(target.format(), QImage::Format_RGB888);
        ASSERT_EQ(target.size(), QSize(4, 2));
        EXPECT_EQ(target.pixel(3, 1) & 0xffffff, c.out & 0xffffff) << c.type;
    }
}

TEST(AnimReduce, LedFramePlanes) {
    QImage reduced(2, 1, QImage::Format_RGB888);
    reduced.setPixel(0, 0, qRgb(240, 128, 16));
    reduced.setPixel(1, 0, qRgb(32, 224, 0));
    struct Case {
        TLedType type;
        std::vector<int> planes; // red, green, blue
    };
    const Case cases[] = {
        {ltRGB4096, {15, 2, 8, 14, 1, 0}},
        {ltRG64, {7, 1, 4, 7, 0, 0}},
        {ltR8, {7, 1, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> frame(6, 0xEE);
        anim::writeLedFrame(reduced, c.type, frame.data());
        EXPECT_EQ(std::vector<int>(frame.begin(), frame.end()), c.planes) << c.type;
    }
}

TEST(AnimReduce, EmptySourceGivesBlack) {
    QImage target = solidPicture(3, 2, qRgb(200, 200, 200));
    anim::RGB2PICX(QImage(), target, ltRGB4096);
    EXPECT_EQ(target.pixel(2, 1) & 0xffffff, 0u);
}

TEST(AnimReduce, OnlyTheBoxesOverAChangeAreAveragedAgain) {
    struct Case {
        QSize source, target;
        QRect changed;
        QRect boxes;
    };
    const Case cases[] = {
        {QSize(8, 8), QSize(4, 4), QRect(2, 2, 1, 1), QRect(1, 1, 1, 1)}, // halving
        {QSize(8, 8), QSize(4, 4), QRect(1, 0, 2, 8), QRect(0, 0, 2, 4)}, // across two boxes
        {QSize(4, 4), QSize(4, 4), QRect(1, 2, 2, 1), QRect(1, 2, 2, 1)}, // the same size
        {QSize(2, 2), QSize(8, 8), QRect(1, 1, 1, 1),
         QRect(3, 3, 5, 5)},                                      // enlarged (boxes start at Round(i / 4))
        {QSize(8, 8), QSize(4, 4), QRect(10, 10, 2, 2), QRect()}, // off the picture
    };
    for (const Case& c : cases)
        EXPECT_EQ(anim::boxesOver(c.changed, c.source.width(), c.source.height(), c.target.width(),
                                  c.target.height()),
                  c.boxes)
            << c.changed.x() << "," << c.changed.y();

    // On a ratio of uneven boxes: a change anywhere in the source alters no target pixel
    // outside its boxes, and averaging the boxes alone gives the whole reduction.
    const int sw = 37, sh = 23, tw = 16, th = 8;
    QImage before(sw, sh, QImage::Format_RGB32);
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x)
            before.setPixel(x, y, qRgb((x * 7) & 0xff, (y * 11) & 0xff, (x * y) & 0xff));
    for (const QRect changed :
         {QRect(0, 0, 1, 1), QRect(5, 7, 3, 2), QRect(30, 20, 7, 3), QRect(13, 0, 1, 23)}) {
        QImage after = before.copy();
        for (int y = changed.top(); y <= changed.bottom(); ++y)
            for (int x = changed.left(); x <= changed.right(); ++x)
                after.setPixel(x, y, qRgb(255, 255, 255));
        QImage full(tw, th, QImage::Format_RGB888), old(tw, th, QImage::Format_RGB888);
        anim::boxAverage(anim::rowsOf(after), full.bits(), tw, th, full.bytesPerLine());
        anim::boxAverage(anim::rowsOf(before), old.bits(), tw, th, old.bytesPerLine());
        QImage part = old.copy();
        const QRect boxes = anim::boxesOver(changed, sw, sh, tw, th);
        anim::boxAverage(anim::rowsOf(after), part.bits(), tw, th, part.bytesPerLine(), boxes);
        EXPECT_EQ(part, full) << changed.x() << "," << changed.y();
        for (int y = 0; y < th; ++y)
            for (int x = 0; x < tw; ++x)
                if (!boxes.contains(x, y)) {
                    EXPECT_EQ(old.pixel(x, y), full.pixel(x, y)) << x << "," << y;
                }
    }
}
