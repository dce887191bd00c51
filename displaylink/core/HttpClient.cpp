#include "displaylink/core/HttpClient.h"

#include "base/core/Cp1250.h"
#include "base/core/TextTable.h"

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

bool hasControlByte(QByteArrayView v) {
    for (char c : v)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
    return false;
}

bool validTarget(QByteArrayView t) {
    if (t.isEmpty() || t.front() != '/') return false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const auto c = static_cast<unsigned char>(t[i]);
        if (c == 0 && i == t.size() - 1) continue; // the one NUL the controller's commands end in
        if (c < 0x20 || c == ' ' || c == 0x7f || c == '#') return false;
    }
    return true;
}

// A name ("updates.example.com"), an IPv4 address, or an IPv6 literal in brackets.
bool validHostName(QByteArrayView h) {
    if (h.size() > 2 && h.front() == '[' && h.back() == ']') {
        for (char c : h.sliced(1, h.size() - 2))
            if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' ||
                  c == '.'))
                return false;
        return true;
    }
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

enum class Wait { Ready, TimedOut, Cancelled };

// Waits for events on fd, timeoutMs at most and never past the exchange's deadline. EINTR
// restarts the wait with what is left; keepWaiting (when set) is asked between short slices.
Wait waitFor(int fd, short events, int timeoutMs,
             Clock::time_point exchangeDeadline = Clock::time_point::max(),
             const std::function<bool()>* keepWaiting = nullptr) {
    const auto deadline = std::min(Clock::now() + std::chrono::milliseconds(timeoutMs), exchangeDeadline);
    const bool sliced = keepWaiting && *keepWaiting;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        const long long slice = sliced ? std::min<long long>(left, kKeepWaitingEveryMs) : left;
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, int(std::max<long long>(0, slice)));
        if (n > 0) return Wait::Ready;
        if (n < 0 && errno != EINTR) return Wait::TimedOut;
        if (sliced && !(*keepWaiting)()) return Wait::Cancelled;
        // poll's milliseconds round down: wait out the last fraction too.
        if (n == 0 && Clock::now() >= deadline) return Wait::TimedOut;
    }
}

HttpResponse failure(HttpError e, HttpReason why, HttpResponse r = {}, int sysError = 0) {
    r.error = e;
    r.cause = why;
    r.sysError = sysError;
    return r;
}

HttpReason connectReason(int err) {
    switch (err) {
    case ECONNREFUSED:
        return HttpReason::ConnectRefused;
    case EHOSTUNREACH:
    case ENETUNREACH:
    case EHOSTDOWN:
    case ENETDOWN:
        return HttpReason::Unreachable;
    default:
        return HttpReason::ConnectFailed;
    }
}

// The host as the resolver takes it: an IPv6 literal without its brackets.
QByteArray resolvableName(const QByteArray& host) {
    if (host.startsWith('[') && host.endsWith(']')) return host.mid(1, host.size() - 2);
    return host;
}

