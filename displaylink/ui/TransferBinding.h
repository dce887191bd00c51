// Binds the send to the main window: the display menu's "Wyślij projekt" (mnLED2Click), the
// transfer window it drives, and the holding of the display menu while it runs. The search
// when nothing is connected is the connection's own (ConnectionBinding::findContext), and
// both share one busy flag (DisplayLinkModule::busy).
#pragma once

#include "displaylink/core/ProjectUpload.h"

#include <QObject>

#include <vector>

class ConnectionBinding;
class QAction;
class QWidget;
class StatusPort;
class TFormDownload;
struct MainState;
namespace ask {
class QuestionPort;
}

struct TransferControls {
    QWidget* window = nullptr; // the transfer window's parent
    StatusPort* status = nullptr;
    QAction* mnLED2 = nullptr;
    // Display-menu entries held disabled while a send runs (choose, fetch, download ...).
    std::vector<QAction*> heldWhileSending;
};

class TransferBinding final : public QObject {
    Q_OBJECT
public:
    TransferBinding(TransferControls controls, MainState& state, DisplayLinkModule& link,
                    ask::QuestionPort& questions, ConnectionBinding& connection, QObject* parent);
    ~TransferBinding() override;

    void mnLED2Click();
    SendReport UploadHTTPAll();
    // A progress report of the current file (also what an FTP component's work event did).
    void IdFTPWork(QObject* sender, int mode, std::int64_t byteCount);

    TFormDownload* FormDownload() const { return form_; }
    const SendReport& lastReport() const { return last_; }

    // Events let through in each row and progress report run this too (tests act mid-send).
    void setProgressHook(std::function<void()> hook) { progressHook_ = std::move(hook); }

private:
    TransferControls c_;
    MainState& s_;
    DisplayLinkModule& link_;
    ask::QuestionPort& ask_;
    ConnectionBinding& connection_;
    TFormDownload* form_ = nullptr;
    SendReport last_;
    std::function<void()> progressHook_;
};
