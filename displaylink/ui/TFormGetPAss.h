// The address and password window of a connection: the display's web user name and password,
// with a field for the display's address above them when it is typed in. It only shows the
// fields and returns what was typed; the address rules are the core's (GetPass.h).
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

    bool QueryGetPASS(DisplayCredentials& credentials);
    bool QueryGetIP_PASS(tIP& ip, DisplayCredentials& credentials, ask::QuestionPort& questions,
                         const std::function<DisplayCredentials(const QString&)>& rememberedFor);

    std::optional<DisplayCredentials> askPassword(const DisplayCredentials& preset) override;
    std::optional<TypedAddress> askAddressAndPassword(const QString& address,
                                                      const DisplayCredentials& preset) override;

    void retranslate();

    QLabel* lIP = nullptr;
    QLineEdit* eIP = nullptr;
    QLabel* lUser = nullptr;
    QLineEdit* eUser = nullptr;
    QLabel* lPass = nullptr;
    QLineEdit* ePass = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnAnuluj = nullptr;

private:
    bool run(bool withAddress);
    bool passwordTyped_ = false;
    bool userTyped_ = false;
};
