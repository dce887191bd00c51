/*
 * Builds the colour dialog's widgets and forwards their events to the ColorPicker model, then
 * refreshes the swatch and level fields from it. The constructor stacks the palette view over a
 * bar holding a label, the swatch, three level spin boxes and two buttons. It then runs FormCreate
 * for the colour depth and records itself as the shared instance. Execute seeds the model, fills
 * the controls and runs the modal loop. Palette clicks and field edits change the model's colour,
 * and the cancel button calls the model's cancel before rejecting. choose turns the cancel flag
 * into an empty result.
 */
#include "frames/ui/TFormColorDialog.h"

#include "base/core/TextTable.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// QPointer becomes null once the dialog is destroyed, so instance() returns null rather than a
// dangling pointer.
QPointer<TFormColorDialog> theDialog;

// The palette stretched over the control, cell by cell, without smoothing.
class PaletteView : public QWidget {
public:
    PaletteView(TFormColorDialog* dialog, QWidget* parent) : QWidget(parent), dialog_(dialog) {
        setObjectName(QStringLiteral("ImageColor"));
        // This is the size ImageColorMouseDown passes to the model with each click, alongside the
        // click position.
        setFixedSize(kPaletteWidth * kPaletteZoom, kPaletteHeight * kPaletteZoom);
        setCursor(Qt::CrossCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // With smoothing off, the stretched picture keeps hard cell edges instead of blending
        // neighbouring colours.
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        p.drawImage(rect(), dialog_->model().picture());
    }
    void mousePressEvent(QMouseEvent* e) override {
        // The position is in this widget's pixels, and the model maps it against the widget's
        // size.
        if (e->button() == Qt::LeftButton) dialog_->ImageColorMouseDown(e->position().toPoint());
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        // Qt delivers the press before the double click, so the colour accepted here is the one
        // the first press already picked.
        if (e->button() == Qt::LeftButton) dialog_->ImageColorDblClick();
    }

private:
    TFormColorDialog* dialog_;
};

QSpinBox* levelField(QWidget* parent, const char* name) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setFixedWidth(56);
    return s;
}

} // namespace

TFormColorDialog* TFormColorDialog::instance() {
    return theDialog;
}

TFormColorDialog::TFormColorDialog(TLedType type, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("FormColorDialog"));
    setModal(true);
    // The width matches the palette view so the view fills the top row; the bar takes the height
    // below it.
    setFixedSize(kPaletteWidth * kPaletteZoom, 370);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(128, 128, 128));
    setPalette(pal);

    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    ImageColor = new PaletteView(this, this);
    rows->addWidget(ImageColor);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 4, 8, 4);
    lTwojWybor = new QLabel(this);
    lTwojWybor->setObjectName(QStringLiteral("lTwojWybor"));
    btnWybor = new QFrame(this);
    btnWybor->setObjectName(QStringLiteral("btnWybor"));
    btnWybor->setFrameShape(QFrame::StyledPanel);
    btnWybor->setFixedSize(120, 36);
    btnWybor->setAutoFillBackground(true);
    bar->addWidget(lTwojWybor);
    bar->addWidget(btnWybor);
    bar->addSpacing(16);
    const auto fieldLabel = [this](const char* text) {
        auto* l = new QLabel(QString::fromLatin1(text), this);
        return l;
    };
    lR = fieldLabel("R:");
    vR = levelField(this, "vR");
    lG = fieldLabel("G:");
    vG = levelField(this, "vG");
    lB = fieldLabel("B:");
    vB = levelField(this, "vB");
    for (QWidget* w : {static_cast<QWidget*>(lR), static_cast<QWidget*>(vR), static_cast<QWidget*>(lG),
                       static_cast<QWidget*>(vG), static_cast<QWidget*>(lB), static_cast<QWidget*>(vB)})
        bar->addWidget(w);
    bar->addStretch(1);
    btnWyslij = new QPushButton(this);
    btnWyslij->setObjectName(QStringLiteral("btnWyslij"));
    btnWyslij->setDefault(true);
    AdvGlassButton1 = new QPushButton(this);
    AdvGlassButton1->setObjectName(QStringLiteral("AdvGlassButton1"));
    bar->addWidget(btnWyslij);
    bar->addWidget(AdvGlassButton1);
    // Stretch 1 gives the bar all the height left under the fixed-size palette.
    rows->addLayout(bar, 1);

    // Each edit goes to the model with its channel. FormCreate and TextColor block these signals
    // while they set values, so only user edits arrive here.
    connect(vR, &QSpinBox::valueChanged, this, [this](int v) { fieldChanged(ColorChannel::R, v); });
    connect(vG, &QSpinBox::valueChanged, this, [this](int v) { fieldChanged(ColorChannel::G, v); });
    connect(vB, &QSpinBox::valueChanged, this, [this](int v) { fieldChanged(ColorChannel::B, v); });
    connect(btnWyslij, &QPushButton::clicked, this, &TFormColorDialog::btnWyslijClick);
    connect(AdvGlassButton1, &QPushButton::clicked, this, &TFormColorDialog::AdvGlassButton1Click);

    // FormCreate sets the ranges and visibility before anything is shown. The instance pointer is
    // set only after construction has finished.
    FormCreate(type);
    retranslate();
    theDialog = this;
}

