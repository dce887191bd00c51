// A slider with two thumbs over one range: the left (green) marks the first frame, the right
// (red) the last. Dragging moves a thumb without telling anyone; releasing it reports both
// thumbs, as the editor takes a range only when the operator lets go. The arrow keys move
// the thumb last used by one and report at once.
#pragma once

#include <QWidget>

class RangeSlider : public QWidget {
    Q_OBJECT
public:
    explicit RangeSlider(QWidget* parent = nullptr);

    // The state shown; no signal.
    void setState(int minimum, int maximum, int left, int right, int tick);
    int left() const { return left_; }
    int right() const { return right_; }

    QSize sizeHint() const override { return {200, 28}; }
    QSize minimumSizeHint() const override { return {60, 28}; }

signals:
    void released(int left, int right);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    int xOf(int value) const;
    int valueAt(int x) const;
    void moveThumb(int value);

    int min_ = 0, max_ = 1, left_ = 0, right_ = 1, tick_ = 1;
    enum class Thumb { None, Left, Right } dragging_ = Thumb::None, last_ = Thumb::Left;
};
