// Writes GIF fixtures image by image (giflib), with every field the decoder must honour:
// offsets, local palettes, interlace, disposal and transparency.
#pragma once

#include <QColor>
#include <QFile>
#include <QRect>
#include <QString>

#include <gif_lib.h>

#include <cstdint>
#include <vector>

namespace fixture {

struct GifImage {
    QRect rect;                       // on the logical screen
    std::vector<std::uint8_t> pixels; // palette indexes, rect.width() x rect.height(), top row first
    std::vector<QRgb> localPalette;   // empty: the global one
    bool interlace = false;
    int disposal = DISPOSAL_UNSPECIFIED;
    int transparent = NO_TRANSPARENT_COLOR;
    int delay = 4;
};

struct GifSpec {
    int width = 0, height = 0;
    std::vector<QRgb> globalPalette; // empty: none
    std::vector<GifImage> images;
};

// An image of one index over the whole rectangle.
inline GifImage solid(QRect rect, std::uint8_t index) {
    GifImage g;
    g.rect = rect;
    g.pixels.assign(std::size_t(rect.width() * rect.height()), index);
    return g;
}

inline ColorMapObject* makeMap(const std::vector<QRgb>& colours) {
    int n = 2;
    while (n < int(colours.size()))
        n *= 2;
    std::vector<GifColorType> c(std::size_t(n), GifColorType{0, 0, 0});
    for (std::size_t i = 0; i < colours.size(); ++i)
        c[i] = GifColorType{GifByteType(qRed(colours[i])), GifByteType(qGreen(colours[i])),
                            GifByteType(qBlue(colours[i]))};
    return GifMakeMapObject(n, c.data());
}

inline bool writeGif(const QString& path, const GifSpec& spec) {
    int error = 0;
    GifFileType* g = EGifOpenFileName(QFile::encodeName(path).constData(), false, &error);
    if (!g) return false;
    EGifSetGifVersion(g, true);
    ColorMapObject* global = spec.globalPalette.empty() ? nullptr : makeMap(spec.globalPalette);
    bool ok = EGifPutScreenDesc(g, spec.width, spec.height, 8, 0, global) != GIF_ERROR;
    GifFreeMapObject(global);
    for (const GifImage& im : spec.images) {
        if (!ok) break;
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = im.disposal;
        gcb.DelayTime = im.delay;
        gcb.TransparentColor = im.transparent;
        GifByteType ext[4];
        EGifGCBToExtension(&gcb, ext);
        ok = EGifPutExtension(g, GRAPHICS_EXT_FUNC_CODE, 4, ext) != GIF_ERROR;
        ColorMapObject* local = im.localPalette.empty() ? nullptr : makeMap(im.localPalette);
        // giflib 5.2 drops the last image's local palette without freeing it when the next
        // image has none.
        if (!local && g->Image.ColorMap) {
            GifFreeMapObject(g->Image.ColorMap);
            g->Image.ColorMap = nullptr;
        }
        ok = ok && EGifPutImageDesc(g, im.rect.x(), im.rect.y(), im.rect.width(), im.rect.height(), im.interlace,
                                    local) != GIF_ERROR;
        GifFreeMapObject(local);
        std::vector<int> order;
        if (im.interlace) {
            const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
            for (int p = 0; p < 4; ++p)
                for (int y = start[p]; y < im.rect.height(); y += step[p])
                    order.push_back(y);
        } else {
            for (int y = 0; y < im.rect.height(); ++y)
                order.push_back(y);
        }
        for (int y : order) {
            if (!ok) break;
            auto* row = const_cast<GifPixelType*>(im.pixels.data() + std::size_t(y) * im.rect.width());
            ok = EGifPutLine(g, row, im.rect.width()) != GIF_ERROR;
        }
    }
    return EGifCloseFile(g, &error) != GIF_ERROR && ok;
}

} // namespace fixture
