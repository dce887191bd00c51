/*
 * Builds the modal address dialog: four labels hold the first three numbers of each address, four
 * spin boxes hold the last number, and one button writes them back. ShowModals points vArray_ at
 * the caller's TArray only for the duration of exec(), so btnPolaczClick can write into it, and
 * clears the pointer afterwards.
 */
#include "displaylink/ui/TFormChangeIP.h"

#include "base/core/TextTable.h"
#include "base/ui/NamedWidgets.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// A spin box limited to lo to hi, at least 70 px wide.
QSpinBox* field(QWidget* parent, const char* name, int lo, int hi) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(lo, hi);
    s->setMinimumWidth(70);
    return s;
}

// "IP: 192.168.1." for the address 192.168.1.x.
QString network(const QString& caption, const IPv4Bytes& a) {
    return caption + QStringLiteral("%1.%2.%3.").arg(a[0]).arg(a[1]).arg(a[2]);
}

} // namespace

TFormChangeIP::TFormChangeIP(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormChangeIP"));
    setWindowTitle(QStringLiteral("Zmiana numeru IP"));
    setModal(true);
    // The dialog frame has a title and a close box, with no minimize or maximize.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* rows = new QVBoxLayout(this);
    // SetFixedSize sizes the dialog to its layout and stops the user from resizing it.
    rows->setSizeConstraint(QLayout::SetFixedSize);
    auto* grid = new QGridLayout;
    lIP = ui::label(this, "lIP");
    lMaska = ui::label(this, "lMaska");
    lBrama = ui::label(this, "lBrama");
    lDNS = ui::label(this, "lDNS");
    // The address spin box accepts only 2 to 254; the other three accept 0 to 255.
    eIP = field(this, "eIP", 2, 254);
    eMaska = field(this, "eMaska", 0, 255);
    eBrama = field(this, "eBrama", 0, 255);
    eDNS = field(this, "eDNS", 0, 255);
    // Only the display's own address is the operator's to choose here.
    for (QSpinBox* s : {eMaska, eBrama, eDNS}) s->setEnabled(false);
    const std::pair<QLabel*, QSpinBox*> lines[] = {{lIP, eIP}, {lMaska, eMaska}, {lBrama, eBrama}, {lDNS, eDNS}};
    int row = 0;
    for (const auto& [l, s] : lines) {
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(l, row, 0);
        grid->addWidget(s, row, 1);
        ++row;
    }
    rows->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    btnPolacz = ui::button(this, "btnPolacz");
    btnPolacz->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(btnPolacz);
    rows->addLayout(buttons);
    connect(btnPolacz, &QPushButton::clicked, this, &TFormChangeIP::btnPolaczClick);
}

bool TFormChangeIP::ShowModals(TArray& vArray) {
    vArray_ = &vArray;
    lIP->setText(network(QStringLiteral("IP: "), vArray.IP));
    lMaska->setText(network(QStringLiteral("MAska: "), vArray.maska));
    lBrama->setText(network(QStringLiteral("Brama: "), vArray.brama));
    lDNS->setText(network(QStringLiteral("DNS: "), vArray.dns));
    // setValue clamps to the range, so an address ending in 1 shows as 2, and comes back as 2 if
    // it is accepted.
    eIP->setValue(vArray.IP[3]);
    eMaska->setValue(vArray.maska[3]);
    eBrama->setValue(vArray.brama[3]);
    eDNS->setValue(vArray.dns[3]);
    eIP->setFocus();
    // The labels' text has just changed, so the fixed size is recomputed to fit them.
    adjustSize();
    // exec() runs a nested event loop; vArray_ is set only while it runs.
    const bool set = exec() == QDialog::Accepted;
    vArray_ = nullptr;
    return set;
}

void TFormChangeIP::btnPolaczClick() {
    // Outside ShowModals, vArray_ is null and the click only accepts.
    if (vArray_) {
        // The spin ranges stay within 0 to 255, so the casts to uint8_t do not wrap.
        vArray_->IP[3] = std::uint8_t(eIP->value());
        vArray_->maska[3] = std::uint8_t(eMaska->value());
        vArray_->brama[3] = std::uint8_t(eBrama->value());
        vArray_->dns[3] = std::uint8_t(eDNS->value());
    }
    // Closing through the title bar rejects the dialog instead, leaving vArray unchanged.
    accept();
}
