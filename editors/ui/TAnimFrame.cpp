/*
 * Builds the animation page in four columns from left to right, connects each operator signal to
 * one AnimFrameController handler, and keeps the widgets in step with the controller's
 * AnimControls. Every handler runs through act(), which calls the controller and then refresh().
 * refresh() copies texts, ranges, positions and the preview rectangle back into the widgets with
 * their signals blocked, so the copy never re-enters a handler. Resizing the preview panel is the
 * one path that does not start with an operator control: it passes the new size to the controller
 * and then refreshes.
 */
#include "editors/ui/TAnimFrame.h"

#include "base/core/TextTable.h"
#include "base/ui/NamedWidgets.h"
#include "editors/ui/EditorWidgets.h"
#include "editors/ui/RangeSlider.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

using ui::button;
using ui::group;
using ui::label;

// The range stays 0..0 until the first refresh() supplies the controller's range, so the field can
// only show 0 before then.
QSpinBox* frameField(QWidget* parent, const char* name) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(0, 0);
    s->setMinimumWidth(70);
    return s;
}

// The range is set before the value, so the value is clamped to the new bounds and not the old
// ones. The blocker keeps that clamping from reaching edStartChange or edEndChange. std::max turns
// an empty range into a single value: minimum 5 and maximum 3 give 5..5.
void showField(QSpinBox* s, const SpinField& f) {
    const QSignalBlocker block(s);
    s->setRange(f.minimum, std::max(f.maximum, f.minimum));
    s->setValue(f.value);
}

} // namespace

