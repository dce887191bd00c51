// The hardware manager window ("Supervisor section"): the connected display's unique number,
// MAC address, resolution, LED type and network settings as read when it opens, and the
// buttons that set them. Its commands are Supervisor.h's; its texts are fixed and English.
#pragma once

#include "displaylink/core/DisplayCommands.h"
#include "displaylink/core/DisplayLinkModule.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
struct MainState;
struct SupervisorContext;
namespace ask {
class QuestionPort;
}

class TFormSupervisor final : public QDialog {
    Q_OBJECT
public:
    TFormSupervisor(MainState& state, DisplayLinkModule& link, ask::QuestionPort& questions,
                    std::function<CommandTimings()> timings, QWidget* parent = nullptr);

    // Reads the display and, when every read came, shows the window modally.
    void ShowModals();

    void btnUstawResolutionClick();
    void Button1Click();
    void Button2Click();
    void btnRestartLEDClick();
    void btnProgramClick();
    void btnUpgradeClick();

    QLabel* labelUnique = nullptr;
    QComboBox* cbX = nullptr;
    QComboBox* cbY = nullptr;
    QComboBox* cbTyp = nullptr;
    QLineEdit* eMAC = nullptr;
    QSpinBox* eProgram = nullptr;
    QLabel* sIP = nullptr;
    QLabel* sMask = nullptr;
    QLabel* sGateway = nullptr;
    QLabel* sDNS = nullptr;
    QPushButton* btnUstawResolution = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* btnRestartLED = nullptr;
    QPushButton* btnProgram = nullptr;
    QPushButton* btnUpgrade = nullptr;

private:
    void withContext(const std::function<void(SupervisorContext&)>& f);

    MainState& st_;
    DisplayLinkModule& link_;
    ask::QuestionPort& ask_;
    std::function<CommandTimings()> timings_;
};
