#include "project/core/ZipContainer.h"

#include "base/core/ByteIO.h"

#include <zlib.h>

#include <algorithm>
#include <new>

namespace ziparc {

namespace {
constexpr qint64 kInputChunk = 256 * 1024;
constexpr std::size_t kOutputChunk = 256 * 1024;
// zlib counts in unsigned int: larger buffers go through in pieces.
constexpr std::uint64_t kZlibPiece = 1u << 30;
// The end record counts entries in 16 bits.
constexpr std::size_t kMaxEntries = 0xFFFF;

constexpr std::uint16_t kFlagEncrypted = 0x0001;
constexpr std::uint16_t kFlagDataDescriptor = 0x0008;

bool readBytes(ByteSource& src, qint64 offset, qint64 n, QByteArray& out) {
    out.resize(n);
    return src.readAt(offset, out.data(), n);
}

Status damaged(QString* error, const char* what) {
    if (error) *error = QString::fromLatin1(what);
    return Status::Damaged;
}
} // namespace

std::uint16_t dosDate(const QDateTime& t) {
    const QDate d = t.date();
    if (!d.isValid() || d.year() < 1980) return (0 << 9) | (1 << 5) | 1;
    const int year = std::min(d.year() - 1980, 127);
    return std::uint16_t((year << 9) | (d.month() << 5) | d.day());
}

std::uint16_t dosTime(const QDateTime& t) {
    const QTime c = t.time();
    if (!t.date().isValid() || t.date().year() < 1980 || !c.isValid()) return 0;
    return std::uint16_t((c.hour() << 11) | (c.minute() << 5) | (c.second() / 2));
}

Status listEntries(ByteSource& src, std::vector<Entry>& entries, QString* error) {
    entries.clear();
    const qint64 size = src.size();
    qint64 pos = 0;
    QByteArray buf;

    // Local headers, each followed by its data.
    for (;;) {
        if (size - pos < 4) return damaged(error, "no end record");
        if (!readBytes(src, pos, 4, buf)) return Status::ReadError;
        if (bytes::ByteReader(buf).u32() != kLocalSignature) break;
        if (entries.size() >= kMaxEntries) return damaged(error, "too many entries");
        if (size - pos < qint64(kLocalHeaderSize)) return damaged(error, "local header cut short");
        if (!readBytes(src, pos, kLocalHeaderSize, buf)) return Status::ReadError;
        bytes::ByteReader r(buf);
        r.skip(4);
        Entry e;
        r.u16(); // version needed
        e.flags = r.u16();
        e.method = r.u16();
        e.dosTime = r.u16();
        e.dosDate = r.u16();
        e.crc = r.u32();
        e.compressedSize = r.u32();
        e.size = r.u32();
        const std::uint16_t nameLength = r.u16();
        const std::uint16_t extraLength = r.u16();
        if (e.flags & kFlagDataDescriptor) return damaged(error, "entry sizes in a data descriptor");
        e.headerOffset = pos;
        e.dataOffset = pos + qint64(kLocalHeaderSize) + nameLength + extraLength;
        if (e.dataOffset > size || qint64(e.compressedSize) > size - e.dataOffset)
            return damaged(error, "entry cut short");
        if (!readBytes(src, pos + qint64(kLocalHeaderSize), nameLength, e.name)) return Status::ReadError;
        pos = e.dataOffset + e.compressedSize;
        entries.push_back(std::move(e));
    }

    // The central directory names the same entries at the same places.
    const qint64 directoryStart = pos;
    for (const Entry& e : entries) {
        if (size - pos < qint64(kCentralHeaderSize)) return damaged(error, "central directory cut short");
        if (!readBytes(src, pos, kCentralHeaderSize, buf)) return Status::ReadError;
        bytes::ByteReader r(buf);
        const std::uint32_t signature = r.u32();
        const std::uint32_t compressedSize = r.u32At(20);
        const std::uint32_t uncompressedSize = r.u32At(24);
        const std::uint16_t nameLength = r.u16At(28);
        const std::uint16_t extraLength = r.u16At(30);
        const std::uint16_t commentLength = r.u16At(32);
        const std::uint32_t localOffset = r.u32At(42);
        if (signature != kCentralSignature) return damaged(error, "central directory missing");
        if (qint64(localOffset) != e.headerOffset || nameLength != e.name.size() ||
            compressedSize != e.compressedSize || uncompressedSize != e.size)
            return damaged(error, "central directory disagrees with the entries");
        const qint64 length = qint64(kCentralHeaderSize) + nameLength + extraLength + commentLength;
        if (size - pos < length) return damaged(error, "central directory cut short");
        pos += length;
    }

    if (size - pos < qint64(kEndRecordSize)) return damaged(error, "no end record");
    if (!readBytes(src, pos, kEndRecordSize, buf)) return Status::ReadError;
    bytes::ByteReader r(buf);
    if (r.u32() != kEndSignature || r.u16() != 0 || r.u16() != 0 || r.u16() != entries.size() ||
        r.u16() != entries.size() || r.u32() != std::uint32_t(pos - directoryStart) ||
        r.u32() != std::uint32_t(directoryStart))
        return damaged(error, "end record disagrees with the entries");
    if (size - pos - qint64(kEndRecordSize) < r.u16()) return damaged(error, "archive comment cut short");
    return Status::Ok;
}

// ---------------------------------------------------------------------------------------

struct EntryReader::Inflater {
    z_stream z{};
    bool open = false;
    ~Inflater() {
        if (open) inflateEnd(&z);
    }
};

EntryReader::EntryReader(ByteSource& src, const Entry& entry) : src_(src), entry_(entry) {
    crc_ = std::uint32_t(crc32_z(0, nullptr, 0));
    if ((entry_.flags & kFlagEncrypted) || (entry_.method != kStored && entry_.method != kDeflated)) {
        status_ = Status::Unsupported;
        return;
    }
    if (entry_.method == kStored) {
        if (entry_.compressedSize != entry_.size) status_ = Status::Crc;
        return;
    }
    z_ = std::make_unique<Inflater>();
    const int r = inflateInit2(&z_->z, -MAX_WBITS);
    if (r == Z_MEM_ERROR) throw std::bad_alloc();
    if (r != Z_OK) {
        status_ = Status::ReadError;
        return;
    }
    z_->open = true;
}

EntryReader::~EntryReader() = default;

bool EntryReader::fail(Status s) {
    if (status_ == Status::Ok) status_ = s;
    return false;
}

bool EntryReader::fill() {
    const qint64 left = qint64(entry_.compressedSize) - qint64(consumed_);
    if (left <= 0) return false;
    const qint64 n = std::min(left, kInputChunk);
    in_.resize(n);
    if (!src_.readAt(entry_.dataOffset + qint64(consumed_), in_.data(), n)) return fail(Status::ReadError);
    consumed_ += std::uint64_t(n);
    z_->z.next_in = reinterpret_cast<Bytef*>(in_.data());
    z_->z.avail_in = uInt(n);
    return true;
}

bool EntryReader::read(char* dst, std::uint64_t n) {
    if (status_ != Status::Ok) return false;
    if (n > left()) return fail(Status::Crc);
    if (entry_.method == kStored) {
        if (!src_.readAt(entry_.dataOffset + qint64(produced_), dst, qint64(n)))
            return fail(Status::ReadError);
        crc_ = std::uint32_t(crc32_z(crc_, reinterpret_cast<const Bytef*>(dst), n));
        produced_ += n;
        return true;
    }
    z_stream& z = z_->z;
    while (n > 0) {
        if (streamEnded_) return fail(Status::Crc); // the data ends before its announced size
        if (z.avail_in == 0 && !fill() && status_ != Status::Ok) return false;
        const std::uint64_t piece = std::min(n, kZlibPiece);
        z.next_out = reinterpret_cast<Bytef*>(dst);
        z.avail_out = uInt(piece);
        const int r = inflate(&z, Z_NO_FLUSH);
        const std::uint64_t got = piece - z.avail_out;
        crc_ = std::uint32_t(crc32_z(crc_, reinterpret_cast<const Bytef*>(dst), got));
        dst += got;
        n -= got;
        produced_ += got;
        if (r == Z_STREAM_END)
            streamEnded_ = true;
        else if (r == Z_MEM_ERROR)
            throw std::bad_alloc();
        else if (r != Z_OK)
            return fail(Status::Crc); // corrupt data, or compressed data cut short
    }
    return true;
}

bool EntryReader::finish() {
    if (status_ != Status::Ok) return false;
    if (left() != 0) return fail(Status::Crc);
    if (entry_.method == kDeflated) {
        // The stream must end here: one byte more would be data beyond the announced size.
        z_stream& z = z_->z;
        char extra = 0;
        while (!streamEnded_) {
            if (z.avail_in == 0 && !fill() && status_ != Status::Ok) return false;
            z.next_out = reinterpret_cast<Bytef*>(&extra);
            z.avail_out = 1;
            const int r = inflate(&z, Z_NO_FLUSH);
            if (z.avail_out == 0) return fail(Status::Crc);
            if (r == Z_STREAM_END)
                streamEnded_ = true;
            else if (r == Z_MEM_ERROR)
                throw std::bad_alloc();
            else if (r != Z_OK)
                return fail(Status::Crc);
        }
    }
    if (crc_ != entry_.crc) return fail(Status::Crc);
    return true;
}

// ---------------------------------------------------------------------------------------

struct Writer::Deflater {
    z_stream z{};
    bool open = false;
    ~Deflater() {
        if (open) deflateEnd(&z);
    }
};

Writer::Writer(ByteSink& sink) : sink_(sink) {}
Writer::~Writer() = default;

bool Writer::fail(const QString& error) {
    failed_ = true;
    if (error_.isEmpty()) error_ = error.isEmpty() ? QStringLiteral("Cannot write the archive") : error;
    return false;
}

bool Writer::begin(const QByteArray& name, std::uint32_t size, const QDateTime& stamp) {
    if (name.size() > 0xFFFF) return fail(QStringLiteral("Entry name too long"));
    entry_ = Entry{};
    entry_.name = name;
    entry_.method = kDeflated;
    entry_.dosTime = dosTime(stamp);
    entry_.dosDate = dosDate(stamp);
    entry_.size = size;
    crc_ = std::uint32_t(crc32_z(0, nullptr, 0));

    z_ = std::make_unique<Deflater>();
    const int r = deflateInit2(&z_->z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    if (r == Z_MEM_ERROR) throw std::bad_alloc();
    if (r != Z_OK) return fail(QStringLiteral("Cannot start the compression"));
    z_->open = true;
    out_.resize(qsizetype(kOutputChunk));

    // CRC and compressed size are filled in by finish().
    QByteArray header;
    bytes::ByteWriter w(header);
    w.u32(kLocalSignature);
    w.u16(kVersion);
    w.u16(0); // flags
    w.u16(entry_.method);
    w.u16(entry_.dosTime);
    w.u16(entry_.dosDate);
    w.u32(0); // CRC-32
    w.u32(0); // compressed size
    w.u32(entry_.size);
    w.u16(std::uint16_t(name.size()));
    w.u16(0); // extra field
    w.raw(name);
    if (!sink_.write(header)) return fail(sink_.errorString());
    return true;
}

bool Writer::deflateSome(QByteArrayView data, bool last) {
    z_stream& z = z_->z;
    const char* p = data.data();
    std::uint64_t left = std::uint64_t(data.size());
    for (;;) {
        const std::uint64_t piece = std::min(left, kZlibPiece);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(p));
        z.avail_in = uInt(piece);
        const bool finishing = last && piece == left;
        int r = Z_OK;
        do {
            z.next_out = reinterpret_cast<Bytef*>(out_.data());
            z.avail_out = uInt(out_.size());
            r = deflate(&z, finishing ? Z_FINISH : Z_NO_FLUSH);
            if (r == Z_STREAM_ERROR) return fail(QStringLiteral("Compression failed"));
            const std::size_t produced = std::size_t(out_.size()) - z.avail_out;
            if (produced > 0) {
                if (!sink_.write(QByteArrayView(out_.constData(), qsizetype(produced))))
                    return fail(sink_.errorString());
                compressed_ += produced;
            }
        } while (finishing ? r != Z_STREAM_END : z.avail_out == 0);
        p += piece;
        left -= piece;
        if (left == 0) return true;
    }
}

bool Writer::write(QByteArrayView data) {
    if (failed_ || !z_) return false;
    if (std::uint64_t(data.size()) > entry_.size - written_)
        return fail(QStringLiteral("More data than the entry announced"));
    crc_ =
        std::uint32_t(crc32_z(crc_, reinterpret_cast<const Bytef*>(data.data()), std::size_t(data.size())));
    written_ += std::uint64_t(data.size());
    return deflateSome(data, false);
}

bool Writer::finish() {
    if (failed_ || !z_) return false;
    if (written_ != entry_.size) return fail(QStringLiteral("Less data than the entry announced"));
    if (!deflateSome({}, true)) return false;
    const std::uint64_t directoryStart = kLocalHeaderSize + std::uint64_t(entry_.name.size()) + compressed_;
    if (compressed_ > kMaxEntrySize || directoryStart > kMaxEntrySize)
        return fail(QStringLiteral("The archive would exceed 4 GiB"));
    entry_.crc = crc_;
    entry_.compressedSize = std::uint32_t(compressed_);

    QByteArray patch;
    bytes::ByteWriter p(patch);
    p.u32(entry_.crc);
    p.u32(entry_.compressedSize);
    if (!sink_.writeAt(14, patch)) return fail(sink_.errorString());

    QByteArray tail;
    bytes::ByteWriter w(tail);
    w.u32(kCentralSignature);
    w.u16(kVersion); // made by: MS-DOS host, 2.0
    w.u16(kVersion);
    w.u16(0); // flags
    w.u16(entry_.method);
    w.u16(entry_.dosTime);
    w.u16(entry_.dosDate);
    w.u32(entry_.crc);
    w.u32(entry_.compressedSize);
    w.u32(entry_.size);
    w.u16(std::uint16_t(entry_.name.size()));
    w.u16(0); // extra field
    w.u16(0); // comment
    w.u16(0); // disk number
    w.u16(0); // internal attributes
    w.u32(0); // external attributes
    w.u32(0); // local header offset
    w.raw(entry_.name);
    const std::uint32_t directorySize = std::uint32_t(tail.size());
    w.u32(kEndSignature);
    w.u16(0); // this disk
    w.u16(0); // disk of the directory
    w.u16(1);
    w.u16(1);
    w.u32(directorySize);
    w.u32(std::uint32_t(directoryStart));
    w.u16(0); // comment
    if (!sink_.write(tail)) return fail(sink_.errorString());
    z_.reset();
    return true;
}

} // namespace ziparc
