#include "app/ui/WindowPlace.h"

#include "project/core/Settings.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>

WindowPlace::WindowPlace(QWidget& window) : QObject(&window), w_(window) {
    w_.installEventFilter(this);
}

void WindowPlace::restore(const QRect& saved) {
    // The layout sets the window's minimum size only when it is activated, at the latest
    // before the window is first shown: now is earlier.
    if (QLayout* l = w_.layout()) l->activate();
    QList<QRect> screens;
    for (const QScreen* sc : QGuiApplication::screens())
        screens << sc->availableGeometry();
    const QRect g = clampToScreens(saved, screens, w_.minimumSize());
    w_.move(g.topLeft());
    w_.resize(g.size());
}

bool WindowPlace::inNormalState() const {
    return !(w_.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
}

QRect WindowPlace::saved() const {
    const QRect normal = w_.normalGeometry();
    if (inNormalState() || !normal.isValid()) return QRect(w_.pos(), w_.size());
    return QRect(normal.topLeft() - frameOffset_, normal.size());
}

bool WindowPlace::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &w_ && event->type() == QEvent::Move && inNormalState())
        frameOffset_ = w_.geometry().topLeft() - w_.pos();
    return QObject::eventFilter(watched, event);
}
