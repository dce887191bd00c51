/*
 * A slider with a left thumb and a right thumb over an integer range. setState takes the range and
 * positions from outside and keeps min <= left <= right <= max. The mouse and the arrow keys move
 * one thumb within those bounds, and released reports both positions when a drag ends or a key
 * moves a thumb. xOf and valueAt map between values and pixels along the track between the
 * margins.
 */
#include "editors/ui/RangeSlider.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kMargin = 7; // half a thumb: the thumbs stay inside the control

} // namespace

RangeSlider::RangeSlider(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("RangeSlider"));
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(28);
}

void RangeSlider::setState(int minimum, int maximum, int left, int right, int tick) {
    min_ = minimum;
    // A maximum below the minimum collapses the range to one value. For example, range 0..10 with
    // left 12 and right 4 gives left 10 and right 10.
    max_ = std::max(maximum, minimum);
    left_ = std::clamp(left, min_, max_);
    right_ = std::clamp(right, left_, max_);
    tick_ = tick;
    update();
}

int RangeSlider::xOf(int value) const {
    const int span = std::max(max_ - min_, 1);
    // This maps values linearly onto the track: range 0..10 on a 114-pixel widget gives a
    // 100-pixel track, so value 5 lands at 7 + 50 = 57. A zero span counts as one so there is no
    // division by zero.
    return kMargin + int(std::lround(double(value - min_) * (width() - 2 * kMargin) / span));
}

int RangeSlider::valueAt(int x) const {
    const int track = std::max(width() - 2 * kMargin, 1);
    // This is the inverse of xOf, rounded and clamped: x = 57 in the example above gives 5, and
    // clicks in the margins give min or max.
    const double v = min_ + double(x - kMargin) * (max_ - min_) / track;
    return std::clamp(int(std::lround(v)), min_, max_);
}

void RangeSlider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The track sits a little above the middle, leaving the bottom pixels for tick marks.
    const int mid = height() / 2 - 3;
    p.fillRect(QRect(kMargin, mid - 2, width() - 2 * kMargin, 4), palette().color(QPalette::Mid));
    p.fillRect(QRect(QPoint(xOf(left_), mid - 2), QPoint(xOf(right_), mid + 1)), QColor(90, 140, 220));
    // Ticks are drawn only when there are at most half as many intervals as the widget has pixels,
    // so they stay roughly two pixels or more apart.
    if (tick_ > 0 && max_ > min_ && (max_ - min_) / tick_ <= width() / 2) {
        p.setPen(palette().color(QPalette::WindowText));
        for (int v = min_; v <= max_; v += tick_)
            p.drawLine(xOf(v), height() - 5, xOf(v), height() - 2);
    }
    const auto thumb = [&](int value, QColor colour) {
        QPainterPath path;
        const int x = xOf(value);
        path.moveTo(x - 6, mid - 8);
        path.lineTo(x + 6, mid - 8);
        path.lineTo(x + 6, mid + 3);
        path.lineTo(x, mid + 9);
        path.lineTo(x - 6, mid + 3);
        path.closeSubpath();
        // The outline shows keyboard focus in the highlight colour.
        p.setPen(QPen(hasFocus() ? palette().color(QPalette::Highlight) : QColor(40, 40, 40), 1));
        p.setBrush(colour);
        p.drawPath(path);
    };
    thumb(left_, QColor(0, 190, 0));
    thumb(right_, QColor(220, 0, 0));
}

void RangeSlider::moveThumb(int value) {
    // The thumb last chosen moves and never passes the other thumb.
    if (last_ == Thumb::Left)
        left_ = std::clamp(value, min_, right_);
    else
        right_ = std::clamp(value, left_, max_);
    update();
}

void RangeSlider::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const int x = int(e->position().x());
    const int dl = std::abs(x - xOf(left_)), dr = std::abs(x - xOf(right_));
    // Thumbs on one spot: the one that can move that way.
    if (dl == dr)
        dragging_ = valueAt(x) < left_ ? Thumb::Left : Thumb::Right;
    else
        dragging_ = dl < dr ? Thumb::Left : Thumb::Right;
    last_ = dragging_;
    // The chosen thumb jumps straight to the click and becomes the one the arrow keys move.
    moveThumb(valueAt(x));
}

void RangeSlider::mouseMoveEvent(QMouseEvent* e) {
    if (dragging_ != Thumb::None) moveThumb(valueAt(int(e->position().x())));
}

void RangeSlider::mouseReleaseEvent(QMouseEvent* e) {
    // Only the end of a left-button drag reports, and only once.
    if (e->button() != Qt::LeftButton || dragging_ == Thumb::None) return;
    dragging_ = Thumb::None;
    emit released(left_, right_);
}

void RangeSlider::keyPressEvent(QKeyEvent* e) {
    int step = 0;
    switch (e->key()) {
    case Qt::Key_Left: step = -1; break;
    case Qt::Key_Right: step = 1; break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: QWidget::keyPressEvent(e); return;
    case Qt::Key_Space:
        // Space switches which thumb the arrow keys move.
        last_ = last_ == Thumb::Left ? Thumb::Right : Thumb::Left;
        update();
        return;
    default: QWidget::keyPressEvent(e); return;
    }
    // An arrow key moves that thumb by one and reports at once, since no release follows.
    moveThumb((last_ == Thumb::Left ? left_ : right_) + step);
    emit released(left_, right_);
}
