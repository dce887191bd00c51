#include "media/core/SwfFileHeader.h"

#include <QFile>

#include <zlib.h>

#include <optional>

namespace {

// Bit p is bit 7 - (p mod 8) of byte p div 8; n bits, most significant first.
std::uint32_t ReadNBits(const QByteArray& b, int& p, int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i, ++p) {
        const int bit = (std::uint8_t(b[p / 8]) >> (7 - p % 8)) & 1;
        v = (v << 1) | std::uint32_t(bit);
    }
    return v;
}

// The first `want` bytes the zlib stream from the file's offset 8 inflates to; fewer when
// the stream ends sooner, nullopt when it is damaged (error: the inflater's message).
std::optional<QByteArray> inflateStart(QFile& f, int want, QString& error) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) {
        error = QString::fromLatin1(zError(Z_MEM_ERROR));
        return std::nullopt;
    }
    QByteArray out(want, '\0');
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(want);
    int rc = Z_OK;
    while (z.avail_out > 0 && rc == Z_OK) {
        const QByteArray in = f.read(64 * 1024);
        if (in.isEmpty()) break;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
        z.avail_in = uInt(in.size());
        while (z.avail_in > 0 && z.avail_out > 0 && rc == Z_OK)
            rc = inflate(&z, Z_NO_FLUSH);
    }
    const int produced = want - int(z.avail_out);
    if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
        error = QString::fromLatin1(z.msg ? z.msg : zError(rc));
        inflateEnd(&z);
        return std::nullopt;
    }
    inflateEnd(&z);
    out.truncate(produced);
    return out;
}

// The fields from the header's first eight bytes and the bytes after them (inflated for
// "CWS"); false when the window holds fewer bytes than the fields need.
bool readSwfHeaderFields(const QByteArray& first8, const QByteArray& window, TSWFHeader& header) {
    if (first8.size() < 8 || window.isEmpty()) return false;
    TSWFHeader h;
    for (int i = 0; i < 3; ++i)
        h.Signature[std::size_t(i)] = first8[i];
    h.Version = std::uint8_t(first8[3]);
    h.FileLength = std::uint32_t(std::uint8_t(first8[4])) | std::uint32_t(std::uint8_t(first8[5])) << 8 |
                   std::uint32_t(std::uint8_t(first8[6])) << 16 | std::uint32_t(std::uint8_t(first8[7])) << 24;
    int p = 0;
    const int nbits = int(ReadNBits(window, p, 5));
    const int rectBits = 5 + 4 * nbits;
    const int b = rectBits / 8 + (rectBits % 8 ? 1 : 0);
    if (window.size() < b + 4) return false;
    h.FrameSize.Xmin = std::int32_t(ReadNBits(window, p, nbits));
    h.FrameSize.Xmax = std::int32_t(ReadNBits(window, p, nbits));
    h.FrameSize.Ymin = std::int32_t(ReadNBits(window, p, nbits));
    h.FrameSize.Ymax = std::int32_t(ReadNBits(window, p, nbits));
    h.FrameRateRemainder = std::uint8_t(window[b]);
    h.FrameRate = std::uint8_t(window[b + 1]);
    h.FrameCount = std::uint32_t(std::uint8_t(window[b + 2])) | std::uint32_t(std::uint8_t(window[b + 3])) << 8;
    header = h;
    return true;
}

} // namespace

bool GetSwfFileHeader(const QString& file, TSWFHeader& header, QString* inflateError) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly) || f.size() <= 22) return false;
    const QByteArray first8 = f.read(8);
    if (first8.size() != 8) return false;
    const QByteArray sig = first8.left(3);
    const int version = std::uint8_t(first8[3]);
    QByteArray window;
    if (sig == "CWS" && version >= 6) {
        QString error;
        const auto inflated = inflateStart(f, kSwfHeaderWindow, error);
        if (!inflated) {
            if (inflateError) *inflateError = error;
            return false;
        }
        window = *inflated;
    } else if (sig == "FWS") {
        window = f.read(kSwfHeaderWindow);
    } else {
        return false;
    }
    return readSwfHeaderFields(first8, window, header);
}
