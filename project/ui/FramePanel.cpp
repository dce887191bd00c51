/*
 * Builds the frame tool's panel and keeps it in step with a FrameTool held by reference. Every
 * operator action on a control goes through act, which calls the matching FrameTool handler and
 * then refresh, so the widgets mirror the tool's values instead of keeping their own. refresh
 * copies the tool's fields and visibility rules back into the controls. It runs at the end of
 * construction and again on every show. retranslate sets the captions from the text table and then
 * fixes the panel's minimum width from them.
 */
#include "project/ui/FramePanel.h"

#include "base/core/TextTable.h"
#include "base/ui/ColourSwatch.h"
#include "base/ui/NamedWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

using ui::button;
using ui::label;
using ui::list;
using ui::select;

FramePanel::FramePanel(FrameTool& tool, QWidget* parent) : QWidget(parent), t_(tool) {
    setObjectName(QStringLiteral("FramePanel"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(3);
    cbShowRamka = new QCheckBox(this);
    cbShowRamka->setObjectName(QStringLiteral("cbShowRamka"));
    v->addWidget(cbShowRamka);

    gbRamka = new QWidget(this);
    gbRamka->setObjectName(QStringLiteral("gbRamka"));
    auto* g = new QGridLayout(gbRamka);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(4);
    g->setVerticalSpacing(2);
    rbDOT = new QRadioButton(gbRamka);
    rbDOT->setObjectName(QStringLiteral("rbDOT"));
    rbGray = new QRadioButton(gbRamka);
    rbGray->setObjectName(QStringLiteral("rbGray"));
    g->addWidget(rbDOT, 0, 0, 1, 2);
    g->addWidget(rbGray, 0, 2, 1, 2);

    cbRuchLabel = label(gbRamka, "cbRuchLabel");
    cbRuch = list(gbRamka, "cbRuch");
    // The move list's texts come from moveOfItem, so item i shows moveOfItem(i) rather than i
    // itself, while cbRuchChange receives the item index.
    for (int i = 0; i < kMoveItems; ++i)
        cbRuch->addItem(QString::number(moveOfItem(i)));
    cbSzerokoscLabel = label(gbRamka, "cbSzerokoscLabel");
    cbSzerokosc = list(gbRamka, "cbSzerokosc");
    // Width items are numbered from 1, so the index passed to cbSzerokoscChange is one less than
    // the shown width: index 0 shows 1, index 2 shows 3.
    for (int i = 1; i <= kWidthItems; ++i)
        cbSzerokosc->addItem(QString::number(i));
    g->addWidget(cbRuchLabel, 1, 0);
    g->addWidget(cbRuch, 1, 1);
    g->addWidget(cbSzerokoscLabel, 1, 2);
    g->addWidget(cbSzerokosc, 1, 3);

    imageSRamkaLabel = label(gbRamka, "imageSRamkaLabel");
    imageSRamka = new ui::ColourSwatch("imageSRamka", gbRamka);
    imageDRamkaLabel = label(gbRamka, "imageDRamkaLabel");
    imageDRamka = new ui::ColourSwatch("imageDRamka", gbRamka);
    for (ui::ColourSwatch* s : {imageSRamka, imageDRamka})
        s->setFixedSize(36, 20);
    g->addWidget(imageSRamkaLabel, 2, 0);
    g->addWidget(imageSRamka, 2, 1);
    g->addWidget(imageDRamkaLabel, 2, 2);
    g->addWidget(imageDRamka, 2, 3);

    cbRamkaLabel = label(gbRamka, "cbRamkaLabel");
    g->addWidget(cbRamkaLabel, 3, 0, 1, 4);
    cbRamka = list(gbRamka, "cbRamka");
    cbRamka->setIconSize(QSize(kSampleWidth, kSampleHeight));
    // One blank item per width; refresh sets their pictures as icons from ImageListRamka, each
    // icon kSampleWidth by kSampleHeight.
    for (int i = 0; i < kWidthItems; ++i)
        cbRamka->addItem(QString());
    ImageRamka = label(gbRamka, "ImageRamka");
    ImageRamka->setFixedSize(kStripWidth, kStripHeight);
    // cbRamka and ImageRamka share the same grid cell; refresh sets their visibility separately,
    // from widthListsShown and from ImageRamkaShown.
    g->addWidget(cbRamka, 4, 0, 1, 4);
    g->addWidget(ImageRamka, 4, 0, 1, 4);

    auto* buttons = new QHBoxLayout;
    btnPlayRamka = button(gbRamka, "btnPlayRamka", QStringLiteral("\u25B6"));
    btnSaveRamka = button(gbRamka, "btnSaveRamka", QStringLiteral("\u25CF"));
    for (QPushButton* b : {btnPlayRamka, btnSaveRamka}) {
        b->setFixedSize(40, 28);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    g->addLayout(buttons, 5, 0, 1, 4);
    v->addWidget(gbRamka);
    v->addStretch(1);

    // Each handler is wrapped in act, which refreshes after the tool has run. clicked and
    // activated are emitted on the operator's actions, not by setChecked or by a programmatic list
    // selection, so refresh writing the controls does not call back into the tool.
    connect(cbShowRamka, &QCheckBox::clicked, this, [this](bool on) { act([&] { t_.cbShowRamkaClick(on); }); });
    connect(rbDOT, &QRadioButton::clicked, this, [this] { act([&] { t_.rbDOTClick(); }); });
    connect(rbGray, &QRadioButton::clicked, this, [this] { act([&] { t_.rbGrayClick(); }); });
    connect(cbRuch, &QComboBox::activated, this, [this](int i) { act([&] { t_.cbRuchChange(i); }); });
    connect(cbSzerokosc, &QComboBox::activated, this, [this](int i) { act([&] { t_.cbSzerokoscChange(i); }); });
    connect(cbRamka, &QComboBox::activated, this, [this](int i) { act([&] { t_.cbRamkaChange(i); }); });
    // The colour swatches report clicks through their clicked member rather than through a Qt
    // signal, and they are wrapped in act the same way.
    imageSRamka->clicked = [this] { act([&] { t_.imageSRamkaClick(); }); };
    imageDRamka->clicked = [this] { act([&] { t_.imageDRamkaClick(); }); };
    connect(btnPlayRamka, &QPushButton::clicked, this, [this] { act([&] { t_.btnPlayRamkaClick(); }); });
    connect(btnSaveRamka, &QPushButton::clicked, this, [this] { act([&] { t_.btnSaveRamkaClick(); }); });
    // Fills the controls from the tool once, before the panel is first shown.
    refresh();
}

// Writes the tool's state into every control; the signal blockers keep the check box and radio
// buttons from emitting their change signals while their state is set.
void FramePanel::refresh() {
    cbShowRamka->setVisible(t_.checkBoxShown());
    {
        const QSignalBlocker block(cbShowRamka);
        cbShowRamka->setChecked(t_.cbShowRamka);
    }
    gbRamka->setVisible(t_.gbRamkaShown());
    {
        const QSignalBlocker a(rbDOT), b(rbGray);
        rbDOT->setChecked(t_.rbDOT);
        // rbGray is set to the opposite of rbDOT, so exactly one of the pair ends up checked.
        rbGray->setChecked(!t_.rbDOT);
    }
    select(cbRuch, t_.cbRuch);
    select(cbSzerokosc, t_.cbSzerokosc);
    select(cbRamka, t_.cbRamka);
    imageSRamka->setColour(t_.imageSRamka);
    imageDRamka->setColour(t_.imageDRamka);
    // Icons are copied only up to the shorter of the list and the image list: with three images,
    // only items 0 to 2 get new icons and the rest keep what they had.
    for (int i = 0; i < cbRamka->count() && i < int(t_.ImageListRamka.size()); ++i)
        cbRamka->setItemIcon(i, QIcon(QPixmap::fromImage(t_.ImageListRamka[std::size_t(i)])));
    const bool lists = t_.widthListsShown();
    // The width list, the frame list and their two labels show and hide together.
    for (QWidget* w : {static_cast<QWidget*>(cbSzerokosc), static_cast<QWidget*>(cbSzerokoscLabel),
                       static_cast<QWidget*>(cbRamka), static_cast<QWidget*>(cbRamkaLabel)})
        w->setVisible(lists);
    ImageRamka->setVisible(t_.ImageRamkaShown());
    // The strip image is converted to a pixmap only while it is shown.
    if (t_.ImageRamkaShown()) ImageRamka->setPixmap(QPixmap::fromImage(t_.ImageRamka));
}

// Captions come from TTranslator by fixed text ids; the minimum width is taken after they are set,
// because the group's size hint depends on the new texts.
void FramePanel::retranslate() {
    const auto T = [](int id) { return TTranslator::Get(id); };
    cbShowRamka->setText(T(825));
    rbDOT->setText(T(827));
    rbGray->setText(T(910));
    cbRuchLabel->setText(T(919));
    cbSzerokoscLabel->setText(T(931));
    imageSRamkaLabel->setText(T(846));
    imageDRamkaLabel->setText(T(847));
    cbRamkaLabel->setText(T(968));
    btnPlayRamka->setToolTip(T(896));
    btnSaveRamka->setToolTip(T(958));
    // The group keeps its width whether the frame's controls show or not.
    setMinimumWidth(gbRamka->sizeHint().width());
}

void FramePanel::showEvent(QShowEvent* e) {
    // Refreshes on every show because the tool's state can change while the panel is hidden.
    QWidget::showEvent(e);
    refresh();
}
