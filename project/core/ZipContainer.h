// The ZIP container of the project file: a small writer and reader of our own over zlib
// and libdeflate.
//
// The project file fixes header fields a general ZIP library sets its own way: "version made
// by" 20 (an MS-DOS host), external attributes 0, no extra fields and no data descriptor
// (CRC and sizes stand in the local header, because the reader takes each entry's length
// from there). Writing goes through a ByteSink (the atomic file), so the body is deflated
// on every core as it is produced (ParallelDeflate.h) and the local header is patched once
// the CRC is known; nothing holds the body or the compressed data whole.
//
// Reading walks the local headers from the start, then checks the central directory and
// the end record against them: every field a central header shares with its local header
// must agree. EntryReader streams an entry through zlib in the caller's pieces (the header,
// rows and lines of a project, which the loader checks before it asks for more);
// inflateEntry (BlockInflate.h) inflates a whole entry into the caller's memory. Either way
// an entry never yields more than its local header announces, and its CRC-32 and size are
// checked at the end.
#pragma once

#include "base/core/ByteStream.h"
#include "project/core/ParallelDeflate.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace ziparc {

inline constexpr std::uint32_t kLocalSignature = 0x04034B50;
inline constexpr std::uint32_t kCentralSignature = 0x02014B50;
inline constexpr std::uint32_t kEndSignature = 0x06054B50;
inline constexpr std::size_t kLocalHeaderSize = 30;
inline constexpr std::size_t kCentralHeaderSize = 46;
inline constexpr std::size_t kEndRecordSize = 22;
inline constexpr std::uint16_t kVersion = 20;
inline constexpr std::uint16_t kStored = 0;
inline constexpr std::uint16_t kDeflated = 8;
// The largest entry the 32-bit size fields (no ZIP64) can describe.
inline constexpr std::uint64_t kMaxEntrySize = 0xFFFFFFFFu;
// Deflate turns two bits into at most 258 bytes: an entry announcing more than this many
// bytes for each compressed byte cannot hold them, and is damaged before a byte is inflated.
inline constexpr std::uint64_t kMaxDeflateRatio = 1032;
constexpr bool sizesPossible(std::uint16_t method, std::uint64_t compressed, std::uint64_t size) {
    return method == kStored ? compressed == size : size <= (compressed + 1) * kMaxDeflateRatio;
}

enum class Status {
    Ok,
    Damaged,     // not a ZIP archive this reader can walk
    Unsupported, // an entry is encrypted or compressed by a method other than stored and deflate
    Crc,         // an entry's data does not match its CRC-32 or its sizes
    ReadError,   // the file could not be read or written
};

struct Entry {
    QByteArray name; // as stored: Windows-1250 bytes
    std::uint16_t versionNeeded = 0;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint16_t dosTime = 0;
    std::uint16_t dosDate = 0;
    std::uint32_t crc = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t size = 0;
    qint64 headerOffset = 0;
    qint64 dataOffset = 0;
};

// The local time of the save as ZIP's MS-DOS date and time (years before 1980 become 1980).
std::uint16_t dosDate(const QDateTime& t);
std::uint16_t dosTime(const QDateTime& t);

// A field that an entry's central header gives another value than its local header.
struct Disagreement {
    QByteArray entryName; // as the local header names it
    QString field;        // as the ZIP note calls it: "CRC-32", "compression method", ...
    QString local, central;
};

// Lists the entries of an archive in the order of their local headers. Damaged, with
// *disagreement filled, when a central header disagrees with its local header.
Status listEntries(ByteSource& src, std::vector<Entry>& entries, QString* error = nullptr,
                   Disagreement* disagreement = nullptr);

// Streams one entry's uncompressed bytes.
class EntryReader {
public:
    EntryReader(ByteSource& src, const Entry& entry);
    ~EntryReader();
    EntryReader(const EntryReader&) = delete;
    EntryReader& operator=(const EntryReader&) = delete;

    // Exactly n further bytes of the entry; false when the entry holds fewer or is damaged.
    bool read(char* dst, std::uint64_t n);
    // Bytes the entry still holds by its announced size.
    std::uint64_t left() const { return entry_.size - produced_; }
    // All of the entry was read: true when its data ended there and its CRC-32 matches.
    bool finish();

    Status status() const { return status_; }

private:
    bool fill();
    bool fail(Status s);

    ByteSource& src_;
    Entry entry_;
    struct Inflater;
    std::unique_ptr<Inflater> z_;
    QByteArray in_;
    std::uint64_t consumed_ = 0; // compressed bytes taken from the source
    std::uint64_t produced_ = 0;
    std::uint32_t crc_ = 0;
    bool streamEnded_ = false;
    Status status_ = Status::Ok;
};

// Writes an archive of one deflated entry.
class Writer {
public:
    // threads: how many compress (0: one per core); the bytes written are the same for any.
    explicit Writer(ByteSink& sink, int threads = 0);
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // The entry's name and its exact uncompressed size, known before its data.
    bool begin(const QByteArray& name, std::uint32_t size, const QDateTime& stamp);
    bool write(QByteArrayView data);
    // Flushes the entry, fills in its local header and writes the central directory.
    bool finish();
    // Called while write() and finish() wait for the compressing threads (ParallelDeflate).
    void setWaitHook(ParallelDeflate::WaitHook hook) { waitHook_ = std::move(hook); }

    QString errorString() const { return error_; }

private:
    bool fail(const QString& error);
    bool compressionFailed();

    ByteSink& sink_;
    int threads_;
    ParallelDeflate::WaitHook waitHook_;
    std::unique_ptr<ParallelDeflate> z_;
    Entry entry_;
    std::uint64_t written_ = 0; // uncompressed bytes given
    bool failed_ = false;
    QString error_;
};

} // namespace ziparc
