#include "editors/core/TextFrameIO.h"

namespace {

// How a level becomes a channel: (v shl shift) or low, in a byte; a plane the depth lacks
// gives 0.
struct Expand {
    int shift = 0;
    std::uint8_t low = 0;
    std::uint8_t mask = 0;
};

struct Rule {
    Expand r, g, b;
};

Rule ruleFor(TLedType type, LevelFill fill) {
    // v * 16 + 15 and v * 32 + 7 are the same bits as (v shl 4) or 15 and (v shl 5) or 7.
    const Expand four{4, 15, 0xFF};
    const Expand three{5, std::uint8_t(fill == LevelFill::Thumbnail ? 15 : 7), 0xFF};
    const Expand none{};
    switch (type) {
    case ltRGB4096:
        return {four, four, four};
    case ltRG64:
        return {three, three, none};
    case ltR8:
        return {three, none, none};
    }
    return {none, none, none};
}

inline std::uint32_t expand(std::uint8_t v, const Expand& e) {
    return std::uint8_t((std::uint8_t(v << e.shift) | e.low) & e.mask);
}

} // namespace

void frameToImage(const char* frame, int width, int height, TLedType type, LevelFill fill, QImage& image) {
    if (image.width() != width || image.height() != height || image.format() != QImage::Format_RGB32)
        image = QImage(width, height, QImage::Format_RGB32);
    const Rule rule = ruleFor(type, fill);
    const auto* red = reinterpret_cast<const std::uint8_t*>(frame);
    const std::int64_t plane = std::int64_t(width) * height;
    const std::uint8_t* green = red + plane;
    const std::uint8_t* blue = green + plane;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        const std::int64_t row = std::int64_t(y) * width;
        const std::uint8_t* r = red + row;
        const std::uint8_t* g = green + row;
        const std::uint8_t* b = blue + row;
        for (int x = 0; x < width; ++x)
            line[x] = 0xFF000000u | (expand(r[x], rule.r) << 16) | (expand(g[x], rule.g) << 8) |
                      expand(b[x], rule.b);
    }
}

void imageToFrame(const QImage& image, TLedType type, char* frame) {
    const int width = image.width(), height = image.height();
    const std::int64_t plane = std::int64_t(width) * height;
    auto* red = reinterpret_cast<std::uint8_t*>(frame);
    std::uint8_t* green = red + plane;
    std::uint8_t* blue = green + plane;
    const bool valid = isValidLedType(type);
    const int shift = type == ltRGB4096 ? 4 : 5;
    const std::uint8_t redMask = valid ? 0xFF : 0;
    const std::uint8_t greenMask = type == ltRGB4096 || type == ltRG64 ? 0xFF : 0;
    const std::uint8_t blueMask = type == ltRGB4096 ? 0xFF : 0;
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        const std::int64_t row = std::int64_t(y) * width;
        std::uint8_t* r = red + row;
        std::uint8_t* g = green + row;
        std::uint8_t* b = blue + row;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = line[x];
            r[x] = std::uint8_t((std::uint8_t(p >> 16) >> shift) & redMask);
            g[x] = std::uint8_t((std::uint8_t(p >> 8) >> shift) & greenMask);
            b[x] = std::uint8_t((std::uint8_t(p) >> shift) & blueMask);
        }
    }
}

QImage solidImage(int width, int height, TColor colour) {
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(pixelOf(colour));
    return img;
}
