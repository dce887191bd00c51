/*
 * Builds text stamps once and copies or blends them into LED frames. wrapped and line draw the
 * text over a solid background image, turn it into three planes of levels with imageToFrame, and
 * record the size and offset. put clips that rectangle against the frame and copies row runs of
 * each plane. TextBlendStamp::line instead draws the text over a uniform image of every level,
 * keeps lookup tables only for the pixels whose output differs from their input, and groups them
 * into horizontal runs. Its put then rewrites each covered frame level through those tables.
 */
#include "editors/core/TextStamp.h"

#include "editors/core/TextFrameIO.h"
#include "editors/core/TextRasteriser.h"

#include <algorithm>
#include <cstring>

namespace {

// Accepts only positive sides within kMaxSide and a total within kMaxPixels. The product is taken
// in 64 bits, so two sides of 16384 give 268435456 without overflow, and that is rejected against
// the 32 << 20 pixel bound.
bool stampable(std::int64_t w, std::int64_t h) {
    return w > 0 && h > 0 && w <= TextStamp::kMaxSide && h <= TextStamp::kMaxSide &&
           w * h <= TextStamp::kMaxPixels;
}

} // namespace

TextStamp TextStamp::wrapped(const TextRasteriser& r, QStringView text, int width, int height, TColor colour,
                             TColor background, TLedType type) {
    TextStamp s;
    // A rejected size leaves w_ and h_ at 0, so valid() is false and put does nothing.
    if (!stampable(width, height)) return s;
    QImage img = solidImage(width, height, background);
    r.drawWrapped(img, QPoint(0, 0), width, height, text, colour);
    s.w_ = width;
    s.h_ = height;
    // Three planes of width x height bytes, one level per byte, which imageToFrame fills. The size
    // is computed in qsizetype rather than int.
    s.levels_ = QByteArray(qsizetype(3) * width * height, Qt::Uninitialized);
    imageToFrame(img, type, s.levels_.data());
    return s;
}

TextStamp TextStamp::line(const TextRasteriser& r, QStringView text, TColor colour, TColor background,
                          TLedType type) {
    TextStamp s;
    // Only the box the line changes: around it every frame already shows the background.
    const TextRasteriser::LineBox box = r.inkBox(text);
    // An empty ink box (w or h of 0) or one beyond the limits returns an invalid stamp.
    if (!stampable(box.w, box.h)) return s;
    QImage img = solidImage(int(box.w), int(box.h), background);
    // Drawing at minus the box's origin moves the box's top-left corner to the image's (0,0), so
    // the image holds exactly the inked box; offset_ adds that origin back in put.
    r.drawRun(img, QPoint(int(-box.x), int(-box.y)), text, colour, img.rect());
    s.w_ = int(box.w);
    s.h_ = int(box.h);
    s.offset_ = QPoint(int(box.x), int(box.y));
    s.levels_ = QByteArray(qsizetype(3) * s.w_ * s.h_, Qt::Uninitialized);
    imageToFrame(img, type, s.levels_.data());
    return s;
}

// Example: a 10x4 stamp with offset (0,0) put at (-3,30) on a 128x32 frame gives left -3, x0 0, x1
// 7, y0 30 and y1 32. Each plane then copies 2 rows of 7 bytes, starting at source column 3.
void TextStamp::put(char* frame, int ledX, int ledY, QPoint at) const {
    if (!valid()) return;
    // In 64 bits: a point far off the display must not wrap around.
    const std::int64_t left = std::int64_t(at.x()) + offset_.x();
    const std::int64_t top = std::int64_t(at.y()) + offset_.y();
    const std::int64_t x0 = std::max<std::int64_t>(left, 0), x1 = std::min<std::int64_t>(left + w_, ledX);
    const std::int64_t y0 = std::max<std::int64_t>(top, 0), y1 = std::min<std::int64_t>(top + h_, ledY);
    // Entirely outside the frame: nothing is copied.
    if (x1 <= x0 || y1 <= y0) return;
    const std::size_t run = std::size_t(x1 - x0);
    const std::int64_t plane = std::int64_t(ledX) * ledY;
    const std::int64_t stampPlane = std::int64_t(w_) * h_;
    // The frame holds three consecutive planes of ledX*ledY bytes, the same layout levels_ has
    // with the stamp's sides, so plane p starts p*plane bytes in.
    for (int p = 0; p < 3; ++p) {
        char* dst = frame + p * plane;
        const char* src = levels_.constData() + p * stampPlane;
        for (std::int64_t y = y0; y < y1; ++y)
            std::memcpy(dst + y * ledX + x0, src + (y - top) * w_ + (x0 - left), run);
    }
}

