/*
 * Builds the text page as views of TextFrameController: the effect column, the LED window with the
 * text edit, the position and target panel, and a set of hidden widgets. Operator actions go
 * through act(), which runs one controller handler followed by refresh(). refresh() writes the
 * controller's controls back into the widgets, sizes the effect column to its widest possible
 * entry and ends with placeLedWindow(). An event filter turns clicks and keys on the text edit,
 * and printable keys on the two time lists, into controller calls too. The hidden widgets are
 * connected and refreshed like the others but never laid out.
 */
#include "editors/ui/TTextFrame.h"

#include "base/ui/NamedWidgets.h"

#include "base/core/TextTable.h"
#include "editors/ui/EditorWidgets.h"
#include "editors/ui/LedBoxView.h"
#include "project/core/MainState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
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

using editorui::ClickArea;
using editorui::PictureView;
using editorui::list;
using editorui::setChecked;
using editorui::setValue;
using ui::button;
using ui::label;

// Only the red, green and blue parts of the TColor are used; alpha stays full.
QColor qcolor(TColor c) {
    return QColor(colorRed(c), colorGreen(c), colorBlue(c));
}

// A list without a selection gets index -1, so it shows no current item, or its placeholder. Its
// visibility follows the model as well.
void fill(QComboBox* cb, const ChoiceList& l) {
    editorui::fill(cb, l.items, l.hasSelection() ? l.itemIndex : -1);
    cb->setVisible(l.visible);
}

} // namespace

