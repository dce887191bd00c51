#include "editors/core/TextStamp.h"

#include "editors/core/TextFrameIO.h"
#include "editors/core/TextRasteriser.h"

#include <algorithm>
#include <cstring>

namespace {

bool stampable(std::int64_t w, std::int64_t h) {
    return w > 0 && h > 0 && w <= TextStamp::kMaxSide && h <= TextStamp::kMaxSide &&
           w * h <= TextStamp::kMaxPixels;
}

} // namespace

TextStamp TextStamp::wrapped(const TextRasteriser& r, QStringView text, int width, int height, TColor colour,
                             TColor background, TLedType type) {
    TextStamp s;
    if (!stampable(width, height)) return s;
    QImage img = solidImage(width, height, background);
    r.drawWrapped(img, QPoint(0, 0), width, height, text, colour);
    s.w_ = width;
    s.h_ = height;
    s.levels_ = QByteArray(qsizetype(3) * width * height, Qt::Uninitialized);
    imageToFrame(img, type, s.levels_.data());
    return s;
}

TextStamp TextStamp::line(const TextRasteriser& r, QStringView text, TColor colour, TColor background,
                          TLedType type) {
    TextStamp s;
    const std::int64_t lh = r.lineHeight();
    const std::int64_t w = std::int64_t(r.advance(text)) + 2 * lh;
    if (lh <= 0 || !stampable(w, 3 * lh)) return s;
    QImage img = solidImage(int(w), int(3 * lh), background);
    // As lineArea would clip it for a line standing wholly inside the display.
    r.drawRun(img, QPoint(int(lh), int(lh)), text, colour, img.rect());
    s.w_ = int(w);
    s.h_ = int(3 * lh);
    s.offset_ = QPoint(-int(lh), -int(lh));
    s.levels_ = QByteArray(qsizetype(3) * s.w_ * s.h_, Qt::Uninitialized);
    imageToFrame(img, type, s.levels_.data());
    return s;
}

void TextStamp::put(char* frame, int ledX, int ledY, QPoint at) const {
    if (!valid()) return;
    // In 64 bits: a point far off the display must not wrap around.
    const std::int64_t left = std::int64_t(at.x()) + offset_.x();
    const std::int64_t top = std::int64_t(at.y()) + offset_.y();
    const std::int64_t x0 = std::max<std::int64_t>(left, 0), x1 = std::min<std::int64_t>(left + w_, ledX);
    const std::int64_t y0 = std::max<std::int64_t>(top, 0), y1 = std::min<std::int64_t>(top + h_, ledY);
    if (x1 <= x0 || y1 <= y0) return;
    const std::size_t run = std::size_t(x1 - x0);
    const std::int64_t plane = std::int64_t(ledX) * ledY;
    const std::int64_t stampPlane = std::int64_t(w_) * h_;
    for (int p = 0; p < 3; ++p) {
        char* dst = frame + p * plane;
        const char* src = levels_.constData() + p * stampPlane;
        for (std::int64_t y = y0; y < y1; ++y)
            std::memcpy(dst + y * ledX + x0, src + (y - top) * w_ + (x0 - left), run);
    }
}
