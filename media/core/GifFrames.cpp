#include "media/core/GifFrames.h"

#include "base/core/TextTable.h"
#include "media/core/AnimReduce.h"
#include "media/core/StoredFrames.h"

#include <QFile>

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int tSingleImage = 1343;
constexpr int tDamagedTail = 1474;

struct GifCloser {
    void operator()(GifFileType* g) const {
        int error = 0;
        DGifCloseFile(g, &error);
    }
};
using Gif = std::unique_ptr<GifFileType, GifCloser>;

Gif openGif(const QString& path) {
    // giflib looks at "GIF" only; anything but the two real versions is not a GIF.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return nullptr;
    const QByteArray stamp = f.read(6);
    if (stamp != "GIF87a" && stamp != "GIF89a") return nullptr;
    f.close();
    int error = 0;
    return Gif(DGifOpenFileName(QFile::encodeName(path).constData(), &error));
}

// What the first pass learns.
struct Scan {
    int images = 0;       // whole images before the end or the first damage
    bool damaged = false; // the file goes on past them, but not as a GIF
    std::optional<FrameSourceResult> refusal;
};

bool skipExtension(GifFileType* g) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(g, &code, &block) == GIF_ERROR) return false;
    while (block)
        if (DGifGetExtensionNext(g, &block) == GIF_ERROR) return false;
    return true;
}

bool skipImageData(GifFileType* g) {
    int codeSize = 0;
    GifByteType* block = nullptr;
    if (DGifGetCode(g, &codeSize, &block) == GIF_ERROR) return false;
    while (block)
        if (DGifGetCodeNext(g, &block) == GIF_ERROR) return false;
    return true;
}

// The screen, the image descriptors and the palettes checked; images counted up to stop.
// Damage (a cut, a record that is not one) ends the count: the whole images before it stay.
Scan scanGif(GifFileType* g, int stop) {
    Scan s;
    if (!sizeAccepted(g->SWidth, g->SHeight)) {
        s.refusal = tooLarge(g->SWidth, g->SHeight);
        return s;
    }
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        // A file cut after its last whole image (often just the trailer missing) holds
        // those images and nothing broken.
        if (DGifGetRecordType(g, &type) == GIF_ERROR) {
            s.damaged = g->Error != D_GIF_ERR_READ_FAILED;
            break;
        }
        if (type == TERMINATE_RECORD_TYPE) break;
        if (type == EXTENSION_RECORD_TYPE) {
            if (skipExtension(g)) continue;
            s.damaged = true;
            break;
        }
        s.damaged = true;
        if (type != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(g) == GIF_ERROR) break;
        const GifImageDesc& d = g->Image;
        if (!sizeAccepted(d.Width, d.Height)) {
            s.refusal = tooLarge(d.Width, d.Height);
            return s;
        }
        if (!d.ColorMap && !g->SColorMap) break;
        if (!skipImageData(g)) break;
        s.damaged = false;
        if (++s.images >= stop) break;
    }
    return s;
}

// Decoded row k of an image is row rowOf[k] of its rectangle.
std::vector<int> rowOrder(int height, bool interlaced) {
    std::vector<int> order;
    order.reserve(std::size_t(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y)
            order.push_back(y);
        return order;
    }
    constexpr int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = start[pass]; y < height; y += step[pass])
            order.push_back(y);
    return order;
}

// The logical screen as 0x00RRGGBB words, composited image after image.
class Compositor {
public:
    Compositor(int width, int height) : w_(width), h_(height), canvas_(std::size_t(width) * height, 0) {}

    // Draws the image just read (its pixels in raster), after the last one's disposal; the
    // part of the screen that may have changed.
    QRect draw(const GifImageDesc& d, const ColorMapObject* map, const std::vector<GifByteType>& raster,
               const GraphicsControlBlock& gcb) {
        QRect changed = dispose();
        std::array<std::uint32_t, 256> lut{};
        const int colours = std::clamp(map->ColorCount, 0, 256);
        for (int i = 0; i < colours; ++i) {
            const GifColorType& c = map->Colors[i];
            lut[std::size_t(i)] = std::uint32_t(c.Red) << 16 | std::uint32_t(c.Green) << 8 | c.Blue;
        }
        const int transparent = gcb.TransparentColor;
        const int x0 = std::max(d.Left, 0), x1 = std::min(d.Left + d.Width, w_);
        const int y0 = std::max(d.Top, 0), y1 = std::min(d.Top + d.Height, h_);
        last_ = {x0, y0, x1, y1, gcb.DisposalMode};
        if (last_.mode == DISPOSE_PREVIOUS) save();
        if (x0 >= x1 || y0 >= y1) return changed;
        changed |= QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
        const std::vector<int> order = rowOrder(d.Height, d.Interlace);
        for (int k = 0; k < d.Height; ++k) {
            const int y = d.Top + order[std::size_t(k)];
            if (y < y0 || y >= y1) continue;
            const GifByteType* in = raster.data() + std::size_t(k) * d.Width + (x0 - d.Left);
            std::uint32_t* out = canvas_.data() + std::size_t(y) * w_ + x0;
            for (int x = x0; x < x1; ++x, ++in, ++out)
                if (*in != transparent) *out = lut[*in];
        }
        return changed;
    }

