/*
 * Implements the project file's ZIP container. listEntries checks an archive's layout and returns
 * its entries. EntryReader streams one entry's uncompressed bytes, and Writer produces a one-entry
 * archive. listEntries walks the local headers from offset 0, each entry's data following its
 * header directly, then requires the central directory to repeat each header and the end record to
 * match. EntryReader wants read() calls summing to the entry's size and then finish(); Writer
 * wants begin(), write() calls totalling the announced size, then finish(), which patches the
 * local header in place.
 */
#include "project/core/ZipContainer.h"

#include "base/core/ByteIO.h"
#include "base/core/Cp1250.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace ziparc {

namespace {
// Compressed bytes taken per fill(): an entry of 600 KiB compressed is read as 256, 256 and 88
// KiB.
constexpr qint64 kInputChunk = 256 * 1024;
// zlib counts in unsigned int: larger buffers go through in pieces.
constexpr std::uint64_t kZlibPiece = 1u << 30;
// The end record counts entries in 16 bits.
constexpr std::size_t kMaxEntries = 0xFFFF;

// Encrypted entries are refused by EntryReader as Unsupported.
constexpr std::uint16_t kFlagEncrypted = 0x0001;
// listEntries refuses such entries, because it finds each next header from the local compressed
// size.
constexpr std::uint16_t kFlagDataDescriptor = 0x0008;

bool readBytes(ByteSource& src, qint64 offset, qint64 n, QByteArray& out) {
    out.resize(n);
    return src.readAt(offset, out.data(), n);
}

// Stores the reason only when the caller asked for one, and returns Damaged so callers can return
// it directly.
Status damaged(QString* error, const char* what) {
    if (error) *error = QString::fromLatin1(what);
    return Status::Damaged;
}

} // namespace

// Years since 1980 go in bits 9-15, month in 5-8, day in 0-4: month 12, day 31 fill the low bits
// as (12<<5)|31 = 0x19F. Invalid dates and years before 1980 give 0x0021, the first day of 1980;
// years past 2107 are clamped to 127.
std::uint16_t dosDate(const QDateTime& t) {
    const QDate d = t.date();
    if (!d.isValid() || d.year() < 1980) return (0 << 9) | (1 << 5) | 1;
    const int year = std::min(d.year() - 1980, 127);
    return std::uint16_t((year << 9) | (d.month() << 5) | d.day());
}

// Hour in bits 11-15, minute in 5-10, seconds halved into 0-4, so odd seconds round down: 13:45:59
// gives (13<<11)|(45<<5)|29 = 0x6DBD. It gives 0 in the same cases where dosDate falls back to
// 1980, keeping the pair consistent.
std::uint16_t dosTime(const QDateTime& t) {
    const QTime c = t.time();
    if (!t.date().isValid() || t.date().year() < 1980 || !c.isValid()) return 0;
    return std::uint16_t((c.hour() << 11) | (c.minute() << 5) | (c.second() / 2));
}

