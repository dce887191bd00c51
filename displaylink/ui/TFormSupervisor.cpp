/*
 * Builds the supervisor dialog: the panel's width and height, its hardware address, its LED type,
 * a read-only view of its network settings, and the restart, program and upgrade actions.
 * ShowModals() fills the controls from what ::ShowModals returns, centres the dialog and runs it
 * modally. Each button handler makes a fresh SupervisorContext with new DisplayCommands, hands its
 * control's value to the free function of the same name and, for every action except program,
 * closes the dialog when that function returns Close. The dialog keeps no state between clicks
 * beyond the references it was given.
 */
#include "displaylink/ui/TFormSupervisor.h"

#include "base/ui/NamedWidgets.h"
#include "displaylink/core/NetworkText.h"
#include "displaylink/core/Supervisor.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The combo box is prefilled from from to to in steps of step, so 32–256 by 16 gives 32, 48, …
// 256, fifteen items. It stays editable, so any other value can be typed in, and the handler
// receives that text unchanged.
QComboBox* sizeBox(QWidget* parent, const char* name, int from, int to, int step) {
    auto* b = new QComboBox(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setEditable(true);
    for (int v = from; v <= to; v += step)
        b->addItem(QString::number(v));
    return b;
}

QLabel* networkLabel(QWidget* parent, const char* name) {
    QLabel* l = ui::label(parent, name);
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    l->setFont(mono);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(QFontMetrics(mono).horizontalAdvance(QStringLiteral("Gateway: 255.255.255.255")) + 8);
    return l;
}

} // namespace

TFormSupervisor::TFormSupervisor(MainState& state, DisplayLinkModule& link, ask::QuestionPort& questions,
                                 std::function<CommandTimings()> timings, QWidget* parent)
    : QDialog(parent), st_(state), link_(link), ask_(questions), timings_(std::move(timings)) {
    setObjectName(QStringLiteral("FormSupervisor"));
    setWindowTitle(QStringLiteral("Supervisor section"));
    setModal(true);
    resize(656, 519);

    auto* v = new QVBoxLayout(this);
    labelUnique = ui::label(this, "labelUnique");
    labelUnique->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont big = labelUnique->font();
    big.setBold(true);
    labelUnique->setFont(big);
    v->addWidget(labelUnique);

    auto* g = new QGridLayout;
    cbX = sizeBox(this, "cbX", 32, 256, 16);
    cbY = sizeBox(this, "cbY", 8, 64, 8);
    btnUstawResolution = ui::button(this, "btnUstawResolution", QStringLiteral("Send Resolution to LED"));
    g->addWidget(ui::label(this, "labelX", QStringLiteral("Width X [pix]:")), 0, 0);
    g->addWidget(ui::label(this, "labelY", QStringLiteral("Height Y[pix]:")), 0, 1);
    g->addWidget(cbX, 1, 0);
    g->addWidget(cbY, 1, 1);
    g->addWidget(btnUstawResolution, 1, 2);

    eMAC = new QLineEdit(this);
    eMAC->setObjectName(QStringLiteral("eMAC"));
    // Seventeen characters is the length of the example form shown beside the field,
    // 00-11-22-33-44-55.
    eMAC->setMaxLength(17);
    Button1 = ui::button(this, "Button1", QStringLiteral("Set MAC in LED display"));
    g->addWidget(ui::label(this, "labelMAC", QStringLiteral("MAC addres: ex: 00-11-22-33-44-55")), 2, 0, 1, 2);
    g->addWidget(eMAC, 3, 0, 1, 2);
    g->addWidget(Button1, 3, 2);

    cbTyp = new QComboBox(this);
    cbTyp->setObjectName(QStringLiteral("cbTyp"));
    // The list follows kLedTypeNames in order, so an item's index is both what Button2Click sends
    // and what view->cbTyp selects.
    for (const char* name : kLedTypeNames)
        cbTyp->addItem(QString::fromLatin1(name));
    Button2 = ui::button(this, "Button2", QStringLiteral("Send LED Type"));
    g->addWidget(ui::label(this, "labelTyp", QString::fromUtf8("Typ wyświetlacza:")), 4, 0, 1, 2);
    g->addWidget(cbTyp, 5, 0, 1, 2);
    g->addWidget(Button2, 5, 2);
    g->setColumnStretch(3, 1);
    v->addLayout(g);

    auto* net = new QVBoxLayout;
    sIP = networkLabel(this, "sIP");
    sMask = networkLabel(this, "sMask");
    sGateway = networkLabel(this, "sGateway");
    sDNS = networkLabel(this, "sDNS");
    for (QLabel* l : {sIP, sMask, sGateway, sDNS})
        net->addWidget(l);
    auto* row = new QHBoxLayout;
    row->addLayout(net);
    row->addStretch(1);
    v->addSpacing(8);
    v->addLayout(row);

    auto* actions = new QGridLayout;
    btnRestartLED = ui::button(this, "btnRestartLED", QStringLiteral("Restart LED"));
    eProgram = new QSpinBox(this);
    eProgram->setObjectName(QStringLiteral("eProgram"));
    // Program numbers are limited to 1–99 and start at 1.
    eProgram->setRange(1, 99);
    eProgram->setValue(1);
    eProgram->setMaximumWidth(70);
    btnProgram = ui::button(this, "btnProgram", QStringLiteral("Play program"));
    btnUpgrade = ui::button(this, "btnUpgrade", QStringLiteral("Upgrade RivUdare.bin in SD"));
    actions->addWidget(btnRestartLED, 0, 0);
    actions->addWidget(eProgram, 0, 1);
    actions->addWidget(btnProgram, 0, 2);
    actions->addWidget(btnUpgrade, 0, 3);
    // Buttons of the service window whose tools this program does not have: shown, never usable.
    const char* absent[] = {"Send Animation RAW to RaziDerer", "Import first animation from schedule", "Play/Stop"};
    for (int i = 0; i < 3; ++i) {
        QPushButton* b = ui::button(this, "unavailable", QString::fromLatin1(absent[i]));
        b->setEnabled(false);
        actions->addWidget(b, 1, i);
    }
    v->addStretch(1);
    v->addLayout(actions);

    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false); // Enter must never send anything to the display

    connect(btnUstawResolution, &QPushButton::clicked, this, &TFormSupervisor::btnUstawResolutionClick);
    connect(Button1, &QPushButton::clicked, this, &TFormSupervisor::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFormSupervisor::Button2Click);
    connect(btnRestartLED, &QPushButton::clicked, this, &TFormSupervisor::btnRestartLEDClick);
    connect(btnProgram, &QPushButton::clicked, this, &TFormSupervisor::btnProgramClick);
    connect(btnUpgrade, &QPushButton::clicked, this, &TFormSupervisor::btnUpgradeClick);
}

