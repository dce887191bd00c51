#include "displaylink/core/HttpClient.h"

#include "base/core/Cp1250.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace {

QString tr(const char* s) {
    return QString::fromLatin1(s);
}

bool refuse(QString* why, const char* reason) {
    if (why) *why = tr(reason);
    return false;
}

bool hasControlByte(QByteArrayView v) {
    for (char c : v)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
    return false;
}

bool validTarget(QByteArrayView t, QString* why) {
    if (t.isEmpty() || t.front() != '/') return refuse(why, "the request target does not begin with \"/\"");
    for (qsizetype i = 0; i < t.size(); ++i) {
        const auto c = static_cast<unsigned char>(t[i]);
        if (c == 0 && i == t.size() - 1) continue; // the one NUL the controller's commands end in
        if (c < 0x20 || c == ' ' || c == 0x7f || c == '#')
            return refuse(why, "the request target holds a byte that cannot be sent");
    }
    return true;
}

bool validHostName(QByteArrayView h) {
    for (char c : h)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
              c == '.'))
            return false;
    return !h.isEmpty();
}

QByteArray addressText(const HttpRequest& r) {
    QByteArray a = r.hostName.isEmpty()
                       ? QByteArray::number(r.address[0]) + '.' + QByteArray::number(r.address[1]) + '.' +
                             QByteArray::number(r.address[2]) + '.' + QByteArray::number(r.address[3])
                       : r.hostName;
    if (r.port != 80) a += ':' + QByteArray::number(r.port);
    return a;
}

// --- the socket, closed whatever happens ---

struct Socket {
    int fd = -1;
    ~Socket() {
        if (fd >= 0) ::close(fd);
    }
};

using Clock = std::chrono::steady_clock;

// How long a reply read to the close may stay open after its announced length.
constexpr int kCloseGraceMs = 2000;

// Waits for events on fd, timeoutMs at most and never past the exchange's deadline; false on
// time-out. EINTR restarts the wait with what is left.
bool waitFor(int fd, short events, int timeoutMs, Clock::time_point exchangeDeadline = Clock::time_point::max()) {
    const auto deadline = std::min(Clock::now() + std::chrono::milliseconds(timeoutMs), exchangeDeadline);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, int(std::max<long long>(0, left)));
        if (n > 0) return true;
        // poll's milliseconds round down: wait out the last fraction too.
        if (n == 0 && Clock::now() >= deadline) return false;
        if (n == 0) continue;
        if (errno != EINTR) return false;
    }
}

HttpResponse failure(HttpError e, const QString& why, HttpResponse r = {}) {
    r.error = e;
    r.why = why;
    return r;
}

QString sysText(const char* what, int err) {
    return tr(what) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(err));
}

bool resolve(const HttpRequest& r, in_addr& out, QString& why) {
    if (r.hostName.isEmpty()) {
        if (r.address == std::array<std::uint8_t, 4>{0, 0, 0, 0}) {
            why = tr("no display address");
            return false;
        }
        std::memcpy(&out, r.address.data(), 4);
        return true;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(r.hostName.constData(), nullptr, &hints, &found) != 0 || !found) {
        why = tr("the server's name has no address");
        return false;
    }
    out = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
    ::freeaddrinfo(found);
    return true;
}

