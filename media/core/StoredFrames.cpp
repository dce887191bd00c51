#include "media/core/StoredFrames.h"

#include "frames/core/FrameBuffer.h"

#include <algorithm>

StoredFrames::StoredFrames(QSize ownSize, QSize display, int capacity, double rate)
    : size_(ownSize), display_(display), rate_(rate) {
    if (display.isEmpty() || capacity <= 0) return;
    // Rows on 4-byte boundaries, as pictures keep them.
    stride_ = (std::ptrdiff_t(display.width()) * 3 + 3) & ~std::ptrdiff_t(3);
    frameBytes_ = stride_ * display.height();
    capacity_ = capacity;
    block_ = newFrameBytes(frameBytes_ * capacity);
    // Taken once: data() on a block that pictures share would copy it.
    base_ = reinterpret_cast<std::uint8_t*>(block_.data());
}

std::uint8_t* StoredFrames::next() {
    if (count_ >= capacity_) return nullptr;
    return base_ + frameBytes_ * count_;
}

QImage StoredFrames::frame(int n) {
    if (count_ == 0) return QImage();
    n = std::clamp(n, 0, count_ - 1);
    // The picture holds a reference to the block until it goes.
    auto* keep = new QByteArray(block_);
    const auto* bits = reinterpret_cast<const uchar*>(keep->constData()) + frameBytes_ * n;
    return QImage(bits, display_.width(), display_.height(), qsizetype(stride_), QImage::Format_RGB888,
                  [](void* info) { delete static_cast<QByteArray*>(info); }, keep);
}
