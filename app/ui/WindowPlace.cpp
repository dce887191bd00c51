/*
 * Restores a window to a saved place clamped to the free areas of the current screens, and reports
 * the place to save. An event filter on the window applies the place again at the first Show,
 * keeps the frame on screen once the window manager reports it, and records the frame's offset on
 * each move. saved() uses that offset so a maximized, full-screen or minimized window still yields
 * a place in the same terms as pos().
 */
#include "app/ui/WindowPlace.h"

#include "base/ui/WindowFit.h"
#include "project/core/Settings.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

QList<QRect> availableScreens() {
    QList<QRect> screens;
    for (const QScreen* sc : QGuiApplication::screens())
        screens << sc->availableGeometry();
    return screens;
}

} // namespace

WindowPlace::WindowPlace(QWidget& window) : QObject(&window), w_(window) {
    w_.installEventFilter(this);
}

void WindowPlace::restore(const QRect& saved) {
    saved_ = saved;
    apply();
}

void WindowPlace::apply() {
    // The layout sets the window's minimum size when it is activated.
    ui::measureAfresh(w_);
    const QRect g = clampToScreens(saved_, availableScreens(), w_.minimumSize());
    w_.move(g.topLeft());
    w_.resize(g.size());
    // Read back rather than taken from g, so the first Show compares against what the window
    // actually holds.
    applied_ = QRect(w_.pos(), w_.size());
}

void WindowPlace::keepFrameOnScreen() {
    // The window manager may report the frame before the window has grown to its minimum.
    const QRect frame = w_.frameGeometry();
    // The frame grows by the amount the size falls short of the minimum, never shrinks: size
    // 800x600 with minimum 1000x500 gives (200,-100), clamped to (200,0).
    const QRect whole(frame.topLeft(), frame.size() + (w_.minimumSize() - w_.size()).expandedTo(QSize(0, 0)));
    const QRect kept = clampToScreens(whole, availableScreens(), whole.size());
    if (kept.topLeft() != frame.topLeft()) w_.move(kept.topLeft());
}

bool WindowPlace::inNormalState() const {
    return !(w_.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
}

QRect WindowPlace::saved() const {
    const QRect normal = w_.normalGeometry();
    // pos() is the frame's corner while normalGeometry() is the client area's, so the recorded
    // offset converts the one to the other.
    if (inNormalState() || !normal.isValid()) return QRect(w_.pos(), w_.size());
    return QRect(normal.topLeft() - frameOffset_, normal.size());
}

bool WindowPlace::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &w_) return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Show:
        if (!shown_) {
            shown_ = true;
            // Unless something placed the window since, now with the minimum it really has.
            if (QRect(w_.pos(), w_.size()) == applied_ && inNormalState()) apply();
            checkFrame_ = true;
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
        if (!inNormalState()) break;
        // Only once, and only after the frame actually differs from the client geometry, that is,
        // once decorations are known.
        if (checkFrame_ && w_.frameGeometry() != w_.geometry()) {
            checkFrame_ = false;
            keepFrameOnScreen();
        }
        if (event->type() == QEvent::Move) frameOffset_ = w_.geometry().topLeft() - w_.pos();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