// Parses the status line and the header lines of head (without the blank line).
bool parseHead(QByteArrayView head, HttpResponse& r) {
    QList<QByteArrayView> lines;
    qsizetype from = 0;
    while (from <= head.size()) {
        qsizetype nl = head.indexOf('\n', from);
        if (nl < 0) nl = head.size();
        QByteArrayView line = head.sliced(from, nl - from);
        if (line.endsWith('\r')) line.chop(1);
        lines.append(line);
        from = nl + 1;
    }
    const QByteArrayView status = lines.value(0);
    // "HTTP/1.x NNN reason"
    if (!status.startsWith("HTTP/") || status.size() < 12 || status[8] != ' ') return false;
    bool ok = false;
    const int code = status.sliced(9, 3).toInt(&ok);
    if (!ok || code < 100 || code > 999 || (status.size() > 12 && status[12] != ' ')) return false;
    r.status = code;
    r.reason = status.size() > 13 ? status.sliced(13).toByteArray() : QByteArray();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArrayView l = lines[i];
        if (l.isEmpty()) continue;
        const qsizetype colon = l.indexOf(':');
        if (colon <= 0) return false;
        r.headers.append(
            {l.first(colon).trimmed().toByteArray(), l.sliced(colon + 1).trimmed().toByteArray()});
    }
    return true;
}

// Where the header block ends (the index after the blank line), or -1.
qsizetype headEnd(const QByteArray& buf, qsizetype* headLength) {
    const qsizetype crlf = buf.indexOf("\r\n\r\n");
    const qsizetype lf = buf.indexOf("\n\n");
    if (crlf >= 0 && (lf < 0 || crlf < lf)) {
        *headLength = crlf;
        return crlf + 4;
    }
    if (lf >= 0) {
        *headLength = lf;
        return lf + 2;
    }
    return -1;
}

// Sends the pieces in order, as many of them at once as the socket takes (one system call
// for a small head and the file after it).
bool sendAll(int fd, const QList<QByteArray>& pieces, int timeoutMs, Clock::time_point deadline, QString& why,
             bool& timedOut) {
    constexpr int kMostPieces = 8;
    qsizetype piece = 0, offset = 0; // the first byte not sent yet
    for (;;) {
        while (piece < pieces.size() && offset >= pieces[piece].size()) {
            offset -= pieces[piece].size();
            ++piece;
        }
        if (piece == pieces.size()) return true;
        iovec iov[kMostPieces];
        int count = 0;
        for (qsizetype i = piece; i < pieces.size() && count < kMostPieces; ++i, ++count) {
            const qsizetype from = i == piece ? offset : 0;
            iov[count].iov_base = const_cast<char*>(pieces[i].constData() + from);
            iov[count].iov_len = size_t(pieces[i].size() - from);
        }
        msghdr msg{};
        msg.msg_iov = iov;
        msg.msg_iovlen = size_t(count);
        const ssize_t n = ::sendmsg(fd, &msg, MSG_NOSIGNAL);
        if (n > 0) {
            offset += n;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waitFor(fd, POLLOUT, timeoutMs, deadline)) {
                timedOut = true;
                why = tr("the display did not take the request in time");
                return false;
            }
            continue;
        }
        why = sysText("sending the request failed", errno);
        return false;
    }
}

// Fresh memory for a large body: its pages are faulted in by one call rather than one trap
// each while recv fills them (on a virtual machine a trap costs more than the copy).
void prefault(char* data, qsizetype bytes) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    constexpr std::uintptr_t kPage = 4096;
    if (bytes < qsizetype(16 * kPage)) return;
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kPage - 1) & ~(kPage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + std::uintptr_t(bytes)) & ~(kPage - 1);
    // Only advice: where it is refused, the pages fault in as recv touches them.
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
    (void)data;
    (void)bytes;
#endif
}

} // namespace

QByteArray HttpResponse::header(QByteArrayView name) const {
    for (const auto& [n, v] : headers)
        if (n.compare(name, Qt::CaseInsensitive) == 0) return v;
    return {};
}

qsizetype bodyLength(const HttpRequest& r) {
    qsizetype n = r.body.size();
    for (const QByteArray& part : r.bodyParts)
        n += part.size();
    return n;
}

QByteArray buildRequest(const HttpRequest& r, QString* why) {
    QByteArray out = buildRequestHead(r, why);
    if (out.isEmpty()) return out;
    out.reserve(out.size() + bodyLength(r));
    out += r.body;
    for (const QByteArray& part : r.bodyParts)
        out += part;
    return out;
}

