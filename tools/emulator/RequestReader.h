// The emulated controller's reading of one HTTP/1.0 request from the bytes received so far:
// no sockets here, so the reader runs the same on a connection and under the fuzzer.
//
// The head ends at the first CR LF CR LF and may be at most kMaxRequestHead bytes; the body is
// Content-Length bytes (none without it), at most kMaxRequestBody. The target runs from the
// first space to the last one of the request line, so it may hold the NUL the program's
// commands end in.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>

namespace emu {

inline constexpr qsizetype kMaxRequestHead = 64 * 1024;
inline constexpr qsizetype kMaxRequestBody = qsizetype(64) * 1024 * 1024; // uploads included

struct RecordedRequest {
    QByteArray raw; // request line, headers and body as they arrived
    QByteArray method;
    QByteArray target; // with its NUL, if it had one
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QByteArray command; // what faults are keyed by (see ControllerEmulator::injectFault)
    bool authorized = false;
    bool wellFormed = false; // a request line "METHOD target HTTP/1.x"
};

struct RequestRead {
    enum class State { NeedMore, Complete, Refused } state = State::NeedMore;
    RecordedRequest request; // when Complete
};

// The first header of that name, case-insensitive; empty when there is none.
QByteArray headerValue(const QList<QPair<QByteArray, QByteArray>>& headers, const char* name);

RequestRead readRequest(QByteArrayView received);

} // namespace emu
