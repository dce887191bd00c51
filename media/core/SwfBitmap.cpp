/*
 * Turns a movie's bitmap tags into premultiplied ARGB images. JPEG data goes through cleanJpeg,
 * which rebuilds one stream with a single start and a single end, and then Qt's image reader; PNG
 * and GIF bytes are recognised by their signature and read as they are. Lossless tags, and the
 * alpha plane of JPEG 3 and 4, are inflated with zlib to exactly the size their dimensions imply.
 * Sizes are checked against the bound before decoding where the reader can tell, and again after,
 * so an oversized image reports TooLarge and holds no picture.
 */
#include "media/core/SwfBitmap.h"

#include "media/core/SwfBits.h"
#include "media/core/SwfContainer.h"

#include <QBuffer>
#include <QImageReader>

#include <zlib.h>

#include <algorithm>

namespace swf {
namespace {

bool withinBound(int w, int h, const BitmapBound& bound) {
    return w > 0 && h > 0 && w <= bound.maxSide && h <= bound.maxSide && std::int64_t(w) * h <= bound.maxPixels;
}

// The JPEG data of a movie may hold its tables and its image as two streams, or start with an
// end mark and a start mark (an old writer's habit). Walks the marker segments and keeps one
// stream: one start, the segments and scans, one end.
QByteArray cleanJpeg(QByteArrayView in) {
    const std::size_t n = std::size_t(in.size());
    const auto b = [&](std::size_t k) { return std::uint8_t(in[qsizetype(k)]); };
    // The output always starts with one SOI. Every SOI and EOI in the input is skipped, and one
    // EOI is added at the end, so tables and image joined together come out as one stream.
    QByteArray out("\xff\xd8", 2);
    std::size_t i = 0;
    while (i + 1 < n) {
        // Bytes outside any marker are dropped.
        if (b(i) != 0xff) {
            ++i;
            continue;
        }
        const std::uint8_t m = b(i + 1);
        // In a run of 0xff fill bytes, moving on by one lets the last 0xff pair with the marker
        // code.
        if (m == 0xff) {
            ++i;
            continue;
        }
        if (m == 0xd8 || m == 0xd9) {
            i += 2;
            continue;
        }
        // TEM and RST0..7 carry no length field, so only their two bytes are copied.
        if (m == 0x01 || (m >= 0xd0 && m <= 0xd7)) {
            out.append(in.sliced(qsizetype(i), 2));
            i += 2;
            continue;
        }
        if (i + 3 >= n) break;
        // The length counts its own two bytes but not the marker: for ff db 00 43 the segment
        // spans 2 + 0x43 = 69 bytes. A length below 2, or one running past the data, ends the walk
        // and keeps what was copied so far.
        const std::size_t len = std::size_t(b(i + 2)) << 8 | b(i + 3);
        if (len < 2 || len > n - i - 2) break;
        out.append(in.sliced(qsizetype(i), qsizetype(2 + len)));
        i += 2 + len;
        // Entropy-coded data follows a scan header with no length. It runs to the next 0xff
        // followed by a byte that is neither 00 (stuffing) nor a restart marker, because both of
        // those stay inside the scan.
        if (m == 0xda) {
            std::size_t j = i;
            while (j + 1 < n && !(b(j) == 0xff && b(j + 1) != 0 && !(b(j + 1) >= 0xd0 && b(j + 1) <= 0xd7))) ++j;
            if (j + 1 >= n) j = n;
            out.append(in.sliced(qsizetype(i), qsizetype(j - i)));
            i = j;
        }
    }
    out.append("\xff\xd9", 2);
    return out;
}

bool isPng(QByteArrayView d) {
    return d.startsWith(QByteArrayView("\x89PNG\r\n\x1a\n", 8));
}

bool isGif(QByteArrayView d) {
    return d.startsWith("GIF89a") || d.startsWith("GIF87a");
}

DecodedBitmap readImage(const QByteArray& bytes, const char* format, const BitmapBound& bound) {
    DecodedBitmap out;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // An invalid size means the reader cannot tell before decoding, so the check is done on the
    // decoded image instead.
    const QSize size = reader.size();
    if (size.isValid() && !withinBound(size.width(), size.height(), bound)) {
        out.status = DecodedBitmap::Status::TooLarge;
        return out;
    }
    QImage img;
    // A failed read leaves the status at its default, Damaged.
    if (!reader.read(&img) || img.isNull()) return out;
    if (!withinBound(img.width(), img.height(), bound)) {
        out.status = DecodedBitmap::Status::TooLarge;
        return out;
    }
    out.image = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    out.status = DecodedBitmap::Status::Ok;
    return out;
}

// A JPEG, or from version 8 a PNG or a GIF, in the image field of the JPEG tags.
DecodedBitmap readEmbeddedImage(QByteArrayView data, const BitmapBound& bound) {
    if (isPng(data)) return readImage(data.toByteArray(), "png", bound);
    if (isGif(data)) return readImage(data.toByteArray(), "gif", bound);
    return readImage(cleanJpeg(data), "jpeg", bound);
}

// Inflates exactly n bytes; false when the stream holds fewer (then no picture is made, so a
// few bytes announcing a huge bitmap cost nothing).
bool inflateExactly(QByteArrayView data, std::int64_t n, QByteArray& out) {
    QString message;
    const int rc = inflateZlib(data, n, out, message);
    // From inflateZlib, Z_MEM_ERROR with full output means more data followed past n, and
    // Z_BUF_ERROR means the input ended. Either is accepted once exactly n bytes came out, so
    // bytes beyond the plane are ignored.
    return out.size() == n && (rc == Z_STREAM_END || rc == Z_MEM_ERROR || rc == Z_BUF_ERROR);
}

} // namespace

DecodedBitmap decodeDefineBits(QByteArrayView data, QByteArrayView jpegTables, const BitmapBound& bound) {
    QByteArray joined = jpegTables.toByteArray();
    joined.append(data);
    return readImage(cleanJpeg(joined), "jpeg", bound);
}

DecodedBitmap decodeBitsJpeg2(QByteArrayView data, const BitmapBound& bound) {
    return readEmbeddedImage(data, bound);
}

DecodedBitmap decodeBitsJpeg3(QByteArrayView data, int version, const BitmapBound& bound) {
    BitReader r(data);
    // imageSize is the length of the embedded image; the rest of the tag is the zlib alpha plane,
    // one byte per pixel.
    const std::uint32_t imageSize = r.u32();
    // Version 4's 16-bit deblocking value is read and ignored.
    if (version >= 4) r.u16();
    const QByteArrayView image = r.bytes(imageSize);
    if (!r.ok()) return {};
    const QByteArrayView alphaData = r.rest();
    DecodedBitmap out = readEmbeddedImage(image, bound);
    // PNG and GIF carry their own transparency, so the plane is applied to JPEG only.
    if (out.status != DecodedBitmap::Status::Ok || isPng(image) || isGif(image)) return out;
    const int w = out.image.width(), h = out.image.height();
    QByteArray alpha;
    // The plane must inflate to w x h bytes: a 100 x 50 image needs 5000.
    if (!inflateExactly(alphaData, std::int64_t(w) * h, alpha)) {
        // Without its plane the picture stays opaque; a broken plane is damage besides.
        if (!alphaData.isEmpty()) out.status = DecodedBitmap::Status::Damaged;
        return out;
    }
    // Alpha is set on straight ARGB32 and the image is premultiplied afterwards, so the JPEG's
    // colours end up scaled by the plane.
    QImage img = out.image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb p = line[x];
            line[x] = qRgba(qRed(p), qGreen(p), qBlue(p), std::uint8_t(alpha[qsizetype(y) * w + x]));
        }
    }
    out.image = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return out;
}