TextBlendStamp TextBlendStamp::line(const TextRasteriser& r, QStringView text, TColor colour, TLedType type,
                                    LevelRule rule) {
    TextBlendStamp s;
    // An unknown LED type returns an invalid stamp before any drawing.
    if (!isValidLedType(type)) return s;
    const TextRasteriser::LineBox box = r.inkBox(text);
    if (box.w <= 0 || box.h <= 0 || box.w > TextStamp::kMaxSide || box.h > TextStamp::kMaxSide ||
        box.w * box.h > kMaxPixels)
        return s;
    const int w = int(box.w), h = int(box.h);
    const std::int64_t plane = std::int64_t(w) * h;
    // ltRGB4096 has 16 levels in three planes, ltRG64 has 8 levels in two, and any other valid
    // type has one plane of 8. This fixes the 3*levels_ table bytes each touched pixel takes.
    s.levels_ = type == ltRGB4096 ? 16 : 8;
    s.planes_ = type == ltRGB4096 ? 3 : (type == ltRG64 ? 2 : 1);
    // What each level becomes under the text, pixel by pixel: [level][plane][pixel].
    std::vector<std::uint8_t> under(std::size_t(s.levels_) * 3 * std::size_t(plane));
    std::vector<char> levels(std::size_t(3 * plane));
    QImage img(w, h, QImage::Format_RGB32);
    for (int l = 0; l < s.levels_; ++l) {
        // Setting every byte to l makes a uniform frame of that level. copyLevels brings it to the
        // levels a frame of this depth holds, before frameToImage shows it as rule does.
        std::memset(levels.data(), l, std::size_t(3 * plane));
        copyLevels(levels.data(), levels.data(), w, h, type);
        frameToImage(levels.data(), type, rule, img, img.rect());
        r.drawRun(img, QPoint(int(-box.x), int(-box.y)), text, colour, img.rect());
        imageToFrame(img, type, levels.data());
        // Stores this level's three resulting planes at offset l*3*plane, giving the
        // [level][plane][pixel] layout that out() reads.
        std::copy(levels.begin(), levels.end(), under.begin() + std::ptrdiff_t(l) * 3 * plane);
    }
    // A pixel every level comes out of unchanged is left alone; the others, in runs along
    // each row, keep their tables.
    const bool carried[3] = {true, type != ltR8, type == ltRGB4096};
    auto out = [&](int l, int p, std::int64_t i) {
        return under[std::size_t(l) * 3 * std::size_t(plane) + std::size_t(p * plane + i)];
    };
    // A pixel is left alone only when, in every plane, every input level l comes out as l, or as 0
    // in a plane that is not carried.
    auto kept = [&](std::int64_t i) {
        for (int p = 0; p < 3; ++p)
            for (int l = 0; l < s.levels_; ++l)
                if (out(l, p, i) != (carried[p] ? l : 0)) return false;
        return true;
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w;) {
            const std::int64_t row = std::int64_t(y) * w;
            if (kept(row + x)) {
                ++x;
                continue;
            }
            // run.at marks where this run's tables begin in tables_. Each pixel then appends
            // 3*levels_ bytes, plane by plane and level by level, even for the planes the depth
            // lacks, so put can step by a fixed stride.
            Run run{int(box.y) + y, int(box.x) + x, 0, s.tables_.size()};
            for (; x < w && !kept(row + x); ++x, ++run.n)
                for (int p = 0; p < 3; ++p)
                    for (int l = 0; l < s.levels_; ++l)
                        s.tables_.push_back(out(l, p, row + x));
            s.runs_.push_back(run);
        }
    }
    s.valid_ = true;
    return s;
}

namespace {

// The blended pixels of one run: Planes planes of Levels levels (the planes a depth lacks
// stay 0 under any text).
template <int Levels, int Planes>
void blendRun(std::uint8_t* row, std::int64_t plane, std::int64_t x0, std::int64_t x1,
              const std::uint8_t* __restrict t) {
    // Levels is a power of two, so the mask keeps an input byte inside its table's Levels entries.
    constexpr std::uint8_t mask = Levels - 1;
    std::uint8_t* __restrict r = row;
    std::uint8_t* __restrict g = row + plane;
    std::uint8_t* __restrict b = row + 2 * plane;
    // t advances 3*Levels bytes per pixel, so that pixel's red table starts at t[0], green at
    // t[Levels] and blue at t[2*Levels].
    for (std::int64_t x = x0; x < x1; ++x, t += 3 * Levels) {
        r[x] = t[r[x] & mask];
        if constexpr (Planes > 1) g[x] = t[Levels + (g[x] & mask)];
        if constexpr (Planes > 2) b[x] = t[2 * Levels + (b[x] & mask)];
    }
}

} // namespace

void TextBlendStamp::put(char* frame, int ledX, int ledY, QPoint at) const {
    if (!valid_) return;
    const std::int64_t plane = std::int64_t(ledX) * ledY;
    const std::size_t stride = std::size_t(3 * levels_); // the tables of one pixel
    for (const Run& run : runs_) {
        // In 64 bits: a point far off the display must not wrap around.
        const std::int64_t y = std::int64_t(at.y()) + run.y;
        // A run whose row lies outside the frame is skipped whole.
        if (y < 0 || y >= ledY) continue;
        const std::int64_t left = std::int64_t(at.x()) + run.x;
        const std::int64_t x0 = std::max<std::int64_t>(left, 0),
                           x1 = std::min<std::int64_t>(left + run.n, ledX);
        if (x1 <= x0) continue;
        auto* row = reinterpret_cast<std::uint8_t*>(frame) + y * ledX;
        // Skipping the x0-left clipped pixels on the left also skips their tables; for example, a
        // run starting at left -2 begins with its third pixel's tables.
        const std::uint8_t* t = tables_.data() + run.at + std::size_t(x0 - left) * stride;
        // levels_ follows planes_ (16 with three planes, 8 otherwise), so each template's Levels
        // matches the stride used when the tables were built.
        switch (planes_) {
        case 3:
            blendRun<16, 3>(row, plane, x0, x1, t);
            break;
        case 2:
            blendRun<8, 2>(row, plane, x0, x1, t);
            break;
        default:
            blendRun<8, 1>(row, plane, x0, x1, t);
            break;
        }
    }
}
