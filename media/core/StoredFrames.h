// A frame source over frames decoded up front: RGB888 pictures of the display's size, 3 bytes
// per LED as the spot itself, in one block asked for once (fresh memory faulted page by page
// costs more than decoding into it, see frames/core/FrameBuffer.h). A frame is handed out as
// a picture over its part of the block, which keeps the block alive: nothing is copied.
#pragma once

#include "media/core/FrameSource.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

class StoredFrames final : public FrameSource {
public:
    // Room for up to capacity frames of size display (the caller has bounded capacity).
    StoredFrames(QSize ownSize, QSize display, int capacity, double rate);

    // The next frame's pixels (rows bytesPerLine() apart), nullptr when the block is full;
    // the frame counts once commit() is called.
    std::uint8_t* next();
    void commit() { ++count_; }
    // The last frame committed; nullptr before the first.
    const std::uint8_t* lastFrame() const {
        return count_ > 0 ? base_ + frameBytes_ * (count_ - 1) : nullptr;
    }
    std::ptrdiff_t bytesPerLine() const { return stride_; }
    std::int64_t frameBytes() const { return frameBytes_; }
    void setFrameRate(double rate) { rate_ = rate; }

    int frameCount() const override { return count_; }
    QSize size() const override { return size_; }
    double frameRate() const override { return rate_; }
    QImage frame(int n) override;

private:
    QSize size_, display_;
    std::ptrdiff_t stride_ = 0;
    std::int64_t frameBytes_ = 0;
    int capacity_ = 0;
    int count_ = 0;
    double rate_;
    QByteArray block_;
    std::uint8_t* base_ = nullptr;
};
