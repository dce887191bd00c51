#include "project/core/PreviewTimer.h"

QtPreviewTimer::QtPreviewTimer() {
    // 25 pictures a second want the period kept, not rounded to the coarse timer's slack.
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        // A copy: the handler may start the timer again with another one.
        const auto f = onTick_;
        if (f) f();
    });
}

void QtPreviewTimer::start(int intervalMs, std::function<void()> onTick) {
    onTick_ = std::move(onTick);
    timer_.start(intervalMs);
}

void QtPreviewTimer::stop() {
    timer_.stop();
}

void ManualPreviewTimer::start(int intervalMs, std::function<void()> onTick) {
    onTick_ = std::move(onTick);
    interval_ = intervalMs;
    elapsed_ = 0;
    active_ = true;
}

void ManualPreviewTimer::stop() {
    active_ = false;
    elapsed_ = 0;
}

void ManualPreviewTimer::advance(int ms) {
    if (!active_ || ms <= 0) return;
    elapsed_ += ms;
    while (active_ && interval_ > 0 && elapsed_ >= interval_) {
        elapsed_ -= interval_;
        ++ticks_;
        const auto f = onTick_;
        if (f) f();
    }
}
