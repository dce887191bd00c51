// SIGINT and SIGTERM end the program through its event loop, so what it leaves behind is
// cleaned up as on a normal end (the demo's folder and settings copy); the window's own exit
// question is not asked.
#pragma once

#include <QObject>

class QSocketNotifier;

class QuitOnSignal final : public QObject {
    Q_OBJECT
public:
    explicit QuitOnSignal(QObject* parent = nullptr);
    ~QuitOnSignal() override;

    int signalsSeen() const { return seen_; }

private:
    QSocketNotifier* notifier_ = nullptr;
    int seen_ = 0;
};
