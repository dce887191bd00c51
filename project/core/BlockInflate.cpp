#include "project/core/BlockInflate.h"

#include "project/core/ParallelDeflate.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace ziparc {

namespace {

constexpr std::size_t kBlock = kDeflateBlock;
constexpr std::size_t kWindow = kDeflateWindow;
// The most a block of ours compresses to: zlib's bound for it, its flush and some room.
constexpr std::size_t kMaxPacked = kBlock + kBlock / 64 + 64;
// Compressed bytes read from the source at a time.
constexpr std::size_t kReadChunk = 1024 * 1024;
// A sync flush ends on an empty stored block; these bytes may also occur by chance inside a
// block, so a few of them are tried before the block is left to zlib.
constexpr unsigned char kFlushMarker[4] = {0x00, 0x00, 0xFF, 0xFF};
constexpr int kMaxCandidates = 8;
// A stored block of the 32 KiB window (not final), and an empty final block of fixed codes.
constexpr unsigned char kStoredWindowHeader[5] = {0x00, kWindow & 0xFF, kWindow >> 8, ~kWindow & 0xFF,
                                                  (~kWindow >> 8) & 0xFF};
constexpr unsigned char kFinalEmptyBlock[2] = {0x03, 0x00};
static_assert(kWindow == 0x8000, "the stored window header spells 32 KiB");

struct Decompressor {
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    ~Decompressor() {
        if (d) libdeflate_free_decompressor(d);
    }
};

struct ZStream {
    z_stream z{};
    bool open = false;
    ~ZStream() {
        if (open) inflateEnd(&z);
    }
};

class BlockInflater {
public:
    BlockInflater(ByteSource& src, const Entry& e, std::uint64_t from, char* out, const InflateProgress& progress)
        : src_(src), e_(e), from_(std::min<std::uint64_t>(from, e.size)), out_(out), progress_(progress) {}

    Status run() {
        if ((e_.flags & 0x0001) || (e_.method != kStored && e_.method != kDeflated)) return Status::Unsupported;
        if (!sizesPossible(e_.method, e_.compressedSize, e_.size)) return Status::Crc;
        if (e_.method == kStored) return stored();
        if (e_.size == 0) return zlibFrom();
        Decompressor d;
        if (!d.d) throw std::bad_alloc();
        decompressor_ = d.d;
        while (pos_ < e_.size) {
            const Step s = block();
            if (s == Step::Failed) return status_;
            if (s == Step::NotOurs) return zlibFrom();
        }
        return finishCrc();
    }

private:
    enum class Step { Done, NotOurs, Failed };

    // --- the compressed window ---

    std::uint64_t packedEnd() const { return e_.compressedSize; }
    const unsigned char* packed() const {
        return reinterpret_cast<const unsigned char*>(window_.data()) + (cpos_ - windowStart_);
    }
    std::size_t packedAvailable() const { return std::size_t(windowStart_ + windowLength_ - cpos_); }

    // At least `need` compressed bytes from cpos_ in the window, or all that are left. A
    // refill reads as much as the window holds.
    bool ensure(std::size_t need) {
        need = std::size_t(std::min<std::uint64_t>(need, packedEnd() - cpos_));
        if (packedAvailable() >= need) return true;
        const std::size_t keep = packedAvailable();
        if (window_.size() < need + kReadChunk) window_.resize(need + kReadChunk);
        std::memmove(window_.data(), window_.data() + (cpos_ - windowStart_), keep);
        windowStart_ = cpos_;
        windowLength_ = keep;
        const std::uint64_t at = windowStart_ + windowLength_;
        const std::size_t n = std::size_t(std::min<std::uint64_t>(window_.size() - keep, packedEnd() - at));
        if (!src_.readAt(e_.dataOffset + qint64(at), window_.data() + keep, qint64(n))) return fail(Status::ReadError);
        windowLength_ += n;
        return true;
    }

    // --- the output ---

    // Where body byte p goes when it is kept.
    char* target(std::uint64_t p) const { return out_ + (p - from_); }

    // The window before pos_: in the caller's memory once that holds it, else the copy kept.
    const char* history() const {
        if (pos_ >= kWindow && pos_ - kWindow >= from_) return target(pos_ - kWindow);
        return history_.data();
    }
    std::size_t historyLength() const { return std::size_t(std::min<std::uint64_t>(pos_, kWindow)); }

