// The LAN finder's address dialog: the first three numbers of the address, mask, gateway and
// DNS server shown in the labels, the fourth in spin fields; only the address's can change.
#pragma once

#include "displaylink/core/LanFinder.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QSpinBox;

class TFormChangeIP final : public QDialog {
    Q_OBJECT
public:
    explicit TFormChangeIP(QWidget* parent = nullptr);

    // Shows vArray's addresses modally; true, with the four fourth numbers stored into
    // vArray, when "Ustaw" ended it; false (vArray unchanged) when it was closed.
    bool ShowModals(TArray& vArray);
    void btnPolaczClick();

    QLabel* lIP = nullptr;
    QLabel* lMaska = nullptr;
    QLabel* lBrama = nullptr;
    QLabel* lDNS = nullptr;
    QSpinBox* eIP = nullptr;
    QSpinBox* eMaska = nullptr;
    QSpinBox* eBrama = nullptr;
    QSpinBox* eDNS = nullptr;
    QPushButton* btnPolacz = nullptr;

private:
    TArray* vArray_ = nullptr;
};