// Clears entries first, so after a failure it holds the entries read so far. Bounds are tested as
// size minus position, so no sum of offsets can overflow.
Status listEntries(ByteSource& src, std::vector<Entry>& entries, QString* error, Disagreement* disagreement) {
    entries.clear();
    const qint64 size = src.size();
    qint64 pos = 0;
    QByteArray buf;

    // Local headers, each followed by its data.
    for (;;) {
        if (size - pos < 4) return damaged(error, "no end record");
        if (!readBytes(src, pos, 4, buf)) return Status::ReadError;
        // The first signature that is not a local header ends the entries; that position is where
        // the central directory must start.
        if (bytes::ByteReader(buf).u32() != kLocalSignature) break;
        if (entries.size() >= kMaxEntries) return damaged(error, "too many entries");
        if (size - pos < qint64(kLocalHeaderSize)) return damaged(error, "local header cut short");
        if (!readBytes(src, pos, kLocalHeaderSize, buf)) return Status::ReadError;
        bytes::ByteReader r(buf);
        r.skip(4);
        Entry e;
        e.versionNeeded = r.u16();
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
        // Example: a header at 0 with a 12-byte name and no extra field puts the data at 42; with
        // 100 compressed bytes the next header is at 142.
        e.dataOffset = pos + qint64(kLocalHeaderSize) + nameLength + extraLength;
        if (e.dataOffset > size || qint64(e.compressedSize) > size - e.dataOffset)
            return damaged(error, "entry cut short");
        // The local extra field is skipped unread; only its length is used.
        if (!readBytes(src, pos + qint64(kLocalHeaderSize), nameLength, e.name)) return Status::ReadError;
        pos = e.dataOffset + e.compressedSize;
        entries.push_back(std::move(e));
    }

    // The central directory names the same entries at the same places.
    const qint64 directoryStart = pos;
    // One central header per entry is required, in the same order as the local headers.
    for (const Entry& e : entries) {
        if (size - pos < qint64(kCentralHeaderSize)) return damaged(error, "central directory cut short");
        if (!readBytes(src, pos, kCentralHeaderSize, buf)) return Status::ReadError;
        bytes::ByteReader r(buf);
        const std::uint32_t signature = r.u32();
        // Name, extra and comment lengths and the local header offset sit at these fixed offsets
        // of the 46-byte central header.
        const std::uint16_t nameLength = r.u16At(28);
        const std::uint16_t extraLength = r.u16At(30);
        const std::uint16_t commentLength = r.u16At(32);
        const std::uint32_t localOffset = r.u32At(42);
        if (signature != kCentralSignature) return damaged(error, "central directory missing");
        // Each central header must point back to the local header at the same index, so a
        // reordered directory is refused.
        if (qint64(localOffset) != e.headerOffset) return damaged(error, "central directory disagrees with the entries");
        if (size - pos - qint64(kCentralHeaderSize) < nameLength) return damaged(error, "central directory cut short");
        QByteArray name;
        if (!readBytes(src, pos + qint64(kCentralHeaderSize), nameLength, name)) return Status::ReadError;
        // Every field the two headers share (the extra fields may differ by the note).
        struct Shared {
            const char* field;
            std::uint32_t local, central;
            int hexDigits; // 0: decimal
        };
        // Each row pairs a field's local and central value; hexDigits chooses how a mismatch is
        // shown.
        const Shared shared[] = {
            {"version needed to extract", e.versionNeeded, r.u16At(6), 0},
            {"general purpose bit flag", e.flags, r.u16At(8), 4},
            {"compression method", e.method, r.u16At(10), 0},
            {"last mod file time", e.dosTime, r.u16At(12), 4},
            {"last mod file date", e.dosDate, r.u16At(14), 4},
            {"CRC-32", e.crc, r.u32At(16), 8},
            {"compressed size", e.compressedSize, r.u32At(20), 0},
            {"uncompressed size", e.size, r.u32At(24), 0},
            {"file name length", std::uint32_t(e.name.size()), nameLength, 0},
        };
        // Hex values are zero-padded to the field's width: a flag of 8 shows as 0x0008, a CRC with
        // eight digits.
        const auto text = [](std::uint32_t v, int hexDigits) {
            return hexDigits ? QStringLiteral("0x") + QString::number(v, 16).toUpper().rightJustified(hexDigits, u'0')
                             : QString::number(v);
        };
        const auto disagree = [&](const char* field, const QString& local, const QString& central) {
            if (disagreement) *disagreement = Disagreement{e.name, QString::fromLatin1(field), local, central};
            return damaged(error, "central directory disagrees with a local header");
        };
        // Only the first mismatching field, in table order, is reported.
        for (const Shared& f : shared)
            if (f.local != f.central) return disagree(f.field, text(f.local, f.hexDigits), text(f.central, f.hexDigits));
        // Names are compared as raw bytes and decoded from Windows-1250 only for the report.
        if (name != e.name)
            return disagree("file name", u'"' + cp1250::decode(e.name) + u'"', u'"' + cp1250::decode(name) + u'"');
        // The whole central header: 46 bytes plus its name, extra field and comment.
        const qint64 length = qint64(kCentralHeaderSize) + nameLength + extraLength + commentLength;
        if (size - pos < length) return damaged(error, "central directory cut short");
        pos += length;
    }

    if (size - pos < qint64(kEndRecordSize)) return damaged(error, "no end record");
    if (!readBytes(src, pos, kEndRecordSize, buf)) return Status::ReadError;
    bytes::ByteReader r(buf);
    // The end record must name disk 0 twice, count every entry in both counts, and give the
    // directory's size and start exactly as walked. Each u16()/u32() call advances the reader, so
    // the left-to-right order of the || chain is what lines the fields up.
    if (r.u32() != kEndSignature || r.u16() != 0 || r.u16() != 0 || r.u16() != entries.size() ||
        r.u16() != entries.size() || r.u32() != std::uint32_t(pos - directoryStart) ||
        r.u32() != std::uint32_t(directoryStart))
        return damaged(error, "end record disagrees with the entries");
    // The last u16 is the comment length; the comment must fit in what remains of the file.
    if (size - pos - qint64(kEndRecordSize) < r.u16()) return damaged(error, "archive comment cut short");
    return Status::Ok;
}

