// A frame source over frames decoded up front: one RGB888 picture of the display's size per
// frame, so a frame is handed out without copying (pictures share their pixels) and costs
// what an LED frame of the spot costs, 3 bytes per LED.
#pragma once

#include "media/core/FrameSource.h"

#include <QImage>
#include <QSize>

#include <algorithm>
#include <vector>

class StoredFrames final : public FrameSource {
public:
    StoredFrames(QSize ownSize, double rate) : size_(ownSize), rate_(rate) {}

    void reserve(int n) { frames_.reserve(std::size_t(n)); }
    void append(QImage frame) { frames_.push_back(std::move(frame)); }
    void setFrameRate(double rate) { rate_ = rate; }

    int frameCount() const override { return int(frames_.size()); }
    QSize size() const override { return size_; }
    double frameRate() const override { return rate_; }
    QImage frame(int n) override {
        if (frames_.empty()) return QImage();
        return frames_[std::size_t(std::clamp(n, 0, frameCount() - 1))];
    }

private:
    QSize size_;
    double rate_;
    std::vector<QImage> frames_;
};
