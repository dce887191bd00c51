// The address and password window of a connection: one field for the password, or a field for
// the display's address above it. It only shows the fields and returns what was typed; the
// address rules are the core's (GetPass.h).
#pragma once

#include "displaylink/core/GetPass.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TFormGetPAss final : public QDialog, public GetPassPort {
    Q_OBJECT
public:
    explicit TFormGetPAss(QWidget* parent = nullptr);

    bool QueryGetPASS(QString& password);
    bool QueryGetIP_PASS(tIP& ip, QString& password, ask::QuestionPort& questions,
                         const std::function<QString(const QString&)>& rememberedFor);

    std::optional<QString> askPassword(const QString& password) override;
    std::optional<TypedAddress> askAddressAndPassword(const QString& address,
                                                      const QString& password) override;

    void retranslate();

    QLabel* lIP = nullptr;
    QLineEdit* eIP = nullptr;
    QLabel* lPass = nullptr;
    QLineEdit* ePass = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnAnuluj = nullptr;

private:
    bool run(bool withAddress);
    bool passwordTyped_ = false;
};
