/*
 * Builds the frame panel: a top row with a check box and a button, then a two-colour group and a
 * multi-colour group, each shown or hidden as the controls report. Every operator action goes
 * through act, which calls the matching handler of the controls, redraws the panel from them and
 * then calls changed. refresh reads every value back from the controls into the widgets.
 * retranslate sets the captions and ends with a refresh, because the colour swatches take their
 * captions there.
 */
#include "editors/ui/ParamFramePanel.h"

#include "base/core/TextTable.h"
#include "base/ui/ColourSwatch.h"
#include "base/ui/NamedWidgets.h"
#include "editors/ui/EditorWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

using editorui::list;
using editorui::setChecked;
using editorui::setValue;
using ui::button;
using ui::label;
using ui::select;

// The check box's caption carries the markup of a styled label; a check box shows its words.
QString withoutMarkup(const QString& text) {
    // Each tag, from < to the next >, is removed, so "<b>Frame</b>" gives "Frame"; the expression
    // is built once and reused.
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    return QString(text).remove(tag);
}

} // namespace

ParamFramePanel::ParamFramePanel(param::FrameControls& controls, QWidget* parent)
    : QGroupBox(parent), c_(controls) {
    setObjectName(QStringLiteral("RamkaPanel"));
    setFixedWidth(198);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(3, 3, 3, 3);
    v->setSpacing(2);
    auto* top = new QHBoxLayout;
    cbpShowRamka = new QCheckBox(this);
    cbpShowRamka->setObjectName(QStringLiteral("cbpShowRamka"));
    btnPokazRamke = button(this, "btnPokazRamke", QStringLiteral("\u25B6"));
    btnPokazRamke->setFixedSize(32, 24);
    top->addWidget(cbpShowRamka, 1);
    top->addWidget(btnPokazRamke);
    v->addLayout(top);

    // Two-colour frame.
    gbRamkaD = new QWidget(this);
    gbRamkaD->setObjectName(QStringLiteral("gbRamkaD"));
    auto* d = new QGridLayout(gbRamkaD);
    d->setContentsMargins(0, 0, 0, 0);
    d->setHorizontalSpacing(3);
    d->setVerticalSpacing(2);
    imageSRamkaDual = new ui::ColourSwatch("imageSRamkaDual", gbRamkaD);
    imageDRamkaDual = new ui::ColourSwatch("imageDRamkaDual", gbRamkaD);
    for (ui::ColourSwatch* s : {imageSRamkaDual, imageDRamkaDual})
        s->setFixedHeight(20);
    d->addWidget(imageSRamkaDual, 0, 0, 1, 2);
    d->addWidget(imageDRamkaDual, 0, 2, 1, 2);
    cbpSzerokoscLabel = label(gbRamkaD, "cbpSzerokoscLabel");
    cbSzerokoscDual = list(gbRamkaD, "cbSzerokoscDual");
    // The width list holds 1 to kMaxRamkaStep, so index i stands for width i + 1.
    for (int i = 1; i <= param::kMaxRamkaStep; ++i)
        cbSzerokoscDual->addItem(QString::number(i));
    cbRuchLabel = label(gbRamkaD, "cbRuchLabel");
    cbRuchDual = list(gbRamkaD, "cbRuchDual");
    d->addWidget(cbpSzerokoscLabel, 1, 0, 1, 2);
    d->addWidget(cbSzerokoscDual, 1, 2, 1, 2);
    d->addWidget(cbRuchLabel, 2, 0, 1, 2);
    d->addWidget(cbRuchDual, 2, 2, 1, 2);
    cbpRamkaLabel = label(gbRamkaD, "cbpRamkaLabel");
    cbRamkaDual = list(gbRamkaD, "cbRamkaDual");
    cbRamkaDual->setIconSize(QSize(kSampleWidth - 20, kSampleHeight));
    // The sample list gets one blank entry for each width; refresh gives them their pictures as
    // icons.
    for (int i = 0; i < param::kMaxRamkaStep; ++i)
        cbRamkaDual->addItem(QString());
    d->addWidget(cbpRamkaLabel, 3, 0, 1, 4);
    d->addWidget(cbRamkaDual, 4, 0, 1, 4);
    rbpDual = button(gbRamkaD, "rbpDual");
    d->addWidget(rbpDual, 5, 0, 1, 4);
    v->addWidget(gbRamkaD);

    // Multi-colour frame.
    gbRamkaG = new QWidget(this);
    gbRamkaG->setObjectName(QStringLiteral("gbRamkaG"));
    auto* g = new QGridLayout(gbRamkaG);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(3);
    g->setVerticalSpacing(2);
    lSterpR = label(gbRamkaG, "lSterpR");
    cbStepR = list(gbRamkaG, "cbStepR");
    lStepG = label(gbRamkaG, "lStepG");
    cbStepG = list(gbRamkaG, "cbStepG");
    lstepB = label(gbRamkaG, "lstepB");
    cbStepB = list(gbRamkaG, "cbStepB");
    // The three step lists share one set of kFrameSteps entries, with texts from stepItemText.
    for (QComboBox* c : {cbStepR, cbStepG, cbStepB})
        for (int i = 0; i < param::kFrameSteps; ++i)
            c->addItem(param::stepItemText(i));
    sLabelFX3 = label(gbRamkaG, "sLabelFX3");
    cbRuchGray = list(gbRamkaG, "cbRuchGray");
    g->addWidget(lSterpR, 0, 0);
    g->addWidget(cbStepR, 0, 1);
    g->addWidget(lStepG, 1, 0);
    g->addWidget(cbStepG, 1, 1);
    g->addWidget(lstepB, 2, 0);
    g->addWidget(cbStepB, 2, 1);
    g->addWidget(sLabelFX3, 3, 0);
    g->addWidget(cbRuchGray, 3, 1);
    ImagepRamka = label(gbRamkaG, "ImagepRamka");
    ImagepRamka->setFixedSize(kStripWidth, kStripHeight);
    g->addWidget(ImagepRamka, 4, 0, 1, 2);
    rbpGray = button(gbRamkaG, "rbpGray");
    g->addWidget(rbpGray, 5, 0, 1, 2);
    v->addWidget(gbRamkaG);
    v->addStretch(1);

    // Both move lists hold -kMaxRamkaMove to kMaxRamkaMove, so index 0 is the largest negative
    // move and index kMaxRamkaMove is no move; the handlers receive the index, not the number.
    for (QComboBox* c : {cbRuchDual, cbRuchGray})
        for (int i = -param::kMaxRamkaMove; i <= param::kMaxRamkaMove; ++i)
            c->addItem(QString::number(i));

    // clicked and activated are emitted only for the operator's own actions, not for values that
    // refresh sets, so writing state back does not call the handlers again.
    connect(cbpShowRamka, &QCheckBox::clicked, this, [this](bool on) { act([&] { c_.cbpShowRamkaClick(on); }); });
    connect(btnPokazRamke, &QPushButton::clicked, this, [this] { act([&] { c_.btnPokazRamkeClick(); }); });
    connect(rbpDual, &QPushButton::clicked, this, [this] { act([&] { c_.rbpDualClick(); }); });
    connect(rbpGray, &QPushButton::clicked, this, [this] { act([&] { c_.rbpGrayClick(); }); });
    connect(cbSzerokoscDual, &QComboBox::activated, this,
            [this](int i) { act([&] { c_.cbSzerokoscDualChange(i); }); });
    connect(cbRamkaDual, &QComboBox::activated, this, [this](int i) { act([&] { c_.cbRamkaDualChange(i); }); });
    connect(cbRuchDual, &QComboBox::activated, this, [this](int i) { act([&] { c_.cbRuchDualChange(i); }); });
    connect(cbRuchGray, &QComboBox::activated, this, [this](int i) { act([&] { c_.cbRuchGrayChange(i); }); });
    connect(cbStepR, &QComboBox::activated, this, [this](int i) { act([&] { c_.cbStepRChange(i); }); });
    connect(cbStepG, &QComboBox::activated, this, [this](int i) { act([&] { c_.cbStepGChange(i); }); });
    connect(cbStepB, &QComboBox::activated, this, [this](int i) { act([&] { c_.cbStepBChange(i); }); });
    // The swatches report clicks through their clicked members, wrapped in act like the signals.
    imageSRamkaDual->clicked = [this] { act([&] { c_.imageSRamkaDualClick(); }); };
    imageDRamkaDual->clicked = [this] { act([&] { c_.imageDRamkaDualClick(); }); };
    // The widgets start out showing the controls' current state.
    refresh();
}

