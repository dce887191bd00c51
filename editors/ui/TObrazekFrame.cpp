/*
 * Builds the picture page: a motion column, a picture panel and a parameters column, plus controls
 * that are created but never shown. A private PicturePanel paints the controller's BMP_go picture
 * and marks mRect with an inverted frame. It passes mouse actions on in the picture's own pixels
 * and calls moved when the controller reports a change. bind() connects each control to one
 * ObrazekFrameController handler through act(), which runs the handler and then refresh().
 * eventFilter turns focus or a press on a position field into that field's click handler.
 * refresh() writes the state back with signals blocked and widens the motion column to fit the
 * texts of the current language.
 */
#include "editors/ui/TObrazekFrame.h"

#include "base/ui/NamedWidgets.h"

#include "base/core/TextTable.h"
#include "editors/ui/EditorWidgets.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

// The narrowest the motion column gets. refresh() widens it when list entries or captions need
// more room.
constexpr int kMotionColumnWidth = 190;

using editorui::fill;
using editorui::list;
using editorui::PictureView;
using ui::button;
using ui::group;
using ui::label;

// Inverts the pixels on a rectangle's outline (its last column and row inclusive), as a frame
// drawn in XOR mode shows over any picture.
void invertOutline(QImage& img, const QRect& r) {
    // The pixels are written as 32-bit words through scanLine, so the image must have a 32-bit
    // format. The canvas in paintEvent is RGB32. The XOR flips the three colour bytes and leaves
    // the top byte alone, and points off the image are skipped.
    const QRect clip = img.rect();
    const auto flip = [&](int x, int y) {
        if (!clip.contains(x, y)) return;
        auto* px = reinterpret_cast<std::uint32_t*>(img.scanLine(y)) + x;
        *px ^= 0x00FFFFFFu;
    };
    // A rectangle one row high would have its top and bottom on the same row. Flipping that row
    // twice would undo the first flip, so it is flipped once.
    for (int x = r.left(); x <= r.right(); ++x) {
        flip(x, r.top());
        if (r.bottom() != r.top()) flip(x, r.bottom());
    }
    // The side columns leave out the top and bottom rows, because the loop above already flipped
    // the corners.
    for (int y = r.top() + 1; y < r.bottom(); ++y) {
        flip(r.left(), y);
        if (r.right() != r.left()) flip(r.right(), y);
    }
}

