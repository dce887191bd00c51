// The clock that drives the preview: a repeating timer behind a small interface, so the
// program runs it on a QTimer and tests tick it by hand without waiting.
#pragma once

#include <QTimer>

#include <functional>

class PreviewTimer {
public:
    virtual ~PreviewTimer() = default;
    // Calls onTick every intervalMs until stop(); a start while running replaces the period
    // and the handler.
    virtual void start(int intervalMs, std::function<void()> onTick) = 0;
    // Stops at once: no tick runs after stop() returns.
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    virtual int interval() const = 0;
};

// The program's timer, on the event loop of the thread that made it.
class QtPreviewTimer final : public PreviewTimer {
public:
    QtPreviewTimer();
    void start(int intervalMs, std::function<void()> onTick) override;
    void stop() override;
    bool isActive() const override { return timer_.isActive(); }
    int interval() const override { return timer_.interval(); }

private:
    QTimer timer_;
    std::function<void()> onTick_;
};

// A timer moved by hand: advance() runs one tick for every whole period that passes while
// the timer is active. A tick may stop or restart the timer; time left over after a stop is
// dropped, as a real timer drops it.
class ManualPreviewTimer final : public PreviewTimer {
public:
    void start(int intervalMs, std::function<void()> onTick) override;
    void stop() override;
    bool isActive() const override { return active_; }
    int interval() const override { return interval_; }

    void advance(int ms);
    // One whole period.
    void tick() { advance(interval_); }
    // Ticks run since this timer was made.
    int ticks() const { return ticks_; }

private:
    bool active_ = false;
    int interval_ = 0;
    int elapsed_ = 0;
    int ticks_ = 0;
    std::function<void()> onTick_;
};
