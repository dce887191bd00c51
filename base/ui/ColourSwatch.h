// A colour swatch: a flat area in one colour, with an optional caption drawn over it, that
// reports a left click (the frame and parameter panels open the colour picker on it).
#pragma once

#include <QColor>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <functional>

namespace ui {

class ColourSwatch : public QWidget {
public:
    ColourSwatch(const char* name, QWidget* parent) : QWidget(parent) {
        setObjectName(QString::fromLatin1(name));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
    }

    std::function<void()> clicked;

    QColor colour() const { return colour_; }
    void setColour(const QColor& c) {
        if (c == colour_) return;
        colour_ = c;
        update();
    }
    // Drawn centred over the colour, in captionColour.
    void setCaption(const QString& text, const QColor& captionColour) {
        if (text == caption_ && captionColour == captionColour_) return;
        caption_ = text;
        captionColour_ = captionColour;
        update();
    }
    QString caption() const { return caption_; }
    QColor captionColour() const { return captionColour_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), colour_);
        p.setPen(Qt::darkGray);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        if (!caption_.isEmpty()) {
            p.setPen(captionColour_);
            p.drawText(rect(), Qt::AlignCenter, caption_);
        }
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && clicked) clicked();
    }

private:
    QColor colour_ = Qt::black;
    QString caption_;
    QColor captionColour_ = Qt::white;
};

} // namespace ui