QByteArray buildRequestHead(const HttpRequest& r, QString* why) {
    const char* problem = nullptr;
    if (r.method != "GET" && r.method != "POST")
        problem = "unknown method";
    else if (r.port < 1 || r.port > 65535)
        problem = "bad port";
    else if (!r.hostName.isEmpty() && !validHostName(r.hostName))
        problem = "bad server name";
    else if (hasControlByte(r.contentType))
        problem = "bad content type";
    else if (r.user.contains(u':'))
        problem = "a user name may not hold \":\"";
    else if (!cp1250::canEncode(r.user) || !cp1250::canEncode(r.password))
        problem = "the user name or the password has a character that cannot be sent";
    if (problem) {
        refuse(why, problem);
        return {};
    }
    if (!validTarget(r.target, why)) return {};

    const qsizetype length = bodyLength(r);
    QByteArray out;
    out.reserve(256);
    out += r.method + ' ' + r.target + " HTTP/1.0\r\n";
    out += "Host: " + addressText(r) + "\r\n";
    if (!r.user.isEmpty())
        out += "Authorization: Basic " +
               (cp1250::encode(r.user) + ':' + cp1250::encode(r.password)).toBase64() + "\r\n";
    out += QByteArray("User-Agent: ") + kUserAgent + "\r\n";
    if (length > 0 && !r.contentType.isEmpty()) out += "Content-Type: " + r.contentType + "\r\n";
    out += "Content-Length: " + QByteArray::number(length) + "\r\n\r\n";
    return out;
}

