// Where long work reports its progress: the main window's status bar (panel 0 the activity,
// panel 1 a progress bar in percent, panel 2 the current item). Core routines take a
// StatusPort& so tests can read what was reported.
#pragma once

#include <QString>

#include <cstdint>

class StatusPort {
public:
    virtual ~StatusPort() = default;
    virtual void setActivity(const QString& text) = 0;
    virtual void setProgress(int percent) = 0;
    virtual void setItem(const QString& text) = 0;
    // Lets the window repaint and take a cancel click during a long loop.
    virtual void processEvents() {}
    // Work that can stop and leave everything as it was brackets itself with these (see
    // CancellableWork): inside, the window offers a cancel, and cancelled() tells the work
    // that the operator took it.
    virtual void beginCancellable() {}
    virtual void endCancellable() {}
    virtual bool cancelled() { return false; }

    void idle() {
        setActivity(QStringLiteral("-"));
        setProgress(0);
        setItem(QStringLiteral("-"));
    }
};

// Thrown by checkCancel out of a loop the operator stopped; caught where the work began,
// before anything it made is put in place.
struct OperationCancelled {};

// The span of one cancellable operation.
class CancellableWork {
public:
    explicit CancellableWork(StatusPort* s) : s_(s) {
        if (s_) s_->beginCancellable();
    }
    ~CancellableWork() {
        if (s_) s_->endCancellable();
    }
    CancellableWork(const CancellableWork&) = delete;
    CancellableWork& operator=(const CancellableWork&) = delete;

private:
    StatusPort* s_;
};

// Progress in percent, a let-through of events, and OperationCancelled once the operator
// cancelled.
inline void checkCancel(StatusPort* s, int percent) {
    if (!s) return;
    s->setProgress(percent);
    s->processEvents();
    if (s->cancelled()) throw OperationCancelled{};
}

// A let-through of events and a look at the cancel that leaves the progress as it is: for
// work inside one step of a loop (a frame that takes long, a long copy). Long work lets
// events through at least every 0.2 s of its own time: loops call checkCancel every frame
// (the window throttles what that costs), and a step that can take longer than that at
// the largest display calls this within itself.
inline void letThrough(StatusPort* s) {
    if (!s) return;
    s->processEvents();
    if (s->cancelled()) throw OperationCancelled{};
}

// Bytes copied between two let-throughs: about a frame at the largest display. Copying into
// fresh memory costs its page faults, which on a loaded virtual machine come to tens of
// milliseconds a megabyte.
inline constexpr std::int64_t kLetThroughSliceBytes = std::int64_t(2) << 20;

// memcpy of `bytes` bytes in slices with a let-through between them (a whole stream is up
// to a gigabyte: half a second in one piece). Throws OperationCancelled like checkCancel.
void copyLettingThrough(void* to, const void* from, std::int64_t bytes, StatusPort* s);

// Tests: slices of this many bytes (a few frames' worth, so a small stream shows them);
// <= 0 goes back to kLetThroughSliceBytes.
void setLetThroughSliceForTest(std::int64_t bytes);

class NullStatus final : public StatusPort {
public:
    void setActivity(const QString&) override {}
    void setProgress(int) override {}
    void setItem(const QString&) override {}
};
