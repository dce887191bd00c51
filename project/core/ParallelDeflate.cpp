#include "project/core/ParallelDeflate.h"

#include <zlib.h>

#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace ziparc {

namespace {

// Output room for one block: zlib's bound for the whole block, and the flush marker.
constexpr std::size_t kFlushMarker = 16;

// One zlib stream, reset for every block it compresses.
class Compressor {
public:
    Compressor() {
        ok_ = deflateInit2(&z_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~Compressor() {
        if (ok_) deflateEnd(&z_);
    }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;

    z_stream* stream() { return ok_ ? &z_ : nullptr; }

private:
    z_stream z_{};
    bool ok_ = false;
};

} // namespace

struct ParallelDeflate::Block {
    // The dictionary (the window before the block), then the block's own bytes.
    std::unique_ptr<unsigned char[]> in{new unsigned char[kDeflateWindow + kDeflateBlock]};
    std::size_t dict = 0;
    std::size_t size = 0;
    bool last = false;

    // Not cleared: a block that compresses well leaves most of it untouched, so unmapped.
    std::unique_ptr<unsigned char[]> out;
    std::size_t outRoom = 0;
    std::size_t outSize = 0;
    std::uint32_t crc = 0;
    bool ok = false;
    bool done = false; // set under the pool's lock

    const unsigned char* data() const { return in.get() + dict; }

    void reserve(std::size_t room) {
        if (room <= outRoom) return;
        std::unique_ptr<unsigned char[]> bigger(new unsigned char[room]);
        if (outSize > 0) std::memcpy(bigger.get(), out.get(), outSize);
        out = std::move(bigger);
        outRoom = room;
    }

    void compress(Compressor& c) {
        ok = false;
        outSize = 0;
        z_stream* z = c.stream();
        if (!z || deflateReset(z) != Z_OK) return;
        if (dict > 0 && deflateSetDictionary(z, in.get(), uInt(dict)) != Z_OK) return;
        reserve(std::size_t(deflateBound(z, uLong(size))) + kFlushMarker);
        z->next_in = const_cast<Bytef*>(data());
        z->avail_in = uInt(size);
        const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
        for (;;) {
            z->next_out = out.get() + outSize;
            z->avail_out = uInt(outRoom - outSize);
            const int r = deflate(z, flush);
            outSize = outRoom - z->avail_out;
            if (r == Z_STREAM_ERROR) return;
            // A flush is complete when it left room unused; a finish when the stream ended.
            if (last ? r == Z_STREAM_END : z->avail_out != 0) break;
            reserve(2 * outRoom); // beyond zlib's bound: never expected
        }
        crc = std::uint32_t(crc32_z(0, data(), size));
        ok = true;
    }
};

// The threads, the blocks waiting for one, and the blocks in the order their output goes.
struct ParallelDeflate::Pool {
    explicit Pool(int n) : count(n) {
        if (count == 1) {
            inlineCompressor = std::make_unique<Compressor>();
            return;
        }
        for (int i = 0; i < count; ++i)
            threads.emplace_back([this] { work(); });
    }

    ~Pool() {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        wake.notify_all();
        for (std::thread& t : threads)
            t.join();
    }

    void work() {
        Compressor c;
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [&] { return stop || !waiting.empty(); });
            if (stop) return;
            Block* b = waiting.front();
            waiting.pop_front();
            lock.unlock();
            b->compress(c);
            lock.lock();
            b->done = true;
            finished.notify_all();
        }
    }

    void start(Block* b) {
        if (inlineCompressor) {
            b->compress(*inlineCompressor);
            b->done = true;
            return;
        }
        {
            std::lock_guard lock(mutex);
            waiting.push_back(b);
        }
        wake.notify_one();
    }

    // True once b is done; false when `slice` went by first.
    bool waitFor(Block& b, std::chrono::milliseconds slice) {
        std::unique_lock lock(mutex);
        return finished.wait_for(lock, slice, [&] { return b.done; });
    }

