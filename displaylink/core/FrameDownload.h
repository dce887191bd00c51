// Downloading the frames of a project read from the display: the display menu's "Pobierz
// wszystkie animacje", also offered after a fetch and when a spot without frames is played.
//
// Every spot whose script announces frames ("SIZE=" above 0) and that came from the display
// (its script's file name, "NNN.PRG") gets the display's "NNN.ANM" of the same number,
// unpacked for the project's colour depth. A file is stored only when it came whole in an
// HTTP 200 reply holding whole packed frames, the frames the script announces or one more
// (which is dropped and said: the row keeps what its script says); anything else leaves the
// spot's frames as they were and is reported. A 401 ends
// the download, so does a display that stops answering. The frames go to the spot by its
// file name, so a spot moved or deleted while the download runs is never written over.
//
// The send's transfer window shows the queue and the progress; its cancel ends the loop
// after the current file. The display is switched off while the download reads and on again
// on every way out. It blocks, letting events through after each file.
#pragma once

#include "displaylink/core/ProjectUpload.h"

#include <QStringList>

#include <cstdint>

struct MainState;
namespace ask {
class QuestionPort;
}

// The display menu's command: asks (text 688 with unsaved edits, else 689) and is true when
// the download is to start (the caller starts TimerDownload). Not connected: text 687, false.
bool mnLED6Click(const MainState& st, ask::QuestionPort& q);

enum class DownloadResult {
    NotRun,    // another exchange runs, or no display is connected
    Nothing,   // no spot of the display announces frames (text 680)
    Done,      // every file was asked for
    Cancelled, // the operator's cancel, after the current file
    Stopped,   // a 401, or the display stopped answering
};

struct DownloadReport {
    DownloadResult result = DownloadResult::NotRun;
    int queued = 0;
    int stored = 0;          // spots that got their frames
    QStringList failedFiles; // in the order they failed
    bool displayOn = false;  // "ledon=0" and "leddataoff=0" went through at the end
};

// The download; nothing when another display-link exchange is running (link.busy).
DownloadReport DownloadAllBodyAnims(TransferContext& c);

// The download's progress report: for mode 0 the send's (IdFTPWork), and events are let
// through in any mode.
void IdHTTP1Work2(tTransferProgress& p, TransferView& view, StatusPort& status, int mode,
                  std::int64_t byteCount);
