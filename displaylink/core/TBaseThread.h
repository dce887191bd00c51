// A worker thread that repeats one step (ExecProc) until it is told to stop, and reports to
// the thread that made it (the user-interface thread).
//
// It starts suspended. Suspending a running thread parks it between two steps; a step that is
// waiting on a socket is woken at once through wakeHandle(), which every wait of the socket
// layer watches, so neither a suspend nor the end ever waits out a read time-out. Reports
// (Notify and what derived classes hand over) are queued to the maker's thread with their
// own copy of the data; those still queued when the object goes are dropped.
#pragma once

#include <QObject>
#include <QString>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

using TOnNotify = std::function<void(const QString& text)>;

class TBaseThread {
public:
    TBaseThread();
    virtual ~TBaseThread();
    TBaseThread(const TBaseThread&) = delete;
    TBaseThread& operator=(const TBaseThread&) = delete;

    // Starts the thread, or lets a parked one go on.
    void Resume();
    // Parks a running thread after its current step; returns once it is parked.
    void Suspend();
    bool Suspended() const;
    // Tells the thread to end after its current step and wakes any wait.
    void Terminate();
    bool Terminated() const;
    // Joins the thread (nothing when it never ran).
    void WaitFor();

    // Stores the text as the last message and hands it to OnNotify on the maker's thread
    // (directly when called there).
    virtual void Notify(const QString& text);
    QString LastMessage() const;

    // Readable while the thread is asked to park or end: waits of the socket layer poll it.
    int wakeHandle() const { return wake_; }

    TOnNotify OnNotify;

protected:
    // Repeats ExecProc until terminated; an exception ends the loop with a notification.
    virtual void Execute();
    virtual void ExecProc() = 0;

    // Runs fn on the maker's thread: at once when called there, queued otherwise.
    void toOwnerThread(std::function<void()> fn);
    // Terminates and joins; a derived class calls it first in its destructor, so no step of
    // its runs on a half-destroyed object.
    void stopThread();

    mutable std::mutex csLock; // guards sMess (and what derived classes share with the thread)
    QString sMess;

private:
    void run();
    // Waits while parked; false when the thread is to end.
    bool parkPoint();
    void drainWake();
    void signalWake();

    std::unique_ptr<QObject> receiver_; // lives on the maker's thread
    std::thread thread_;
    int wake_ = -1;
    mutable std::mutex stateLock_;
    std::condition_variable stateChanged_;
    bool terminated_ = false;
    bool parkRequested_ = false;
    bool parked_ = false;
    bool finished_ = false; // the loop has ended (terminated, or on an exception)
};
