/*
 * Small widgets and helpers that the editor pages build their controls from. The custom widgets
 * paint themselves and report clicks or resizes through plain std::function members, each called
 * only when it is set. The setters wrap each change in a QSignalBlocker, so values a page writes
 * back do not fire that page's own handlers. positionBlock assembles a grid of these parts and
 * returns pointers to them, all parented to the host widget.
 */
#include "editors/ui/EditorWidgets.h"

#include "base/ui/NamedWidgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>

namespace editorui {

ClickArea::ClickArea(const char* name, QWidget* parent) : QWidget(parent) {
    setObjectName(QString::fromLatin1(name));
    setCursor(Qt::PointingHandCursor);
}

void ClickArea::setColour(const QColor& c) {
    // An equal colour queues no repaint.
    if (c == colour_) return;
    colour_ = c;
    update();
}

void ClickArea::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), colour_);
    p.setPen(Qt::darkGray);
    // The border is drawn one pixel in from the right and bottom edges so it lies inside the
    // widget's rect.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ClickArea::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && clicked) clicked();
}

PictureView::PictureView(const char* name, std::function<const QImage&()> picture, QWidget* parent)
    : QWidget(parent), picture_(std::move(picture)) {
    setObjectName(QString::fromLatin1(name));
}

void PictureView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The picture is fetched anew on every paint, so the widget shows whatever the source holds at
    // that moment without being told of changes.
    const QImage& img = picture_();
    if (img.isNull())
        p.fillRect(rect(), Qt::black);
    else
        p.drawImage(rect(), img);
}

void PictureView::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && clicked) clicked();
}

LedPanel::LedPanel(const char* name, QWidget* parent) : QWidget(parent) {
    setObjectName(QString::fromLatin1(name));
    // The palette's window colour fills the background before any child is drawn.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(64, 64, 64));
    setPalette(pal);
    setMinimumSize(64, 40);
}

void LedPanel::resizeEvent(QResizeEvent*) {
    if (resized) resized();
}

QComboBox* list(QWidget* parent, const char* name) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(false);
    return c;
}

int listWidth(const QComboBox* c, const QStringList& entries) {
    int widest = 0;
    for (const QString& e : entries)
        widest = std::max(widest, c->fontMetrics().horizontalAdvance(e));
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.editable = c->isEditable();
    opt.frame = c->hasFrame();
    opt.subControls = QStyle::SC_All;
    // The box draws its entry a pixel in from each side of its edit field, and the field
    // grows with the box.
    const int guess = widest + 2 + 40;
    opt.rect = QRect(0, 0, guess, c->sizeHint().height());
    const int field = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c).width();
    // This gives the box width at which the edit field is exactly the widest entry plus its two
    // pixels. For example, widest 50 gives a guess of 92; if the field measures 60 at that width,
    // the result is 92 + (52 - 60) = 84.
    return guess + (widest + 2 - field);
}

int captionsWidth(std::initializer_list<const QWidget*> captions) {
    int widest = 0;
    // An empty list of captions gives 0.
    for (const QWidget* w : captions)
        widest = std::max(widest, w->sizeHint().width());
    return widest;
}

void fill(QComboBox* cb, const QStringList& items, int index) {
    const QSignalBlocker block(cb);
    QStringList shown;
    for (int i = 0; i < cb->count(); ++i)
        shown << cb->itemText(i);
    // Items are rebuilt only when their texts differ in content, order or count; identical texts
    // leave the box's items untouched.
    if (shown != items) {
        cb->clear();
        cb->addItems(items);
    }
    // An index of -1 clears the selection.
    cb->setCurrentIndex(index);
}

void setValue(QSpinBox* s, int v) {
    const QSignalBlocker block(s);
    s->setValue(v);
}

void setChecked(QAbstractButton* b, bool on) {
    const QSignalBlocker block(b);
    b->setChecked(on);
}

PositionBlock positionBlock(QWidget* parent, const char* marker, const char* radio, const char* caption,
                            const char* fieldX, const char* fieldY, int limit) {
    PositionBlock b;
    b.host = new QWidget(parent);
    auto* g = new QGridLayout(b.host);
    g->setContentsMargins(3, 2, 3, 2);
    g->setHorizontalSpacing(3);
    g->setVerticalSpacing(1);
    b.marker = new ClickArea(marker, b.host);
    // The marker is added first and spans all three rows and both columns, so the radio row and
    // the fields added after it lie over it.
    g->addWidget(b.marker, 0, 0, 3, 2);
    b.radio = new QRadioButton(b.host);
    b.radio->setObjectName(QString::fromLatin1(radio));
    b.caption = ui::label(b.host, caption);
    auto* head = new QHBoxLayout;
    head->addWidget(b.radio);
    head->addWidget(b.caption, 1);
    g->addLayout(head, 0, 0, 1, 2);
    const auto field = [&](const char* name) {
        auto* s = new QSpinBox(b.host);
        s->setObjectName(QString::fromLatin1(name));
        // Both coordinates range from -limit to limit.
        s->setRange(-limit, limit);
        s->setFixedWidth(72);
        // With keyboard tracking on, the field reports each typed digit, not only the value on
        // leaving the field or pressing Enter.
        s->setKeyboardTracking(true);
        return s;
    };
    b.labelX = ui::label(b.host, "");
    b.fieldX = field(fieldX);
    b.labelY = ui::label(b.host, "");
    b.fieldY = field(fieldY);
    g->addWidget(b.labelX, 1, 0);
    g->addWidget(b.fieldX, 1, 1);
    g->addWidget(b.labelY, 2, 0);
    g->addWidget(b.fieldY, 2, 1);
    return b;
}

} // namespace editorui