// The hidden widgets are built before bind() and refresh(), which connect and write them. Only the
// three groups go into the row, and the middle one takes the spare width.
TTextFrame::TTextFrame(TextFrameController& controller, QWidget* parent) : QWidget(parent), c_(controller) {
    setObjectName(QStringLiteral("TextFrame"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(4);
    buildEffectPanel();
    buildRegion();
    buildParameters();
    buildHidden();
    row->addWidget(PanelTextParametry);
    row->addWidget(pRegionText, 1);
    row->addWidget(pParamText);
    bind();
    refresh();
}

void TTextFrame::buildEffectPanel() {
    PanelTextParametry = new QGroupBox(this);
    PanelTextParametry->setObjectName(QStringLiteral("PanelTextParametry"));
    auto* cols = new QHBoxLayout(PanelTextParametry);
    cols->setContentsMargins(3, 3, 3, 3);
    cols->setSpacing(6);

    auto* effects = new QWidget(PanelTextParametry);
    // This is only the starting width; refresh() sets the column to effectsWidth(), which is never
    // below this value.
    effects->setFixedWidth(kParameterPanelNarrow - 12);
    effectsColumn_ = effects;
    auto* v = new QVBoxLayout(effects);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(1);
    lEfOpen = label(effects, "lEfOpen");
    cbIN = list(effects, "cbIN");
    LTimeIn = label(effects, "LTimeIn");
    cbTimeIn = list(effects, "cbTimeIn");
    LabTimAll = label(effects, "LabTimAll");
    cbTimAll = list(effects, "cbTimAll");
    lEfZam = label(effects, "lEfZam");
    cbOUT = list(effects, "cbOUT");
    LTimeOut = label(effects, "LTimeOut");
    cbTimeOut = list(effects, "cbTimeOut");
    cbExtendText = new QCheckBox(effects);
    cbExtendText->setObjectName(QStringLiteral("cbExtendText"));
    for (QWidget* w :
         {static_cast<QWidget*>(lEfOpen), static_cast<QWidget*>(cbIN), static_cast<QWidget*>(LTimeIn),
          static_cast<QWidget*>(cbTimeIn), static_cast<QWidget*>(LabTimAll), static_cast<QWidget*>(cbTimAll),
          static_cast<QWidget*>(lEfZam), static_cast<QWidget*>(cbOUT), static_cast<QWidget*>(LTimeOut),
          static_cast<QWidget*>(cbTimeOut)})
        v->addWidget(w);
    // The stretch holds the extend box at the foot of the column, under the lists.
    v->addStretch(1);
    v->addWidget(cbExtendText);
    cols->addWidget(effects);

    // Shown only while the extend box is checked; refresh() sets that.
    PanelExtended = new QWidget(PanelTextParametry);
    PanelExtended->setObjectName(QStringLiteral("PanelExtended"));
    auto* x = new QVBoxLayout(PanelExtended);
    x->setContentsMargins(0, 0, 0, 0);
    cbAntiAlias = new QCheckBox(PanelExtended);
    cbAntiAlias->setObjectName(QStringLiteral("cbAntiAlias"));
    btnSrodek = button(PanelExtended, "btnSrodek", QString());
    x->addWidget(cbAntiAlias);
    x->addWidget(btnSrodek);
    x->addStretch(1);
    cols->addWidget(PanelExtended, 1);
}

void TTextFrame::buildRegion() {
    pRegionText = new QGroupBox(this);
    pRegionText->setObjectName(QStringLiteral("pRegionText"));
    auto* v = new QVBoxLayout(pRegionText);
    v->setContentsMargins(3, 3, 3, 3);
    v->setSpacing(3);
    auto* panel = new editorui::LedPanel("ImageTextPanel", pRegionText);
    ImageTextPanel = panel;
    // The picture view reads the controller's bitmap by reference at each paint, so it always
    // shows the latest render. Its geometry comes from placeLedWindow(). It is created before the
    // LED box view, so the box, as the later sibling, stacks above it.
    TextImage = new PictureView(
        "TextImage", [this]() -> const QImage& { return c_.BMP(); }, panel);
    // The text box, drawn as the renderer draws the text.
    TextLabel = new LedBoxView(
        "TextLabel",
        {[this] { return c_.textBoxInPanel(); }, [this](const QRect& area) { return c_.textBoxPicture(area); },
         [this](Qt::MouseButton b, Qt::MouseButtons bs, Qt::KeyboardModifiers m, QPoint p) {
             return c_.TextLabelMouseDown(b, bs, m, p);
         },
         [this](Qt::MouseButtons bs, Qt::KeyboardModifiers m, QPoint p) { return c_.TextLabelMouseMove(bs, m, p); },
         [this] { c_.TextLabelMouseUp(); }},
        panel);
    v->addWidget(panel, 1);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(3);
    TextEdit = new QLineEdit(pRegionText);
    TextEdit->setObjectName(QStringLiteral("TextEdit"));
    // The font button and the colour swatch sit to the right of the text edit at fixed sizes.
    btnGetFont = button(pRegionText, "btnGetFont", QStringLiteral("A"));
    btnGetFont->setFixedSize(28, 24);
    QFont bold = btnGetFont->font();
    bold.setBold(true);
    btnGetFont->setFont(bold);
    // The ClickArea gets its colour from refresh() and its click handler from bind().
    auto* swatch = new ClickArea("imageColorText", pRegionText);
    swatch->setFixedSize(28, 24);
    imageColorText = swatch;
    bottom->addWidget(TextEdit, 1);
    bottom->addWidget(btnGetFont);
    bottom->addWidget(swatch);
    v->addLayout(bottom);
}

void TTextFrame::buildParameters() {
    pParamText = new QGroupBox(this);
    pParamText->setObjectName(QStringLiteral("pParamText"));
    auto* cols = new QHBoxLayout(pParamText);
    cols->setContentsMargins(3, 3, 3, 3);
    cols->setSpacing(6);

    // Positions: each block over its marker panel.
    auto* positions = new QWidget(pParamText);
    auto* pv = new QVBoxLayout(positions);
    pv->setContentsMargins(0, 0, 0, 0);
    pv->setSpacing(4);
    // Each block builds a marker, a radio, a caption and two fields limited to plus or minus
    // kTextPositionLimit. The start and end blocks use the same helper and differ only in their
    // names.
    const editorui::PositionBlock startBlock =
        editorui::positionBlock(positions, "ShaderS", "rbTextStart", "LStart", "eSX", "eSY", kTextPositionLimit);
    ShaderS = startBlock.marker;
    rbTextStart = startBlock.radio;
    LStart = startBlock.caption;
    lSX = startBlock.labelX;
    eSX = startBlock.fieldX;
    lSY = startBlock.labelY;
    eSY = startBlock.fieldY;
    const editorui::PositionBlock endBlock =
        editorui::positionBlock(positions, "ShaderE", "rbTextEnd", "LKoniec", "eEX", "eEY", kTextPositionLimit);
    ShaderE = endBlock.marker;
    rbTextEnd = endBlock.radio;
    LKoniec = endBlock.caption;
    lEX = endBlock.labelX;
    eEX = endBlock.fieldX;
    lEY = endBlock.labelY;
    eEY = endBlock.fieldY;
    lSX->setObjectName(QStringLiteral("lSX"));
    lSY->setObjectName(QStringLiteral("lSY"));
    lEX->setObjectName(QStringLiteral("lEX"));
    lEY->setObjectName(QStringLiteral("lEY"));
    // Adding each marker's parent puts its whole block into the column.
    pv->addWidget(ShaderS->parentWidget());
    pv->addWidget(ShaderE->parentWidget());
    pv->addStretch(1);
    cols->addWidget(positions);

    auto* target = new QWidget(pParamText);
    auto* tv = new QVBoxLayout(target);
    tv->setContentsMargins(0, 0, 0, 0);
    tv->setSpacing(2);
    auto* thumb = new PictureView(
        "ImageSpot", [this]() -> const QImage& { return c_.imageSpot(); }, target);
    // The thumbnail and the target list below it share the same 167-pixel width.
    thumb->setFixedSize(167, 37);
    thumb->setCursor(Qt::PointingHandCursor);
    ImageSpot = thumb;
    LabelWybranySpot = label(target, "LabelWybranySpot");
    cbWybranySpot = list(target, "cbWybranySpot");
    cbWybranySpot->setFixedWidth(167);
    labelColorText = label(target, "labelColorText");
    edOdRamki = new QSpinBox(target);
    edOdRamki->setObjectName(QStringLiteral("edOdRamki"));
    // The start frame runs from 0 up to kMaxStartFrame.
    edOdRamki->setRange(0, kMaxStartFrame);
    btnPlayText = button(target, "btnPlayText", QStringLiteral("\u25B6"));
    btnSaveToStreamText = button(target, "btnSaveToStreamText", QStringLiteral("\u25CF"));
    QPalette red = btnSaveToStreamText->palette();
    red.setColor(QPalette::ButtonText, QColor(200, 0, 0));
    btnSaveToStreamText->setPalette(red);
    for (QPushButton* b : {btnPlayText, btnSaveToStreamText})
        b->setFixedSize(48, 30);
    tv->addWidget(thumb);
    tv->addWidget(LabelWybranySpot);
    tv->addWidget(cbWybranySpot);
    auto* start = new QHBoxLayout;
    start->addWidget(labelColorText);
    start->addWidget(edOdRamki, 1);
    tv->addLayout(start);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnPlayText);
    buttons->addWidget(btnSaveToStreamText);
    buttons->addStretch(1);
    tv->addLayout(buttons);
    tv->addStretch(1);
    cols->addWidget(target);
}

void TTextFrame::buildHidden() {
    // These widgets are parented to the page but kept out of every layout and hidden. bind() still
    // connects them and refresh() writes LabelRotate, so they must exist. The rotate bar's 0 to
    // 359 range gives 360 steps.
    cbAktywnyTekst = list(this, "cbAktywnyTekst");
    btnWyslij = button(this, "btnWyslij", QString());
    Label1 = label(this, "Label1");
    labelNumerIP = label(this, "labelNumerIP");
    AdvGlowButton1 = button(this, "AdvGlowButton1", QStringLiteral("Podgląd"));
    AdvGlowButton2 = button(this, "AdvGlowButton2", QStringLiteral("Blur"));
    AdvGlowButton3 = button(this, "AdvGlowButton3", QStringLiteral("Test liter"));
    AdvGlowButton4 = button(this, "AdvGlowButton4", QStringLiteral("Animacja"));
    ScrollBarRotate = new QScrollBar(Qt::Horizontal, this);
    ScrollBarRotate->setObjectName(QStringLiteral("ScrollBarRotate"));
    ScrollBarRotate->setRange(0, 359);
    LabelRotate = label(this, "LabelRotate");
    for (QWidget* w : {static_cast<QWidget*>(cbAktywnyTekst), static_cast<QWidget*>(btnWyslij),
                       static_cast<QWidget*>(Label1), static_cast<QWidget*>(labelNumerIP),
                       static_cast<QWidget*>(AdvGlowButton1), static_cast<QWidget*>(AdvGlowButton2),
                       static_cast<QWidget*>(AdvGlowButton3), static_cast<QWidget*>(AdvGlowButton4),
                       static_cast<QWidget*>(ScrollBarRotate), static_cast<QWidget*>(LabelRotate)})
        w->hide();
}

void TTextFrame::bind() {
    // Lists: only the operator's picks (activated) reach the handlers.
    connect(cbIN, &QComboBox::activated, this, [this](int i) { act([&] { c_.cbINChange(i); }); });
    connect(cbOUT, &QComboBox::activated, this, [this](int i) { act([&] { c_.cbOUTChange(i); }); });
    connect(cbTimeIn, &QComboBox::activated, this, [this](int i) { act([&] { c_.cbTimeInChange(i); }); });
    connect(cbTimeOut, &QComboBox::activated, this, [this](int i) { act([&] { c_.cbTimeOutChange(i); }); });
    connect(cbTimAll, &QComboBox::activated, this, [this](int i) { act([&] { c_.cbTimAllChange(i); }); });
    connect(cbWybranySpot, &QComboBox::activated, this,
            [this](int i) { act([&] { c_.cbWybranySpotChange(i); }); });
    // The two time lists get this page's event filter for typed characters; see eventFilter().
    cbTimeIn->installEventFilter(this);
    cbTimeOut->installEventFilter(this);

    // textEdited comes only from the operator, not from the setText() in refresh(), so writing the
    // text back does not call the handler again.
    connect(TextEdit, &QLineEdit::textEdited, this,
            [this](const QString& t) { act([&] { c_.TextEditChange(t); }); });
    TextEdit->installEventFilter(this);
    connect(btnGetFont, &QPushButton::clicked, this, [this] { act([&] { c_.btnGetFontClick(); }); });
    // The text swatch and both position markers share one handler.
    const auto colourClick = [this] { act([&] { c_.imageColorTextClick(); }); };
    static_cast<ClickArea*>(imageColorText)->clicked = colourClick;
    static_cast<ClickArea*>(ShaderS)->clicked = colourClick;
    static_cast<ClickArea*>(ShaderE)->clicked = colourClick;
    connect(cbAntiAlias, &QCheckBox::clicked, this,
            [this](bool on) { act([&] { c_.cbAntiAliasClick(on); }); });
    connect(cbExtendText, &QCheckBox::clicked, this,
            [this](bool on) { act([&] { c_.cbExtendTextClick(on); }); });
    connect(btnSrodek, &QPushButton::clicked, this, [this] { act([&] { c_.btnSrodekClick(); }); });

    // Spin fields: refresh() blocks their signals, so valueChanged comes from the operator.
    connect(eSX, &QSpinBox::valueChanged, this, [this](int v) { act([&] { c_.eSXChange(v); }); });
    connect(eSY, &QSpinBox::valueChanged, this, [this](int v) { act([&] { c_.eSYChange(v); }); });
    connect(eEX, &QSpinBox::valueChanged, this, [this](int v) { act([&] { c_.eEXChange(v); }); });
    connect(eEY, &QSpinBox::valueChanged, this, [this](int v) { act([&] { c_.eEYChange(v); }); });
    connect(edOdRamki, &QSpinBox::valueChanged, this, [this](int v) { act([&] { c_.edOdRamkiChange(v); }); });
    connect(rbTextStart, &QRadioButton::clicked, this, [this] { act([&] { c_.rbTextStartClick(); }); });
    connect(rbTextEnd, &QRadioButton::clicked, this, [this] { act([&] { c_.rbTextEndClick(); }); });

    // A resize tells the controller the new size and re-places the window picture and box, without
    // a full refresh().
    static_cast<editorui::LedPanel*>(ImageTextPanel)->resized = [this] {
        c_.ImageTextPanelResize(ImageTextPanel->width(), ImageTextPanel->height());
        placeLedWindow();
    };
    static_cast<LedBoxView*>(TextLabel)->changed = [this] { refresh(); };
    // A click on the thumbnail goes to the controller like any other action.
    static_cast<PictureView*>(ImageSpot)->clicked = [this] { act([&] { c_.ImageSpotClick(); }); };

    connect(btnPlayText, &QPushButton::clicked, this, [this] { act([&] { c_.btnPlayTextClick(); }); });
    connect(btnSaveToStreamText, &QPushButton::clicked, this,
            [this] { act([&] { c_.btnSaveToStreamTextClick(); }); });

    // The hidden buttons and bar stay connected even though they are never shown.
    connect(AdvGlowButton1, &QPushButton::clicked, this, [this] { act([&] { c_.AdvGlowButton1Click(); }); });
    connect(AdvGlowButton2, &QPushButton::clicked, this, [this] { act([&] { c_.AdvGlowButton2Click(); }); });
    connect(AdvGlowButton3, &QPushButton::clicked, this, [this] { act([&] { c_.AdvGlowButton3Click(); }); });
    connect(AdvGlowButton4, &QPushButton::clicked, this, [this] { act([&] { c_.AdvGlowButton4Click(); }); });
    connect(ScrollBarRotate, &QScrollBar::valueChanged, this,
            [this](int v) { act([&] { c_.ScrollBarRotateChange(v); }); });
}

// Watches the text edit and the two time lists; every other event goes to the base class.
bool TTextFrame::eventFilter(QObject* watched, QEvent* e) {
    if (watched == TextEdit) {
        // Clicks and key presses on the text edit reach the controller first. Returning false lets
        // the edit still handle them, so the caret and typing behave as usual.
        if (e->type() == QEvent::MouseButtonPress) act([&] { c_.TextEditClick(); });
        if (e->type() == QEvent::KeyPress) act([&] { c_.TextEditKeyPress(); });
        return false;
    }
    if ((watched == cbTimeIn || watched == cbTimeOut) && e->type() == QEvent::KeyPress) {
        // A typed character takes the first item; the keys that move through the list stay.
        const auto* k = static_cast<QKeyEvent*>(e);
        // For example, typing 5 sends cbTimeInKeyPress, or the out list's handler, and returning
        // true hides the key from the list's own search. An arrow key carries no text, so it falls
        // through and moves the selection.
        if (!k->text().isEmpty() && k->text().at(0).isPrint()) {
            act([&] { watched == cbTimeIn ? c_.cbTimeInKeyPress() : c_.cbTimeOutKeyPress(); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

// The window picture takes the controller's textImage() rectangle, and the box is then placed over
// it.
void TTextFrame::placeLedWindow() {
    TextImage->setGeometry(c_.textImage());
    TextImage->update();
    static_cast<LedBoxView*>(TextLabel)->place();
}

void TTextFrame::refresh() {
    const TextEffectControls& ui = c_.controls();
    // The panel's widths are the narrow column's; a language whose effect names are longer
    // widens the column, and the panel with it.
    const int effects = effectsWidth();
    // For example, if effectsWidth() returns 30 more than kParameterPanelNarrow - 12, the panel
    // becomes parameterPanelWidth() + 30. At the minimum width it is exactly
    // parameterPanelWidth().
    effectsColumn_->setFixedWidth(effects);
    PanelTextParametry->setFixedWidth(c_.parameterPanelWidth() + effects - (kParameterPanelNarrow - 12));
    PanelExtended->setVisible(c_.extendTextChecked());

    fill(cbIN, ui.cbIN);
    fill(cbTimeIn, ui.cbTimeIn);
    fill(cbTimAll, ui.cbTimAll);
    fill(cbOUT, ui.cbOUT);
    fill(cbTimeOut, ui.cbTimeOut);
    LTimeIn->setText(ui.LTimeIn.text);
    LTimeIn->setVisible(ui.LTimeIn.visible);
    // An empty out-time caption falls back to translation 850.
    LTimeOut->setText(ui.LTimeOut.text.isEmpty() ? TTranslator::Get(850) : ui.LTimeOut.text);
    LTimeOut->setVisible(ui.LTimeOut.visible);
    lEfZam->setVisible(ui.lEfZam.visible);
    LabTimAll->setVisible(ui.LabTimAll.visible);

    LStart->setVisible(ui.LStart.visible);
    LKoniec->setVisible(ui.LKoniec.visible);
    rbTextStart->setVisible(ui.rbTextStartVisible);
    rbTextEnd->setVisible(ui.rbTextEndVisible);
    // One flag checks exactly one of the two radios.
    setChecked(rbTextStart, ui.rbTextStartChecked);
    setChecked(rbTextEnd, !ui.rbTextStartChecked);
    const std::pair<QLabel*, QSpinBox*> fields[] = {{lSX, eSX}, {lSY, eSY}, {lEX, eEX}, {lEY, eEY}};
    const PositionField* model[] = {&ui.eSX, &ui.eSY, &ui.eEX, &ui.eEY};
    // The label pairs and the model fields are in the same order: start X, start Y, end X, end Y.
    for (int i = 0; i < 4; ++i) {
        fields[i].first->setText(model[i]->caption);
        fields[i].second->setVisible(model[i]->visible);
        setValue(fields[i].second, model[i]->value);
    }
    static_cast<ClickArea*>(imageColorText)->setColour(qcolor(c_.swatchColour()));
    // The marker stands out from the window whatever the text colour is.
    for (QWidget* w : {ShaderS, ShaderE})
        static_cast<ClickArea*>(w)->setColour(QColor(255, 200, 0));
    ShaderS->setVisible(ui.ShaderSVisible);
    ShaderE->setVisible(ui.ShaderEVisible);

    // The text is written only when it differs, and with signals blocked. setText() moves the
    // caret to the end, so rewriting equal text would make the caret jump on every keystroke.
    if (TextEdit->text() != c_.textEdit()) {
        const QSignalBlocker block(TextEdit);
        TextEdit->setText(c_.textEdit());
    }
    const TextFont& ef = c_.textEditFont();
    // The edit's font mirrors the controller's text font: the family through installedFamily(),
    // the point size, and each style bit as its own flag.
    QFont f(installedFamily(ef.family));
    f.setPointSize(ef.pointSize);
    f.setBold(ef.style & fsBold);
    f.setItalic(ef.style & fsItalic);
    f.setUnderline(ef.style & fsUnderline);
    f.setStrikeOut(ef.style & fsStrikeOut);
    if (TextEdit->font() != f) TextEdit->setFont(f);
    setChecked(cbAntiAlias, c_.antiAliasChecked());
    setChecked(cbExtendText, c_.extendTextChecked());
    setValue(edOdRamki, c_.odRamki());

    // The target list follows the schedule's rows with frames.
    const ScheduleModule& s = c_.schedule();
    // The list is always shown, and its items and index come from the schedule. With no selection,
    // the placeholder from targetListText() shows.
    fill(cbWybranySpot, ChoiceList{s.cbWybranySpot, s.cbWybranySpot_ItemIndex, true});
    cbWybranySpot->setPlaceholderText(c_.targetListText());
    // The thumbnail repaints from imageSpot().
    ImageSpot->update();
    LabelRotate->setText(c_.labelRotate());

    // This comes last, so the window and box take the geometry implied by the state written above.
    placeLedWindow();
}

// Collects every entry the two effect tables can put in the lists (each node's name and its
// parameter texts) plus the current items of cbTimAll. It returns the largest of three widths: the
// narrow column width, the list width those entries need as measured with cbIN, and the widest
// caption.
int TTextFrame::effectsWidth() {
    // Every entry the lists can come to hold, so the column keeps its width while effects
    // are picked.
    QStringList entries;
    const TextEffectTables& t = c_.chooser().tables();
    for (const auto* rows : {&t.ListaOpen, &t.ListaClose})
        for (const TListaNode& n : *rows) {
            entries << n.Nazwa;
            for (const QString& p : n.sParam)
                entries << p;
        }
    for (int i = 0; i < cbTimAll->count(); ++i)
        entries << cbTimAll->itemText(i);
    return std::max({kParameterPanelNarrow - 12, editorui::listWidth(cbIN, entries),
                     editorui::captionsWidth({lEfOpen, LTimeIn, LabTimAll, lEfZam, LTimeOut, cbExtendText})});
}

void TTextFrame::retranslate() {
    // The captions come from the language binding; here what the editor holds: the sample
    // text and the effect names.
    c_.languageChanged();
    // The refresh() refills the lists from the controller and re-measures the effect column for
    // the new names.
    refresh();
}
