/*
 * Converts LED frames of three level planes to RGB32 pictures and back, whole or within an area
 * clipped to the picture, and writes frames straight at the levels that round trip gives. Plane
 * offsets are width times height of the picture, so picture and frame must be the same size.
 * Picture to frame picks a row reducer once per call by depth and runs it on each row of the area;
 * frame to picture hands each row to levelsToRgb32Row. copyLevels and fillLevels give a frame the
 * same levels as the round trip would, without making a picture.
 */
#include "editors/core/TextFrameIO.h"

#include <algorithm>
#include <cstring>

namespace {

// One row of pixels to levels, by the rule of the depth; planes the depth lacks are 0.
// Constants and unaliased rows let the compiler vectorise the loop.
template <TLedType Type>
void reduceRow(const std::uint32_t* __restrict in, std::uint8_t* __restrict r, std::uint8_t* __restrict g,
               std::uint8_t* __restrict b, int n) {
    // R 8 keeps only red, RG 64 red and green, RGB 4096 all three; as constants these tests fold
    // away in each instantiation.
    constexpr bool hasGreen = Type != ltR8;
    constexpr bool hasBlue = Type == ltRGB4096;
    for (int x = 0; x < n; ++x) {
        const std::uint32_t p = in[x];
        // The RGB32 word holds red in bits 16-23, green in 8-15 and blue in 0-7; the alpha byte is
        // ignored.
        r[x] = levelOfChannel(Type, std::uint8_t(p >> 16));
        g[x] = hasGreen ? levelOfChannel(Type, std::uint8_t(p >> 8)) : std::uint8_t(0);
        b[x] = hasBlue ? levelOfChannel(Type, std::uint8_t(p)) : std::uint8_t(0);
    }
}

// Used for an unknown depth, so the area of the frame becomes black.
void zeroRow(const std::uint32_t*, std::uint8_t* r, std::uint8_t* g, std::uint8_t* b, int n) {
    for (int x = 0; x < n; ++x)
        r[x] = g[x] = b[x] = 0;
}

using ReduceRow = void (*)(const std::uint32_t*, std::uint8_t*, std::uint8_t*, std::uint8_t*, int);

ReduceRow reducerFor(TLedType type) {
    switch (type) {
    case ltRGB4096:
        return reduceRow<ltRGB4096>;
    case ltRG64:
        return reduceRow<ltRG64>;
    case ltR8:
        return reduceRow<ltR8>;
    }
    // Reached only for a type outside the three handled depths.
    return zeroRow;
}

} // namespace

void frameToImage(const char* frame, int width, int height, TLedType type, LevelRule rule, QImage& image) {
    // The picture is made anew only when its size or format differs, so a reused picture keeps its
    // buffer.
    if (image.width() != width || image.height() != height || image.format() != QImage::Format_RGB32)
        image = QImage(width, height, QImage::Format_RGB32);
    frameToImage(frame, type, rule, image, image.rect());
}

void frameToImage(const char* frame, TLedType type, LevelRule rule, QImage& image, const QRect& area) {
    const int width = image.width();
    // Clipping keeps every write inside the picture; an area wholly outside it writes nothing.
    const QRect r = area.intersected(image.rect());
    if (r.isEmpty()) return;
    const auto* red = reinterpret_cast<const std::uint8_t*>(frame);
    // Computed in 64 bits so width times height cannot overflow int. On a 64 x 32 display the
    // plane is 2048 levels, and the green level of pixel (3, 1) sits at 2048 + 1 * 64 + 3 = 2115.
    const std::int64_t plane = std::int64_t(width) * image.height();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        // pr is the red level of the row's first pixel; green and blue sit at the same offset one
        // and two planes further on.
        const std::uint8_t* pr = red + std::int64_t(y) * width + r.left();
        levelsToRgb32Row(type, rule, pr, pr + plane, pr + 2 * plane,
                         reinterpret_cast<std::uint32_t*>(image.scanLine(y)) + r.left(), r.width());
    }
}

