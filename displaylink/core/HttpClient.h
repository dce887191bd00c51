// A small synchronous HTTP/1.0 client: one TCP connection per request, opened, used and closed
// by the call that makes it.
//
// The controller needs what general clients refuse to send: a raw NUL at the end of the request
// target, HTTP/1.0 and exactly our headers. Waits are poll() time-outs; there is no event loop
// inside a request, and two requests share nothing, so a request made while another caller
// pumps messages cannot disturb it.
//
// Credentials travel only in the Authorization header. Nothing here logs a request.
//
// A failure's reason is a text of the text table in the program's language, naming the peer
// the request went to (the display or the update server). A request given keepWaiting lets the
// caller see events and cancel it while it waits.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

struct HttpTimeouts {
    int connectMs = 10000; // a display that is off should not freeze the window for long
    int readMs = 90000;    // each wait for reply data, and for the socket to take more bytes
    // The whole exchange, however slowly the bytes trickle in. A request that carries a body or
    // may bring back a large reply gets one more millisecond for every kSlowestBytesPerMs bytes.
    int totalMs = 120000;

    static HttpTimeouts production() { return {}; }
};

// The slowest rate a large transfer is given time for: 64 kB a second.
inline constexpr qsizetype kSlowestBytesPerMs = 64;

// The largest reply bodies taken; a bigger one ends as TooLarge. A command's reply is a few
// short lines; a page (a form's answer, an upload's) is small too; only a file fetch whose size
// is known asks for more, up to kMaxFileReply.
inline constexpr qsizetype kMaxCommandReply = 8 * 1024;
inline constexpr qsizetype kMaxPageReply = 256 * 1024;
inline constexpr qsizetype kMaxFileReply = qsizetype(512) * 1024 * 1024;
// The largest header block (status line and headers, without the blank line).
inline constexpr qsizetype kMaxReplyHead = 64 * 1024;

// Who a request goes to: the reasons of a failure name it.
enum class LinkPeer { Display, UpdateServer };

// How often keepWaiting is called while a request waits or reads (at most this far apart).
inline constexpr int kKeepWaitingEveryMs = 100;

struct HttpRequest {
    std::array<std::uint8_t, 4> address{}; // 0.0.0.0 means "no display" and is refused
    // A named server instead: resolved, and sent as Host. An IPv6 literal is written in
    // brackets ("[::1]").
    QByteArray hostName;
    int port = 80;
    QByteArray method = "GET";
    QByteArray target; // path and query exactly as sent; may end in one NUL
    QByteArray body;
    // Further pieces of the body, sent after body as they are: a large file inside a form goes
    // out without being copied into one buffer with its wrapping.
    QList<QByteArray> bodyParts;
    QByteArray contentType; // sent only with a body
    QString user;           // Basic authorization when not empty
    QString password;
    HttpTimeouts timeouts;
    qsizetype maxReplyBody = kMaxPageReply; // at most kMaxFileReply
    // Read on past Content-Length until the server closes (HTTP/1.0 servers do), so that a body
    // longer than it announced shows in HttpResponse::received. For files that must be whole.
    bool readToClose = false;
    LinkPeer peer = LinkPeer::Display;
    // Called at least every kKeepWaitingEveryMs while the request runs; false cancels it.
    std::function<bool()> keepWaiting;
};

enum class HttpError {
    None,
    Refused,   // the request was not built: bad target, credentials or address
    Resolve,   // the server's name has no address
    Connect,   // connection refused or unreachable
    Timeout,   // a wait ran out
    Closed,    // the peer closed before the reply was complete
    BadReply,  // not an HTTP reply
    TooLarge,  // a reply beyond what we accept
    Cancelled, // keepWaiting said stop
};

// Why a request failed, finer than HttpError.
enum class HttpReason {
    None,
    NoAddress,      // no display address
    BadRequest,     // target, host, port or content type that cannot be sent
    UserColon,      // a user name holding ":"
    Uncarriable,    // a credential Windows-1250 cannot carry
    BadFileName,    // an upload's file name that would break its part
    NoName,         // the server's name has no address
    ConnectRefused, // nothing listens there
    Unreachable,    // no route to it
    ConnectFailed,  // another connect error (sysError)
    ConnectTimeout,
    SendTimeout,
    Broken, // the connection broke (sysError)
    NoReplyInTime,
    TooSlow, // the exchange's deadline passed
    ClosedWithoutReply,
    EndedEarly,
    NotHttp,
    BadLength,
    HeadTooLarge,
    TooLarge,
    Cancelled,
};

struct HttpResponse {
    HttpError error = HttpError::None;
    int status = 0;
    QByteArray reason;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body; // what arrived, also after a failure (never past Content-Length)
    qsizetype received = 0; // body bytes that arrived, those past Content-Length included
    HttpReason cause = HttpReason::None; // why it failed
    int sysError = 0;                    // errno behind ConnectFailed and Broken
    QString why; // for a failure: the operator's reason (text table), without any credential

    bool ok() const { return error == HttpError::None; }
    QByteArray header(QByteArrayView name) const; // first header of that name, case-insensitive
};

// The peer as a reason names it ("wyświetlacz", "serwer aktualizacji").
QString peerName(LinkPeer peer);
// The operator's text of a reason: a clause without a final stop, to go in parentheses or
// after a colon. cap: the largest reply taken, for TooLarge.
QString reasonText(HttpReason reason, LinkPeer peer, int sysError = 0, qsizetype cap = 0);
// A reason shown on its own line: a capital first letter and a final stop.
QString sentence(const QString& reason);

// The user agent the controller has always seen.
inline constexpr char kUserAgent[] = "Mozilla/4.0 (compatible; Synapse)";

// The length of the body with its further pieces.
qsizetype bodyLength(const HttpRequest& r);

// The bytes the request goes out as. Refused (empty result, reason in *why) when:
// - the target is empty, does not begin with "/", or holds a byte below 0x20 other than one NUL
//   as its last byte, a space, DEL or "#": operator text can neither split the request line
//   nor add a header;
// - the user name holds ":" or a credential has a character Windows-1250 cannot carry;
// - the method is not GET or POST, or the content type or host name holds a control byte.
QByteArray buildRequest(const HttpRequest& r, QString* why = nullptr);
// The same up to the blank line after the headers; the body's pieces follow it.
QByteArray buildRequestHead(const HttpRequest& r, QString* why = nullptr);

// Connects, sends and reads the whole reply (to Content-Length, or to the close), within the
// request's deadline and reply cap.
HttpResponse sendRequest(const HttpRequest& r);
