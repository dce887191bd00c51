/*
 * Builds the parameter page from three group boxes and the frame panel, and keeps every widget a
 * view of ParamEditorController. Each operator action goes through act(), which runs one
 * controller handler and then refresh(). refresh() reads the controller back into the widgets,
 * starts or stops TimerRefresh to match timerRefreshOn(), and ends by placing the LED sample.
 * Timer ticks, display panel resizes and the changed callbacks of the LED box and frame panel also
 * end in refresh(), so the controller holds the state and the widgets only show it.
 */
#include "editors/ui/TParamFrame.h"

#include "base/core/TextTable.h"
#include "base/ui/ColourSwatch.h"
#include "base/ui/NamedWidgets.h"
#include "editors/ui/EditorWidgets.h"
#include "editors/ui/LedBoxView.h"
#include "editors/ui/ParamFramePanel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace {

using editorui::list;
using editorui::setChecked;
using editorui::setValue;
using ui::button;
using ui::label;
using ui::select;

// The panel round the LED window: grey, the window's picture at its place, the direction
// arrow over both. It tells the controller its size on every resize.
class DisplayPanel : public QWidget {
public:
    // Holds a reference to the controller, so the controller must outlive the panel; the minimum
    // size keeps the window from collapsing in a narrow page.
    DisplayPanel(param::ParamEditorController& c, QWidget* parent) : QWidget(parent), c_(c) {
        setObjectName(QStringLiteral("ImageTextPanel"));
        setMinimumSize(64, 40);
    }
    // Empty until TParamFrame::bind() sets it, so resizes during construction reach no one.
    std::function<void()> resized;

protected:
    // Paints in three layers: a grey ground, then the rendered picture at the top-left of the
    // controller's textImage() rectangle, then the arrow from the panel's origin over both. A null
    // picture or arrow is skipped and the grey shows through.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(128, 128, 128));
        if (!c_.BMP().isNull()) p.drawImage(c_.textImage().topLeft(), c_.BMP());
        const QImage arrow = c_.ImageArrow();
        if (!arrow.isNull()) p.drawImage(0, 0, arrow);
    }
    void resizeEvent(QResizeEvent*) override {
        if (resized) resized();
    }

private:
    param::ParamEditorController& c_;
};

// Makes a named spin box with the given inclusive range. Keyboard tracking is on, so valueChanged
// fires on each typed digit and the controller sees every intermediate value: typing 12 reports 1,
// then 12.
QSpinBox* field(QWidget* parent, const char* name, int min, int max) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(min, max);
    s->setKeyboardTracking(true);
    return s;
}

} // namespace

