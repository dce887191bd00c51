#include "frames/core/FrameBuffer.h"

#ifdef __linux__
#include <sys/mman.h>
#endif

#include <atomic>
#include <limits>
#include <new>

namespace {
std::atomic<std::int64_t> testLimit{-1};
}

void setFrameAllocationLimitForTest(std::int64_t bytes) {
    testLimit = bytes;
}

QByteArray newFrameBytes(std::int64_t bytes) {
    const std::int64_t limit = testLimit;
    if (bytes < 0 || (limit >= 0 && bytes > limit) ||
        bytes > std::int64_t(std::numeric_limits<qsizetype>::max() / 2))
        throw std::bad_alloc();
    QByteArray b(qsizetype(bytes), Qt::Uninitialized);
    // Qt may hand back an empty array where the allocation failed.
    if (b.size() != qsizetype(bytes) || (bytes > 0 && !b.constData())) throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kHuge = std::uintptr_t(2) << 20;
    if (bytes >= std::int64_t(8 * kHuge)) {
        const auto begin = reinterpret_cast<std::uintptr_t>(b.data());
        const std::uintptr_t from = (begin + kHuge - 1) & ~(kHuge - 1);
        const std::uintptr_t to = (begin + std::uintptr_t(bytes)) & ~(kHuge - 1);
        // Only advice: where it is refused, small pages do the same job more slowly.
        if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
    }
#endif
    return b;
}
