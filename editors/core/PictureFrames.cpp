#include "editors/core/PictureFrames.h"

#include "base/core/StatusPort.h"
#include "frames/core/FrameBuffer.h"

#include <algorithm>
#include <cstring>

namespace {

// How far each channel is shifted into its level; a plane the depth lacks stays 0.
struct PlaneShifts {
    int red = 4, green = 4, blue = 4;
    bool greenPlane = true, bluePlane = true;
};

PlaneShifts shiftsOf(TLedType type) {
    switch (type) {
    case ltRG64: return {5, 5, 0, true, false};
    case ltR8: return {5, 0, 0, false, false};
    default: return {};
    }
}

} // namespace

FrameStream cutPictureFrames(const QImage& picture, const std::vector<TrackRect>& rects, int ledX, int ledY,
                             TLedType type, StatusPort* status) {
    FrameStream out{ledX, ledY, type, {}};
    if (ledX <= 0 || ledY <= 0 || rects.empty()) return out;
    const QImage pic = picture.format() == QImage::Format_RGB32 ? picture : picture.convertToFormat(QImage::Format_RGB32);
    const std::int64_t plane = std::int64_t(ledX) * ledY;
    const std::int64_t frameBytes = plane * 3;
    out.bytes = newFrameBytes(frameBytes * std::int64_t(rects.size()));
    auto* base = reinterpret_cast<std::uint8_t*>(out.bytes.data());
    const PlaneShifts sh = shiftsOf(type);
    const int w = pic.width(), h = pic.height();
    int shown = -1;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        std::uint8_t* r = base + std::int64_t(i) * frameBytes;
        std::uint8_t* g = r + plane;
        std::uint8_t* b = g + plane;
        const TrackRect& t = rects[i];
        if (i > 0 && t == rects[i - 1]) {
            // A pause: the same window again.
            std::memcpy(r, r - frameBytes, std::size_t(frameBytes));
        } else {
            if (!sh.greenPlane) std::memset(g, 0, std::size_t(plane));
            if (!sh.bluePlane) std::memset(b, 0, std::size_t(plane));
            const std::int64_t x0 = std::clamp<std::int64_t>(-std::int64_t(t.Left), 0, ledX);
            const std::int64_t x1 = std::clamp<std::int64_t>(std::int64_t(w) - t.Left, x0, ledX);
            for (int row = 0; row < ledY; ++row) {
                const std::int64_t y = std::int64_t(t.Top) + row;
                std::uint8_t* dr = r + std::int64_t(row) * ledX;
                std::uint8_t* dg = g + std::int64_t(row) * ledX;
                std::uint8_t* db = b + std::int64_t(row) * ledX;
                const bool inside = y >= 0 && y < h && x1 > x0;
                const std::int64_t a = inside ? x0 : ledX, z = inside ? x1 : ledX;
                // Outside the picture: black.
                for (std::uint8_t* d : {dr, dg, db}) {
                    if (d == dg && !sh.greenPlane) continue;
                    if (d == db && !sh.bluePlane) continue;
                    std::memset(d, 0, std::size_t(a));
                    std::memset(d + z, 0, std::size_t(ledX - z));
                }
                if (!inside) continue;
                const auto* src = reinterpret_cast<const std::uint32_t*>(pic.constScanLine(int(y))) + (t.Left + a);
                for (std::int64_t x = a; x < z; ++x) {
                    const std::uint32_t px = src[x - a];
                    dr[x] = std::uint8_t(((px >> 16) & 0xff) >> sh.red);
                    if (sh.greenPlane) dg[x] = std::uint8_t(((px >> 8) & 0xff) >> sh.green);
                    if (sh.bluePlane) db[x] = std::uint8_t((px & 0xff) >> sh.blue);
                }
            }
        }
        if (status) {
            const int percent = int((std::int64_t(i) + 1) * 100 / std::int64_t(rects.size()));
            if (percent != shown) status->setProgress(shown = percent);
        }
    }
    return out;
}