void imageToFrame(const QImage& image, TLedType type, char* frame) {
    imageToFrame(image, type, frame, image.rect());
}

void imageToFrame(const QImage& image, TLedType type, char* frame, const QRect& area) {
    const int width = image.width();
    const QRect r = area.intersected(image.rect());
    if (r.isEmpty()) return;
    const std::int64_t plane = std::int64_t(width) * image.height();
    const ReduceRow reduce = reducerFor(type);
    auto* red = reinterpret_cast<std::uint8_t*>(frame);
    for (int y = r.top(); y <= r.bottom(); ++y) {
        std::uint8_t* p = red + std::int64_t(y) * width + r.left();
        reduce(reinterpret_cast<const std::uint32_t*>(image.constScanLine(y)) + r.left(), p, p + plane,
               p + 2 * plane, r.width());
    }
}

namespace {

struct PlaneMasks {
    std::uint8_t r, g, b;
};

// A mask of 15 keeps 4 bits and 7 keeps 3; a plane the depth lacks is masked to 0, and an unknown
// depth clears all three.
PlaneMasks masksFor(TLedType type) {
    switch (type) {
    case ltRGB4096:
        return {15, 15, 15};
    case ltRG64:
        return {7, 7, 0};
    case ltR8:
        return {7, 0, 0};
    }
    return {0, 0, 0};
}

void maskPlane(const std::uint8_t* __restrict from, std::uint8_t* __restrict to, std::int64_t n,
               std::uint8_t m) {
    for (std::int64_t i = 0; i < n; ++i)
        to[i] = from[i] & m;
}

void maskPlaneInPlace(std::uint8_t* p, std::int64_t n, std::uint8_t m) {
    for (std::int64_t i = 0; i < n; ++i)
        p[i] &= m;
}

} // namespace

void copyLevels(const char* from, char* to, int width, int height, TLedType type) {
    const std::int64_t plane = std::int64_t(width) * height;
    const PlaneMasks m = masksFor(type);
    const std::uint8_t masks[3] = {m.r, m.g, m.b};
    for (int p = 0; p < 3; ++p) {
        const auto* src = reinterpret_cast<const std::uint8_t*>(from) + p * plane;
        auto* dst = reinterpret_cast<std::uint8_t*>(to) + p * plane;
        // The same frame goes through the in-place loop, because maskPlane's restrict parameters
        // must not alias.
        if (src == dst)
            maskPlaneInPlace(dst, plane, masks[p]);
        else
            maskPlane(src, dst, plane, masks[p]);
    }
}

PixelLevels levelsOf(std::uint8_t red, std::uint8_t green, std::uint8_t blue, TLedType type) {
    // An invalid depth gives all three levels 0.
    if (!isValidLedType(type)) return {};
    return {levelOfChannel(type, red), type != ltR8 ? levelOfChannel(type, green) : std::uint8_t(0),
            type == ltRGB4096 ? levelOfChannel(type, blue) : std::uint8_t(0)};
}

void fillLevels(char* to, int width, int height, TLedType type, TColor colour) {
    const std::int64_t plane = std::int64_t(width) * height;
    const PixelLevels l = levelsOf(std::uint8_t(colorRed(colour)), std::uint8_t(colorGreen(colour)),
                                   std::uint8_t(colorBlue(colour)), type);
    // Each plane holds one byte per LED, so one memset fills a whole plane with its level.
    std::memset(to, l.r, std::size_t(plane));
    std::memset(to + plane, l.g, std::size_t(plane));
    std::memset(to + 2 * plane, l.b, std::size_t(plane));
}

QImage solidImage(int width, int height, TColor colour) {
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(pixelOf(colour));
    return img;
}

void fillArea(QImage& image, const QRect& area, TColor colour) {
    const std::uint32_t px = pixelOf(colour);
    // Nothing is clipped here: the area must lie inside the picture.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        std::fill(line + area.left(), line + area.left() + area.width(), px);
    }
}