    // Output that went to the scratch buffer: the part kept goes to the caller, the window
    // before the next block is remembered.
    void fromScratch(const char* data, std::size_t n) {
        if (pos_ + n > from_) {
            const std::size_t skip = pos_ < from_ ? std::size_t(from_ - pos_) : 0;
            std::memcpy(target(pos_ + skip), data + skip, n - skip);
        }
        if (n >= kWindow) {
            history_.assign(data + n - kWindow, data + n);
        } else {
            history_.insert(history_.end(), data, data + n);
            if (history_.size() > kWindow) history_.erase(history_.begin(), history_.end() - kWindow);
        }
    }

    void advance(const char* data, std::size_t n) {
        crc_ = libdeflate_crc32(crc_, data, n);
        pos_ += n;
        if (progress_) progress_(pos_);
    }

    bool fail(Status s) {
        if (status_ == Status::Ok) status_ = s;
        return false;
    }

    // --- libdeflate, one block of ours at a time ---

    Step block() {
        const std::size_t len = std::size_t(std::min<std::uint64_t>(kBlock, e_.size - pos_));
        const bool last = pos_ + len == e_.size;
        if (!ensure(kMaxPacked + sizeof kFlushMarker)) return Step::Failed;
        const std::size_t available = std::min(packedAvailable(), kMaxPacked + sizeof kFlushMarker);
        if (last && cpos_ + available != packedEnd()) return Step::NotOurs; // more than a block of ours
        const std::size_t dict = historyLength();
        // In place when the window before the block is the caller's too.
        const bool inPlace = pos_ - dict >= from_ && pos_ >= dict && out_;
        if (!inPlace && scratch_.size() < kWindow + kBlock) scratch_.resize(kWindow + kBlock);
        char* dst = inPlace ? target(pos_ - dict) : scratch_.data();
        if (!inPlace && dict > 0) std::memcpy(dst, history(), dict);

        const unsigned char* data = packed();
        std::size_t searchFrom = 0;
        for (int tries = 0; tries < kMaxCandidates; ++tries) {
            std::size_t packedLength = available;
            if (!last) {
                const void* hit = memmem(data + searchFrom, available - searchFrom, kFlushMarker, sizeof kFlushMarker);
                if (!hit) return Step::NotOurs;
                packedLength = std::size_t(static_cast<const unsigned char*>(hit) - data) + sizeof kFlushMarker;
                searchFrom = packedLength - sizeof kFlushMarker + 1;
            }
            if (inflateBlock(dst, dict, len, data, packedLength, last)) {
                const char* produced = dst + dict;
                if (!inPlace) fromScratch(produced, len);
                cpos_ += packedLength;
                advance(produced, len);
                return Step::Done;
            }
            if (last) break;
        }
        return Step::NotOurs;
    }

    bool inflateBlock(char* dst, std::size_t dict, std::size_t len, const unsigned char* data,
                      std::size_t packedLength, bool last) {
        input_.clear();
        if (dict > 0) {
            // Only a full window can be a block of ours past the first.
            if (dict != kWindow) return false;
            input_.insert(input_.end(), std::begin(kStoredWindowHeader), std::end(kStoredWindowHeader));
            const char* h = dst; // the window is already in front of the block
            input_.insert(input_.end(), h, h + dict);
        }
        input_.insert(input_.end(), data, data + packedLength);
        if (!last) input_.insert(input_.end(), std::begin(kFinalEmptyBlock), std::end(kFinalEmptyBlock));
        std::size_t in = 0, outLength = 0;
        const libdeflate_result r = libdeflate_deflate_decompress_ex(decompressor_, input_.data(), input_.size(),
                                                                     dst, dict + len, &in, &outLength);
        // Past the last block, bytes beyond the stream's end are left unread, as zlib leaves them.
        return r == LIBDEFLATE_SUCCESS && outLength == dict + len && (last || in == input_.size());
    }

    // --- zlib, from pos_ and cpos_ to the end ---

