#include "media/core/WmfPicture.h"

#include <QBuffer>
#include <QImageReader>

#include <cmath>
#include <memory>

extern "C" {
#include <libwmf/api.h>
#include <libwmf/gd.h>
}

namespace {

struct ApiDeleter {
    void operator()(wmfAPI* api) const { wmf_api_destroy(api); }
};

// libwmf's PNG writer hands its output here piece by piece.
int appendPng(void* context, char* buffer, int length) {
    if (length > 0) static_cast<QByteArray*>(context)->append(buffer, length);
    return length;
}

PictureLoad failed(PictureError e) {
    PictureLoad r;
    r.format = PictureFormat::Wmf;
    r.error = e;
    return r;
}

} // namespace

PictureLoad renderWmf(const QByteArray& bytes, const PictureLimits& limits) {
    if (bytes.size() > limits.maxMetafileBytes) return failed(PictureError::TooLarge);
    wmfAPI_Options options{};
    options.function = wmf_gd_function;
    // Quiet: a damaged metafile is reported to the operator, not on the terminal.
    const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    wmfAPI* raw = nullptr;
    const wmf_error_t created = wmf_api_create(&raw, flags, &options);
    std::unique_ptr<wmfAPI, ApiDeleter> api(raw);
    if (created != wmf_E_None || !api) return failed(PictureError::Damaged);
    wmf_gd_t* device = WMF_GD_GetData(api.get());
    if (!(device->flags & WMF_GD_SUPPORTS_PNG)) return failed(PictureError::Damaged);

    // libwmf reads from the buffer it is given and keeps it until it is destroyed.
    QByteArray data = bytes;
    if (wmf_mem_open(api.get(), reinterpret_cast<unsigned char*>(data.data()), long(data.size())) != wmf_E_None)
        return failed(PictureError::Damaged);
    wmfD_Rect bbox{};
    if (wmf_scan(api.get(), 0, &bbox) != wmf_E_None) return failed(PictureError::Damaged);
    if (!(bbox.BR.x > bbox.TL.x) || !(bbox.BR.y > bbox.TL.y)) return failed(PictureError::Damaged);
    unsigned int width = 0, height = 0;
    if (wmf_display_size(api.get(), &width, &height, 96, 96) != wmf_E_None) return failed(PictureError::Damaged);
    if (width == 0 || height == 0) {
        width = 320;
        height = 240;
    }
    const double side = std::max(width, height);
    if (side > limits.maxVectorSide) {
        const double k = limits.maxVectorSide / side;
        width = std::max(1u, unsigned(std::lround(width * k)));
        height = std::max(1u, unsigned(std::lround(height * k)));
    }
    if (width > unsigned(limits.maxSide) || height > unsigned(limits.maxSide) ||
        std::int64_t(width) * height > limits.maxPixels)
        return failed(PictureError::TooLarge);

    QByteArray png;
    device->type = wmf_gd_png;
    device->flags |= WMF_GD_OUTPUT_MEMORY | WMF_GD_OWN_BUFFER;
    device->sink.context = &png;
    device->sink.function = appendPng;
    device->bbox = bbox;
    device->width = width;
    device->height = height;
    if (wmf_play(api.get(), 0, &bbox) != wmf_E_None || png.isEmpty()) return failed(PictureError::Damaged);
    api.reset();

    QBuffer in(&png);
    in.open(QIODevice::ReadOnly);
    QImageReader reader(&in, "png");
    QImage img;
    if (!reader.read(&img) || img.isNull()) return failed(PictureError::Damaged);
    PictureLoad r;
    r.format = PictureFormat::Wmf;
    r.picture = opaquePicture(img);
    return r;
}