// ---------------------------------------------------------------------------------------

struct EntryReader::Inflater {
    // Owns the zlib stream; open records that inflateInit2 succeeded, so inflateEnd runs only
    // then.
    z_stream z{};
    bool open = false;
    ~Inflater() {
        if (open) inflateEnd(&z);
    }
};

EntryReader::EntryReader(ByteSource& src, const Entry& entry) : src_(src), entry_(entry) {
    // Starts from the CRC-32 initial value that crc32_z returns for an empty buffer.
    crc_ = std::uint32_t(crc32_z(0, nullptr, 0));
    if ((entry_.flags & kFlagEncrypted) || (entry_.method != kStored && entry_.method != kDeflated)) {
        status_ = Status::Unsupported;
        return;
    }
    // Impossible sizes are reported as Crc before any byte is read: 10 compressed bytes may
    // announce at most 11 x 1032 = 11352 bytes.
    if (!sizesPossible(entry_.method, entry_.compressedSize, entry_.size)) {
        status_ = Status::Crc;
        return;
    }
    // Stored entries need no zlib state: read() copies straight from the source.
    if (entry_.method == kStored) return;
    z_ = std::make_unique<Inflater>();
    // Negative window bits select raw deflate, since ZIP entry data carries no zlib header.
    const int r = inflateInit2(&z_->z, -MAX_WBITS);
    if (r == Z_MEM_ERROR) throw std::bad_alloc();
    if (r != Z_OK) {
        status_ = Status::ReadError;
        return;
    }
    z_->open = true;
}

EntryReader::~EntryReader() = default;

// Keeps the first failure, so later calls cannot hide why reading stopped; always false, so
// callers can return it.
bool EntryReader::fail(Status s) {
    if (status_ == Status::Ok) status_ = s;
    return false;
}

// Gives false without touching the status once every compressed byte was taken; callers tell that
// apart from a read error by status_.
bool EntryReader::fill() {
    const qint64 left = qint64(entry_.compressedSize) - qint64(consumed_);
    if (left <= 0) return false;
    const qint64 n = std::min(left, kInputChunk);
    in_.resize(n);
    if (!src_.readAt(entry_.dataOffset + qint64(consumed_), in_.data(), n)) return fail(Status::ReadError);
    // consumed_ advances only after a successful read, so a failed read does not count.
    consumed_ += std::uint64_t(n);
    z_->z.next_in = reinterpret_cast<Bytef*>(in_.data());
    z_->z.avail_in = uInt(n);
    return true;
}

