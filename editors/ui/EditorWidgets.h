// Controls the editor pages share: a clickable colour area, a picture stretched over a
// control, lists and fields set without their signals, and the start / end position block
// (a marker panel behind a radio button, its caption and two coordinate fields).
#pragma once

#include <QImage>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <initializer_list>

class QAbstractButton;
class QComboBox;
class QLabel;
class QRadioButton;
class QSpinBox;

namespace editorui {

// A plain area that reports clicks and may be filled with a colour.
class ClickArea : public QWidget {
public:
    ClickArea(const char* name, QWidget* parent);
    std::function<void()> clicked;
    void setColour(const QColor& c);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    QColor colour_ = Qt::black;
};

// A picture stretched over the control without smoothing (black while there is none); a
// click reports.
class PictureView : public QWidget {
public:
    PictureView(const char* name, std::function<const QImage&()> picture, QWidget* parent);
    std::function<void()> clicked;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    std::function<const QImage&()> picture_;
};

// The dark panel an LED picture is placed in; it reports its resizes so the page can place
// the picture again.
class LedPanel : public QWidget {
public:
    LedPanel(const char* name, QWidget* parent);
    std::function<void()> resized;

protected:
    void resizeEvent(QResizeEvent*) override;
};

QComboBox* list(QWidget* parent, const char* name);

// The width a list of the list's style and font needs to show each of entries whole in its
// box; and the widest of the captions' own one-line widths. The editors' columns take the
// larger, so that no language's words are cut.
int listWidth(const QComboBox* list, const QStringList& entries);
int captionsWidth(std::initializer_list<const QWidget*> captions);

// The items (replaced only when they differ) and the selected one (-1: none); no signal.
void fill(QComboBox* cb, const QStringList& items, int index);
void setValue(QSpinBox* s, int v);
void setChecked(QAbstractButton* b, bool on);

// The marker spans the block; the caption sits beside the radio button, each field below
// its label.
struct PositionBlock {
    QWidget* host = nullptr;
    ClickArea* marker = nullptr;
    QRadioButton* radio = nullptr;
    QLabel* caption = nullptr;
    QLabel* labelX = nullptr;
    QSpinBox* fieldX = nullptr;
    QLabel* labelY = nullptr;
    QSpinBox* fieldY = nullptr;
};
PositionBlock positionBlock(QWidget* parent, const char* marker, const char* radio, const char* caption,
                            const char* fieldX, const char* fieldY, int limit);

} // namespace editorui
