#include "frames/core/FrameBuffer.h"

#ifdef __linux__
#include <sys/mman.h>
#endif

QByteArray newFrameBytes(std::int64_t bytes) {
    QByteArray b(qsizetype(bytes), Qt::Uninitialized);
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
