/*
 * Runs the project send for the main window. The menu entry calls UploadHTTPAll, which disables
 * the listed display-menu actions, builds a TransferContext and hands it to the core
 * UploadHTTPAll, then gives each action back its earlier enabled state. The status wrapper
 * forwards every call to the real status bar and runs the progress hook after each event
 * let-through. The schedule's resetTransfer hook is installed in the constructor and removed in
 * the destructor.
 */
#include "displaylink/ui/TransferBinding.h"

#include "base/core/StatusPort.h"
#include "displaylink/core/FindLed.h"
#include "displaylink/ui/ConnectionBinding.h"
#include "displaylink/ui/TFormDownload.h"
#include "project/core/MainState.h"

#include <QAction>
#include <QWidget>

namespace {

// The status bar, and the binding's hook in each let-through of events.
class HookedStatus final : public StatusPort {
public:
    HookedStatus(StatusPort& s, const std::function<void()>& hook) : s_(s), hook_(hook) {}
    void setActivity(const QString& t) override { s_.setActivity(t); }
    void setProgress(int p) override { s_.setProgress(p); }
    void setItem(const QString& t) override { s_.setItem(t); }
    void processEvents() override {
        s_.processEvents();
        if (hook_) hook_();
    }

private:
    StatusPort& s_;
    // Held by reference to the binding's progressHook_, so a hook set while a send runs is the one
    // the next let-through calls.
    const std::function<void()>& hook_;
};

} // namespace

TransferBinding::TransferBinding(TransferControls controls, MainState& state, DisplayLinkModule& link,
                                 ask::QuestionPort& questions, ConnectionBinding& connection, QObject* parent)
    : QObject(parent), c_(std::move(controls)), s_(state), link_(link), ask_(questions),
      connection_(connection) {
    form_ = new TFormDownload(c_.window);
    connect(c_.mnLED2, &QAction::triggered, this, &TransferBinding::mnLED2Click);
    // A schedule reset clears the counters, but not those of a transfer that is running.
    s_.Schedule.hooks.resetTransfer = [this] {
        if (!link_.busy) link_.transfer = {};
    };
}

TransferBinding::~TransferBinding() {
    // Cleared so the schedule can no longer call into a destroyed binding.
    s_.Schedule.hooks.resetTransfer = nullptr;
}

void TransferBinding::mnLED2Click() {
    UploadHTTPAll();
}

SendReport TransferBinding::UploadHTTPAll() {
    // A send already running, here or in the connection (they share busy), gets an empty report
    // and changes nothing.
    if (link_.busy) return {};
    std::vector<std::pair<QAction*, bool>> held;
    for (QAction* a : c_.heldWhileSending)
        if (a) {
            // Each action's prior state is kept, so one already disabled stays disabled after the
            // send.
            held.push_back({a, a->isEnabled()});
            a->setEnabled(false);
        }

    HookedStatus status(*c_.status, progressHook_);
    TransferContext t{s_, link_, ask_, status, *form_, connection_.commandTimings(), {}};
    t.findDisplay = [this](QString& failure) {
        FindLedContext find = connection_.findContext();
        const bool found = ToFindLED(find);
        // The connection's failure text reaches the send through the out-parameter.
        failure = find.failure;
        return found;
    };
    last_ = ::UploadHTTPAll(t);

    for (const auto& [a, enabled] : held)
        a->setEnabled(enabled);
    return last_;
}

void TransferBinding::IdFTPWork(QObject*, int, std::int64_t byteCount) {
    HookedStatus status(*c_.status, progressHook_);
    ::IdFTPWork(link_.transfer, *form_, status, byteCount);
}
