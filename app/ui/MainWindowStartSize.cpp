// The main window's size and place at its first start (no size saved yet): the window's own
// part of it, beside the geometry in app/core/StartSize.h.
#include "app/ui/T_MainForm.h"

#include "app/core/StartSize.h"
#include "base/ui/WindowFit.h"
#include "project/core/ScheduleGrid.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <algorithm>

QRect T_MainForm::startGeometry(const QRect& available, const QMargins& frame) {
    ui::measureAfresh(*this);
    // Room for the expanded spot and several more below it; the parts around the schedule
    // keep their heights, so the schedule takes whatever the window grows by.
    const int rows = SpotHeight_Select + kStartScheduleRows * SpotHeight_Normal;
    const QSize minimum = minimumSizeHint().expandedTo(minimumSize());
    const int grow = std::max(0, rows - scheduleHost_->minimumSizeHint().height());
    const QSize preferred(std::max(minimum.width(), kStartWidth), minimum.height() + grow);
    return firstStartGeometry(minimum, preferred, available, frame);
}

void T_MainForm::placeForFirstStart() {
    if (!firstStart_) return;
    firstStart_ = false;
    const QScreen* sc = QGuiApplication::screenAt(geometry().center());
    if (!sc) sc = QGuiApplication::primaryScreen();
    if (!sc) return;
    const QRect available = sc->availableGeometry();
    setGeometry(startGeometry(available, kAssumedWindowFrame));
    fitToFrame(available, kFrameTries);
}

void T_MainForm::fitToFrame(const QRect& available, int tries) {
    // The window manager's frame is known only once the window stands on the screen: then the
    // room is measured again with it, so the window takes what the screen really leaves.
    QTimer::singleShot(kFrameWaitMs, this, [this, available, tries] {
        const QRect outer = frameGeometry(), inner = geometry();
        const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                             outer.bottom() - inner.bottom());
        if (!isVisible() || frame.top() <= 0) {
            if (tries > 1) fitToFrame(available, tries - 1);
            return;
        }
        if (frame != kAssumedWindowFrame) setGeometry(startGeometry(available, frame));
    });
}
