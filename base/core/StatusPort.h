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

    void idle() {
        setActivity(QStringLiteral("-"));
        setProgress(0);
        setItem(QStringLiteral("-"));
    }
};

class NullStatus final : public StatusPort {
public:
    void setActivity(const QString&) override {}
    void setProgress(int) override {}
    void setItem(const QString&) override {}
};