// The picture panel: the scaled picture where the window shows the position being edited,
// the window marked by a three-pixel inverting frame. The picture is dragged with the left
// button; positions are handed on in the picture's own pixels.
class PicturePanel : public QWidget {
public:
    PicturePanel(ObrazekFrameController& c, QWidget* parent) : QWidget(parent), c_(c) {
        setObjectName(QStringLiteral("ObrazekPanel"));
        setMinimumSize(96, 64);
        setMouseTracking(true);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    // Both callbacks are set by TObrazekFrame::bind() and are checked before each call.
    std::function<void()> moved;
    std::function<void(const QString&)> mouseText;

    // The controller places the picture for the panel's current size, and the picture's own size
    // gives the rectangle's extent.
    QRect pictureRect() const { return QRect(c_.pictureInPanel(size()), c_.BMP_go().size()); }

protected:
    // The canvas is filled grey and then fully drawn, which is why the panel is marked with
    // WA_OpaquePaintEvent.
    void paintEvent(QPaintEvent*) override {
        // Composed off screen, so the inverting frame works on the picture's own pixels.
        QImage canvas(size(), QImage::Format_RGB32);
        canvas.fill(QColor(64, 64, 64));
        const QPoint origin = c_.pictureInPanel(size());
        {
            QPainter p(&canvas);
            p.drawImage(origin, c_.BMP_go());
        }
        const QRect frame = c_.mRect().translated(origin);
        // The outlines grow outward by 0, 1 and 2 pixels to make a band three pixels thick. For
        // example, mRect (10,10) 20×10 with the origin at (5,5) gives outlines from
        // (15,15)–(34,24) out to (13,13)–(36,26).
        for (int grow = 0; grow < 3; ++grow)
            invertOutline(canvas, frame.adjusted(-grow, -grow, grow, grow));
        QPainter(this).drawImage(0, 0, canvas);
    }
    // Presses outside the picture are dropped. Presses inside are passed on relative to the
    // picture: with the picture at (30,20), a click at (35,25) arrives as (5,5).
    void mousePressEvent(QMouseEvent* e) override {
        const QPoint at = e->position().toPoint();
        if (!pictureRect().contains(at)) return;
        c_.ObrazekImageMouseDown(e->button(), at - pictureRect().topLeft());
    }
    // Unlike a press, a move is passed on even outside the picture, so its coordinates can be
    // negative or past the picture's size. This keeps a drag going when the cursor leaves the
    // picture.
    void mouseMoveEvent(QMouseEvent* e) override {
        const QPoint at = e->position().toPoint();
        setCursor(pictureRect().contains(at) ? Qt::PointingHandCursor : Qt::ArrowCursor);
        if (mouseText) {
            const QPoint panel = mapToGlobal(QPoint());
            const QPoint cursor = e->globalPosition().toPoint();
            // Shows the panel's and the cursor's screen positions in labelt.
            mouseText(QStringLiteral("wX:%1 wY:%2 mX:%3 mY:%4").arg(panel.x()).arg(panel.y()).arg(cursor.x()).arg(cursor.y()));
        }
        // The controller returns true only when the move changed something it holds. Only then
        // does the frame refresh the page.
        if (c_.ObrazekImageMouseMove(e->buttons(), e->modifiers(), at - pictureRect().topLeft()) && moved) moved();
    }
    // The release is passed on with both the released button and the buttons still held, so the
    // controller can tell which drag ended.
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (c_.ObrazekImageMouseUp(e->button(), e->buttons(), e->modifiers(),
                                   e->position().toPoint() - pictureRect().topLeft()) &&
            moved)
            moved();
    }

private:
    ObrazekFrameController& c_;
};

// The blocker keeps the clamping from setRange and setValue from reaching the eSX…eEY handlers.
void setField(QSpinBox* s, int lo, int hi, int v) {
    const QSignalBlocker block(s);
    s->setRange(lo, hi);
    s->setValue(v);
}

} // namespace