    bool isDone(Block& b) {
        std::lock_guard lock(mutex);
        return b.done;
    }

    const int count;
    std::unique_ptr<Compressor> inlineCompressor; // one thread: the caller's own
    std::vector<std::thread> threads;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable finished;
    std::deque<Block*> waiting;
    bool stop = false;

    // Owned here so that the threads are joined before a block they may hold is freed.
    std::deque<std::unique_ptr<Block>> inFlight;
    std::vector<std::unique_ptr<Block>> spare;
};

int ParallelDeflate::defaultThreads() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
    return std::max(1, int(std::thread::hardware_concurrency()));
}

ParallelDeflate::ParallelDeflate(int threads, std::uint64_t expectedSize, Output out) : out_(std::move(out)) {
    crc_ = std::uint32_t(crc32_z(0, nullptr, 0));
    if (threads <= 0) threads = defaultThreads();
    const std::uint64_t blocks = std::max<std::uint64_t>(1, (expectedSize + kDeflateBlock - 1) / kDeflateBlock);
    pool_ = std::make_unique<Pool>(int(std::min<std::uint64_t>(std::uint64_t(threads), blocks)));
    current_ = takeFree();
}

ParallelDeflate::~ParallelDeflate() = default;

std::unique_ptr<ParallelDeflate::Block> ParallelDeflate::takeFree() {
    std::unique_ptr<Block> b;
    if (pool_->spare.empty()) {
        b = std::make_unique<Block>();
    } else {
        b = std::move(pool_->spare.back());
        pool_->spare.pop_back();
    }
    b->dict = b->size = 0;
    b->last = b->done = false;
    return b;
}

void ParallelDeflate::submit(bool last) {
    Block* b = current_.get();
    b->last = last;
    std::unique_ptr<Block> next;
    if (!last) {
        next = takeFree();
        next->dict = kDeflateWindow;
        std::memcpy(next->in.get(), b->data() + b->size - kDeflateWindow, kDeflateWindow);
    }
    pool_->inFlight.push_back(std::move(current_));
    current_ = std::move(next);
    pool_->start(b);
}

bool ParallelDeflate::send(Block& b) {
    if (!b.ok) {
        zlibFailed_ = true;
        return false;
    }
    crc_ = std::uint32_t(crc32_combine(crc_, b.crc, z_off_t(b.size)));
    compressed_ += b.outSize;
    return b.outSize == 0 || out_(QByteArrayView(reinterpret_cast<const char*>(b.out.get()), qsizetype(b.outSize)));
}

// Sends the finished blocks at the front, first waiting until no more are in flight than
// keep every thread busy with one waiting (after the last block: until none is).
bool ParallelDeflate::sendDone() {
    const std::size_t keep = finished_ ? 0 : std::size_t(pool_->count) + 1;
    auto& q = pool_->inFlight;
    while (!q.empty()) {
        Block& front = *q.front();
        if (q.size() > keep) {
            while (!pool_->waitFor(front, kWaitSlice))
                if (waitHook_) waitHook_();
        } else if (!pool_->isDone(front)) {
            break;
        }
        const bool ok = send(front);
        pool_->spare.push_back(std::move(q.front()));
        q.pop_front();
        if (!ok) {
            failed_ = true;
            return false;
        }
    }
    return true;
}

bool ParallelDeflate::write(QByteArrayView data) {
    if (failed_ || finished_) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(data.data());
    std::size_t left = std::size_t(data.size());
    while (left > 0) {
        if (current_->size == kDeflateBlock) {
            // Only now is it known not to be the last block.
            submit(false);
            if (!sendDone()) return false;
        }
        const std::size_t n = std::min(left, kDeflateBlock - current_->size);
        std::memcpy(current_->in.get() + current_->dict + current_->size, p, n);
        current_->size += n;
        p += n;
        left -= n;
    }
    return true;
}

bool ParallelDeflate::finish() {
    if (failed_ || finished_) return false;
    submit(true);
    finished_ = true;
    return sendDone();
}

} // namespace ziparc
