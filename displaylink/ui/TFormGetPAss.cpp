#include "displaylink/ui/TFormGetPAss.h"

#include "base/core/TextTable.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormGetPAss::TFormGetPAss(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormGetPAss"));
    setModal(true);
    auto* l = new QVBoxLayout(this);
    lIP = new QLabel(this);
    lIP->setObjectName(QStringLiteral("lIP"));
    lIP->setTextFormat(Qt::PlainText);
    eIP = new QLineEdit(this);
    eIP->setObjectName(QStringLiteral("eIP"));
    eIP->setMaxLength(21); // "255.255.255.255:65535"
    lPass = new QLabel(this);
    lPass->setObjectName(QStringLiteral("lPass"));
    lPass->setTextFormat(Qt::PlainText);
    ePass = new QLineEdit(this);
    ePass->setObjectName(QStringLiteral("ePass"));
    ePass->setEchoMode(QLineEdit::Password);
    ePass->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    ePass->setMaxLength(64);
    l->addWidget(lIP);
    l->addWidget(eIP);
    l->addWidget(lPass);
    l->addWidget(ePass);
    auto* b = new QHBoxLayout;
    btnOK = new QPushButton(QStringLiteral("(#  OK  #)"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnAnuluj = new QPushButton(this);
    btnAnuluj->setObjectName(QStringLiteral("btnAnuluj"));
    b->addStretch(1);
    b->addWidget(btnOK);
    b->addWidget(btnAnuluj);
    l->addLayout(b);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    connect(ePass, &QLineEdit::textEdited, this, [this] { passwordTyped_ = true; });
    // A password offered for one display is not left standing for another address.
    connect(eIP, &QLineEdit::textEdited, this, [this] {
        if (!passwordTyped_) ePass->clear();
    });
    retranslate();
}

void TFormGetPAss::retranslate() {
    setWindowTitle(TTranslator::Get(132));
    lIP->setText(TTranslator::Get(615));
    lPass->setText(TTranslator::Get(747));
    btnAnuluj->setText(TTranslator::Get(683));
}

bool TFormGetPAss::run(bool withAddress) {
    retranslate();
    lIP->setVisible(withAddress);
    eIP->setVisible(withAddress);
    passwordTyped_ = false;
    (withAddress ? eIP : ePass)->setFocus();
    adjustSize();
    return exec() == QDialog::Accepted;
}

std::optional<QString> TFormGetPAss::askPassword(const QString& password) {
    ePass->setText(password);
    const bool ok = run(false);
    const QString typed = ePass->text();
    ePass->clear();
    if (!ok) return std::nullopt;
    return typed;
}

std::optional<TypedAddress> TFormGetPAss::askAddressAndPassword(const QString& address,
                                                                const QString& password) {
    eIP->setText(address);
    ePass->setText(password);
    const bool ok = run(true);
    TypedAddress t{eIP->text(), ePass->text(), passwordTyped_};
    ePass->clear();
    if (!ok) return std::nullopt;
    return t;
}

bool TFormGetPAss::QueryGetPASS(QString& password) {
    return ::QueryGetPASS(*this, password);
}

bool TFormGetPAss::QueryGetIP_PASS(tIP& ip, QString& password, ask::QuestionPort& questions,
                                   const std::function<QString(const QString&)>& rememberedFor) {
    return ::QueryGetIP_PASS(*this, questions, ip, password, rememberedFor);
}
