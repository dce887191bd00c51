/*
 * Gets a SWF movie's body from a file and cuts it into tags. readContainer checks the signature,
 * then copies an uncompressed body or inflates a compressed one through inflateZlib, which refuses
 * output past maxBody. readMovieHeader reads the frame rectangle, rate and count from the body.
 * TagReader::next hands out tags one at a time, stopping at the end tag or at a tag that runs past
 * the data.
 */
#include "media/core/SwfContainer.h"

#include <QFile>

#include <zlib.h>

#include <algorithm>

namespace swf {
namespace {

constexpr std::size_t kHeaderBytes = 8;
// The animation editor's rule: a movie is longer than this.
constexpr qint64 kShortestMovie = 22;

} // namespace

// The return code is the outcome: Z_STREAM_END means complete and Z_BUF_ERROR means the input ran
// out. Z_MEM_ERROR means either inflateInit failed (message set) or the output would pass limit
// (message left empty).
int inflateZlib(QByteArrayView data, std::int64_t limit, QByteArray& out, QString& message) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) {
        message = QStringLiteral("inflateInit");
        return Z_MEM_ERROR;
    }
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    // avail_in is a uInt, so at most 0x7fffffff input bytes are handed to zlib.
    z.avail_in = uInt(std::min<std::size_t>(std::size_t(data.size()), 0x7fffffffu));
    constexpr std::size_t kChunk = 1 << 16;
    int rc = Z_OK;
    while (true) {
        if (std::int64_t(out.size()) >= limit) {
            // One more byte would prove the stream is longer than allowed.
            char probe;
            z.next_out = reinterpret_cast<Bytef*>(&probe);
            z.avail_out = 1;
            rc = inflate(&z, Z_NO_FLUSH);
            // The stream ended exactly at the limit with no byte more, so the result is complete.
            if (rc == Z_STREAM_END && z.avail_out == 1) break;
            if (z.avail_out == 0) rc = Z_MEM_ERROR;
            break;
        }
        // out grows by at most 64 KiB per pass and never past limit, so a short stream announcing
        // a large body costs only what it actually inflates to.
        const std::size_t room = std::min<std::size_t>(kChunk, std::size_t(limit - out.size()));
        const qsizetype before = out.size();
        out.resize(before + qsizetype(room));
        z.next_out = reinterpret_cast<Bytef*>(out.data() + before);
        z.avail_out = uInt(room);
        rc = inflate(&z, Z_NO_FLUSH);
        // The buffer is trimmed to what inflate wrote.
        out.resize(before + qsizetype(room - z.avail_out));
        if (rc == Z_STREAM_END) break;
        if (rc == Z_BUF_ERROR && z.avail_in == 0) break; // the input ran out
        if (rc != Z_OK && rc != Z_BUF_ERROR) break;
    }
    if (rc != Z_STREAM_END && rc != Z_BUF_ERROR && rc != Z_MEM_ERROR)
        message = QString::fromLatin1(z.msg ? z.msg : zError(rc));
    inflateEnd(&z);
    return rc;
}

Container readContainer(const QByteArray& file, std::int64_t maxBody) {
    Container c;
    // Files of 22 bytes or fewer get the default Container.
    if (file.size() <= kShortestMovie) return c;
    const QByteArrayView sig(file.constData(), 3);
    const int version = std::uint8_t(file[3]);
    // The stored file length is not trusted: the body is what the file holds or inflates to.
    const QByteArrayView rest = QByteArrayView(file).sliced(kHeaderBytes);
    if (sig == "FWS") {
        if (std::int64_t(rest.size()) > maxBody) {
            c.status = Container::Status::TooLarge;
            return c;
        }
        c.body = rest.toByteArray();
        c.status = Container::Status::Ok;
        return c;
    }
    if (sig != "CWS" || version < 6) return c;
    QString message;
    // Inflation starts at byte 8, after the signature, the version and the stored length.
    const int rc = inflateZlib(rest, maxBody, c.body, message);
    switch (rc) {
    case Z_STREAM_END:
        c.status = Container::Status::Ok;
        break;
    case Z_BUF_ERROR:
        // A body cut short is still used, with truncated set.
        c.status = Container::Status::Ok;
        c.truncated = true;
        break;
    case Z_MEM_ERROR:
        // An empty message means the limit was hit, not a zlib failure.
        c.status = message.isEmpty() ? Container::Status::TooLarge : Container::Status::Inflate;
        c.detail = message;
        c.body.clear();
        break;
    default:
        c.status = Container::Status::Inflate;
        c.detail = message;
        c.body.clear();
        break;
    }
    return c;
}

Container readContainer(const QString& path, std::int64_t maxBody) {
    QFile f(path);
    // A file that cannot be opened gets the default Container.
    if (!f.open(QIODevice::ReadOnly)) return {};
    // A stored body is the file; a compressed one is hardly ever smaller than the file.
    if (f.size() - qint64(kHeaderBytes) > maxBody) {
        // The first 4 bytes decide whether an oversized file is a movie that is too large or not a
        // movie at all.
        const QByteArray head = f.read(4);
        const bool movie = head.size() == 4 && (head.startsWith("FWS") || (head.startsWith("CWS") && std::uint8_t(head[3]) >= 6));
        Container c;
        c.status = movie ? Container::Status::TooLarge : Container::Status::NotSwf;
        return c;
    }
    return readContainer(f.readAll(), maxBody);
}

MovieHeader readMovieHeader(QByteArrayView body) {
    MovieHeader h;
    BitReader r(body);
    h.frame = readRect(r);
    const std::uint8_t fraction = r.u8();
    const std::uint8_t whole = r.u8();
    // The rate is 8.8 fixed-point, fraction byte first: bytes 0x80 0x18 give 24.5.
    h.frameRate = whole + fraction / 256.0;
    h.frameCount = r.u16();
    h.tagsOffset = r.pos();
    h.ok = r.ok();
    return h;
}

bool TagReader::next(Tag& t) {
    if (ended_ || truncated_) return false;
    const std::size_t size = std::size_t(d_.size());
    // Data ending exactly on a tag boundary, without an end tag, counts as ended, not truncated.
    if (pos_ == size) {
        ended_ = true;
        return false;
    }
    if (size - pos_ < 2) {
        truncated_ = true;
        return false;
    }
    const auto at = [&](std::size_t i) { return std::uint32_t(std::uint8_t(d_[qsizetype(i)])); };
    // In the little-endian code-and-length word, the low 6 bits are the length and the upper 10
    // are the code; a length of 0x3f means a 32-bit length follows.
    const std::uint32_t codeAndLength = at(pos_) | at(pos_ + 1) << 8;
    std::size_t header = 2;
    std::uint32_t length = codeAndLength & 0x3f;
    if (length == 0x3f) {
        if (size - pos_ < 6) {
            truncated_ = true;
            return false;
        }
        length = at(pos_ + 2) | at(pos_ + 3) << 8 | at(pos_ + 4) << 16 | at(pos_ + 5) << 24;
        header = 6;
    }
    // A tag whose length runs past the data marks the reader truncated instead of being sliced.
    if (size - pos_ - header < length) {
        truncated_ = true;
        return false;
    }
    t.code = int(codeAndLength >> 6);
    t.offset = pos_;
    t.body = d_.sliced(qsizetype(pos_ + header), qsizetype(length));
    pos_ += header + length;
    // The end tag is consumed but returns false, like the end of the data.
    if (t.code == tagEnd) {
        ended_ = true;
        return false;
    }
    return true;
}

} // namespace swf
