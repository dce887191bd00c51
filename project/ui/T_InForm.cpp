/*
 * Draws the PreviewController's picture and texts and places the picture inside PanelImage.
 * surfaceChanged updates the frame and time labels and repaints the picture. pictureResized and
 * every resize of PanelImage run ResizeScreen, which asks the core's ResizeScreen for a placement,
 * moves the LedImage there and updates the note label. The view radio buttons switch the
 * controller's LED view and then call onViewChanged when it is set.
 */
#include "project/ui/T_InForm.h"

#include "base/core/TextTable.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdint>

namespace {

// Auto-fill is needed for the palette's Window colour to be painted at all.
void setBackground(QWidget* w, const QColor& c) {
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, c);
    w->setPalette(pal);
}

// The panel behind the picture; it places the picture again whenever its size changes.
class ImagePanel : public QWidget {
public:
    ImagePanel(std::function<void()> resized, QWidget* parent)
        : QWidget(parent), resized_(std::move(resized)) {}

protected:
    void resizeEvent(QResizeEvent*) override { resized_(); }

private:
    std::function<void()> resized_;
};

// The picture stretched over the control, every LED the same block of screen pixels.
class LedImage : public QWidget {
public:
    LedImage(const PreviewController& preview, QWidget* parent) : QWidget(parent), preview_(preview) {
        // Opaque painting lets Qt skip erasing the background, because paintEvent covers the whole
        // rectangle either way, with black or with the picture.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Smoothing is off so a scaled picture keeps hard pixel edges.
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        if (preview_.picture().isNull())
            p.fillRect(rect(), Qt::black);
        else
            p.drawImage(rect(), preview_.picture());
    }

private:
    const PreviewController& preview_;
};

QLabel* infoLabel(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    // Plain text, so the frame and time strings are never read as rich text.
    l->setTextFormat(Qt::PlainText);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(24);
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, QColor(0xc0, 0xc0, 0xc0));
    l->setPalette(pal);
    return l;
}

} // namespace

T_InForm::T_InForm(PreviewController& preview, QWidget* parent) : QWidget(parent), preview_(preview) {
    setObjectName(QStringLiteral("_InForm"));
    setBackground(this, QColor(0x20, 0x20, 0x20));
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);

    // The panel calls ResizeScreen on each of its resizes, so the picture is placed again whenever
    // the layout gives the panel a new size.
    PanelImage = new ImagePanel([this] { ResizeScreen(); }, this);
    PanelImage->setObjectName(QStringLiteral("PanelImage"));
    setBackground(PanelImage, QColor(0, 0, 32));
    PanelImage->setMinimumSize(1, 1);
    Image = new LedImage(preview_, PanelImage);
    Image->setObjectName(QStringLiteral("Image"));
    lNote = new QLabel(PanelImage);
    lNote->setObjectName(QStringLiteral("lNote"));
    lNote->setTextFormat(Qt::PlainText);
    lNote->setWordWrap(true);
    {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(11);
        lNote->setFont(f);
        lNote->setStyleSheet(QStringLiteral("QLabel { color: #c0c0c0; background: rgba(0, 0, 32, 200); "
                                            "padding: 1px 3px; }"));
    }
    // Hidden until updateNote has a note to show.
    lNote->hide();
    rows->addWidget(PanelImage, 1);

    PanelA = new QWidget(this);
    PanelA->setObjectName(QStringLiteral("PanelA"));
    PanelA->setFixedHeight(40);
    auto* bar = new QHBoxLayout(PanelA);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(8);

    PanelRB = new QWidget(PanelA);
    PanelRB->setObjectName(QStringLiteral("PanelRB"));
    auto* rb = new QHBoxLayout(PanelRB);
    rb->setContentsMargins(0, 0, 0, 0);
    rbMonitor = new QRadioButton(PanelRB);
    rbMonitor->setObjectName(QStringLiteral("rbMonitor"));
    rbMonitor->setChecked(true);
    RadioButton2 = new QRadioButton(PanelRB);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    rb->addWidget(rbMonitor);
    rb->addWidget(RadioButton2);
    PanelRB->setVisible(false);
    bar->addWidget(PanelRB);

    auto* stopPanel = new QWidget(PanelA);
    stopPanel->setObjectName(QStringLiteral("stopPanel"));
    stopPanel->setFixedSize(40, 40);
    setBackground(stopPanel, QColor(0x80, 0, 0));
    auto* sp = new QHBoxLayout(stopPanel);
    sp->setContentsMargins(3, 3, 3, 3);
    btnSaveRamka = new QPushButton(QStringLiteral("\u25A0"), stopPanel);
    btnSaveRamka->setObjectName(QStringLiteral("btnSaveRamka"));
    btnSaveRamka->setFocusPolicy(Qt::NoFocus);
    btnSaveRamka->setStyleSheet(QStringLiteral(
        "QPushButton { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ff6060, stop:0.5 #e00000, "
        "stop:1 #a00000); color: white; font: bold 16px; border: 1px solid #400000; border-radius: 4px; }"
        "QPushButton:pressed { background: #900000; }"));
    sp->addWidget(btnSaveRamka);
    bar->addWidget(stopPanel);

    auto* labels = new QWidget(PanelA);
    labels->setObjectName(QStringLiteral("labelPanel"));
    auto* lp = new QHBoxLayout(labels);
    lp->setContentsMargins(0, 0, 0, 0);
    lp->setSpacing(24);
    lKlatka = infoLabel(labels, "lKlatka");
    lCzas = infoLabel(labels, "lCzas");
    lp->addWidget(lKlatka);
    lp->addWidget(lCzas);
    lp->addStretch(1);
    bar->addWidget(labels, 1);
    rows->addWidget(PanelA);

    connect(btnSaveRamka, &QPushButton::clicked, this, &T_InForm::btnStopClick);
    connect(rbMonitor, &QRadioButton::clicked, this, [this] { viewClicked(false); });
    connect(RadioButton2, &QRadioButton::clicked, this, [this] { viewClicked(true); });
    connect(&preview_, &PreviewController::surfaceChanged, this, &T_InForm::showSurface);
    connect(&preview_, &PreviewController::pictureResized, this, &T_InForm::ResizeScreen);

    // View_Create: the picture of the display as it is now.
    SetNewSize();
}