// The builders must run before the row layout and refresh(), because both use the widgets they
// create. The timer is created before refresh() because refresh() asks whether it is active.
TParamFrame::TParamFrame(param::ParamEditorController& controller, QWidget* parent)
    : QWidget(parent), c_(controller) {
    setObjectName(QStringLiteral("ParamFrame"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(4);
    buildKind();
    buildDisplay();
    buildPlacing();
    RamkaPanel = new ParamFramePanel(c_.frame(), this);
    row->addWidget(pUstawObrazek);
    // Stretch 1: the display group takes the spare width, and the side groups keep their size.
    row->addWidget(pUstawieniaParam, 1);
    row->addWidget(pRegionObrazek);
    row->addWidget(RamkaPanel);
    TimerRefresh = new QTimer(this);
    TimerRefresh->setObjectName(QStringLiteral("TimerRefresh"));
    // Only the interval is set here; refresh() starts or stops the timer from the controller's
    // state.
    TimerRefresh->setInterval(param::kRefreshMilliseconds);
    bind();
    refresh();
}

void TParamFrame::buildKind() {
    pUstawObrazek = ui::group(this, "pUstawObrazek");
    pUstawObrazek->setFixedWidth(196);
    auto* v = new QVBoxLayout(pUstawObrazek);
    v->setContentsMargins(3, 3, 3, 3);
    v->setSpacing(2);
    lTypParametru = label(pUstawObrazek, "lTypParametru");
    cbTypParametru = list(pUstawObrazek, "cbTypParametru");
    lNumerTekstu = label(pUstawObrazek, "lNumerTekstu");
    cbNumerTekstu = list(pUstawObrazek, "cbNumerTekstu");
    // Plain text: the stored text comes from the display.
    sTekst = label(pUstawObrazek, "sTekst");
    sTekst->setWordWrap(true);
    sTekst->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    for (QWidget* w : {static_cast<QWidget*>(lTypParametru), static_cast<QWidget*>(cbTypParametru),
                       static_cast<QWidget*>(lNumerTekstu), static_cast<QWidget*>(cbNumerTekstu)})
        v->addWidget(w);
    v->addWidget(sTekst, 1);
    auto* colours = new QHBoxLayout;
    imageColorFont = new ui::ColourSwatch("imageColorFont", pUstawObrazek);
    imageColorBack = new ui::ColourSwatch("imageColorBack", pUstawObrazek);
    for (ui::ColourSwatch* s : {imageColorFont, imageColorBack})
        s->setFixedSize(40, 26);
    // Both buttons carry symbols, not words; retranslate() gives them their meaning through
    // tooltips.
    btnPodglad = button(pUstawObrazek, "btnPodglad", QStringLiteral("\u25B6"));
    btnZastosuj = button(pUstawObrazek, "btnZastosuj", QStringLiteral("\u25CF"));
    // Only the apply button's symbol is red, through the button text colour of its palette.
    QPalette red = btnZastosuj->palette();
    red.setColor(QPalette::ButtonText, QColor(200, 0, 0));
    btnZastosuj->setPalette(red);
    for (QPushButton* b : {btnPodglad, btnZastosuj})
        b->setFixedSize(40, 28);
    colours->addWidget(imageColorFont);
    colours->addWidget(imageColorBack);
    colours->addStretch(1);
    colours->addWidget(btnPodglad);
    colours->addWidget(btnZastosuj);
    v->addLayout(colours);
}

void TParamFrame::buildDisplay() {
    pUstawieniaParam = ui::group(this, "pUstawieniaParam");
    auto* v = new QVBoxLayout(pUstawieniaParam);
    v->setContentsMargins(3, 3, 3, 3);
    auto* panel = new DisplayPanel(c_, pUstawieniaParam);
    ImageTextPanel = panel;
    // The LED box view asks the controller for its rectangle in the panel and for a copy of the
    // picture under a given area. It hands mouse presses, moves and the release to the controller.
    // As a child of the panel, it sits over the painted picture.
    TextLabel = new LedBoxView(
        "TextLabel",
        {[this] { return c_.labelInPanel(); }, [this](const QRect& area) { return c_.labelPicture().copy(area); },
         [this](Qt::MouseButton b, Qt::MouseButtons bs, Qt::KeyboardModifiers m, QPoint p) {
             return c_.TextLabelMouseDown(b, bs, m, p);
         },
         [this](Qt::MouseButtons bs, Qt::KeyboardModifiers m, QPoint p) { return c_.TextLabelMouseMove(bs, m, p); },
         [this] { c_.TextLabelMouseUp(); }},
        panel);
    v->addWidget(panel, 1);
}

void TParamFrame::buildPlacing() {
    pRegionObrazek = ui::group(this, "pRegionObrazek");
    // Wide enough for the moving mode's two step fields, so the page does not jump.
    pRegionObrazek->setMinimumWidth(250);
    // Four columns: each caption and field pair takes two, and the mode row and preset buttons
    // span half or all of them.
    auto* g = new QGridLayout(pRegionObrazek);
    g->setContentsMargins(3, 3, 3, 3);
    g->setHorizontalSpacing(4);
    g->setVerticalSpacing(2);
    Label1 = label(pRegionObrazek, "Label1");
    rbCzas = new QRadioButton(pRegionObrazek);
    rbCzas->setObjectName(QStringLiteral("rbCzas"));
    rbRuch = new QRadioButton(pRegionObrazek);
    rbRuch->setObjectName(QStringLiteral("rbRuch"));
    g->addWidget(Label1, 0, 0, 1, 4);
    g->addWidget(rbCzas, 1, 0, 1, 2);
    g->addWidget(rbRuch, 1, 2, 1, 2);
    lCzas = label(pRegionObrazek, "lCzas");
    eCzas = field(pRegionObrazek, "eCzas", param::kMinSeconds, param::kMaxSeconds);
    lKX = label(pRegionObrazek, "lKX");
    // Each step field takes only -1, 0 or 1.
    eKX = field(pRegionObrazek, "eKX", -1, 1);
    lKY = label(pRegionObrazek, "lKY");
    eKY = field(pRegionObrazek, "eKY", -1, 1);
    // In moving mode the X step takes the time field's place; the hidden time field keeps
    // its room, so the page does not jump between the modes.
    for (QWidget* w : {static_cast<QWidget*>(lCzas), static_cast<QWidget*>(eCzas)}) {
        QSizePolicy p = w->sizePolicy();
        p.setRetainSizeWhenHidden(true);
        w->setSizePolicy(p);
    }
    // Cells (2,0) and (2,1) hold both the time pair and the X step pair. refresh() shows only one
    // pair for the current mode, so they do not overlap on screen.
    g->addWidget(lCzas, 2, 0);
    g->addWidget(eCzas, 2, 1);
    g->addWidget(lKX, 2, 0);
    g->addWidget(eKX, 2, 1);
    g->addWidget(lKY, 2, 2);
    g->addWidget(eKY, 2, 3);
    lSX = label(pRegionObrazek, "lSX");
    eSX = field(pRegionObrazek, "eSX", -param::kPositionLimit, param::kPositionLimit);
    lSY = label(pRegionObrazek, "lSY");
    eSY = field(pRegionObrazek, "eSY", -param::kPositionLimit, param::kPositionLimit);
    g->addWidget(lSX, 3, 0);
    g->addWidget(eSX, 3, 1);
    g->addWidget(lSY, 3, 2);
    g->addWidget(eSY, 3, 3);
    btnSrodek = button(pRegionObrazek, "btnSrodek");
    btnWLewo = button(pRegionObrazek, "btnWLewo");
    btnWPrawo = button(pRegionObrazek, "btnWPrawo");
    btnWDol = button(pRegionObrazek, "btnWDol");
    btnDoGory = button(pRegionObrazek, "btnDoGory");
    g->addWidget(btnSrodek, 4, 0, 1, 4);
    g->addWidget(btnWLewo, 5, 0, 1, 2);
    g->addWidget(btnWPrawo, 5, 2, 1, 2);
    g->addWidget(btnWDol, 6, 0, 1, 2);
    g->addWidget(btnDoGory, 6, 2, 1, 2);
    // Row 7 is empty and takes the spare height, which keeps the rows above packed at the top.
    g->setRowStretch(7, 1);
}

void TParamFrame::bind() {
    // activated fires only for the operator's picks, not for programmatic selection, so
    // re-selecting in refresh() calls no handler.
    connect(cbTypParametru, &QComboBox::activated, this,
            [this](int i) { act([&] { c_.cbTypParametruChange(i); }); });
    connect(cbNumerTekstu, &QComboBox::activated, this,
            [this](int i) { act([&] { c_.cbNumerTekstuChange(i); }); });
    imageColorFont->clicked = [this] { act([&] { c_.imageColorFontClick(); }); };
    imageColorBack->clicked = [this] { act([&] { c_.imageColorBackClick(); }); };
    connect(btnPodglad, &QPushButton::clicked, this, [this] { act([&] { c_.btnPodgladClick(); }); });
    connect(btnZastosuj, &QPushButton::clicked, this, [this] { act([&] { c_.btnZastosujClick(); }); });

    connect(rbCzas, &QRadioButton::clicked, this, [this] { act([&] { c_.rbCzasClick(); }); });
    connect(rbRuch, &QRadioButton::clicked, this, [this] { act([&] { c_.rbRuchClick(); }); });
    // Member pointers pair each spin box with its handler. The lambda copies the handler because
    // the array is local and is gone once bind() returns.
    const std::pair<QSpinBox*, void (param::ParamEditorController::*)(int)> fields[] = {
        {eCzas, &param::ParamEditorController::eCzasChange}, {eKX, &param::ParamEditorController::eKXChange},
        {eKY, &param::ParamEditorController::eKYChange},     {eSX, &param::ParamEditorController::eSXChange},
        {eSY, &param::ParamEditorController::eSYChange}};
    for (const auto& [f, handler] : fields)
        connect(f, &QSpinBox::valueChanged, this, [this, h = handler](int v) { act([&] { (c_.*h)(v); }); });
    connect(btnSrodek, &QPushButton::clicked, this, [this] { act([&] { c_.btnSrodekClick(); }); });
    connect(btnWLewo, &QPushButton::clicked, this, [this] { act([&] { c_.btnWLewoClick(); }); });
    connect(btnWPrawo, &QPushButton::clicked, this, [this] { act([&] { c_.btnWPrawoClick(); }); });
    connect(btnWDol, &QPushButton::clicked, this, [this] { act([&] { c_.btnWDolClick(); }); });
    connect(btnDoGory, &QPushButton::clicked, this, [this] { act([&] { c_.btnDoGoryClick(); }); });

    // The controller learns the new size before refresh(), so the widgets read back a layout for
    // that size.
    static_cast<DisplayPanel*>(ImageTextPanel)->resized = [this] {
        c_.ImageTextPanelResize(ImageTextPanel->width(), ImageTextPanel->height());
        refresh();
    };
    static_cast<LedBoxView*>(TextLabel)->changed = [this] { refresh(); };
    RamkaPanel->changed = [this] { refresh(); };
    // Each tick runs the controller's timer handler and then refresh(), which stops the timer once
    // timerRefreshOn() turns false.
    connect(TimerRefresh, &QTimer::timeout, this, [this] { act([&] { c_.TimerRefreshTimer(); }); });
}

// Repaints the panel's picture and arrow, then has the LED box view place itself from the
// controller.
void TParamFrame::placeLabel() {
    ImageTextPanel->update();
    static_cast<LedBoxView*>(TextLabel)->place();
}

void TParamFrame::refresh() {
    select(cbTypParametru, c_.cbTypParametru());
    select(cbNumerTekstu, c_.cbNumerTekstu());
    // The number list and its caption are shown or hidden together.
    cbNumerTekstu->setVisible(c_.cbNumerTekstuShown());
    lNumerTekstu->setVisible(c_.cbNumerTekstuShown());
    if (sTekst->text() != c_.sTekst()) sTekst->setText(c_.sTekst());
    const param::tDefText& d = c_.DefText;
    imageColorFont->setColour(param::toQColor(d.FontColor));
    // The letter on the font swatch takes contrastGrey of the font colour, so it stays readable on
    // that colour.
    imageColorFont->setCaption(QStringLiteral("A"), param::toQColor(param::FrameControls::contrastGrey(d.FontColor)));
    imageColorBack->setColour(param::toQColor(d.BackColor));

    // One flag drives both radios, so exactly one is checked. Time mode shows the time pair;
    // moving mode shows the two step pairs.
    const bool moving = c_.rbRuch();
    setChecked(rbCzas, !moving);
    setChecked(rbRuch, moving);
    rbCzas->setEnabled(c_.rbCzasEnabled());
    lCzas->setVisible(!moving);
    eCzas->setVisible(!moving);
    for (QWidget* w : {static_cast<QWidget*>(lKX), static_cast<QWidget*>(eKX), static_cast<QWidget*>(lKY),
                       static_cast<QWidget*>(eKY)})
        w->setVisible(moving);
    // All five fields are written whatever the mode, so a hidden field already holds the current
    // value when the mode switches.
    setValue(eCzas, c_.eCzas());
    setValue(eKX, d.stepX);
    setValue(eKY, d.stepY);
    setValue(eSX, d.sX);
    setValue(eSY, d.sY);

    RamkaPanel->refresh();
    // The timer is started or stopped only when its state must change. start() on a running QTimer
    // restarts its interval, so calling it on every refresh would keep pushing the next tick back.
    if (c_.timerRefreshOn() != TimerRefresh->isActive()) {
        if (c_.timerRefreshOn())
            TimerRefresh->start();
        else
            TimerRefresh->stop();
    }
    placeLabel();
}

void TParamFrame::retranslate() {
    // T maps a translation id to its text.
    const auto T = [](int id) { return TTranslator::Get(id); };
    pRegionObrazek->setTitle(T(904));
    pUstawieniaParam->setTitle(T(981));
    pUstawObrazek->setTitle(T(938));
    {
        // The lists are rebuilt under signal blockers, so clearing and refilling them emits
        // nothing. The loops give seven kinds and ten text numbers. Clearing loses the selection,
        // and the refresh() at the end restores it.
        const QSignalBlocker a(cbTypParametru), b(cbNumerTekstu);
        cbTypParametru->clear();
        for (int id = 1055; id <= 1061; ++id)
            cbTypParametru->addItem(T(id));
        cbNumerTekstu->clear();
        for (int id = 1062; id <= 1071; ++id)
            cbNumerTekstu->addItem(T(id));
    }
    // A placeholder shows while its list has no current item.
    cbTypParametru->setPlaceholderText(T(1073));
    cbNumerTekstu->setPlaceholderText(T(1072));
    btnSrodek->setText(T(1076));
    btnWLewo->setText(T(1077));
    btnWPrawo->setText(T(1078));
    btnWDol->setText(T(1079));
    btnDoGory->setText(T(1080));
    lSX->setText(T(1081).trimmed());
    lSY->setText(T(1082).trimmed());
    lCzas->setText(T(1083));
    lKY->setText(T(1084).trimmed());
    lKX->setText(T(1085).trimmed());
    Label1->setText(T(1086));
    lTypParametru->setText(T(1087));
    lNumerTekstu->setText(T(1088));
    rbCzas->setToolTip(T(1099));
    rbCzas->setText(T(1100));
    rbRuch->setToolTip(T(1101));
    rbRuch->setText(T(1102));
    btnPodglad->setToolTip(T(1103));
    btnZastosuj->setToolTip(T(1104));
    // The frame panel retranslates its own captions before the final refresh() re-selects the
    // lists.
    RamkaPanel->retranslate();
    refresh();
}