// The build helpers create every widget before bind() connects them and refresh() reads them, so
// this order has to stay. pParamText gets stretch 1, so only the preview column takes extra width.
TAnimFrame::TAnimFrame(AnimFrameController& controller, QWidget* parent) : QWidget(parent), c_(controller) {
    setObjectName(QStringLiteral("AnimFrame"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(4);
    buildInfo();
    buildRange();
    buildPreview();
    row->addWidget(pRegionText);
    row->addWidget(pUstawText);
    row->addWidget(pParamText, 1);
    row->addWidget(buildSpot());
    bind();
    refresh();
}

void TAnimFrame::buildInfo() {
    pRegionText = group(this, "pRegionText");
    auto* v = new QVBoxLayout(pRegionText);
    v->setContentsMargins(6, 6, 6, 6);
    v->setSpacing(6);
    btnLoadAnim = button(pRegionText, "btnLoadAnim");
    btnLoadAnim->setMinimumHeight(30);
    v->addWidget(btnLoadAnim);

    auto* g = new QGridLayout;
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(3);
    lHeadAnim = label(pRegionText, "lHeadAnim");
    lHeadSpot = label(pRegionText, "lHeadSpot");
    for (QLabel* h : {lHeadAnim, lHeadSpot}) {
        QFont f = h->font();
        f.setBold(true);
        h->setFont(f);
    }
    // One caption column for both sides: the output's captions are the same texts, and the
    // page has to fit a 1024-pixel screen in every language.
    g->addWidget(lHeadAnim, 0, 1);
    g->addWidget(lHeadSpot, 0, 2);
    // Each line pairs the member to fill with its object name, so one loop can create both
    // columns' captions and values.
    struct Line {
        QLabel** caption;
        const char* captionName;
        QLabel** value;
        const char* valueName;
    };
    const Line left[] = {{&InfoX, "InfoX", &lInfoX, "lInfoX"},
                         {&InfoY, "InfoY", &lInfoY, "lInfoY"},
                         {&infoKlatki, "infoKlatki", &lInfoKlatki, "lInfoKlatki"},
                         {&infoCzas, "infoCzas", &lInfoCzas, "lInfoCzas"}};
    const Line right[] = {{&infoX2, "infoX2", &lInfoX2, "lInfoX2"},
                          {&infoT2, "infoT2", &lInfoY2, "lInfoY2"},
                          {&infoKlatki2, "infoKlatki2", &lInfoKlatki2, "lInfoKlatki2"},
                          {&infoCzas2, "infoCzas2", &lInfoCzas2, "lInfoCzas2"}};
    // Row 0 holds the headings, so line i sits in row i+1. Values go in columns 1 and 2, and only
    // the left captions fill column 0. The right captions are still created, so their members
    // point at real labels.
    for (int i = 0; i < 4; ++i) {
        for (int side = 0; side < 2; ++side) {
            const Line& l = side == 0 ? left[i] : right[i];
            *l.caption = label(pRegionText, l.captionName);
            *l.value = label(pRegionText, l.valueName);
            (*l.value)->setMinimumWidth(40);
            g->addWidget(*l.value, i + 1, side + 1);
        }
        g->addWidget(*left[i].caption, i + 1, 0);
        (*right[i].caption)->hide(); // the shared caption column stands for it
    }
    v->addLayout(g);
    v->addStretch(1);
}

void TAnimFrame::buildRange() {
    pUstawText = group(this, "pUstawText");
    auto* g = new QGridLayout(pUstawText);
    g->setContentsMargins(6, 6, 6, 6);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(4);
    // The view is given a getter into the controller's controls and never an image, so refresh()
    // only has to call update() on it.
    auto* start = new editorui::PictureView("ImageS", [this]() -> const QImage& { return c_.controls().ImageS; }, pUstawText);
    auto* end = new editorui::PictureView("ImageE", [this]() -> const QImage& { return c_.controls().ImageE; }, pUstawText);
    ImageS = start;
    ImageE = end;
    for (QWidget* w : {ImageS, ImageE})
        w->setFixedSize(175, 65);
    Label1 = label(pUstawText, "Label1");
    Label2 = label(pUstawText, "Label2");
    edStart = frameField(pUstawText, "edStart");
    edEnd = frameField(pUstawText, "edEnd");
    rangeSlider = new RangeSlider(pUstawText);
    // Each caption over its field: a picture's width holds the longest translation.
    g->addWidget(ImageS, 0, 0);
    g->addWidget(ImageE, 0, 1);
    g->addWidget(Label1, 1, 0);
    g->addWidget(Label2, 1, 1);
    g->addWidget(edStart, 2, 0);
    g->addWidget(edEnd, 2, 1);
    // The slider spans both columns under the two fields. The stretch in row 4 keeps the rows
    // packed at the top.
    g->addWidget(rangeSlider, 3, 0, 1, 2);
    g->setRowStretch(4, 1);
}

void TAnimFrame::buildPreview() {
    pParamText = group(this, "pParamText");
    auto* v = new QVBoxLayout(pParamText);
    v->setContentsMargins(6, 6, 6, 6);
    v->setSpacing(4);
    auto* panel = new editorui::LedPanel("AnimImagePanel", pParamText);
    AnimImagePanel = panel;
    // AnimImage is a child of the panel but not in any layout. Its geometry comes only from
    // AnimImageRect in refresh().
    AnimImage = new editorui::PictureView("AnimImage", [this]() -> const QImage& { return c_.controls().AnimImage; }, panel);
    v->addWidget(panel, 1);
    auto* bar = new QHBoxLayout;
    sLabel5 = label(pParamText, "sLabel5");
    RamkaLabel = label(pParamText, "RamkaLabel");
    RamkaLabel->setMinimumWidth(40);
    RamkaBar = new QSlider(Qt::Horizontal, pParamText);
    RamkaBar->setObjectName(QStringLiteral("RamkaBar"));
    RamkaBar->setTickPosition(QSlider::TicksBelow);
    bar->addWidget(sLabel5);
    bar->addWidget(RamkaLabel);
    bar->addWidget(RamkaBar, 1);
    v->addLayout(bar);
    // The controller works out the new picture placement from the panel's size, and refresh() then
    // applies AnimImageRect to AnimImage.
    panel->resized = [this] {
        c_.AnimImagePanelResize(AnimImagePanel->width(), AnimImagePanel->height());
        refresh();
    };
}

QWidget* TAnimFrame::buildSpot() {
    auto* host = new QWidget(this);
    auto* v = new QVBoxLayout(host);
    v->setContentsMargins(2, 8, 2, 2);
    v->setSpacing(4);
    LabelWybranySpot = label(host, "LabelWybranySpot");
    auto* thumb = new editorui::PictureView("ImageSpot", [this]() -> const QImage& { return c_.controls().ImageSpot; }, host);
    thumb->setFixedSize(124, 42); // as narrow as the picture editor's: the page fits a 1024-pixel screen
    ImageSpot = thumb;
    btnPodglad = button(host, "btnPodglad", QStringLiteral("\u25B6"));
    btnZastosuj = button(host, "btnZastosuj", QStringLiteral("\u25CF"));
    QPalette red = btnZastosuj->palette();
    red.setColor(QPalette::ButtonText, QColor(200, 0, 0));
    btnZastosuj->setPalette(red);
    for (QPushButton* b : {btnPodglad, btnZastosuj})
        b->setFixedSize(48, 30);
    btnSrodek = button(host, "btnSrodek");
    v->addWidget(LabelWybranySpot);
    v->addWidget(thumb);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnPodglad);
    buttons->addWidget(btnZastosuj);
    buttons->addStretch(1);
    v->addLayout(buttons);
    v->addWidget(btnSrodek);
    v->addStretch(1);
    return host;
}

void TAnimFrame::bind() {
    connect(btnLoadAnim, &QPushButton::clicked, this, [this] { act([&] { c_.btnLoadAnimClick(); }); });
    // refresh() blocks the fields' signals, so valueChanged comes from the operator.
    connect(edStart, &QSpinBox::valueChanged, this, [this](int v) { act([&] { c_.edStartChange(v); }); });
    connect(edEnd, &QSpinBox::valueChanged, this, [this](int v) { act([&] { c_.edEndChange(v); }); });
    connect(rangeSlider, &RangeSlider::released, this,
            [this](int l, int r) { act([&] { c_.RangeSliderMouseUp(l, r); }); });
    // The slider reports every change while it is dragged, so the controller follows the frame bar
    // step by step. RangeSlider instead reports only through released.
    connect(RamkaBar, &QSlider::valueChanged, this, [this](int v) { act([&] { c_.RamkaBarChange(v); }); });
    connect(btnPodglad, &QPushButton::clicked, this, [this] { act([&] { c_.btnPodgladClick(); }); });
    connect(btnZastosuj, &QPushButton::clicked, this, [this] { act([&] { c_.btnZastosujClick(); }); });
    connect(btnSrodek, &QPushButton::clicked, this, [this] { act([&] { c_.btnSrodekClick(); }); });
}

void TAnimFrame::refresh() {
    const AnimControls& ui = c_.controls();
    // Each label is paired with the controller string it shows. The right-hand value labels read
    // the lInfo…2 fields.
    const std::pair<QLabel*, const QString*> values[] = {
        {lInfoX, &ui.lInfoX},   {lInfoY, &ui.lInfoY},   {lInfoKlatki, &ui.lInfoKlatki},   {lInfoCzas, &ui.lInfoCzas},
        {lInfoX2, &ui.lInfoX2}, {lInfoY2, &ui.lInfoY2}, {lInfoKlatki2, &ui.lInfoKlatki2}, {lInfoCzas2, &ui.lInfoCzas2}};
    for (const auto& [l, text] : values)
        l->setText(*text);
    showField(edStart, ui.edStart);
    showField(edEnd, ui.edEnd);
    const RangeSliderState& r = ui.RangeSlider;
    // setState emits no signal, so the slider needs no blocker here.
    rangeSlider->setState(r.minimum, r.maximum, r.left, r.right, r.tick);
    {
        const QSignalBlocker block(RamkaBar);
        RamkaBar->setRange(ui.RamkaBar.minimum, ui.RamkaBar.maximum);
        RamkaBar->setValue(ui.RamkaBar.position);
        // A tick of 0 from the controller becomes 1.
        RamkaBar->setTickInterval(std::max(ui.RamkaBar.tick, 1));
    }
    RamkaLabel->setText(ui.RamkaLabel);
    // Nothing to choose from until an animation is loaded.
    const bool loaded = c_.loaded();
    for (QWidget* w : {static_cast<QWidget*>(edStart), static_cast<QWidget*>(edEnd),
                       static_cast<QWidget*>(rangeSlider), static_cast<QWidget*>(RamkaBar)})
        w->setEnabled(loaded);
    // The rectangle comes from the last AnimImagePanelResize, so the preview keeps the place the
    // controller computed for it.
    AnimImage->setGeometry(ui.AnimImageRect);
    for (QWidget* w : {ImageS, ImageE, AnimImage, ImageSpot})
        w->update();
}

// The headings come straight from the text table. languageChanged() runs before refresh() so that
// refresh() copies the controller's texts in the new language.
void TAnimFrame::retranslate() {
    // The page's own headings; the captions the window shares with the others come from the
    // language binding.
    lHeadAnim->setText(TTranslator::Get(808));
    lHeadSpot->setText(TTranslator::Get(923));
    c_.languageChanged();
    refresh();
}