void T_InForm::SetNewSize() {
    // The controller prepares the new picture before it is placed, because the placement is
    // computed from the picture's size.
    preview_.SetNewSize();
    ResizeScreen();
}

void T_InForm::ResizeScreen() {
    const QSize panel = PanelImage->size();
    // The LED view's dots need a screen pixel each at least; scaled down they would blur
    // into nothing, so the monitor view stands in until the panel has the room.
    if (preview_.ledView()) preview_.setLedViewRoom(::ResizeScreen(preview_.ledViewSize(), panel).zoom >= 1);
    // The placement is computed after the LED view decision, from the picture as it is at that
    // point.
    placement_ = ::ResizeScreen(preview_.picture().size(), panel);
    Image->setGeometry(placement_.rect);
    updateNote();
}

void T_InForm::updateNote() {
    QString note;
    // The fallback note takes precedence over the scale note; when neither applies, the note stays
    // empty and the label hides.
    if (preview_.ledViewFallback()) {
        note = TTranslator::Get(1402);
    } else if (placement_.scaledDown()) {
        // Shown scale in percent, computed in 64 bits and truncated: a 320-pixel picture shown 200
        // wide gives 62, and anything under 1 percent shows as 1.
        const int percent = int(std::int64_t(placement_.rect.width()) * 100 / preview_.picture().width());
        note = TTranslator::Get(1403);
        // An empty translation leaves the note empty, so nothing is shown.
        if (!note.isEmpty()) note = note.arg(std::max(1, percent));
    }
    lNote->setText(note);
    lNote->setVisible(!note.isEmpty());
    if (note.isEmpty()) return;
    const int width = std::max(1, PanelImage->width());
    // The note spans the panel's width at the top, as tall as its wrapped text needs but never
    // taller than the panel, and is then raised above the picture.
    lNote->setGeometry(0, 0, width, std::min(lNote->heightForWidth(width), PanelImage->height()));
    lNote->raise();
}

void T_InForm::showSurface() {
    lKlatka->setText(preview_.frameText());
    lCzas->setText(preview_.timeText());
    // Only a repaint is needed here; placing the picture is left to ResizeScreen.
    Image->update();
}

void T_InForm::viewClicked(bool ledView) {
    preview_.setLedView(ledView);
    // onViewChanged is optional; with none set, only the controller's view changes.
    if (onViewChanged) onViewChanged();
}

void T_InForm::retranslate() {
    // The labels and the note are formatted in the language of the moment.
    showSurface();
    updateNote();
}
