// Binds the display link to the main window's controls: the display menu's "choose a display"
// and the enabling of its other entries, the display panel's labels (size, host name,
// address; the two value labels are clickable), the status panel with its automatic refresh,
// the hardware manager button. It owns the display search's listener for the window's
// lifetime and the address and password window.
//
// The main window is reached only through DisplayControls, so this library does not depend
// on the application's.
#pragma once

#include "displaylink/core/Connection.h"
#include "displaylink/core/DiscoveryServer.h"
#include "displaylink/core/DisplayCommands.h"

#include <QObject>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QPushButton;
class QWidget;
class SecretStore;
class StatusPanel;
class StatusPort;
class TFormGetPAss;
struct MainState;
namespace ask {
class QuestionPort;
}

struct DisplayControls {
    QWidget* window = nullptr; // its caption
    StatusPort* status = nullptr;
    QAction* mnWybierzEkran = nullptr;
    QAction* mnLED1 = nullptr;
    QAction* mnLED6 = nullptr;
    QAction* mnLED2 = nullptr;
    QAction* mnLED3 = nullptr;
    QAction* mnLED4 = nullptr;
    QAction* mnLED5 = nullptr;
    QAction* mnLED7 = nullptr;
    QAction* mnLED9 = nullptr;
    QAction* mnLED8 = nullptr;
    QAction* mnLED10 = nullptr;
    QLabel* labelLEDX = nullptr;
    QLabel* labelLEDY = nullptr;
    QLabel* lNazwaHosta = nullptr;
    QLabel* lNumerIP = nullptr;
    QWidget* PanelNoPraca = nullptr;
    QWidget* PanelPraca = nullptr; // the status panel goes into its layout
    QPushButton* btnHardwareManager = nullptr;
    std::function<void()> setDefaultLedType;
    std::function<void()> openNetworkPanel;
};

class ConnectionBinding final : public QObject {
    Q_OBJECT
public:
    // Starts the search's listener as link.discovery says; parent owns the binding.
    ConnectionBinding(DisplayControls controls, MainState& state, DisplayLinkModule& link,
                      ask::QuestionPort& questions, SecretStore& secrets, QObject* parent);
    ~ConnectionBinding() override;

    void mnWybierzEkranClick();
    void lNazwaHostaClick();
    void lNumerIPClick();
    void btnHardwareManagerClick();
    void RefreshLEDAutoClick();
    void TimerAutoRefreshTimer();
    void openSettings(SettingsPage page);
    void retranslate();

    DiscoveryServer& discovery() { return *server_; }
    TFormGetPAss* formGetPass() const { return form_; }
    StatusPanel* statusPanel() const { return panel_; }

    // The display search with this window's ports (for the send when nothing is connected).
    FindLedContext findContext();
    const CommandTimings& commandTimings() const { return timings_; }

    // For tests: the search's wait between its steps and the requests' time-outs.
    void setSearchWait(std::function<void(int step)> wait) { searchWait_ = std::move(wait); }
    void setCommandTimings(const CommandTimings& t) { timings_ = t; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setDisplayMenu(bool connected);
    void showConnected(const tLedSkan& led);
    void showDisconnected();

    DisplayControls c_;
    MainState& s_;
    DisplayLinkModule& link_;
    ask::QuestionPort& ask_;
    SecretStore& secrets_;
    std::unique_ptr<DiscoveryServer> server_;
    TFormGetPAss* form_ = nullptr;
    StatusPanel* panel_ = nullptr;
    QString caption_;           // the window caption this binding set last
    bool captionConnected_ = false;
    CommandTimings timings_ = CommandTimings::production();
    std::function<void(int)> searchWait_;
};