    anim::PixelRows rows() const {
        return anim::wordRows(reinterpret_cast<const std::uint8_t*>(canvas_.data()), w_, h_,
                              std::ptrdiff_t(w_) * 4);
    }

private:
    struct Area {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        int mode = DISPOSAL_UNSPECIFIED;
    };

    QRect dispose() {
        const Area a = last_;
        last_ = Area{};
        if (a.x0 >= a.x1 || a.y0 >= a.y1 || (a.mode != DISPOSE_BACKGROUND && a.mode != DISPOSE_PREVIOUS))
            return {};
        const std::size_t n = std::size_t(a.x1 - a.x0);
        for (int y = a.y0; y < a.y1; ++y) {
            std::uint32_t* row = canvas_.data() + std::size_t(y) * w_ + a.x0;
            if (a.mode == DISPOSE_BACKGROUND)
                std::fill_n(row, n, 0u);
            else if (a.mode == DISPOSE_PREVIOUS)
                std::memcpy(row, saved_.data() + std::size_t(y - a.y0) * n, n * 4);
        }
        return QRect(QPoint(a.x0, a.y0), QPoint(a.x1 - 1, a.y1 - 1));
    }

    void save() {
        const Area& a = last_;
        const std::size_t n = std::size_t(std::max(a.x1 - a.x0, 0));
        saved_.resize(n * std::size_t(std::max(a.y1 - a.y0, 0)));
        for (int y = a.y0; y < a.y1; ++y)
            std::memcpy(saved_.data() + std::size_t(y - a.y0) * n, canvas_.data() + std::size_t(y) * w_ + a.x0,
                        n * 4);
    }

    int w_, h_;
    std::vector<std::uint32_t> canvas_;
    std::vector<std::uint32_t> saved_;
    Area last_;
};

GraphicsControlBlock noControl() {
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    return gcb;
}

} // namespace

FrameSourceResult openGifSource(const QString& path, const FrameSourceOptions& options) {
    const QSize display = options.display;
    if (display.isEmpty()) return unreadable();
    const int cap = frameCap(options);
    int images = 0;
    bool damaged = false;
    {
        Gif g = openGif(path);
        if (!g) return unreadable();
        Scan s = scanGif(g.get(), cap + 1);
        if (s.refusal) return std::move(*s.refusal);
        images = s.images;
        damaged = s.damaged;
    }
    if (images < 2) return damaged ? unreadable() : unreadable(TTranslator::Get(tSingleImage));
    if (auto stop = checkFrameCount(options, images)) return std::move(*stop);

    Gif g = openGif(path);
    if (!g) return unreadable();
    Compositor canvas(g->SWidth, g->SHeight);
    std::vector<GifByteType> raster;
    GraphicsControlBlock gcb = noControl();
    std::int64_t delays = 0;
    auto frames = std::make_unique<StoredFrames>(QSize(g->SWidth, g->SHeight), display, images, 10.0);
    const int W = display.width(), H = display.height();
    // Pixels damaged past the first pass's checks (an image's compressed data) end the frames
    // like a cut.
    while (frames->frameCount() < images) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(g.get(), &type) == GIF_ERROR || type == TERMINATE_RECORD_TYPE) break;
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(g.get(), &code, &block) == GIF_ERROR) break;
            if (code == GRAPHICS_EXT_FUNC_CODE && block &&
                DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_ERROR)
                gcb = noControl();
            bool whole = true;
            while (block && whole)
                whole = DGifGetExtensionNext(g.get(), &block) != GIF_ERROR;
            if (!whole) break;
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(g.get()) == GIF_ERROR) break;
        const GifImageDesc d = g->Image;
        // The first pass checked every descriptor: the raster is bounded by kMaxSourcePixels.
        raster.resize(std::size_t(d.Width) * std::size_t(d.Height));
        if (DGifGetLine(g.get(), raster.data(), int(raster.size())) == GIF_ERROR) break;
        const QRect changed = canvas.draw(d, d.ColorMap ? d.ColorMap : g->SColorMap, raster, gcb);
        delays += gcb.DelayTime > 0 ? gcb.DelayTime : 10;
        gcb = noControl();

        std::uint8_t* out = frames->next();
        if (!out) break;
        // Only the display pixels over what changed are averaged again; the rest are the
        // last frame's.
        if (const std::uint8_t* last = frames->lastFrame()) {
            std::memcpy(out, last, std::size_t(frames->frameBytes()));
            anim::boxAverage(canvas.rows(), out, W, H, frames->bytesPerLine(),
                             anim::boxesOver(changed, g->SWidth, g->SHeight, W, H));
        } else {
            anim::boxAverage(canvas.rows(), out, W, H, frames->bytesPerLine());
        }
        frames->commit();
        if (!reportProgress(options, frames->frameCount(), images)) return FrameSourceResult{};
    }
    const int kept = frames->frameCount();
    if (kept < 2) return unreadable();
    frames->setFrameRate(delays > 0 ? 100.0 * kept / double(delays) : 10.0);
    // Told once: the frames after the damage are not there.
    const QString notice = damaged || kept < images ? TTranslator::Get(tDamagedTail).arg(kept) : QString();
    return FrameSourceResult{std::move(frames), notice};
}