void TFormSupervisor::withContext(const std::function<void(SupervisorContext&)>& f) {
    // Empty timings fall back to production timings. The command object is created anew for each
    // exchange and lives only while f runs.
    DisplayCommands commands(st_, ask_, timings_ ? timings_() : CommandTimings::production());
    SupervisorContext c{st_, link_, commands, ask_};
    f(c);
}

void TFormSupervisor::ShowModals() {
    std::optional<SupervisorView> view;
    withContext([&view](SupervisorContext& c) { view = ::ShowModals(c); });
    // When ::ShowModals gives no view, the method returns without filling the controls and without
    // showing the dialog.
    if (!view) return;
    labelUnique->setText(plainNetworkText(view->labelUnique));
    eMAC->setText(plainNetworkText(view->eMAC, 17));
    cbX->setCurrentText(QString::number(view->cbX));
    cbY->setCurrentText(QString::number(view->cbY));
    cbTyp->setCurrentIndex(view->cbTyp);
    sIP->setText(view->sIP);
    sMask->setText(plainNetworkText(view->sMask));
    sGateway->setText(plainNetworkText(view->sGateway));
    sDNS->setText(plainNetworkText(view->sDNS));
    // The dialog is centred on the primary screen's free area. If there is no screen, it opens
    // wherever the window system places it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    exec();
}

namespace {
void closeIf(QDialog* d, SupervisorResult r) {
    // Only a Close result ends the dialog. Any other result leaves it open with the typed values,
    // so the action can be tried again.
    if (r == SupervisorResult::Close) d->accept();
}
} // namespace

void TFormSupervisor::btnUstawResolutionClick() {
    withContext([this](SupervisorContext& c) {
        closeIf(this, ::btnUstawResolutionClick(c, cbX->currentText(), cbY->currentText()));
    });
}

void TFormSupervisor::Button1Click() {
    withContext([this](SupervisorContext& c) { closeIf(this, ::Button1Click(c, eMAC->text().trimmed())); });
}

void TFormSupervisor::Button2Click() {
    withContext([this](SupervisorContext& c) { closeIf(this, ::Button2Click(c, cbTyp->currentIndex())); });
}

void TFormSupervisor::btnRestartLEDClick() {
    withContext([this](SupervisorContext& c) { closeIf(this, ::btnRestartLEDClick(c)); });
}

void TFormSupervisor::btnProgramClick() {
    // This action's result is ignored, so the dialog stays open after a program is played.
    withContext([this](SupervisorContext& c) { ::btnProgramClick(c, eProgram->value()); });
}

void TFormSupervisor::btnUpgradeClick() {
    withContext([this](SupervisorContext& c) { closeIf(this, ::btnUpgradeClick(c)); });
}
