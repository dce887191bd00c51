/*
 * Copies big buffers in slices, letting events through between them; a test hook can shrink the
 * slice.
 */
#include "base/core/StatusPort.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {
std::atomic<std::int64_t> testSlice{0};
}

void copyLettingThrough(void* to, const void* from, std::int64_t bytes, StatusPort* s) {
    const std::int64_t t = testSlice;
    const std::int64_t slice = t > 0 ? t : kLetThroughSliceBytes;
    auto* d = static_cast<char*>(to);
    const auto* f = static_cast<const char*>(from);
    for (std::int64_t done = 0; done < bytes;) {
        const std::int64_t n = std::min(slice, bytes - done);
        std::memcpy(d + done, f + done, std::size_t(n));
        done += n;
        // For example, 5 MiB in 2 MiB slices copies 2, 2, 1 with two let-throughs and none after
        // the last. A cancel throws with the destination partly written.
        if (done < bytes) letThrough(s);
    }
}

void setLetThroughSliceForTest(std::int64_t bytes) {
    testSlice = bytes;
}
