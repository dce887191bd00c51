// Raw deflate on several threads, giving one ordinary deflate stream.
//
// The input is cut into blocks of kDeflateBlock bytes at fixed offsets of the whole stream
// (however the caller splits its writes). Each block is compressed by a zlib stream of its
// own, primed with the 32 KiB before it so that matches reach back over the cut, and ended
// with a sync flush (an empty stored block, five bytes at most) so that it stops on a byte
// boundary with the final bit clear; the last block ends with Z_FINISH. Laid end to end the
// blocks are one valid deflate stream, and the CRC-32 is combined from the blocks' own.
//
// The bytes depend only on the input: one thread or eight give the same stream. The output
// leaves through the callback, in order, on the caller's thread, from write() and finish().
// Memory stays at a few blocks per thread (input and output), whatever the stream's size.
#pragma once

#include <QByteArrayView>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace ziparc {

inline constexpr std::size_t kDeflateBlock = 256 * 1024;
inline constexpr std::size_t kDeflateWindow = 32 * 1024;
static_assert(kDeflateBlock >= kDeflateWindow, "a block's dictionary must come from one block");

class ParallelDeflate {
public:
    // Takes each piece of output; false stops the compression (a write error).
    using Output = std::function<bool(QByteArrayView)>;

    // threads <= 0: one per core. A stream of expectedSize bytes never gets more threads than
    // it has blocks; one thread compresses on the caller's thread.
    ParallelDeflate(int threads, std::uint64_t expectedSize, Output out);
    ~ParallelDeflate();
    ParallelDeflate(const ParallelDeflate&) = delete;
    ParallelDeflate& operator=(const ParallelDeflate&) = delete;

    bool write(QByteArrayView data);
    // Compresses the last block and waits for all output.
    bool finish();

    // Called every kWaitSlice while write() or finish() waits for the threads (a window lets
    // its events through); it may throw to stop the work.
    using WaitHook = std::function<void()>;
    void setWaitHook(WaitHook hook) { waitHook_ = std::move(hook); }
    static constexpr std::chrono::milliseconds kWaitSlice{20};

    std::uint32_t crc() const { return crc_; }
    std::uint64_t compressedSize() const { return compressed_; }
    // After a failed write or finish: true when zlib refused (its memory or its state), false
    // when the output did (the callback tells why).
    bool compressionFailed() const { return zlibFailed_; }

    // One per core of this machine, at least one.
    static int defaultThreads();

private:
    struct Block;
    struct Pool;

    void submit(bool last);
    bool sendDone();
    bool send(Block& b);
    std::unique_ptr<Block> takeFree();

    Output out_;
    WaitHook waitHook_;
    std::unique_ptr<Pool> pool_;
    std::unique_ptr<Block> current_;
    std::uint32_t crc_ = 0;
    std::uint64_t compressed_ = 0;
    bool failed_ = false;
    bool zlibFailed_ = false;
    bool finished_ = false;
};

} // namespace ziparc
