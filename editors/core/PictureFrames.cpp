/*
 * Cuts one LED frame per window rectangle out of a picture. levelPlanes first turns the part of
 * the picture under the union of all windows into three planes of colour levels. cutPictureFrames
 * then allocates the whole stream once and fills each frame plane by plane. For each row it copies
 * the span lying on the picture and zeroes the rest. A rectangle equal to the one before it is
 * copied from the previous frame instead of being cut again.
 */
#include "editors/core/PictureFrames.h"

#include "base/core/StatusPort.h"
#include "frames/core/FrameBuffer.h"

#include <QRect>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The part of the picture some window covers, already as the three planes of LED levels, so
// that each frame row is three copies. Planes a depth lacks stay 0.
struct LevelPlanes {
    // The union of all windows clipped to the picture; empty when none of them touches it.
    QRect box; // in picture pixels
    std::vector<std::uint8_t> planes;

    // Byte of (x, y) in plane 0, 1 or 2 (red, green, blue). The planes lie one after another, each
    // width * height bytes, and (x, y) must lie inside box.
    const std::uint8_t* at(int plane, int x, int y) const {
        return planes.data() + std::size_t(plane) * std::size_t(box.width()) * std::size_t(box.height()) +
               std::size_t(y - box.top()) * std::size_t(box.width()) + std::size_t(x - box.left());
    }
};

LevelPlanes levelPlanes(const QImage& pic, const std::vector<TrackRect>& rects, int ledX, int ledY, TLedType type) {
    LevelPlanes l;
    // Held in 64 bits so that Left + ledX cannot overflow for a window near the edge of the int
    // range.
    std::int64_t left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
    for (const TrackRect& r : rects) {
        left = std::min<std::int64_t>(left, r.Left);
        top = std::min<std::int64_t>(top, r.Top);
        right = std::max<std::int64_t>(right, std::int64_t(r.Left) + ledX);
        bottom = std::max<std::int64_t>(bottom, std::int64_t(r.Top) + ledY);
    }
    left = std::max<std::int64_t>(left, 0);
    top = std::max<std::int64_t>(top, 0);
    right = std::min<std::int64_t>(right, pic.width());
    bottom = std::min<std::int64_t>(bottom, pic.height());
    // When every window misses the picture, box and planes stay empty and every frame later comes
    // out black.
    if (right <= left || bottom <= top) return l;
    l.box = QRect(int(left), int(top), int(right - left), int(bottom - top));
    const std::size_t plane = std::size_t(l.box.width()) * std::size_t(l.box.height());
    l.planes.assign(plane * 3, 0);
    // Example: a red byte of 200 gives 200 >> 4 = 12 at RGB 4096 and 200 >> 5 = 6 at the other
    // depths.
    const int shift = type == ltRGB4096 ? 4 : 5;
    const bool green = type == ltRGB4096 || type == ltRG64, blue = type == ltRGB4096;
    for (int y = l.box.top(); y <= l.box.bottom(); ++y) {
        // RGB32 keeps each pixel as one 32-bit word with red in bits 16..23 and blue in the low
        // byte, which the shifts below rely on.
        const auto* src = reinterpret_cast<const std::uint32_t*>(pic.constScanLine(y)) + l.box.left();
        std::uint8_t* r = l.planes.data() + std::size_t(y - l.box.top()) * std::size_t(l.box.width());
        std::uint8_t* g = r + plane;
        std::uint8_t* b = g + plane;
        for (int i = 0; i < l.box.width(); ++i) {
            const std::uint32_t px = src[i];
            r[i] = std::uint8_t(((px >> 16) & 0xff) >> shift);
            g[i] = green ? std::uint8_t(((px >> 8) & 0xff) >> shift) : 0;
            b[i] = blue ? std::uint8_t((px & 0xff) >> shift) : 0;
        }
    }
    return l;
}

} // namespace

FrameStream cutPictureFrames(const QImage& picture, const std::vector<TrackRect>& rects, int ledX, int ledY,
                             TLedType type, StatusPort* status) {
    FrameStream out{ledX, ledY, type, {}};
    // A non-positive size or an empty rectangle list gives a stream with no bytes.
    if (ledX <= 0 || ledY <= 0 || rects.empty()) return out;
    // Converted so that scan lines hold the 32-bit pixels levelPlanes reads.
    const QImage pic = picture.format() == QImage::Format_RGB32 ? picture : picture.convertToFormat(QImage::Format_RGB32);
    const LevelPlanes levels = levelPlanes(pic, rects, ledX, ledY, type);
    const std::int64_t plane = std::int64_t(ledX) * ledY;
    // Example: a 96 x 16 display takes 96 * 16 * 3 = 4608 bytes a frame, red plane first.
    const std::int64_t frameBytes = plane * 3;
    out.bytes = newFrameBytes(frameBytes * std::int64_t(rects.size()));
    auto* base = reinterpret_cast<std::uint8_t*>(out.bytes.data());
    for (std::size_t i = 0; i < rects.size(); ++i) {
        std::uint8_t* frame = base + std::int64_t(i) * frameBytes;
        const TrackRect& t = rects[i];
        if (i > 0 && t == rects[i - 1]) {
            // A pause: the same window again.
            std::memcpy(frame, frame - frameBytes, std::size_t(frameBytes));
        } else {
            // Columns and rows of the window that lie on the picture; the rest is black.
            const QRect on = QRect(t.Left, t.Top, ledX, ledY).intersected(levels.box);
            if (on.isEmpty()) {
                std::memset(frame, 0, std::size_t(frameBytes));
            } else {
                // x0 and x1 bound the picture inside the window. Take a window at Left -5, 20
                // wide, over a box starting at 0 and at least 15 wide: x0 = 5 and x1 = 20, so 5
                // black columns lead.
                const int x0 = on.left() - t.Left, x1 = x0 + on.width();
                for (int p = 0; p < 3; ++p) {
                    std::uint8_t* dst = frame + p * plane;
                    for (int row = 0; row < ledY; ++row) {
                        std::uint8_t* d = dst + std::int64_t(row) * ledX;
                        const int y = t.Top + row;
                        // Rows above or below the picture are black across the whole width.
                        if (y < on.top() || y > on.bottom()) {
                            std::memset(d, 0, std::size_t(ledX));
                            continue;
                        }
                        std::memset(d, 0, std::size_t(x0));
                        std::memcpy(d + x0, levels.at(p, on.left(), y), std::size_t(on.width()));
                        std::memset(d + x1, 0, std::size_t(ledX - x1));
                    }
                }
            }
        }
        // Every frame: a percent of a long spot is many frames at a large display.
        checkCancel(status, int((std::int64_t(i) + 1) * 100 / std::int64_t(rects.size())));
    }
    return out;
}