DecodedBitmap decodeBitsLossless(QByteArrayView data, bool withAlpha, const BitmapBound& bound) {
    DecodedBitmap out;
    BitReader r(data);
    // 3 is colour-mapped, 4 is 15-bit and 5 is 32-bit; with alpha, 4 is refused.
    const int format = r.u8();
    const int w = r.u16();
    const int h = r.u16();
    // The table size is stored minus one: 0 means 1 colour and 255 means 256.
    const int colours = format == 3 ? r.u8() + 1 : 0;
    if (!r.ok() || (format != 3 && format != 4 && format != 5) || (format == 4 && withAlpha)) return out;
    if (!withinBound(w, h, bound)) {
        // A zero or negative side is damage rather than size.
        out.status = w > 0 && h > 0 ? DecodedBitmap::Status::TooLarge : DecodedBitmap::Status::Damaged;
        return out;
    }
    const int entry = withAlpha ? 4 : 3;
    // Rows of formats 3 and 4 are padded to 4 bytes: w = 5 gives 8 bytes in format 3 and 12 (10
    // rounded up) in format 4. 32-bit rows need no padding.
    const std::int64_t stride = format == 3 ? (std::int64_t(w) + 3) / 4 * 4
                                : format == 4 ? (std::int64_t(w) * 2 + 3) / 4 * 4
                                              : std::int64_t(w) * 4;
    const std::int64_t table = std::int64_t(colours) * entry;
    QByteArray px;
    // The colour table comes first, then the rows. For example, 16 colours with alpha at 5 x 2
    // gives 64 + 8 x 2 = 80 bytes.
    if (!inflateExactly(r.rest(), table + stride * h, px)) return out;
    const auto at = [&](std::int64_t i) { return std::uint8_t(px[qsizetype(i)]); };
    // Alpha data is stored premultiplied; a colour above its alpha is limited to it.
    const auto pixel = [&](int red, int green, int blue, int a) {
        return withAlpha ? qRgba(std::min(red, a), std::min(green, a), std::min(blue, a), a) : qRgb(red, green, blue);
    };
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        const std::int64_t row = table + stride * y;
        for (int x = 0; x < w; ++x) {
            if (format == 3) {
                const int i = at(row + x);
                const std::int64_t c = std::int64_t(i) * entry;
                // An index past the table becomes pixel(0, 0, 0, 0): transparent black with alpha,
                // opaque black without it.
                line[x] = i < colours ? pixel(at(c), at(c + 1), at(c + 2), withAlpha ? at(c + 3) : 255) : pixel(0, 0, 0, 0);
            } else if (format == 4) {
                const int v = at(row + 2 * x) << 8 | at(row + 2 * x + 1);
                // Five bits are widened to eight by repeating the top bits: 31 becomes 255 and 16
                // becomes 132.
                const auto five = [](int c) { return c << 3 | c >> 2; };
                line[x] = qRgb(five(v >> 10 & 31), five(v >> 5 & 31), five(v & 31));
            } else {
                const std::int64_t p = row + 4 * x;
                // Each 32-bit pixel stores alpha first, then red, green and blue; without alpha,
                // that first byte is ignored.
                line[x] = pixel(at(p + 1), at(p + 2), at(p + 3), withAlpha ? at(p) : 255);
            }
        }
    }
    out.image = std::move(img);
    out.status = DecodedBitmap::Status::Ok;
    return out;
}

} // namespace swf
