// Sending the project to the display: the display menu's "Wyślij projekt".
//
// The display gets one file set per schedule row, numbered from 001 in schedule order: the
// spot script "NNN.PRG" (its lines in Windows-1250, CR LF each), the frames packed for the
// colour depth "NNN.ANM" (empty for a spot without frames) and the row's picture "NNN.jpg";
// then the next number's "NNN.PRG" holding only "ENDPROGRAM" and the picture list
// "spoty.inc" of the rows sent. Each file is one multipart post to "/upload.cgi".
//
// The send switches the display off and its data input on, uploads, switches it on and its
// data input off again and restarts it. It works on a copy of the project taken when it
// starts, so editing while it runs changes nothing that is sent; it blocks, letting events
// through after each row and in each progress report so the window paints and its cancel
// button works. Widget-free: the window is reached through TransferView.
#pragma once

#include "displaylink/core/DisplayCommands.h"
#include "displaylink/core/DisplayLinkModule.h"
#include "displaylink/core/HttpClient.h"
#include "displaylink/core/TransferView.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

struct MainState;
struct tTabPRG;
class StatusPort;
namespace ask {
class QuestionPort;
}

// One upload. ok only when the request went out whole and a 2xx reply came back.
struct UploadResult {
    bool ok = false;
    HttpError error = HttpError::None;
    int status = 0;
    QString why; // for a failure, without any credential
};

// Posts data as fileName to "/upload.cgi" at address (form field "File"), with the display's
// web user and password in the Authorization header.
UploadResult HTTP_put(const QByteArray& data, const QString& address, const QString& fileName,
                      const QString& user, const QString& password,
                      const HttpTimeouts& timeouts = HttpTimeouts::production());

// "001.PRG" for number 1 and ".PRG".
QString spotFileName(int number, const char* extension);
// The script as the display reads it.
QByteArray scriptFile(const QStringList& lines);
QByteArray endProgramFile();

// The files a complete send of the project leaves on a display, in the order it sends them
// (for a display that is to hold a project already: the demo's, the tests').
QList<QPair<QString, QByteArray>> sentProjectFiles(const MainState& st);

// A row's frames as the display takes them for the project's colour depth and size, and
// their size (whole frames only; the same figure the queue, the totals and the progress use).
QByteArray packedRowFrames(const MainState& st, const tTabPRG& row);
std::int64_t packedRowSize(const MainState& st, const tTabPRG& row);

struct TransferContext {
    MainState& st;
    DisplayLinkModule& link; // the display addressed (LedSkan), the busy flag, the progress
    ask::QuestionPort& questions;
    StatusPort& status;
    TransferView& view;
    CommandTimings timings = CommandTimings::production();
    // The display search when none is connected; true when one was found and its size,
    // version and password read (link.LedSkan then describes it). Unset: nothing is found.
    // On false, failure holds what the operator has not been told yet (ToFindLED's).
    std::function<bool(QString& failure)> findDisplay;
};

enum class SendResult {
    NotSent,   // refused, answered No, or the display was not switched over: no file written
    Sent,      // every row, the closing script and the list
    Cancelled, // the operator's cancel: the rows up to it, closed and listed like a whole send
    Failed,    // a file did not arrive or the send was aborted
};

struct SendReport {
    SendResult result = SendResult::NotSent;
    int rowsSent = 0;
    QStringList failedFiles;  // in the order they failed
    bool switchedOff = false; // "ledoff=0" was sent
    bool displayOn = false;   // "ledon=0" and "leddataoff=0" went through afterwards
    bool restarted = false;
};

// The send; nothing when another display-link exchange is running (link.busy).
SendReport UploadHTTPAll(TransferContext& c);