bool resolve(const HttpRequest& r, sockaddr_storage& out, socklen_t& length, HttpReason& why) {
    if (r.hostName.isEmpty()) {
        if (r.address == std::array<std::uint8_t, 4>{0, 0, 0, 0}) {
            why = HttpReason::NoAddress;
            return false;
        }
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_port = htons(std::uint16_t(r.port));
        std::memcpy(&sa.sin_addr, r.address.data(), 4);
        std::memcpy(&out, &sa, sizeof sa);
        length = sizeof sa;
        return true;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const QByteArray port = QByteArray::number(r.port);
    if (::getaddrinfo(resolvableName(r.hostName).constData(), port.constData(), &hints, &found) != 0 ||
        !found) {
        why = HttpReason::NoName;
        return false;
    }
    std::memcpy(&out, found->ai_addr, found->ai_addrlen);
    length = found->ai_addrlen;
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
bool sendAll(int fd, const QList<QByteArray>& pieces, int timeoutMs, Clock::time_point deadline,
             const std::function<bool()>* keepWaiting, HttpResponse& failed) {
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
            const Wait w = waitFor(fd, POLLOUT, timeoutMs, deadline, keepWaiting);
            if (w == Wait::Cancelled) {
                failed = failure(HttpError::Cancelled, HttpReason::Cancelled);
                return false;
            }
            if (w == Wait::TimedOut) {
                failed = failure(HttpError::Timeout, HttpReason::SendTimeout);
                return false;
            }
            continue;
        }
        failed = failure(HttpError::Closed, HttpReason::Broken, {}, errno);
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

QString peerName(LinkPeer peer) {
    return TTranslator::Get(peer == LinkPeer::UpdateServer ? 1411 : 1410);
}

QString reasonText(HttpReason reason, LinkPeer peer, int sysError, qsizetype cap) {
    const auto T = [](int n) { return TTranslator::Get(n); };
    const QString who = peerName(peer);
    const QString sys = QString::fromLocal8Bit(std::strerror(sysError));
    switch (reason) {
    case HttpReason::None:
        return {};
    case HttpReason::NoAddress:
        return T(1427);
    case HttpReason::BadRequest:
        return T(1430);
    case HttpReason::UserColon:
        return T(1428);
    case HttpReason::Uncarriable:
        return T(1429);
    case HttpReason::BadFileName:
        return T(1431);
    case HttpReason::NoName:
        return T(1426);
    case HttpReason::ConnectRefused:
        return T(1412).arg(who);
    case HttpReason::Unreachable:
        return T(1413).arg(who);
    case HttpReason::ConnectFailed:
        return T(1414).arg(who, sys);
    case HttpReason::ConnectTimeout:
        return T(1415).arg(who);
    case HttpReason::SendTimeout:
        return T(1416).arg(who);
    case HttpReason::Broken:
        return T(1417).arg(who, sys);
    case HttpReason::NoReplyInTime:
        return T(1418).arg(who);
    case HttpReason::TooSlow:
        return T(1419).arg(who);
    case HttpReason::ClosedWithoutReply:
        return T(1420).arg(who);
    case HttpReason::EndedEarly:
        return T(1421).arg(who);
    case HttpReason::NotHttp:
        return T(1422).arg(who);
    case HttpReason::BadLength:
        return T(1423).arg(who);
    case HttpReason::HeadTooLarge:
        return T(1424).arg(who);
    case HttpReason::TooLarge:
        return T(1425).arg(who).arg(cap);
    case HttpReason::Cancelled:
        return T(1432);
    }
    return {};
}

QString sentence(const QString& reason) {
    if (reason.isEmpty()) return reason;
    QString s = reason;
    s[0] = s[0].toUpper();
    if (!s.endsWith(u'.')) s += u'.';
    return s;
}

qsizetype bodyLength(const HttpRequest& r) {
    qsizetype n = r.body.size();
    for (const QByteArray& part : r.bodyParts)
        n += part.size();
    return n;
}

namespace {

// Why the request cannot go out, or None.
HttpReason requestProblem(const HttpRequest& r) {
    if (r.method != "GET" && r.method != "POST") return HttpReason::BadRequest;
    if (r.port < 1 || r.port > 65535) return HttpReason::BadRequest;
    if (!r.hostName.isEmpty() && !validHostName(r.hostName)) return HttpReason::BadRequest;
    if (hasControlByte(r.contentType)) return HttpReason::BadRequest;
    if (r.user.contains(u':')) return HttpReason::UserColon;
    if (!cp1250::canEncode(r.user) || !cp1250::canEncode(r.password)) return HttpReason::Uncarriable;
    if (!validTarget(r.target)) return HttpReason::BadRequest;
    return HttpReason::None;
}

QByteArray requestHead(const HttpRequest& r) {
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

// The time an exchange may take: the base, plus a millisecond for every kSlowestBytesPerMs
// bytes of what it sends and of the largest reply it may bring.
Clock::time_point exchangeDeadline(Clock::time_point start, const HttpRequest& r, qsizetype replyBytes) {
    return start + std::chrono::milliseconds(r.timeouts.totalMs) +
           std::chrono::milliseconds((bodyLength(r) + replyBytes) / kSlowestBytesPerMs);
}

HttpResponse exchange(const HttpRequest& r) {
    const HttpReason problem = requestProblem(r);
    if (problem != HttpReason::None) return failure(HttpError::Refused, problem);
    const QByteArray head0 = requestHead(r);

    sockaddr_storage to{};
    socklen_t toLength = 0;
    HttpReason unresolved = HttpReason::None;
    if (!resolve(r, to, toLength, unresolved))
        return failure(r.hostName.isEmpty() ? HttpError::Refused : HttpError::Resolve, unresolved);

    // One deadline for the whole exchange: a peer that sends a byte now and then must not
    // hold the window for as long as it likes. Once the reply announces its length, the
    // deadline follows that length rather than the largest reply taken.
    const qsizetype cap = std::clamp<qsizetype>(r.maxReplyBody, 0, kMaxFileReply);
    const auto start = Clock::now();
    auto deadline = exchangeDeadline(start, r, cap);
    const auto pastDeadline = [&] { return Clock::now() >= deadline; };
    const std::function<bool()>* keepWaiting = r.keepWaiting ? &r.keepWaiting : nullptr;
    auto lastAsked = start;
    // While bytes flow without waiting, the caller is still asked now and then.
    const auto stillWanted = [&] {
        if (!keepWaiting) return true;
        const auto now = Clock::now();
        if (now - lastAsked < std::chrono::milliseconds(kKeepWaitingEveryMs)) return true;
        lastAsked = now;
        return (*keepWaiting)();
    };

    Socket s;
    s.fd = ::socket(to.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (s.fd < 0) return failure(HttpError::Connect, HttpReason::ConnectFailed, {}, errno);
    const int one = 1;
    ::setsockopt(s.fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);

    if (::connect(s.fd, reinterpret_cast<const sockaddr*>(&to), toLength) != 0) {
        if (errno != EINPROGRESS && errno != EINTR)
            return failure(HttpError::Connect, connectReason(errno), {}, errno);
        const Wait w = waitFor(s.fd, POLLOUT, r.timeouts.connectMs, deadline, keepWaiting);
        if (w == Wait::Cancelled) return failure(HttpError::Cancelled, HttpReason::Cancelled);
        if (w == Wait::TimedOut) return failure(HttpError::Timeout, HttpReason::ConnectTimeout);
        int err = 0;
        socklen_t len = sizeof err;
        ::getsockopt(s.fd, SOL_SOCKET, SO_ERROR, &err, &len);
        if (err != 0) return failure(HttpError::Connect, connectReason(err), {}, err);
    }

    HttpResponse sendFailure;
    if (!sendAll(s.fd, QList<QByteArray>{head0, r.body} + r.bodyParts, r.timeouts.readMs, deadline,
                 keepWaiting, sendFailure))
        return sendFailure;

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
        p.received = std::max<qsizetype>(got, 0);
        return p;
    };
    for (;;) {
        if (complete() && !r.readToClose) break;
        if (!stillWanted()) return failure(HttpError::Cancelled, HttpReason::Cancelled, partial());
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
            const Wait w = waitFor(s.fd, POLLIN, wait, deadline, keepWaiting);
            if (w == Wait::Ready) continue;
            if (complete()) break;
            if (w == Wait::Cancelled) return failure(HttpError::Cancelled, HttpReason::Cancelled, partial());
            return failure(HttpError::Timeout,
                           pastDeadline() ? HttpReason::TooSlow : HttpReason::NoReplyInTime, partial());
        }
        if (n < 0) {
            if (errno == EINTR) continue;
            return failure(HttpError::Closed, HttpReason::Broken, partial(), errno);
        }
        if (n == 0) {
            if (bodyStart < 0)
                return head.isEmpty() ? failure(HttpError::Closed, HttpReason::ClosedWithoutReply)
                                      : failure(HttpError::BadReply, HttpReason::NotHttp);
            if (expected >= 0 && !complete())
                return failure(HttpError::Closed, HttpReason::EndedEarly, partial());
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
                    return failure(HttpError::TooLarge, HttpReason::HeadTooLarge);
                // Not even the start of a status line: do not wait for more.
                if (head.size() >= 5 && !head.startsWith("HTTP/"))
                    return failure(HttpError::BadReply, HttpReason::NotHttp);
                continue;
            }
            if (headLength > kMaxReplyHead) return failure(HttpError::TooLarge, HttpReason::HeadTooLarge);
            if (!parseHead(QByteArrayView(head).first(headLength), resp))
                return failure(HttpError::BadReply, HttpReason::NotHttp);
            const QByteArrayView first = QByteArrayView(head).sliced(bodyStart);
            got = first.size();
            const QByteArray cl = resp.header("Content-Length");
            if (!cl.isNull()) {
                bool ok = false;
                const qlonglong v = cl.toLongLong(&ok);
                if (!ok || v < 0) return failure(HttpError::BadReply, HttpReason::BadLength);
                if (v > cap) {
                    HttpResponse big = resp;
                    big.received = got;
                    return failure(HttpError::TooLarge, HttpReason::TooLarge, big);
                }
                expected = qsizetype(v);
                deadline = exchangeDeadline(start, r, expected);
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
        if (bodyStart >= 0 && got > std::max(cap, expected)) {
            // What arrived is said, not the nothing that is kept of it.
            HttpResponse big = resp;
            big.received = got;
            return failure(HttpError::TooLarge, HttpReason::TooLarge, big);
        }
    }
    resp.received = got;
    if (expected >= 0) body.truncate(expected);
    resp.body = std::move(body);
    return resp;
}

} // namespace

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
    const HttpReason problem = requestProblem(r);
    if (problem != HttpReason::None) {
        if (why) *why = reasonText(problem, r.peer);
        return {};
    }
    return requestHead(r);
}

HttpResponse sendRequest(const HttpRequest& r) {
    HttpResponse resp = exchange(r);
    if (!resp.ok())
        resp.why = reasonText(resp.cause, r.peer, resp.sysError,
                              std::clamp<qsizetype>(r.maxReplyBody, 0, kMaxFileReply));
    return resp;
}
