#include "project/core/ZipContainer.h"

#include "base/core/ByteIO.h"

#include <libdeflate.h>
#include <sys/mman.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace ziparc {

namespace {
constexpr qint64 kInputChunk = 256 * 1024;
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

// Deflate turns one bit into at most 258 bytes, and a match takes two bits at the least.
constexpr std::uint64_t kMaxDeflateRatio = 1032;
// What zlib streams before libdeflate takes the entry whole. A project's header, rows and
// lines come first and fit in it, so the loader has checked the sizes they declare before the
// whole body is ever made: a small file announcing a huge body is refused without taking its
// memory.
constexpr std::uint64_t kStreamedPrefix = std::uint64_t(8) << 20;
constexpr std::size_t kHugePage = 2 * 1024 * 1024;

// Memory straight from the system for a whole entry, in huge pages where the system has
// them (a large body is first touched in far fewer faults): nothing is cleared before use,
// and pages the caller has copied out go back to the system while the rest is still read.
// Only whole huge pages go back: freeing part of one would split it into small pages, each
// to be faulted in again while it is read.
class PageBuffer {
public:
    explicit PageBuffer(std::size_t size) : mapSize_(size + kHugePage) {
        void* p = ::mmap(nullptr, mapSize_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) return;
        map_ = static_cast<char*>(p);
        data_ = map_ + (kHugePage - std::uintptr_t(map_) % kHugePage) % kHugePage;
        ::madvise(data_, size, MADV_HUGEPAGE);
    }
    ~PageBuffer() {
        if (map_) ::munmap(map_, mapSize_);
    }
    PageBuffer(const PageBuffer&) = delete;
    PageBuffer& operator=(const PageBuffer&) = delete;

    char* data() const { return data_; }

    // The bytes below upTo are no longer needed.
    void release(std::size_t upTo) {
        const std::size_t end = upTo / kHugePage * kHugePage;
        if (end <= released_) return;
        ::madvise(data_ + released_, end - released_, MADV_DONTNEED);
        released_ = end;
    }

private:
    char* map_ = nullptr;
    char* data_ = nullptr;
    std::size_t mapSize_;
    std::size_t released_ = 0;
};

struct Decompressor {
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    ~Decompressor() {
        if (d) libdeflate_free_decompressor(d);
    }
};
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

struct EntryReader::Whole {
    explicit Whole(std::size_t size) : data(size) {}
    PageBuffer data;
    std::uint32_t crc = 0;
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

// libdeflate takes the whole entry at once, into memory of its announced size. False with
// the status unchanged leaves the entry, untouched, to zlib: a size deflate cannot reach,
// no memory for it, or data libdeflate refuses (zlib then tells how it is damaged).
bool EntryReader::inflateWhole() {
    wholeTried_ = true;
    const std::uint64_t size = entry_.size;
    const std::uint64_t packed = entry_.compressedSize;
    if (size == 0 || packed == 0 || size / kMaxDeflateRatio > packed) return false;
    PageBuffer in{std::size_t(packed)};
    if (!in.data()) return false;
    if (!src_.readAt(entry_.dataOffset, in.data(), qint64(packed))) return fail(Status::ReadError);
    auto whole = std::make_unique<Whole>(std::size_t(size));
    Decompressor d;
    if (!whole->data.data() || !d.d ||
        libdeflate_deflate_decompress(d.d, in.data(), std::size_t(packed), whole->data.data(), std::size_t(size),
                                      nullptr) != LIBDEFLATE_SUCCESS)
        return false;
    whole->crc = libdeflate_crc32(0, whole->data.data(), std::size_t(size));
    whole_ = std::move(whole);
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
    if (n == 0) return true;
    if (!wholeTried_ && produced_ < kStreamedPrefix && n > kStreamedPrefix - produced_) {
        // A read across the end of the streamed part: the rest of it comes whole.
        const std::uint64_t head = kStreamedPrefix - produced_;
        return read(dst, head) && read(dst + head, n - head);
    }
    if (!wholeTried_ && produced_ >= kStreamedPrefix && !inflateWhole() && status_ != Status::Ok) return false;
    if (whole_) {
        std::memcpy(dst, whole_->data.data() + produced_, std::size_t(n));
        produced_ += n;
        whole_->data.release(std::size_t(produced_));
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
    if (whole_) return whole_->crc == entry_.crc || fail(Status::Crc);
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

Writer::Writer(ByteSink& sink, int threads) : sink_(sink), threads_(threads) {}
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
    z_ = std::make_unique<ParallelDeflate>(threads_, size, [this](QByteArrayView out) {
        return sink_.write(out) || fail(sink_.errorString());
    });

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

bool Writer::write(QByteArrayView data) {
    if (failed_ || !z_) return false;
    if (std::uint64_t(data.size()) > entry_.size - written_)
        return fail(QStringLiteral("More data than the entry announced"));
    written_ += std::uint64_t(data.size());
    return z_->write(data) || compressionFailed();
}

// The output's own errors are already told by the callback.
bool Writer::compressionFailed() {
    return fail(z_->compressionFailed() ? QStringLiteral("Compression failed") : QString());
}

bool Writer::finish() {
    if (failed_ || !z_) return false;
    if (written_ != entry_.size) return fail(QStringLiteral("Less data than the entry announced"));
    if (!z_->finish()) return compressionFailed();
    const std::uint64_t compressed = z_->compressedSize();
    const std::uint64_t directoryStart = kLocalHeaderSize + std::uint64_t(entry_.name.size()) + compressed;
    if (compressed > kMaxEntrySize || directoryStart > kMaxEntrySize)
        return fail(QStringLiteral("The archive would exceed 4 GiB"));
    entry_.crc = z_->crc();
    entry_.compressedSize = std::uint32_t(compressed);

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
