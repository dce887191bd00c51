// The main window's place as the settings file keeps it: left and top of the window's frame
// (title bar included: what QWidget::move sets), width and height of its client area (what
// QWidget::resize sets). Saving and restoring the same pair keeps the window where it was
// under a window manager that draws title bars; mixing the frame's position with the
// client's would move it down by the title bar at every start.
//
// The place is kept on the screen at the window's real minimum size, which is known only
// when the window is first shown (its texts and style are in by then): it is set when the
// window is made and set again then. The frame's own size is known only once the window
// manager has framed the window; a frame that then reaches past the screen is moved onto it.
//
// While the window is maximised or full screen the place to save is its normal one (Qt's
// normalGeometry, a client area), moved by the frame's offset the object last saw in the
// normal state.
#pragma once

#include <QObject>
#include <QRect>

class QWidget;

class WindowPlace : public QObject {
public:
    explicit WindowPlace(QWidget& window);

    // Puts the window at saved, kept on the available screens at no less than the window's
    // minimum size (its layout's, or one set on it), whatever was saved.
    void restore(const QRect& saved);
    // The normal place now: frame's top left, client size.
    QRect saved() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool inNormalState() const;
    void apply();
    void keepFrameOnScreen();

    QWidget& w_;
    QRect saved_;        // as the settings file had it
    QRect applied_;      // where apply() put the window
    bool shown_ = false;
    bool checkFrame_ = false; // shown, not yet framed
    QPoint frameOffset_;      // client area's top left less the frame's, in the normal state
};