    Status zlibFrom() {
        ZStream s;
        z_stream& z = s.z;
        const int r = inflateInit2(&z, -MAX_WBITS);
        if (r == Z_MEM_ERROR) throw std::bad_alloc();
        if (r != Z_OK) return Status::ReadError;
        s.open = true;
        if (pos_ > 0 &&
            inflateSetDictionary(&z, reinterpret_cast<const Bytef*>(history()), uInt(historyLength())) != Z_OK)
            return Status::Crc;
        bool ended = false;
        while (pos_ < e_.size) {
            // Up to the next block's end, and not across `from`.
            std::uint64_t end = std::min<std::uint64_t>(pos_ + kBlock, e_.size);
            if (pos_ < from_) end = std::min(end, from_);
            const std::size_t len = std::size_t(end - pos_);
            const bool keep = pos_ >= from_;
            if (!keep && scratch_.size() < kBlock) scratch_.resize(kWindow + kBlock);
            char* dst = keep ? target(pos_) : scratch_.data();
            std::size_t got = 0;
            while (got < len) {
                if (ended) return Status::Crc; // the data ends before its announced size
                if (!ensure(1)) return status_;
                const std::size_t available = packedAvailable();
                z.next_in = const_cast<Bytef*>(packed());
                z.avail_in = uInt(available);
                z.next_out = reinterpret_cast<Bytef*>(dst + got);
                z.avail_out = uInt(len - got);
                const int rc = inflate(&z, Z_NO_FLUSH);
                cpos_ += available - z.avail_in;
                got = len - z.avail_out;
                if (rc == Z_STREAM_END)
                    ended = true;
                else if (rc == Z_MEM_ERROR)
                    throw std::bad_alloc();
                else if (rc == Z_BUF_ERROR && available == 0)
                    return Status::Crc; // compressed data cut short
                else if (rc != Z_OK && rc != Z_BUF_ERROR)
                    return Status::Crc;
            }
            if (!keep) fromScratch(dst, len);
            advance(dst, len);
        }
        // The stream must end here: one byte more would be data beyond the announced size.
        while (!ended) {
            if (!ensure(1)) return status_;
            const std::size_t available = packedAvailable();
            unsigned char extra = 0;
            z.next_in = const_cast<Bytef*>(packed());
            z.avail_in = uInt(available);
            z.next_out = &extra;
            z.avail_out = 1;
            const int rc = inflate(&z, Z_NO_FLUSH);
            cpos_ += available - z.avail_in;
            if (z.avail_out == 0) return Status::Crc;
            if (rc == Z_STREAM_END)
                ended = true;
            else if (rc == Z_MEM_ERROR)
                throw std::bad_alloc();
            else if (rc != Z_OK || available == 0)
                return Status::Crc;
        }
        return finishCrc();
    }

    // --- an entry stored as it is ---

    Status stored() {
        if (scratch_.size() < kBlock) scratch_.resize(kBlock);
        while (pos_ < e_.size) {
            std::uint64_t end = std::min<std::uint64_t>(pos_ + kBlock, e_.size);
            if (pos_ < from_) end = std::min(end, from_);
            const std::size_t len = std::size_t(end - pos_);
            char* dst = pos_ >= from_ ? target(pos_) : scratch_.data();
            if (!src_.readAt(e_.dataOffset + qint64(pos_), dst, qint64(len))) return Status::ReadError;
            advance(dst, len);
        }
        return finishCrc();
    }

    Status finishCrc() { return crc_ == e_.crc ? Status::Ok : Status::Crc; }

    ByteSource& src_;
    const Entry& e_;
    const std::uint64_t from_;
    char* const out_;
    const InflateProgress& progress_;
    libdeflate_decompressor* decompressor_ = nullptr;

    std::vector<char> window_;
    std::uint64_t windowStart_ = 0;
    std::size_t windowLength_ = 0;
    std::uint64_t cpos_ = 0; // compressed bytes taken

    std::vector<char> scratch_;
    std::vector<char> history_;
    std::vector<unsigned char> input_;
    std::uint64_t pos_ = 0; // body bytes inflated
    std::uint32_t crc_ = 0;
    Status status_ = Status::Ok;
};

} // namespace

Status inflateEntry(ByteSource& src, const Entry& entry, std::uint64_t from, char* out,
                    const InflateProgress& progress) {
    if (!out && from < entry.size) return Status::ReadError;
    return BlockInflater(src, entry, from, out, progress).run();
}

} // namespace ziparc
