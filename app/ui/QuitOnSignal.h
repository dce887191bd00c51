// SIGINT and SIGTERM end the program through its event loop, so what it leaves behind is
// cleaned up as on a normal end (the demo's folder and settings copy); the window's own exit
// question is not asked.
#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

class QuitOnSignal final : public QObject {
    Q_OBJECT
public:
    // quit: what a signal does, by default leaving every event loop (QCoreApplication::exit:
    // quit() would close the windows, and the main window asks first).
    explicit QuitOnSignal(std::function<void()> quit = {}, QObject* parent = nullptr);
    ~QuitOnSignal() override;

    int signalsSeen() const { return seen_; }

private:
    QSocketNotifier* notifier_ = nullptr;
    std::function<void()> quit_;
    int seen_ = 0;
};
