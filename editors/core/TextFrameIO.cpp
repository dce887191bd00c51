#include "editors/core/TextFrameIO.h"

#include <array>

namespace {

using Table = std::array<std::uint8_t, 256>;

struct Tables {
    Table r{}, g{}, b{};
};

Tables makeTables(TLedType type, LevelFill fill) {
    Tables t;
    for (int v = 0; v < 256; ++v) {
        const auto four = std::uint8_t(fill == LevelFill::Thumbnail ? ((v << 4) | 15) : (v * 16 + 15));
        const auto three = std::uint8_t(fill == LevelFill::Thumbnail ? ((v << 5) | 15) : (v * 32 + 7));
        switch (type) {
        case ltRGB4096: t.r[v] = t.g[v] = t.b[v] = four; break;
        case ltRG64: t.r[v] = t.g[v] = three; break;
        case ltR8: t.r[v] = three; break;
        }
    }
    return t;
}

const Tables& tablesFor(TLedType type, LevelFill fill) {
    static const std::array<Tables, 6> all = [] {
        std::array<Tables, 6> a;
        for (int t = 0; t < 3; ++t) {
            a[std::size_t(t * 2)] = makeTables(TLedType(t), LevelFill::Thumbnail);
            a[std::size_t(t * 2 + 1)] = makeTables(TLedType(t), LevelFill::Codec);
        }
        return a;
    }();
    static const Tables black{};
    if (!isValidLedType(type))
        return black;
    return all[std::size_t(int(type) * 2 + (fill == LevelFill::Codec ? 1 : 0))];
}

} // namespace

void frameToImage(const char* frame, int width, int height, TLedType type, LevelFill fill, QImage& image) {
    if (image.width() != width || image.height() != height || image.format() != QImage::Format_RGB32)
        image = QImage(width, height, QImage::Format_RGB32);
    const Tables& t = tablesFor(type, fill);
    const auto* red = reinterpret_cast<const std::uint8_t*>(frame);
    const std::int64_t plane = std::int64_t(width) * height;
    const std::uint8_t* green = red + plane;
    const std::uint8_t* blue = green + plane;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        const std::int64_t row = std::int64_t(y) * width;
        for (int x = 0; x < width; ++x) {
            const std::int64_t i = row + x;
            line[x] = 0xFF000000u | (std::uint32_t(t.r[red[i]]) << 16) | (std::uint32_t(t.g[green[i]]) << 8) |
                      t.b[blue[i]];
        }
    }
}

void imageToFrame(const QImage& image, TLedType type, char* frame) {
    const int width = image.width(), height = image.height();
    const std::int64_t plane = std::int64_t(width) * height;
    auto* red = reinterpret_cast<std::uint8_t*>(frame);
    std::uint8_t* green = red + plane;
    std::uint8_t* blue = green + plane;
    const int shift = type == ltRGB4096 ? 4 : 5;
    const bool hasGreen = type == ltRGB4096 || type == ltRG64;
    const bool hasBlue = type == ltRGB4096;
    const bool valid = isValidLedType(type);
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        const std::int64_t row = std::int64_t(y) * width;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = line[x];
            const std::int64_t i = row + x;
            red[i] = valid ? std::uint8_t(((p >> 16) & 0xFF) >> shift) : 0;
            green[i] = hasGreen ? std::uint8_t(((p >> 8) & 0xFF) >> shift) : 0;
            blue[i] = hasBlue ? std::uint8_t((p & 0xFF) >> shift) : 0;
        }
    }
}

QImage solidImage(int width, int height, TColor colour) {
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(pixelOf(colour));
    return img;
}