// Only the picture region stretches. The widgets from buildHidden have no layout and stay hidden.
TObrazekFrame::TObrazekFrame(ObrazekFrameController& controller, QWidget* parent) : QWidget(parent), c_(controller) {
    setObjectName(QStringLiteral("ObrazekFrame"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(4);
    buildMotion();
    buildRegion();
    buildParameters();
    buildHidden();
    row->addWidget(pUstawObrazek);
    row->addWidget(pRegionObrazek, 1);
    row->addWidget(pParamObrazek);
    bind();
    refresh();
}

void TObrazekFrame::buildMotion() {
    pUstawObrazek = group(this, "pUstawObrazek");
    // refresh() raises this width from the texts of the current language.
    pUstawObrazek->setFixedWidth(kMotionColumnWidth);
    auto* v = new QVBoxLayout(pUstawObrazek);
    v->setContentsMargins(4, 4, 4, 4);
    v->setSpacing(2);
    Label2 = label(pUstawObrazek, "Label2");
    cbIN = list(pUstawObrazek, "cbIN");
    Label4 = label(pUstawObrazek, "Label4");
    cbTimAll = list(pUstawObrazek, "cbTimAll");
    Label3 = label(pUstawObrazek, "Label3");
    cbOUT = list(pUstawObrazek, "cbOUT");
    lCzasEfektu = label(pUstawObrazek, "lCzasEfektu");
    btnSrodek = button(pUstawObrazek, "btnSrodek");
    for (QWidget* w : {static_cast<QWidget*>(Label2), static_cast<QWidget*>(cbIN), static_cast<QWidget*>(Label4),
                       static_cast<QWidget*>(cbTimAll), static_cast<QWidget*>(Label3), static_cast<QWidget*>(cbOUT)})
        v->addWidget(w);
    v->addSpacing(6);
    v->addWidget(lCzasEfektu);
    // The stretch keeps btnSrodek at the bottom of the column.
    v->addStretch(1);
    v->addWidget(btnSrodek);
}

void TObrazekFrame::buildRegion() {
    pRegionObrazek = group(this, "pRegionObrazek");
    auto* v = new QVBoxLayout(pRegionObrazek);
    v->setContentsMargins(3, 3, 3, 3);
    ObrazekPanel = new PicturePanel(c_, pRegionObrazek);
    v->addWidget(ObrazekPanel, 1);
}

void TObrazekFrame::buildParameters() {
    pParamObrazek = group(this, "pParamObrazek");
    auto* cols = new QHBoxLayout(pParamObrazek);
    cols->setContentsMargins(4, 4, 4, 4);
    cols->setSpacing(8);

    auto* picture = new QWidget(pParamObrazek);
    picture->setFixedWidth(150);
    auto* pv = new QVBoxLayout(picture);
    pv->setContentsMargins(0, 0, 0, 0);
    pv->setSpacing(2);
    btnWczytajObrazek = button(picture, "btnWczytajObrazek");
    btnWczytajObrazek->setMinimumHeight(30);
    lObrazekZoom = label(picture, "lObrazekZoom");
    sbZoom = new QScrollBar(Qt::Horizontal, picture);
    sbZoom->setObjectName(QStringLiteral("sbZoom"));
    // A page step of 10 zoom units per click beside the handle.
    sbZoom->setRange(kMinZoom, kMaxZoom);
    sbZoom->setPageStep(10);
    lObrazekSzer = label(picture, "lObrazekSzer");
    lObrazekWys = label(picture, "lObrazekWys");
    lObrazek = label(picture, "lObrazek");
    // Hidden, yet refresh() still sets its text and its tooltip with the file name.
    lObrazek->hide();
    pv->addWidget(btnWczytajObrazek);
    pv->addSpacing(4);
    pv->addWidget(lObrazekZoom);
    pv->addWidget(sbZoom);
    pv->addWidget(lObrazekSzer);
    pv->addWidget(lObrazekWys);
    pv->addStretch(1);
    cols->addWidget(picture);

    // Positions: each block over its marker panel.
    auto* positions = new QWidget(pParamObrazek);
    auto* posv = new QVBoxLayout(positions);
    posv->setContentsMargins(0, 0, 0, 0);
    posv->setSpacing(4);
    // The fields' ranges follow the picture (refresh()).
    const editorui::PositionBlock start =
        editorui::positionBlock(positions, "ShaderS", "rbObrazekStart", "Start", "eSX", "eSY", 0);
    ShaderS = start.marker;
    rbObrazekStart = start.radio;
    Start = start.caption;
    eSX = start.fieldX;
    eSY = start.fieldY;
    const editorui::PositionBlock end =
        editorui::positionBlock(positions, "ShaderE", "rbObrazekEnd", "Label1", "eEX", "eEY", 0);
    ShaderE = end.marker;
    rbObrazekEnd = end.radio;
    Label1 = end.caption;
    eEX = end.fieldX;
    eEY = end.fieldY;
    for (const editorui::PositionBlock* b : {&start, &end}) {
        b->labelX->setText(QStringLiteral("X:"));
        b->labelY->setText(QStringLiteral("Y:"));
        b->marker->setColour(QColor(255, 200, 0));
        b->marker->setCursor(Qt::ArrowCursor);
    }
    // The marker's parent is the block's own container, and that container is what goes into the
    // layout.
    posv->addWidget(ShaderS->parentWidget());
    posv->addWidget(ShaderE->parentWidget());
    posv->addStretch(1);
    cols->addWidget(positions);

    auto* spot = new QWidget(pParamObrazek);
    auto* sv = new QVBoxLayout(spot);
    sv->setContentsMargins(0, 0, 0, 0);
    sv->setSpacing(3);
    LabelWybranySpot = label(spot, "LabelWybranySpot");
    // Reads the controller's thumbnail through a getter, so refresh() only needs to call update().
    ImageSpot = new PictureView(
        "ImageSpot", [this]() -> const QImage& { return c_.imageSpot(); }, spot);
    ImageSpot->setFixedSize(124, 37);
    btnPodglad = button(spot, "btnPodglad", QStringLiteral("\u25B6"));
    btnZastosuj = button(spot, "btnZastosuj", QStringLiteral("\u25CF"));
    QPalette red = btnZastosuj->palette();
    red.setColor(QPalette::ButtonText, QColor(200, 0, 0));
    btnZastosuj->setPalette(red);
    for (QPushButton* b : {btnPodglad, btnZastosuj})
        b->setFixedSize(56, 34);
    sv->addWidget(LabelWybranySpot);
    sv->addWidget(ImageSpot);
    sv->addSpacing(6);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnPodglad);
    buttons->addWidget(btnZastosuj);
    buttons->addStretch(1);
    sv->addLayout(buttons);
    sv->addStretch(1);
    cols->addWidget(spot);
}

// These widgets exist so that bind(), refresh() and retranslate() can use them. labelt still
// receives the panel's mouse text while hidden.
void TObrazekFrame::buildHidden() {
    cbTimeIn = list(this, "cbTimeIn");
    cbTimeOut = list(this, "cbTimeOut");
    Label5 = label(this, "Label5");
    Label6 = label(this, "Label6");
    Button1 = button(this, "Button1", QStringLiteral("Test"));
    labelt = label(this, "labelt");
    for (QWidget* w : {static_cast<QWidget*>(cbTimeIn), static_cast<QWidget*>(cbTimeOut),
                       static_cast<QWidget*>(Label5), static_cast<QWidget*>(Label6), static_cast<QWidget*>(Button1),
                       static_cast<QWidget*>(labelt)})
        w->hide();
}

void TObrazekFrame::bind() {
    // activated fires only on the operator's choice and not when fill() sets the index in
    // refresh(), so the combo boxes need no blocker.
    connect(cbIN, &QComboBox::activated, this, [this](int i) { act([&] { c_.cbINChange(i); }); });
    connect(cbTimAll, &QComboBox::activated, this, [this](int i) { act([&] { c_.cbTimAllChange(i); }); });
    connect(cbOUT, &QComboBox::activated, this, [this](int i) { act([&] { c_.cbOUTChange(i); }); });
    connect(btnSrodek, &QPushButton::clicked, this, [this] { act([&] { c_.btnSrodekClick(); }); });

    connect(btnWczytajObrazek, &QPushButton::clicked, this, [this] { act([&] { c_.btnWczytajObrazekClick(); }); });
    // The scroll bar reports every step of a drag, so each step rescales through the controller
    // and refreshes.
    connect(sbZoom, &QScrollBar::valueChanged, this, [this](int v) { act([&] { c_.sbZoomScroll(v); }); });

    // Spin fields: refresh() blocks their signals, so valueChanged comes from the operator.
    connect(eSX, &QSpinBox::valueChanged, this, [this](int v) { act([&] { c_.eSXChange(v); }); });
    connect(eSY, &QSpinBox::valueChanged, this, [this](int v) { act([&] { c_.eSYChange(v); }); });
    connect(eEX, &QSpinBox::valueChanged, this, [this](int v) { act([&] { c_.eEXChange(v); }); });
    connect(eEY, &QSpinBox::valueChanged, this, [this](int v) { act([&] { c_.eEYChange(v); }); });
    // The filter turns focus or a press on a field into the controller's click handler for that
    // field (eventFilter).
    for (QSpinBox* s : {eSX, eSY, eEX, eEY})
        s->installEventFilter(this);
    connect(rbObrazekStart, &QRadioButton::clicked, this, [this] { act([&] { c_.rbObrazekStartClick(); }); });
    connect(rbObrazekEnd, &QRadioButton::clicked, this, [this] { act([&] { c_.rbObrazekEndClick(); }); });

    // ObrazekPanel is the PicturePanel created in buildRegion, hence the static_cast.
    auto* panel = static_cast<PicturePanel*>(ObrazekPanel);
    // The controller has already applied the mouse change in its own handler, so only the controls
    // need to follow.
    panel->moved = [this] { refresh(); };
    panel->mouseText = [this](const QString& t) { labelt->setText(t); };

    connect(btnPodglad, &QPushButton::clicked, this, [this] { act([&] { c_.btnPodgladClick(); }); });
    connect(btnZastosuj, &QPushButton::clicked, this, [this] { act([&] { c_.btnZastosujClick(); }); });
    connect(Button1, &QPushButton::clicked, this, [this] { act([&] { c_.Button1Click(); }); });
}

// The event is passed on afterwards, so the field still takes its focus and press as usual.
bool TObrazekFrame::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::MouseButtonPress) {
        if (watched == eSX) act([&] { c_.eSXClick(); });
        if (watched == eSY) act([&] { c_.eSYClick(); });
        if (watched == eEX) act([&] { c_.eEXClick(); });
        if (watched == eEY) act([&] { c_.eEYClick(); });
    }
    return QWidget::eventFilter(watched, e);
}

