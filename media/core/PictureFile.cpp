#include "media/core/PictureFile.h"

#include "media/core/WmfPicture.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <climits>
#include <cstdlib>
#include <limits>

namespace {

std::uint16_t le16(const QByteArray& b, int at) {
    return std::uint16_t(std::uint8_t(b[at]) | std::uint8_t(b[at + 1]) << 8);
}

const char* qtFormatName(PictureFormat f) {
    switch (f) {
    case PictureFormat::Bmp: return "bmp";
    case PictureFormat::Jpeg: return "jpeg";
    case PictureFormat::Gif: return "gif";
    default: return nullptr;
    }
}

PictureLoad failed(PictureFormat f, PictureError e, const QString& detail = {}) {
    PictureLoad r;
    r.format = f;
    r.error = e;
    r.detail = detail;
    return r;
}

std::int32_t le32(const QByteArray& b, int at) {
    return std::int32_t(std::uint32_t(le16(b, at)) | std::uint32_t(le16(b, at + 2)) << 16);
}

bool withinLimits(QSize size, const PictureLimits& limits) {
    return size.width() <= limits.maxSide && size.height() <= limits.maxSide &&
           std::int64_t(size.width()) * size.height() <= limits.maxPixels;
}

// The size of the picture the decoder will make, from the file's own header where Qt's
// report differs from it: a top-down bitmap is reported with a negative height, and a GIF
// with its first image's width, though the whole logical screen is decoded.
QSize decodedSize(PictureFormat format, const QByteArray& head, QImageReader& reader) {
    if (format == PictureFormat::Bmp && head.size() >= 26) {
        const std::int32_t header = le32(head, 14);
        if (header == 12) return QSize(le16(head, 18), le16(head, 20));
        // Only the known info headers; the reader refuses the others.
        if (header != 40 && header != 52 && header != 56 && header != 64 && header != 108 && header != 124)
            return reader.size();
        const std::int64_t w = le32(head, 18), h = le32(head, 22);
        if (w <= 0 || h == 0 || h == std::numeric_limits<std::int32_t>::min()) return QSize();
        return QSize(int(std::min<std::int64_t>(w, INT_MAX)), int(std::abs(h)));
    }
    if (format == PictureFormat::Gif && head.size() >= 10) {
        const QSize screen(le16(head, 6), le16(head, 8));
        if (!screen.isEmpty()) return screen;
    }
    return reader.size();
}

// A 32-bit bitmap whose fourth byte is 0 in every pixel was written without transparency in
// mind; other readers show it opaque.
bool noPixelCovers(const QImage& img) {
    if (img.format() != QImage::Format_ARGB32) return false;
    for (int y = 0; y < img.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(line[x]) != 0) return false;
    }
    return true;
}

} // namespace

PictureFormat sniffPictureFormat(const QByteArray& head) {
    if (head.startsWith("BM")) return PictureFormat::Bmp;
    if (head.startsWith("\xFF\xD8\xFF")) return PictureFormat::Jpeg;
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a")) return PictureFormat::Gif;
    // A placeable metafile's key, or a plain metafile's header: memory or disk type, nine
    // words of header, version 1 or 3.
    if (head.startsWith("\xD7\xCD\xC6\x9A")) return PictureFormat::Wmf;
    if (head.size() >= 6) {
        const std::uint16_t type = le16(head, 0), words = le16(head, 2), version = le16(head, 4);
        if ((type == 1 || type == 2) && words == 9 && (version == 0x0100 || version == 0x0300))
            return PictureFormat::Wmf;
    }
    return PictureFormat::Unknown;
}

QImage opaquePicture(const QImage& img) {
    if (!img.hasAlphaChannel()) return img.convertToFormat(QImage::Format_RGB32);
    QImage out(img.size(), QImage::Format_RGB32);
    if (out.isNull()) return out;
    out.fill(Qt::black);
    QPainter p(&out);
    p.drawImage(0, 0, img);
    return out;
}

PictureLoad readPicture(QIODevice& in, const PictureLimits& limits, const PictureProgress& progress) {
    const QByteArray head = in.peek(32);
    const PictureFormat format = sniffPictureFormat(head);
    if (format == PictureFormat::Unknown) return failed(format, PictureError::UnknownFormat);
    if (format == PictureFormat::Wmf) {
        if (in.size() > limits.maxMetafileBytes) return failed(format, PictureError::TooLarge);
        const QByteArray bytes = in.readAll();
        if (bytes.size() != in.size() && !in.isSequential())
            return failed(format, PictureError::CannotOpen, in.errorString());
        WmfOptions options;
        options.progress = progress;
        return renderWmf(bytes, limits, options);
    }

    QImageReader reader(&in, qtFormatName(format));
    reader.setDecideFormatFromContent(false);
    // A photo shows the way its camera says it was held.
    reader.setAutoTransform(format == PictureFormat::Jpeg);
    // The header's size first: nothing is allocated for a picture above the limits.
    const QSize size = decodedSize(format, head, reader);
    if (!size.isValid() || size.isEmpty()) return failed(format, PictureError::Damaged, reader.errorString());
    if (!withinLimits(size, limits)) return failed(format, PictureError::TooLarge);
    // The decoder's own cap as well, in case a format's header and pixels disagree.
    reader.setAllocationLimit(int(std::min<std::int64_t>((limits.maxPixels * 4 >> 20) + 1, 1 << 20)));
    QImage img;
    if (!reader.read(&img) || img.isNull()) return failed(format, PictureError::Damaged, reader.errorString());
    if (!withinLimits(img.size(), limits)) return failed(format, PictureError::TooLarge);
    if (format == PictureFormat::Bmp && noPixelCovers(img)) img = img.convertToFormat(QImage::Format_RGB32);
    PictureLoad r;
    r.format = format;
    r.picture = opaquePicture(img);
    if (r.picture.isNull()) return failed(format, PictureError::TooLarge);
    return r;
}

PictureLoad loadPicture(const QString& path, const PictureLimits& limits, const PictureProgress& progress) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return failed(PictureFormat::Unknown, PictureError::CannotOpen, f.errorString());
    return readPicture(f, limits, progress);
}
