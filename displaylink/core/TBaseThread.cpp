/*
 * Runs the worker on a std::thread and uses an eventfd as the wake handle: signalWake adds to its
 * counter, which makes it readable, and drainWake reads the counter back to zero. Resume, Suspend
 * and Terminate, called from the owner's thread, talk to parkPoint on the worker through
 * stateLock_ and stateChanged_, using the parked_ and finished_ flags.
 */
#include "displaylink/core/TBaseThread.h"

#include "base/core/TextTable.h"

#include <QMetaObject>
#include <QThread>

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <exception>
#include <stdexcept>
#include <system_error>

TBaseThread::TBaseThread() : receiver_(std::make_unique<QObject>()) {
    // Non-blocking, so drainWake's read returns at once when no wake is pending.
    wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wake_ < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
}

TBaseThread::~TBaseThread() {
    // The thread is joined before the eventfd is closed, so the worker never waits on a closed
    // handle.
    stopThread();
    ::close(wake_);
}

void TBaseThread::stopThread() {
    Terminate();
    WaitFor();
}

void TBaseThread::Resume() {
    std::unique_lock lock(stateLock_);
    if (terminated_) return;
    // The first Resume starts the thread. A wake left over from an earlier Suspend is drained
    // first, so the first socket wait does not return at once.
    if (!thread_.joinable()) {
        drainWake();
        thread_ = std::thread([this] { run(); });
        return;
    }
    if (!parkRequested_) return;
    // Wait until it is parked, so the wake meant for the step it was in is not left behind.
    stateChanged_.wait(lock, [this] { return parked_ || finished_; });
    drainWake();
    parkRequested_ = false;
    stateChanged_.notify_all();
}

void TBaseThread::Suspend() {
    std::unique_lock lock(stateLock_);
    // Does nothing before the first Resume, when a park is already requested, or after the loop
    // ended.
    if (!thread_.joinable() || parkRequested_ || finished_) return;
    parkRequested_ = true;
    signalWake();
    stateChanged_.wait(lock, [this] { return parked_ || finished_; });
}

bool TBaseThread::Suspended() const {
    std::lock_guard lock(stateLock_);
    // True before the first Resume as well, since no thread is running then.
    return !thread_.joinable() || parkRequested_;
}

void TBaseThread::Terminate() {
    std::lock_guard lock(stateLock_);
    // The wake is not drained afterwards, so every later socket wait returns at once and the step
    // reaches parkPoint.
    terminated_ = true;
    signalWake();
    stateChanged_.notify_all();
}

bool TBaseThread::Terminated() const {
    std::lock_guard lock(stateLock_);
    return terminated_;
}

void TBaseThread::WaitFor() {
    // Joining from the worker itself would make std::thread::join throw, so that call is skipped.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void TBaseThread::signalWake() {
    // An eventfd takes exactly 8 bytes per write.
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto n = ::write(wake_, &one, sizeof one);
}

void TBaseThread::drainWake() {
    std::uint64_t v = 0;
    [[maybe_unused]] const auto n = ::read(wake_, &v, sizeof v);
}

bool TBaseThread::parkPoint() {
    std::unique_lock lock(stateLock_);
    if (parkRequested_ && !terminated_) {
        parked_ = true;
        stateChanged_.notify_all();
        stateChanged_.wait(lock, [this] { return !parkRequested_ || terminated_; });
        parked_ = false;
    }
    return !terminated_;
}

void TBaseThread::run() {
    Execute();
    std::lock_guard lock(stateLock_);
    finished_ = true;
    stateChanged_.notify_all();
}

void TBaseThread::Execute() {
    // Ends on Terminate or on the first exception. "ended" then replaces the exception text in
    // sMess, although OnNotify has already been given that text.
    while (parkPoint()) {
        try {
            ExecProc();
        } catch (const std::exception& e) {
            Notify(QStringLiteral("Exception: ") + QString::fromUtf8(e.what()));
            break;
        } catch (...) {
            Notify(QStringLiteral("Exception: ") + TTranslator::Get(1387));
            break;
        }
    }
    std::lock_guard lock(csLock);
    sMess = QStringLiteral("ended");
}

void TBaseThread::Notify(const QString& text) {
    {
        std::lock_guard lock(csLock);
        sMess = text;
    }
    // The queued call is owned by receiver_, so it is dropped when receiver_ is destroyed with the
    // object.
    toOwnerThread([this, text] {
        if (OnNotify) OnNotify(text);
    });
}

QString TBaseThread::LastMessage() const {
    std::lock_guard lock(csLock);
    return sMess;
}

void TBaseThread::toOwnerThread(std::function<void()> fn) {
    if (QThread::currentThread() == receiver_->thread())
        fn();
    else
        QMetaObject::invokeMethod(receiver_.get(), std::move(fn), Qt::QueuedConnection);
}