HttpResponse sendRequest(const HttpRequest& r) {
    QString why;
    const QByteArray requestHead = buildRequestHead(r, &why);
    if (requestHead.isEmpty()) return failure(HttpError::Refused, why);

    in_addr to{};
    if (!resolve(r, to, why))
        return failure(r.hostName.isEmpty() ? HttpError::Refused : HttpError::Resolve, why);

    // One deadline for the whole exchange: a display that sends a byte now and then must not
    // hold the window for as long as it likes.
    const qsizetype cap = std::clamp<qsizetype>(r.maxReplyBody, 0, kMaxFileReply);
    const auto deadline = Clock::now() + std::chrono::milliseconds(r.timeouts.totalMs) +
                          std::chrono::milliseconds((bodyLength(r) + cap) / kSlowestBytesPerMs);
    const auto pastDeadline = [&] { return Clock::now() >= deadline; };

    Socket s;
    s.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (s.fd < 0) return failure(HttpError::Connect, sysText("no socket", errno));
    const int one = 1;
    ::setsockopt(s.fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);

    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(std::uint16_t(r.port));
    sa.sin_addr = to;
    if (::connect(s.fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0) {
        if (errno != EINPROGRESS && errno != EINTR)
            return failure(HttpError::Connect, sysText("no connection", errno));
        if (!waitFor(s.fd, POLLOUT, r.timeouts.connectMs, deadline))
            return failure(HttpError::Timeout, tr("no connection in time"));
        int err = 0;
        socklen_t len = sizeof err;
        ::getsockopt(s.fd, SOL_SOCKET, SO_ERROR, &err, &len);
        if (err != 0) return failure(HttpError::Connect, sysText("no connection", err));
    }

    bool timedOut = false;
    if (!sendAll(s.fd, QList<QByteArray>{requestHead, r.body} + r.bodyParts, r.timeouts.readMs, deadline, why, timedOut))
        return failure(timedOut ? HttpError::Timeout : HttpError::Closed, why);

    HttpResponse resp;
    QByteArray head;          // up to the blank line after the header, and what came with it
    QByteArray body;          // of known length: the whole of it, filled in place
    qsizetype got = 0;        // body bytes received, those past the length included
    qsizetype bodyStart = -1; // -1: the header is still coming
    qsizetype expected = -1;  // Content-Length, -1: to the close
    char chunk[16384];
    const auto complete = [&] { return bodyStart >= 0 && expected >= 0 && got >= expected; };
    // What arrived of the body, for a failure that keeps it.
    const auto partial = [&] {
        HttpResponse p = resp;
        if (bodyStart >= 0) p.body = body.first(std::min(got, body.size()));
        return p;
    };
    for (;;) {
        if (complete() && !r.readToClose) break;
        // A body of known length is read straight into its place; the header, a body read to
        // the close and bytes past the length go through the chunk.
        const bool inPlace = bodyStart >= 0 && expected >= 0 && got < expected;
        char* into = inPlace ? body.data() + got : chunk;
        const std::size_t room = inPlace ? std::size_t(expected - got) : sizeof chunk;
        // The socket does not block: read what is there, and wait only when nothing is.
        const ssize_t n = ::recv(s.fd, into, room, 0);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Past the announced length only a close (or surplus bytes) is awaited, not for long.
            const int wait = complete() ? std::min(r.timeouts.readMs, kCloseGraceMs) : r.timeouts.readMs;
            if (waitFor(s.fd, POLLIN, wait, deadline)) continue;
            if (complete()) break;
            return failure(HttpError::Timeout,
                           pastDeadline() ? tr("the reply took too long") : tr("no reply in time"), partial());
        }
        if (n < 0) {
            if (errno == EINTR) continue;
            return failure(HttpError::Closed, sysText("the connection broke", errno), partial());
        }
        if (n == 0) {
            if (bodyStart < 0)
                return failure(head.isEmpty() ? HttpError::Closed : HttpError::BadReply,
                               head.isEmpty() ? tr("the display closed the connection without a reply")
                                              : tr("the reply is not HTTP"));
            if (expected >= 0 && !complete()) return failure(HttpError::Closed, tr("the reply ended early"), partial());
            break;
        }
        if (bodyStart >= 0) {
            if (!inPlace && expected < 0) body.append(chunk, n);
            got += n;
        } else {
            head.append(chunk, n);
            qsizetype headLength = 0;
            bodyStart = headEnd(head, &headLength);
            if (bodyStart < 0) {
                // Room for the longest header block and the blank line after it.
                if (head.size() > kMaxReplyHead + 3)
                    return failure(HttpError::TooLarge, tr("the reply's header is too large"));
                // Not even the start of a status line: do not wait for more.
                if (head.size() >= 5 && !head.startsWith("HTTP/"))
                    return failure(HttpError::BadReply, tr("the reply is not HTTP"));
                continue;
            }
            if (headLength > kMaxReplyHead)
                return failure(HttpError::TooLarge, tr("the reply's header is too large"));
            if (!parseHead(QByteArrayView(head).first(headLength), resp))
                return failure(HttpError::BadReply, tr("the reply is not HTTP"));
            const QByteArrayView first = QByteArrayView(head).sliced(bodyStart);
            got = first.size();
            const QByteArray cl = resp.header("Content-Length");
            if (!cl.isNull()) {
                bool ok = false;
                const qlonglong v = cl.toLongLong(&ok);
                if (!ok || v < 0)
                    return failure(HttpError::BadReply, tr("the reply's length is not a number"));
                if (v > cap) return failure(HttpError::TooLarge, tr("the reply is too large"), resp);
                expected = qsizetype(v);
            }
            if (expected > got) {
                // The whole body's room at once: no regrowth and no copy while a large file arrives.
                body = QByteArray(expected, Qt::Uninitialized);
                std::memcpy(body.data(), first.data(), std::size_t(got));
                prefault(body.data() + got, expected - got);
            } else {
                body = first.toByteArray();
            }
        }
        if (bodyStart >= 0 && got > std::max(cap, expected))
            return failure(HttpError::TooLarge, tr("the reply is too large"), resp);
    }
    resp.received = got;
    if (expected >= 0) body.truncate(expected);
    resp.body = std::move(body);
    return resp;
}
