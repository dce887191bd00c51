// The progress window of long work that can be cancelled: a window-modal progress bar with
// "Przerwij", shown once the work has run for a moment. While it is up the window repaints
// and takes the cancel, but no other command can start in the middle of the work.
//
// The window that owns the status bar forwards its StatusPort calls here between
// beginCancellable and endCancellable; outside that span these do nothing.
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <functional>

class QProgressDialog;
class QWidget;

class LongWorkDialog {
public:
    // note: where the status bar is told that the work was cancelled.
    LongWorkDialog(QWidget* window, std::function<void(const QString&)> note);
    ~LongWorkDialog();

    // Work begins / ends (spans may nest: the outermost counts).
    void begin();
    void end();
    bool active() const { return depth_ > 0; }

    void setActivity(const QString& text);
    void setProgress(int percent);
    // Lets events through, at most every few milliseconds so a loop over frames stays fast;
    // shows the window once the work has taken longer than a glance.
    void processEvents();
    // True once the operator cancelled; the work that asks is taken to stop.
    bool cancelled();

    // After this long the window appears.
    static constexpr int kShowAfterMs = 400;

private:
    QWidget* window_;
    std::function<void(const QString&)> note_;
    QPointer<QProgressDialog> dialog_;
    QElapsedTimer started_;
    QElapsedTimer lastPump_;
    QString activity_;
    int percent_ = 0;
    int depth_ = 0;
    bool cancelled_ = false;
    bool honoured_ = false; // the work saw the cancel
};