void TObrazekFrame::refresh() {
    // Each list is refilled with the current texts and set to the controller's index.
    fill(cbIN, c_.openingItems(), c_.cbIN());
    fill(cbTimAll, c_.pauseItems(), c_.cbTimAll());
    fill(cbOUT, c_.closingItems(), c_.cbOUT());
    lCzasEfektu->setText(c_.lCzasEfektu());
    // As wide as the motion paths and their captions in the language of the moment.
    QStringList entries = c_.closingItems();
    entries << c_.openingItems() << c_.pauseItems();
    const QMargins frame = pUstawObrazek->contentsMargins(), inside = pUstawObrazek->layout()->contentsMargins();
    const int margins = frame.left() + frame.right() + inside.left() + inside.right();
    pUstawObrazek->setFixedWidth(std::max({kMotionColumnWidth, editorui::listWidth(cbIN, entries) + margins,
                                           editorui::captionsWidth({Label2, Label4, Label3, lCzasEfektu, btnSrodek}) + margins}));

    {
        // Blocked so that setting the controller's zoom does not call sbZoomScroll again.
        const QSignalBlocker block(sbZoom);
        sbZoom->setValue(c_.Zoom());
    }
    lObrazekZoom->setText(c_.lObrazekZoom());
    lObrazekSzer->setText(c_.lObrazekSzer());
    lObrazekWys->setText(c_.lObrazekWys());
    lObrazek->setText(c_.lObrazek());
    lObrazek->setToolTip(c_.fileName());

    // QRect's right() and bottom() are inclusive, so a range (0,0) 100×50 allows X from 0 to 99
    // and Y from 0 to 49.
    const QRect range = c_.positionRange();
    setField(eSX, range.left(), range.right(), c_.startPosition().x());
    setField(eSY, range.top(), range.bottom(), c_.startPosition().y());
    setField(eEX, range.left(), range.right(), c_.endPosition().x());
    setField(eEY, range.top(), range.bottom(), c_.endPosition().y());
    {
        // Both radios are blocked and set from the one flag, so exactly one of them ends up
        // checked.
        const QSignalBlocker a(rbObrazekStart), b(rbObrazekEnd);
        rbObrazekStart->setChecked(c_.startChecked());
        rbObrazekEnd->setChecked(!c_.startChecked());
    }
    ShaderS->setVisible(c_.ShaderSVisible());
    ShaderE->setVisible(c_.ShaderEVisible());

    ObrazekPanel->update();
    ImageSpot->update();
}

// The captions come from the language binding. This method sets the hints and list entries the
// editor adds itself.
void TObrazekFrame::retranslate() {
    // The captions come from the language binding; here the texts the editor adds and its lists.
    Label1->setToolTip(TTranslator::Get(986));
    Start->setToolTip(TTranslator::Get(987));
    QStringList steps;
    // Text ids 1040 to 1054 give 15 entries for both hidden lists.
    for (int id = 1040; id <= 1054; ++id)
        steps << TTranslator::Get(id);
    // The lists keep what they show: only the words change.
    fill(cbTimeIn, steps, std::max(cbTimeIn->currentIndex(), 0));
    fill(cbTimeOut, steps, std::max(cbTimeOut->currentIndex(), 0));
    // languageChanged() runs before refresh() so that refresh() shows the controller's texts in
    // the new language.
    c_.languageChanged();
    refresh();
}