void ParamFramePanel::refresh() {
    {
        // The block keeps the check box silent while its state is set from the controls.
        const QSignalBlocker block(cbpShowRamka);
        cbpShowRamka->setChecked(c_.cbpShowRamka());
    }
    btnPokazRamke->setVisible(c_.btnPokazRamkeShown());
    gbRamkaD->setVisible(c_.gbRamkaDShown());
    gbRamkaG->setVisible(c_.gbRamkaGShown());
    select(cbSzerokoscDual, c_.cbSzerokoscDual());
    // The sample list selects the same index as the width list, and both move lists show the one
    // move value.
    select(cbRamkaDual, c_.cbSzerokoscDual());
    select(cbRuchDual, c_.cbRuch());
    select(cbRuchGray, c_.cbRuch());
    select(cbStepR, c_.cbStepR());
    select(cbStepG, c_.cbStepG());
    select(cbStepB, c_.cbStepB());
    lStepG->setVisible(c_.stepGShown());
    cbStepG->setVisible(c_.stepGShown());
    lstepB->setVisible(c_.stepBShown());
    cbStepB->setVisible(c_.stepBShown());
    imageSRamkaDual->setColour(param::toQColor(c_.swatchA()));
    imageDRamkaDual->setColour(param::toQColor(c_.swatchB()));
    imageSRamkaDual->setCaption(TTranslator::Get(1093), param::toQColor(c_.captionA()));
    imageDRamkaDual->setCaption(TTranslator::Get(1094), param::toQColor(c_.captionB()));
    // Icons are set only for entries that have both a list item and a sample picture.
    const auto& samples = c_.ImageListpRamka();
    for (int i = 0; i < cbRamkaDual->count() && i < int(samples.size()); ++i)
        cbRamkaDual->setItemIcon(i, QIcon(QPixmap::fromImage(samples[std::size_t(i)])));
    ImagepRamka->setVisible(c_.ImagepRamkaShown());
    // The strip picture is fetched only while it is shown.
    if (c_.ImagepRamkaShown()) ImagepRamka->setPixmap(QPixmap::fromImage(c_.ImagepRamka()));
}

void ParamFramePanel::retranslate() {
    const auto T = [](int id) { return TTranslator::Get(id); };
    setTitle(T(914));
    cbpShowRamka->setText(withoutMarkup(T(1105)));
    rbpDual->setText(T(1074));
    rbpGray->setText(T(1075));
    cbRuchLabel->setText(T(1090));
    cbpSzerokoscLabel->setText(T(1091));
    cbpRamkaLabel->setText(T(1092));
    lStepG->setText(T(1095));
    lSterpR->setText(T(1096));
    lstepB->setText(T(1097));
    sLabelFX3->setText(T(1098));
    // The swatch captions are translated texts set in refresh, so they change language only
    // through this call.
    refresh();
}
