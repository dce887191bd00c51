// Binds the project fetch and the frame download to the main window: the display menu's
// "Pobierz projekt" (mnLED1Click) and "Pobierz wszystkie animacje" (mnLED6Click), the
// one-shot TimerDownload that starts the download once the menu and the questions have
// closed, the read that follows every connection (the display link's ShowLedStatus hook),
// and the holding of the display menu and the status panel's refresh while they run. The
// download drives the send's transfer window.
//
// It also watches the main window's close: while any display-link exchange runs (a search,
// a send, a fetch, a download) the close waits, the transfer window's cancel is pressed for
// the operator, and the window closes as soon as the exchange has ended.
#pragma once

#include "displaylink/core/FrameDownload.h"
#include "displaylink/core/ProjectFetch.h"

#include <QObject>

#include <functional>
#include <vector>

class ConnectionBinding;
class QAction;
class QTimer;
class QWidget;
class StatusPort;
class TransferBinding;
struct MainState;
namespace ask {
class QuestionPort;
}

struct FetchControls {
    QWidget* window = nullptr; // the main window
    StatusPort* status = nullptr;
    QAction* mnLED1 = nullptr;
    QAction* mnLED6 = nullptr;
    // Display-menu entries held disabled while a fetch or a download runs.
    std::vector<QAction*> heldWhileFetching;
    // Opens schedule row 0 as a double click on the grid opens it.
    std::function<void()> openFirstSpot;
    // Empties what showed a spot of the project a fetch replaced (the spot panel).
    std::function<void()> projectReplaced;
};

class FetchBinding final : public QObject {
    Q_OBJECT
public:
    FetchBinding(FetchControls controls, MainState& state, DisplayLinkModule& link,
                 ask::QuestionPort& questions, ConnectionBinding& connection, TransferBinding& transfer,
                 QObject* parent);
    ~FetchBinding() override;

    FetchReport mnLED1Click();
    void mnLED6Click();
    void TimerDownloadTimer();
    FetchReport ShowLedStatus();

    QTimer* TimerDownload = nullptr;
    const FetchReport& lastFetch() const { return fetch_; }
    const DownloadReport& lastDownload() const { return download_; }
    bool closeWaiting() const { return closeWaiting_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FetchContext fetchContext();
    FetchReport runFetch(FetchReport (*fetch)(FetchContext&));
    void hold(bool held);

    FetchControls c_;
    MainState& s_;
    DisplayLinkModule& link_;
    ask::QuestionPort& ask_;
    ConnectionBinding& connection_;
    TransferBinding& transfer_;
    std::vector<std::pair<QAction*, bool>> held_;
    QTimer* closeRetry_ = nullptr;
    bool closeWaiting_ = false;
    FetchReport fetch_;
    DownloadReport download_;
};
