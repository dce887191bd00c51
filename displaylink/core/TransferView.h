// The transfer window as the send and the frame download drive it, and the progress state
// they share (bytes of everything, bytes done, the current file).
//
// The window itself is in the ui library; core code talks to this interface so tests can
// record what the window would show. Byte counts are 64-bit: a project of 256 long spots
// passes 2 GB.
#pragma once

#include <QString>

#include <cstdint>

class StatusPort;

// The progress of a send or a download, under the names the main window has always used.
struct tTransferProgress {
    std::int64_t d_sum = 0;      // bytes of everything to transfer
    std::int64_t d_sumd = 0;     // bytes transferred so far, whole files
    std::int64_t d_postep = 0;   // bytes done of the current file
    std::int64_t d_animSize = 0; // bytes of the current file
    QString d_animname;          // the current spot's name
};

class TransferView {
public:
    enum LabelId { Label1 = 1, Label2, Label3, Label4 };
    enum BarId { ProgressBar1 = 1, ProgressBar2 };

    virtual ~TransferView() = default;

    virtual void setLabel(LabelId label, const QString& text) = 0;
    virtual void setBarRange(BarId bar, std::int64_t maximum) = 0;
    virtual void setBarValue(BarId bar, std::int64_t value) = 0;
    virtual void setButtonCaption(const QString& text) = 0;

    // The queue: names on the left (rvMemoA), sizes on the right (rvMemoB).
    virtual void clearLogs() = 0;
    virtual void addLogLine(const QString& name, const QString& size) = 0;
    // Both logs one line further: the item being transferred scrolls out at the top.
    virtual void Next() = 0;

    virtual void showWindow() = 0;
    virtual void hideWindow() = 0;
    // The end of a transfer: the window shows what came of it until the operator closes it.
    virtual void showResult(const QString& text) { setLabel(Label1, text); }
    virtual void repaintProgress() {}

    // The operator's cancel (fdAnuluj): the loops look at it after each item.
    virtual bool fdAnuluj() const = 0;
    virtual void setFdAnuluj(bool value) = 0;
};

// The lines of a single space after the queue, so its last item scrolls out too.
inline constexpr int kQueueTrailingLines = 20;

// The window before the first item: what is transferred first (label1), the progress of that
// file and of the whole at zero, the queue's heading, "Anuluj", the bars' ranges, and no cancel
// pending.
void startTransferView(TransferView& view, const QString& label1, const QString& label2,
                       const QString& label3, std::int64_t fileSize, std::int64_t total);

// Progress of the current file, byteCount bytes done (IdFTPWork): both labels, both bars and
// the main status bar's progress, then events are let through.
void IdFTPWork(tTransferProgress& p, TransferView& view, StatusPort& status, std::int64_t byteCount);

// "Postęp: <done>/<of>" and "Postęp całości: <done>/<of>" as the progress report writes them.
QString currentFileText(std::int64_t done, std::int64_t of);
QString wholeTransferText(std::int64_t done, std::int64_t of);

// The whole transfer in percent for the status bar (0 when there is nothing to transfer).
int transferPercent(std::int64_t done, std::int64_t of);
