/*
 * Turns LED levels into opaque 32-bit RGB colours for pictures. AllTables builds, once, lookup
 * tables per colour depth for the thumbnail and preview rules. levelTables picks one of these
 * table sets, and frameToRgb32 paints a frame through it. levelsToRgb32Row computes the same
 * channels directly for a single row, without tables. durationTenths and durationText turn a frame
 * count at 40 ms a frame into a time.
 */
#include "frames/core/LedLevels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

struct AllTables {
    LevelTables thumb[3];
    LevelTables preview[3];
    LevelTables black;

    // Level v becomes v shifted up with low bits set: RGB 4096 level 15 gives 255 and level 0
    // gives 15; RG 64 level 7 gives 239 for thumbnails and 231 for previews.
    AllTables() {
        for (int v = 0; v < 256; ++v) {
            // The byte arithmetic keeps the low 8 bits, as the level bytes always did.
            const auto four = [v](int low) { return std::uint8_t(((v << 4) | low) & 0xFF); };
            const auto three = [v](int low) { return std::uint8_t(((v << 5) | low) & 0xFF); };
            thumb[ltRGB4096].red[v] = thumb[ltRGB4096].green[v] = thumb[ltRGB4096].blue[v] = four(15);
            preview[ltRGB4096].red[v] = preview[ltRGB4096].green[v] = preview[ltRGB4096].blue[v] = four(15);
            thumb[ltRG64].red[v] = thumb[ltRG64].green[v] = three(15);
            preview[ltRG64].red[v] = preview[ltRG64].green[v] = three(7);
            thumb[ltR8].red[v] = three(15);
            preview[ltR8].red[v] = three(7);
        }
        // The 32-bit tables hold each channel already in position, with the opaque alpha carried
        // in red, so a pixel is three lookups ORed together.
        for (LevelTables* t :
             {&thumb[0], &thumb[1], &thumb[2], &preview[0], &preview[1], &preview[2], &black})
            for (int v = 0; v < 256; ++v) {
                t->red32[v] = 0xFF000000u | std::uint32_t(t->red[v]) << 16;
                t->green32[v] = std::uint32_t(t->green[v]) << 8;
                t->blue32[v] = t->blue[v];
            }
    }
};

const AllTables& allTables() {
    // Built on the first call only, as a function-local static.
    static const AllTables t;
    return t;
}

} // namespace

const LevelTables& levelTables(TLedType type, LevelRule rule) {
    const AllTables& t = allTables();
    // Any type outside the three depths gets the black tables, which the per-level loop does not
    // fill.
    if (!isValidLedType(type)) return t.black;
    return rule == LevelRule::Thumbnail ? t.thumb[type] : t.preview[type];
}

namespace {

// The tables' channel: the level shifted up, the low bits set, kept to a byte.
template <int Shift, int Low, bool HasGreen, bool HasBlue>
void rowToRgb32(const std::uint8_t* __restrict r, const std::uint8_t* __restrict g,
                const std::uint8_t* __restrict b, std::uint32_t* __restrict out, int n) {
    for (int x = 0; x < n; ++x) {
        // Uses the same shift and low bits as the tables; channels a depth lacks stay 0.
        const std::uint32_t cr = std::uint8_t((r[x] << Shift) | Low);
        const std::uint32_t cg = HasGreen ? std::uint8_t((g[x] << Shift) | Low) : 0u;
        const std::uint32_t cb = HasBlue ? std::uint8_t((b[x] << Shift) | Low) : 0u;
        out[x] = 0xFF000000u | cr << 16 | cg << 8 | cb;
    }
}

} // namespace

void levelsToRgb32Row(TLedType type, LevelRule rule, const std::uint8_t* red, const std::uint8_t* green,
                      const std::uint8_t* blue, std::uint32_t* out, int n) {
    const bool thumb = rule == LevelRule::Thumbnail;
    switch (type) {
    case ltRGB4096:
        return rowToRgb32<4, 15, true, true>(red, green, blue, out, n);
    case ltRG64:
        return thumb ? rowToRgb32<5, 15, true, false>(red, green, blue, out, n)
                     : rowToRgb32<5, 7, true, false>(red, green, blue, out, n);
    case ltR8:
        return thumb ? rowToRgb32<5, 15, false, false>(red, green, blue, out, n)
                     : rowToRgb32<5, 7, false, false>(red, green, blue, out, n);
    }
    // For an unknown depth every pixel is opaque black; a negative n writes nothing.
    std::fill(out, out + std::max(n, 0), 0xFF000000u);
}

void frameToRgb32(const std::uint8_t* frame, int width, int height, const LevelTables& t, std::uint8_t* dst,
                  int dstWidth, int dstHeight, std::ptrdiff_t dstStride) {
    if (width <= 0 || height <= 0 || dstWidth <= 0 || dstHeight <= 0) return;
    const std::size_t plane = std::size_t(width) * std::size_t(height);
    // Draws only the overlap of frame and target and leaves the rest of dst as it was; source rows
    // are stepped by the frame width.
    const int cols = std::min(width, dstWidth);
    const int rows = std::min(height, dstHeight);
    const std::uint8_t* red = frame;
    const std::uint8_t* green = frame + plane;
    const std::uint8_t* blue = frame + 2 * plane;
    for (int y = 0; y < rows; ++y) {
        const std::size_t base = std::size_t(y) * std::size_t(width);
        const std::uint8_t* r = red + base;
        const std::uint8_t* g = green + base;
        const std::uint8_t* b = blue + base;
        // dstStride counts bytes, so padded target rows work.
        auto* out = reinterpret_cast<std::uint32_t*>(dst + y * dstStride);
        for (int x = 0; x < cols; ++x)
            out[x] = t.red32[r[x]] | t.green32[g[x]] | t.blue32[b[x]];
    }
}

std::int64_t durationTenths(std::int64_t frames) {
    // 2.5 frames make a tenth of a second at 40 ms a frame; 3 frames (120 ms) give 1.2, rounded to
    // 1.
    return std::int64_t(std::nearbyint(double(frames) / 2.5));
}

QString durationText(std::int64_t frames) {
    const std::int64_t tenths = durationTenths(frames);
    char text[48];
    // Minutes, seconds and tenths: 1500 frames give 600 tenths, shown as "1:00.0".
    std::snprintf(text, sizeof text, "%lld:%02lld.%lld", static_cast<long long>(tenths / 600),
                  static_cast<long long>((tenths % 600) / 10), static_cast<long long>(tenths % 10));
    return QString::fromLatin1(text);
}
