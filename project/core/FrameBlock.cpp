#include "project/core/FrameBlock.h"

#include "frames/core/FrameBuffer.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace {

// A block begins with this tag; the streams follow it, so every view of a block starts past
// its beginning, where the tag tells it from any other QByteArray.
constexpr char kTag[16] = "pelorit frames.";
constexpr std::int64_t kTagSize = sizeof kTag;

// The first byte of the memory a QByteArray's data lives in.
const char* allocationStart(const QByteArray& b) {
    return b.constData() - const_cast<QByteArray&>(b).data_ptr().freeSpaceAtBegin();
}

bool isBlockView(const QByteArray& b) {
    if (b.isEmpty() || const_cast<QByteArray&>(b).data_ptr().freeSpaceAtBegin() < kTagSize) return false;
    return std::memcmp(allocationStart(b), kTag, kTagSize) == 0;
}

} // namespace

FrameBlock::FrameBlock(std::int64_t bytes) : block_(newFrameBytes(kTagSize + std::max<std::int64_t>(bytes, 0))) {
    char* p = block_.data();
    std::memcpy(p, kTag, kTagSize);
    data_ = p + kTagSize;
}

QByteArray FrameBlock::slice(std::int64_t offset, std::int64_t size) {
    QByteArray::DataPointer& whole = block_.data_ptr();
    QByteArray::DataPointer view(whole.d_ptr(), data_ + offset, qsizetype(size));
    view.ref();
    return QByteArray(std::move(view));
}

std::int64_t retainedFrameBytes(const tTabPRG* rows, int storedRows, int spots) {
    struct Use {
        std::int64_t capacity = 0;
        std::int64_t counted = 0; // bytes of it the budget counts as spots' streams
    };
    std::map<const char*, Use> blocks;
    for (int i = 0; i < storedRows; ++i) {
        const QByteArray& b = rows[i].anim.bytes;
        if (!isBlockView(b)) continue;
        Use& u = blocks[allocationStart(b)];
        u.capacity = b.capacity();
        if (i < spots) u.counted += b.size();
    }
    std::int64_t retained = 0;
    for (const auto& [start, u] : blocks)
        retained += std::max<std::int64_t>(0, u.capacity - u.counted);
    return retained;
}
