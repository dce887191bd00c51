// Where long work reports its progress: the main window's status bar (panel 0 the activity,
// panel 1 a progress bar in percent, panel 2 the current item). Core routines take a
// StatusPort& so tests can read what was reported.
#pragma once

#include <QString>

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

class NullStatus final : public StatusPort {
public:
    void setActivity(const QString&) override {}
    void setProgress(int) override {}
    void setItem(const QString&) override {}
};