TFormColorDialog::~TFormColorDialog() = default;

void TFormColorDialog::retranslate() { setWindowTitle(TTranslator::Get(965)); }

void TFormColorDialog::FormCreate(TLedType type) {
    model_.FormCreate(type);
    const std::pair<QLabel*, QSpinBox*> fields[] = {{lR, vR}, {lG, vG}, {lB, vB}};
    for (int i = 0; i < 3; ++i) {
        const auto c = ColorChannel(i);
        // Blocked so that a range change which clamps the value does not send a fieldChanged back
        // to the model.
        const QSignalBlocker block(fields[i].second);
        // The max with 0 keeps the range valid if the model reports a negative maximum for a
        // channel.
        fields[i].second->setRange(0, std::max(model_.fieldMax(c), 0));
        // The label and the field are hidden together for a channel the colour depth does not
        // show.
        fields[i].first->setVisible(model_.fieldShown(c));
        fields[i].second->setVisible(model_.fieldShown(c));
    }
    // The model's palette changed with the depth, so the view is repainted.
    ImageColor->update();
}

QColor TFormColorDialog::Execute(const QColor& colour) {
    model_.begin(colour);
    // Reset on each call because the one instance is reused; an earlier cancel must not carry into
    // this call.
    cancelled_ = false;
    showSwatch();
    TextColor();
    // Centres on the parent's screen, or on the primary screen when there is no parent. The move
    // is skipped if neither gives a screen.
    if (const QScreen* sc = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen())
        move(sc->availableGeometry().center() - rect().center());
    exec();
    // Returns the model's colour whether the dialog was accepted or rejected. choose tells the two
    // apart through cancelled_.
    return model_.myColor;
}

std::optional<QColor> TFormColorDialog::choose(const QColor& colour) {
    const QColor c = Execute(colour);
    if (cancelled_) return std::nullopt;
    return c;
}

void TFormColorDialog::TextColor() {
    // The colour already holds only the fields' levels, so filling them must not write it back.
    const std::pair<QSpinBox*, ColorChannel> fields[] = {
        {vR, ColorChannel::R}, {vG, ColorChannel::G}, {vB, ColorChannel::B}};
    for (const auto& [field, channel] : fields) {
        const QSignalBlocker block(field);
        field->setValue(model_.TextColor(channel));
    }
}

void TFormColorDialog::showSwatch() {
    QPalette pal = btnWybor->palette();
    pal.setColor(QPalette::Window, model_.myColor);
    btnWybor->setPalette(pal);
    btnWybor->update();
}

void TFormColorDialog::fieldChanged(ColorChannel c, int level) {
    model_.fieldChanged(c, level);
    showSwatch();
}

void TFormColorDialog::ImageColorMouseDown(QPoint pos) {
    // The model picks a colour from the click and the view size. The swatch and fields are then
    // refilled from the new colour.
    model_.pick(pos, ImageColor->size());
    showSwatch();
    TextColor();
}

void TFormColorDialog::ImageColorDblClick() {
    accept();
}

void TFormColorDialog::btnWyslijClick() {
    accept();
}

void TFormColorDialog::AdvGlassButton1Click() {
    // The model is told first, so myColor is settled before exec returns into Execute.
    model_.cancel();
    cancelled_ = true;
    reject();
}