bool EntryReader::read(char* dst, std::uint64_t n) {
    if (status_ != Status::Ok) return false;
    // A request beyond the announced size fails as Crc, so an entry never yields more than its
    // header announces.
    if (n > left()) return fail(Status::Crc);
    if (entry_.method == kStored) {
        // Stored bytes are read at dataOffset plus the bytes already produced, and the CRC runs
        // over the copy.
        if (!src_.readAt(entry_.dataOffset + qint64(produced_), dst, qint64(n)))
            return fail(Status::ReadError);
        crc_ = std::uint32_t(crc32_z(crc_, reinterpret_cast<const Bytef*>(dst), n));
        produced_ += n;
        return true;
    }
    if (n == 0) return true;
    z_stream& z = z_->z;
    while (n > 0) {
        // The deflate stream ended while bytes are still wanted: the data is shorter than
        // announced.
        if (streamEnded_) return fail(Status::Crc); // the data ends before its announced size
        // With no input left and no read error, inflate is still called: it may hold buffered
        // output, and otherwise its Z_BUF_ERROR ends the read as Crc.
        if (z.avail_in == 0 && !fill() && status_ != Status::Ok) return false;
        const std::uint64_t piece = std::min(n, kZlibPiece);
        z.next_out = reinterpret_cast<Bytef*>(dst);
        z.avail_out = uInt(piece);
        const int r = inflate(&z, Z_NO_FLUSH);
        // Bytes are counted and added to the CRC before the return code is examined, so the final
        // output of Z_STREAM_END is included.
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
    // Finishing before every announced byte was read fails as Crc.
    if (left() != 0) return fail(Status::Crc);
    if (entry_.method == kDeflated) {
        // The stream must end here: one byte more would be data beyond the announced size.
        z_stream& z = z_->z;
        // Inflates into a one-byte buffer until the stream ends; any byte produced there is data
        // beyond the announced size.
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
    // Checked against the local header's CRC, for stored and deflated entries alike.
    if (crc_ != entry_.crc) return fail(Status::Crc);
    return true;
}

// ---------------------------------------------------------------------------------------

Writer::Writer(ByteSink& sink, int threads) : sink_(sink), threads_(threads) {}
Writer::~Writer() = default;

// Marks the writer failed for good; the first non-empty reason is kept, and an empty one falls
// back to a generic message.
bool Writer::fail(const QString& error) {
    failed_ = true;
    if (error_.isEmpty()) error_ = error.isEmpty() ? QStringLiteral("Cannot write the archive") : error;
    return false;
}

// finish() patches offset 14 and records the local header at offset 0, so begin must be the first
// write to the sink.
bool Writer::begin(const QByteArray& name, std::uint32_t size, const QDateTime& stamp) {
    // The name length has only a 16-bit field.
    if (name.size() > 0xFFFF) return fail(QStringLiteral("Entry name too long"));
    entry_ = Entry{};
    entry_.name = name;
    entry_.method = kDeflated;
    entry_.dosTime = dosTime(stamp);
    entry_.dosDate = dosDate(stamp);
    entry_.size = size;
    // Compressed output goes to the sink as it is produced; a failed sink write records the sink's
    // error through fail and gives false.
    z_ = std::make_unique<ParallelDeflate>(threads_, size, [this](QByteArrayView out) {
        return sink_.write(out) || fail(sink_.errorString());
    });
    z_->setWaitHook(waitHook_);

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
    // Data beyond the announced size is refused before it reaches the compressor; written_ never
    // exceeds the size, so the subtraction cannot wrap.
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
    // The directory follows the single entry: 30 header bytes, the name and the compressed data,
    // so an 11-byte name and 5000 compressed bytes give 5041.
    const std::uint64_t directoryStart = kLocalHeaderSize + std::uint64_t(entry_.name.size()) + compressed;
    if (compressed > kMaxEntrySize || directoryStart > kMaxEntrySize)
        return fail(QStringLiteral("The archive would exceed 4 GiB"));
    entry_.crc = z_->crc();
    entry_.compressedSize = std::uint32_t(compressed);

    QByteArray patch;
    bytes::ByteWriter p(patch);
    p.u32(entry_.crc);
    p.u32(entry_.compressedSize);
    // Offset 14 is the local header's CRC-32 field, followed at 18 by the compressed size; the
    // uncompressed size was already exact in begin.
    if (!sink_.writeAt(14, patch)) return fail(sink_.errorString());

    // The central header and the end record are written together in one buffer.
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
    // The single local header is always at offset 0.
    w.u32(0); // local header offset
    w.raw(entry_.name);
    // Taken before the end record is appended, so it counts only the central header: 46 bytes plus
    // the name.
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
    // Releasing the compressor makes any later write() or finish() return false through the !z_
    // check.
    z_.reset();
    return true;
}

} // namespace ziparc
