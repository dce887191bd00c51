// A box over an editor's LED window (the text editor's text box, the parameter editor's
// sample): it shows the part of the box's picture inside its parent and hands mouse presses,
// moves and releases on in the box's own coordinates, so dragging works the same whether the
// box lies wholly on the window or partly off it.
#pragma once

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QRect>
#include <QWidget>

#include <functional>

class LedBoxView : public QWidget {
public:
    struct Source {
        std::function<QRect()> box;                    // the box in the parent's coordinates
        std::function<QImage(const QRect&)> picture;   // that part of the box's picture
        // True when something moved or was caught.
        std::function<bool(Qt::MouseButton, Qt::MouseButtons, Qt::KeyboardModifiers, QPoint)> press;
        std::function<bool(Qt::MouseButtons, Qt::KeyboardModifiers, QPoint)> move;
        std::function<void()> release;
    };

    LedBoxView(const char* name, Source source, QWidget* parent) : QWidget(parent), s_(std::move(source)) {
        setObjectName(QString::fromLatin1(name));
        setCursor(Qt::SizeAllCursor);
    }

    // After a press or move that changed something, and after a release.
    std::function<void()> changed;

    // Over the visible part of the box; hidden when none of it is inside the parent.
    void place() {
        const QRect box = s_.box();
        const QRect visible = box.intersected(parentWidget()->rect());
        if (visible.isEmpty()) {
            hide();
            return;
        }
        offset_ = visible.topLeft() - box.topLeft();
        setGeometry(visible);
        show();
        raise();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawImage(0, 0, s_.picture(QRect(offset_, size())));
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (s_.press(e->button(), e->buttons(), e->modifiers(), e->position().toPoint() + offset_) && changed)
            changed();
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (s_.move(e->buttons(), e->modifiers(), e->position().toPoint() + offset_) && changed) changed();
    }
    void mouseReleaseEvent(QMouseEvent*) override {
        s_.release();
        if (changed) changed();
    }

private:
    Source s_;
    QPoint offset_;
};
