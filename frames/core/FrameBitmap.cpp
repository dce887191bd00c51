/*
 * Draws a frame of a FrameStream into an RGB32 QImage. Both entry points go through renderFrame,
 * which reuses or resizes the picture with prepare and blacks it where the stream cannot fill it.
 * frameToRgb32 then converts the frame's bytes using the level tables of the stream's depth and
 * rule.
 */
#include "frames/core/FrameBitmap.h"

#include <algorithm>

namespace {

void prepare(QImage& img, int lx, int ly) {
    if (img.width() != lx || img.height() != ly || img.format() != QImage::Format_RGB32)
        img = QImage(lx, ly, QImage::Format_RGB32);
}

} // namespace

void renderFrame(const FrameStream& s, std::int64_t fr, LevelRule rule, QImage& img, int lx, int ly) {
    prepare(img, lx, ly);
    // A picture of zero width or height has no bits to write.
    if (img.isNull()) return;
    const bool covers = isValidLedType(s.type) && s.width >= lx && s.height >= ly;
    if (!covers) img.fill(Qt::black);
    if (!isValidLedType(s.type)) return;
    // Frames lie back to back, so frame fr starts fr frame sizes into the bytes. fr is not
    // range-checked here; callers clamp or refuse it first.
    const auto* frame = reinterpret_cast<const std::uint8_t*>(s.bytes.constData()) + fr * s.frameSize();
    frameToRgb32(frame, s.width, s.height, levelTables(s.type, rule), img.bits(), lx, ly, img.bytesPerLine());
}

bool ExtractBitmapFromStream(const FrameStream& ms, QImage& tb, int ly, int lx, std::int64_t fr) {
    const std::int64_t frames = ms.frameCount();
    if (frames == 0) {
        prepare(tb, lx, ly);
        if (tb.isNull()) return false;
        tb.fill(Qt::white);
        const QRgb black = qRgb(0, 0, 0);
        for (int x = 0; x < lx; ++x) {
            tb.setPixel(x, 0, black);
            tb.setPixel(x, ly - 1, black);
        }
        for (int y = 0; y < ly; ++y) {
            tb.setPixel(0, y, black);
            tb.setPixel(lx - 1, y, black);
        }
        return false;
    }
    renderFrame(ms, std::clamp<std::int64_t>(fr, 0, frames - 1), LevelRule::Thumbnail, tb, lx, ly);
    return true;
}

bool BMPCreateFromStream(const FrameStream& stream, QImage& myBMP, std::int64_t frm) {
    if (frm < 0 || frm >= stream.frameCount()) return false;
    renderFrame(stream, frm, LevelRule::Preview, myBMP, stream.width, stream.height);
    return true;
}
