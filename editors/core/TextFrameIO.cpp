#include "editors/core/TextFrameIO.h"

#include <cstring>

namespace {

// One row of levels to pixels: a channel is (v shl Shift) or Low in a byte; planes the depth
// lacks are 0. Constants and unaliased rows let the compiler vectorise the loop.
template <int Shift, unsigned Low, bool HasGreen, bool HasBlue>
void expandRow(const std::uint8_t* __restrict r, const std::uint8_t* __restrict g,
               const std::uint8_t* __restrict b, std::uint32_t* __restrict out, int n) {
    for (int x = 0; x < n; ++x) {
        const std::uint32_t rr = std::uint8_t((r[x] << Shift) | Low);
        const std::uint32_t gg = HasGreen ? std::uint8_t((g[x] << Shift) | Low) : 0u;
        const std::uint32_t bb = HasBlue ? std::uint8_t((b[x] << Shift) | Low) : 0u;
        out[x] = 0xFF000000u | (rr << 16) | (gg << 8) | bb;
    }
}

template <int Shift, bool HasGreen, bool HasBlue>
void reduceRow(const std::uint32_t* __restrict in, std::uint8_t* __restrict r, std::uint8_t* __restrict g,
               std::uint8_t* __restrict b, int n) {
    for (int x = 0; x < n; ++x) {
        const std::uint32_t p = in[x];
        r[x] = std::uint8_t(((p >> 16) & 0xFF) >> Shift);
        g[x] = HasGreen ? std::uint8_t(((p >> 8) & 0xFF) >> Shift) : 0;
        b[x] = HasBlue ? std::uint8_t((p & 0xFF) >> Shift) : 0;
    }
}

using ExpandRow = void (*)(const std::uint8_t*, const std::uint8_t*, const std::uint8_t*, std::uint32_t*,
                           int);
using ReduceRow = void (*)(const std::uint32_t*, std::uint8_t*, std::uint8_t*, std::uint8_t*, int);

void blackRow(const std::uint8_t*, const std::uint8_t*, const std::uint8_t*, std::uint32_t* out, int n) {
    for (int x = 0; x < n; ++x)
        out[x] = 0xFF000000u;
}

void zeroRow(const std::uint32_t*, std::uint8_t* r, std::uint8_t* g, std::uint8_t* b, int n) {
    for (int x = 0; x < n; ++x)
        r[x] = g[x] = b[x] = 0;
}

// v * 16 + 15 and v * 32 + 7 are the same bits as (v shl 4) or 15 and (v shl 5) or 7.
ExpandRow expanderFor(TLedType type, LevelFill fill) {
    const bool thumb = fill == LevelFill::Thumbnail;
    switch (type) {
    case ltRGB4096:
        return expandRow<4, 15, true, true>;
    case ltRG64:
        return thumb ? expandRow<5, 15, true, false> : expandRow<5, 7, true, false>;
    case ltR8:
        return thumb ? expandRow<5, 15, false, false> : expandRow<5, 7, false, false>;
    }
    return blackRow;
}

ReduceRow reducerFor(TLedType type) {
    switch (type) {
    case ltRGB4096:
        return reduceRow<4, true, true>;
    case ltRG64:
        return reduceRow<5, true, false>;
    case ltR8:
        return reduceRow<5, false, false>;
    }
    return zeroRow;
}

} // namespace

void frameToImage(const char* frame, int width, int height, TLedType type, LevelFill fill, QImage& image) {
    if (image.width() != width || image.height() != height || image.format() != QImage::Format_RGB32)
        image = QImage(width, height, QImage::Format_RGB32);
    frameToImage(frame, type, fill, image, image.rect());
}

void frameToImage(const char* frame, TLedType type, LevelFill fill, QImage& image, const QRect& area) {
    const int width = image.width();
    const QRect r = area.intersected(image.rect());
    if (r.isEmpty()) return;
    const ExpandRow expand = expanderFor(type, fill);
    const auto* red = reinterpret_cast<const std::uint8_t*>(frame);
    const std::int64_t plane = std::int64_t(width) * image.height();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const std::uint8_t* p = red + std::int64_t(y) * width + r.left();
        expand(p, p + plane, p + 2 * plane, reinterpret_cast<std::uint32_t*>(image.scanLine(y)) + r.left(),
               r.width());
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
        if (src == dst)
            maskPlaneInPlace(dst, plane, masks[p]);
        else
            maskPlane(src, dst, plane, masks[p]);
    }
}

PixelLevels levelsOf(std::uint8_t red, std::uint8_t green, std::uint8_t blue, TLedType type) {
    switch (type) {
    case ltRGB4096:
        return {std::uint8_t(red >> 4), std::uint8_t(green >> 4), std::uint8_t(blue >> 4)};
    case ltRG64:
        return {std::uint8_t(red >> 5), std::uint8_t(green >> 5), 0};
    case ltR8:
        return {std::uint8_t(red >> 5), 0, 0};
    }
    return {};
}

void fillLevels(char* to, int width, int height, TLedType type, TColor colour) {
    const std::int64_t plane = std::int64_t(width) * height;
    const PixelLevels l = levelsOf(std::uint8_t(colorRed(colour)), std::uint8_t(colorGreen(colour)),
                                   std::uint8_t(colorBlue(colour)), type);
    std::memset(to, l.r, std::size_t(plane));
    std::memset(to + plane, l.g, std::size_t(plane));
    std::memset(to + 2 * plane, l.b, std::size_t(plane));
}

QImage solidImage(int width, int height, TColor colour) {
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(pixelOf(colour));
    return img;
}
