/*
 * Asks for a display's web user name and password in a modal dialog, with the display's address
 * above them when run with one. Each ask method presets the fields, shows the dialog through
 * run(), reads the fields back and then empties the password field, whether OK or cancel was
 * pressed. run() resets the two "typed" flags, and only the user's own edits set them again, so a
 * caller can tell a typed value from a preset one. The two Query methods pass the window to the
 * core's free functions of the same names, which keep the address rules.
 */
#include "displaylink/ui/TFormGetPAss.h"

#include "base/core/TextTable.h"
#include "base/ui/WindowFit.h"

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
    lUser = new QLabel(this);
    lUser->setObjectName(QStringLiteral("lUser"));
    lUser->setTextFormat(Qt::PlainText);
    eUser = new QLineEdit(this);
    eUser->setObjectName(QStringLiteral("eUser"));
    eUser->setMaxLength(32); // the project header's field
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
    l->addWidget(lUser);
    l->addWidget(eUser);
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
    // textEdited fires only on the user's edits, not on setText, so the presets written by the ask
    // methods leave these flags false.
    connect(ePass, &QLineEdit::textEdited, this, [this] { passwordTyped_ = true; });
    connect(eUser, &QLineEdit::textEdited, this, [this] { userTyped_ = true; });
    // A password offered for one display is not left standing for another address.
    connect(eIP, &QLineEdit::textEdited, this, [this] {
        // A password the user typed in this showing is kept when the address changes afterwards;
        // only a preset password is dropped.
        if (!passwordTyped_) ePass->clear();
    });
    retranslate();
}

// Called again by each run(), so the texts follow a language change made after the window was
// built.
void TFormGetPAss::retranslate() {
    setWindowTitle(TTranslator::Get(132));
    lIP->setText(TTranslator::Get(615));
    lUser->setText(TTranslator::Get(1206));
    lPass->setText(TTranslator::Get(747));
    btnAnuluj->setText(TTranslator::Get(683));
}

bool TFormGetPAss::run(bool withAddress) {
    retranslate();
    lIP->setVisible(withAddress);
    eIP->setVisible(withAddress);
    // Reset before each showing, so the flags describe only the edits made in this one.
    passwordTyped_ = false;
    userTyped_ = false;
    // The field to fill first: the address, else the user name while there is none.
    (withAddress ? eIP : eUser->text().isEmpty() ? eUser : ePass)->setFocus();
    // Showing or hiding the address rows changes the height the dialog needs, so its size is
    // computed again before exec.
    adjustSize();
    ui::keepTitleWhole(*this);
    return exec() == QDialog::Accepted;
}

std::optional<DisplayCredentials> TFormGetPAss::askPassword(const DisplayCredentials& preset) {
    eUser->setText(preset.user);
    ePass->setText(preset.password);
    const bool ok = run(false);
    // Read before the field is cleared; the user name is trimmed, while the password is kept
    // exactly as typed, spaces included.
    const DisplayCredentials typed{eUser->text().trimmed(), ePass->text()};
    ePass->clear();
    if (!ok) return std::nullopt;
    return typed;
}

std::optional<TypedAddress> TFormGetPAss::askAddressAndPassword(const QString& address,
                                                                const DisplayCredentials& preset) {
    eIP->setText(address);
    eUser->setText(preset.user);
    ePass->setText(preset.password);
    const bool ok = run(true);
    // The flags travel with the values, so the core can tell a typed password or user from the
    // preset; the address is passed untrimmed.
    TypedAddress t{eIP->text(), ePass->text(), passwordTyped_, eUser->text().trimmed(), userTyped_};
    ePass->clear();
    if (!ok) return std::nullopt;
    return t;
}

bool TFormGetPAss::QueryGetPASS(DisplayCredentials& credentials) {
    return ::QueryGetPASS(*this, credentials);
}

bool TFormGetPAss::QueryGetIP_PASS(tIP& ip, DisplayCredentials& credentials, ask::QuestionPort& questions,
                                   const std::function<DisplayCredentials(const QString&)>& rememberedFor) {
    return ::QueryGetIP_PASS(*this, questions, ip, credentials, rememberedFor);
}
