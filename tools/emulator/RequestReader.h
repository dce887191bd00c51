// The emulated controller's reading of one HTTP/1.0 request from the bytes received so far:
// no sockets here, so the reader runs the same on a connection and under the fuzzer.
//
// The head ends at the first CR LF CR LF and may be at most kMaxRequestHead bytes; the body is
// Content-Length bytes (none without it), at most the limit given. The target runs from the
// first space to the last one of the request line, so it may hold the NUL the program's
// commands end in.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>

namespace emu {

inline constexpr qsizetype kMaxRequestHead = 64 * 1024;
// The largest file a project can send is one spot's frames, whose size the project keeps in a
// signed 32-bit field whatever the display (at 1024 x 512 in RGB 4096, 1365 frames); an upload
// wraps it in a form of a few hundred bytes.
inline constexpr qsizetype kLargestProjectFile = 0x7FFFFFFF;
inline constexpr qsizetype kUploadFormRoom = 64 * 1024;
// What the emulator takes by default, so that demo mode takes any project the program saves.
inline constexpr qsizetype kMaxRequestBody = kLargestProjectFile + kUploadFormRoom;

struct RecordedRequest {
    QByteArray raw; // request line, headers and body as they arrived
    QByteArray method;
    QByteArray target; // with its NUL, if it had one
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    qsizetype bodySize = 0; // the whole body's, also where the emulator's log keeps only its start
    QByteArray command;     // what faults are keyed by (see ControllerEmulator::injectFault)
    bool authorized = false;
    bool wellFormed = false; // a request line "METHOD target HTTP/1.x"
};

struct RequestRead {
    enum class State { NeedMore, Complete, Refused } state = State::NeedMore;
    RecordedRequest request; // when Complete
    // Where the body starts in the bytes received and how long it is (when the head is read).
    qsizetype bodyStart = -1;
    qsizetype bodyLength = 0;
};

// The first header of that name, case-insensitive; empty when there is none.
QByteArray headerValue(const QList<QPair<QByteArray, QByteArray>>& headers, const char* name);

// The head alone: Complete once the blank line is in (the request without body or raw, and
// where the body lies), Refused for a head too long or a body over maxBody.
RequestRead readRequestHead(QByteArrayView received, qsizetype maxBody = kMaxRequestBody);

// The whole request: Complete once the body is in too.
RequestRead readRequest(QByteArrayView received, qsizetype maxBody = kMaxRequestBody);

} // namespace emu
