/*
 * Connects the project fetch and the frame download to the main window, keeping the display-menu
 * entries disabled while either runs. mnLED6Click starts the one-shot TimerDownload. Its handler
 * waits until the link is free, then runs the download and opens schedule row 0 if that row is a
 * spot. A close requested while the link is busy is ignored; the transfer window's cancel is set;
 * and closeRetry_ checks every 100 ms until it can close the window.
 */
#include "displaylink/ui/FetchBinding.h"

#include "base/core/Hook.h"
#include "base/core/StatusPort.h"
#include "base/core/TextTable.h"
#include "displaylink/ui/ConnectionBinding.h"
#include "displaylink/ui/StatusPanel.h"
#include "displaylink/ui/TFormDownload.h"
#include "displaylink/ui/TransferBinding.h"
#include "project/core/MainState.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {
// The delay before a download starts, in milliseconds; it also applies each time the handler
// re-arms while the link is busy.
constexpr int kDownloadDelayMs = 2000; // after the menu and the questions have closed
constexpr int kCloseRetryMs = 100;
} // namespace

FetchBinding::FetchBinding(FetchControls controls, MainState& state, DisplayLinkModule& link,
                           ask::QuestionPort& questions, ConnectionBinding& connection,
                           TransferBinding& transfer, QObject* parent)
    : QObject(parent), c_(std::move(controls)), s_(state), link_(link), ask_(questions),
      connection_(connection), transfer_(transfer) {
    TimerDownload = new QTimer(this);
    TimerDownload->setSingleShot(true);
    TimerDownload->setInterval(kDownloadDelayMs);
    connect(TimerDownload, &QTimer::timeout, this, &FetchBinding::TimerDownloadTimer);
    connect(c_.mnLED1, &QAction::triggered, this, [this] { mnLED1Click(); });
    connect(c_.mnLED6, &QAction::triggered, this, &FetchBinding::mnLED6Click);
    // The link calls this after each connection; the destructor clears it.
    link_.hooks.ShowLedStatus = [this] { ShowLedStatus(); };

    closeRetry_ = new QTimer(this);
    closeRetry_->setInterval(kCloseRetryMs);
    // This timer repeats. Each tick waits until busy clears, then closes the window, and that
    // close now passes the filter.
    connect(closeRetry_, &QTimer::timeout, this, [this] {
        if (link_.busy) return;
        closeRetry_->stop();
        closeWaiting_ = false;
        c_.window->close();
    });
    if (c_.window) c_.window->installEventFilter(this);
}

FetchBinding::~FetchBinding() {
    link_.hooks.ShowLedStatus = nullptr;
}

bool FetchBinding::eventFilter(QObject* watched, QEvent* event) {
    if (watched == c_.window && event->type() == QEvent::Close && link_.busy) {
        // The loop runs inside this event's dispatch: closing now would pull the window from
        // under it. It ends after its current file; then the window closes.
        event->ignore();
        // Setting cancel ends the running exchange, and stopping TimerDownload keeps a pending
        // download from starting afterwards. closeWaiting_ keeps repeated close requests from
        // restarting the status text and the timer.
        transfer_.FormDownload()->setFdAnuluj(true);
        TimerDownload->stop();
        if (!closeWaiting_) {
            closeWaiting_ = true;
            c_.status->setActivity(TTranslator::Get(1233));
            closeRetry_->start();
        }
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// Null entries are skipped. Each other action's enabled state is recorded before it is disabled,
// and releasing the hold restores exactly those recorded states.
void FetchBinding::hold(bool on) {
    if (on) {
        held_.clear();
        for (QAction* a : c_.heldWhileFetching)
            if (a) {
                held_.push_back({a, a->isEnabled()});
                a->setEnabled(false);
            }
        return;
    }
    for (const auto& [a, enabled] : held_)
        a->setEnabled(enabled);
    held_.clear();
}

FetchContext FetchBinding::fetchContext() {
    FetchContext f{s_, link_, ask_, *c_.status, connection_.commandTimings(), {}};
    // During the hold the checkbox and the timer are off. Releasing runs RefreshLEDAutoClick,
    // which restarts the timer only for an online display with the box checked.
    f.view.holdAutoRefresh = [this](bool hold) {
        StatusPanel* p = connection_.statusPanel();
        p->RefreshLEDAuto->setEnabled(!hold);
        if (hold)
            p->TimerAutoRefresh->stop();
        else
            connection_.RefreshLEDAutoClick();
    };
    // The menu is held while the fetch runs: the entry opens when the hold ends.
    f.view.enableDownload = [this] {
        // The recorded state is set to true so that hold(false) enables mnLED6. When nothing is
        // held, the entry is enabled directly.
        for (auto& [a, enabled] : held_)
            if (a == c_.mnLED6) enabled = true;
        if (held_.empty()) c_.mnLED6->setEnabled(true);
    };
    f.view.startDownloadTimer = [this] { TimerDownload->start(); };
    f.view.projectReplaced = c_.projectReplaced;
    return f;
}

FetchReport FetchBinding::runFetch(FetchReport (*fetch)(FetchContext&)) {
    hold(true);
    FetchContext f = fetchContext();
    // The report is kept for lastFetch.
    fetch_ = fetch(f);
    hold(false);
    return fetch_;
}

FetchReport FetchBinding::mnLED1Click() {
    // While the link is busy this returns an empty report without holding anything.
    if (link_.busy) return {};
    return runFetch(&::mnLED1Click);
}

FetchReport FetchBinding::ShowLedStatus() {
    return runFetch(&::ShowLedStatus);
}

void FetchBinding::mnLED6Click() {
    // The timer starts only when the core function returns true.
    if (::mnLED6Click(s_, ask_)) TimerDownload->start();
}

void FetchBinding::TimerDownloadTimer() {
    TimerDownload->stop();
    // Re-arming waits another full delay before trying again.
    if (link_.busy) {
        // Another exchange holds the display: the download follows it.
        TimerDownload->start();
        return;
    }
    hold(true);
    TransferContext t{s_, link_, ask_, *c_.status, *transfer_.FormDownload(), connection_.commandTimings(),
                      {}};
    download_ = ::DownloadAllBodyAnims(t);
    hold(false);
    // After any run except NotRun, schedule row 0, if it is a spot, is selected on both the tab
    // and the grid and then opened.
    if (download_.result == DownloadResult::NotRun) return;
    ScheduleModule& sch = s_.Schedule;
    if (!sch.isSpot(0)) return;
    sch.TabPRG_Select = 0;
    sch.ListViewDG_Select = 0;
    call(sch.hooks.selectGridRow, 0);
    call(c_.openFirstSpot);
}
