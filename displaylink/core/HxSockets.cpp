/*
 * Implements the socket layer on POSIX calls while keeping a Winsock-style last error: each
 * failing system call stores its errno through winsock::setLastErrorFromErrno, and
 * GetSocketLastError reads it back as text. Addresses and ports are set from text by takeAddress
 * and takePort, which fill the sockaddr_in used by connect, bind or sendto and keep a dotted or
 * numeric text copy. To receive, a socket waits up to a second, asks FIONREAD how much is waiting
 * and reads that much into pRcvBuf; the datagram socket does the same with recvfrom and records
 * the sender. A failed read or send on a stream socket disconnects it.
 */
#include "displaylink/core/HxSockets.h"

#include "displaylink/core/WinSockErrors.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <optional>

namespace {

// Placeholder texts that the getters return when no handle or address is set; BindSocket compares
// sPortNr with kUnset to tell whether a port was given.
const QString kUnset = QStringLiteral("<unset>");
const QString kUnknown = QStringLiteral("<unknown>");

QString dotted(const in_addr& a) {
    char buf[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &a, buf, sizeof buf);
    return QString::fromLatin1(buf);
}

// A port number or a service of the system's list; nothing when it is neither.
std::optional<std::uint16_t> portOf(const QString& text) {
    // All-digit text is a number: more than five digits is refused before toInt, so a very long
    // number cannot overflow, and 65536 to 99999 fail the range check.
    if (IsNumber(text)) {
        if (text.size() > 5) return std::nullopt;
        const int v = text.toInt();
        if (v > 65535) return std::nullopt;
        return std::uint16_t(v);
    }
    // Otherwise the text is looked up as a service name, e.g. "http" gives 80; s_port is in
    // network order, hence the ntohs.
    servent se{};
    servent* found = nullptr;
    char buf[2048];
    ::getservbyname_r(text.toLatin1().constData(), nullptr, &se, buf, sizeof buf, &found);
    if (!found) return std::nullopt;
    return std::uint16_t(ntohs(std::uint16_t(found->s_port)));
}

// A dotted address as it stands, or a host name's first IPv4 address.
std::optional<in_addr> addressOf(const QString& text) {
    in_addr a{};
    const QByteArray bytes = text.toLatin1();
    // A literal a.b.c.d is taken without a lookup; only other text goes to the resolver, whose
    // error is stored as the last error.
    if (::inet_pton(AF_INET, bytes.constData(), &a) == 1) return a;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* res = nullptr;
    const int r = ::getaddrinfo(bytes.constData(), nullptr, &hints, &res);
    if (r != 0 || !res) {
        winsock::setLastError(winsock::fromResolver(r));
        return std::nullopt;
    }
    // Only the first result is used; the address is copied out before the list is freed.
    a = reinterpret_cast<const sockaddr_in*>(res->ai_addr)->sin_addr;
    ::freeaddrinfo(res);
    return a;
}

sockaddr* asAddress(sockaddr_in& a) { return reinterpret_cast<sockaddr*>(&a); }

// What SetServerAddress and SetRemoteAddress share: trimmed, empty changes nothing.
void takeAddress(const QString& input, sockaddr_in& into, QString& asText) {
    // Blank input leaves the address and its text as they were, and so does a failure, because the
    // throw comes before any assignment.
    const QString text = input.trimmed();
    if (text.isEmpty()) return;
    const auto a = addressOf(text);
    if (!a) throw ESocketError(QStringLiteral("Invalid address: ") + text);
    into.sin_family = AF_INET;
    into.sin_addr = *a;
    // The text kept is the resolved dotted address, not the name given.
    asText = dotted(*a);
}

// What SetPort and SetRemotePort share.
void takePort(const QString& input, sockaddr_in& into, QString& asText) {
    const QString text = input.trimmed();
    if (text.isEmpty()) return;
    const auto p = portOf(text);
    if (!p) throw ESocketError(QStringLiteral("Invalid port: ") + text);
    into.sin_port = htons(*p);
    asText = QString::number(*p);
}

} // namespace

bool IsNumber(const QString& text) {
    // Only ASCII digits count, so "+80" or " 80" is not a number.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

int NewUdpSocket() {
    // SOCK_CLOEXEC keeps the handle from passing to a program started through exec.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (fd < 0) {
        winsock::setLastErrorFromErrno();
        throw ESocketError(QStringLiteral("Invalid udp-socket returned, message: ") +
                           winsock::errorText(winsock::lastError()));
    }
    return fd;
}

THxBlockSocket::THxBlockSocket(TBaseThread* owner)
    : sPortNr(kUnset), sServerAddress(kUnknown), thrdOwnerThread(owner) {}

THxBlockSocket::~THxBlockSocket() { THxBlockSocket::CloseSocket(); }

void THxBlockSocket::CloseSocket() {
    // A closed socket (-1) returns at once, so repeated calls are harmless; the port and address
    // texts go back to their placeholders.
    if (sktSocket == -1) return;
    ::shutdown(sktSocket, SHUT_RDWR);
    ::close(sktSocket);
    bConnected = false;
    sktSocket = -1;
    sPortNr = kUnset;
    sServerAddress = kUnknown;
}

void THxBlockSocket::Disconnect() {
    // OnDisconnect fires only for a connected socket, and only after the handle is already -1.
    if (!bConnected) return;
    CloseSocket();
    if (OnDisconnect) OnDisconnect(*this);
}

int THxBlockSocket::Connect() {
    // Uses rServerAddress as filled by SetServerAddress and SetPort, on the handle given by
    // SetSocket; returns 0, or -1 with the error stored.
    if (::connect(sktSocket, asAddress(rServerAddress), sizeof rServerAddress) == 0) return 0;
    winsock::setLastErrorFromErrno();
    return -1;
}

void THxBlockSocket::SetServerAddress(const QString& address) { takeAddress(address, rServerAddress, sServerAddress); }

sockaddr_in THxBlockSocket::peer() {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    if (::getpeername(sktSocket, asAddress(a), &len) != 0) {
        winsock::setLastErrorFromErrno();
        throw ESocketError(GetSocketLastError());
    }
    return a;
}

QString THxBlockSocket::GetServerAddress() {
    // Before a handle exists, the text kept by SetServerAddress is returned; after that the peer's
    // real address is asked for, which throws when there is no peer.
    if (sktSocket == -1) return sServerAddress;
    return dotted(peer().sin_addr);
}

void THxBlockSocket::SetPort(const QString& port) {
    // Changing the port first closes an open connection, firing OnDisconnect.
    if (bConnected) Disconnect();
    takePort(port, rServerAddress, sPortNr);
}

QString THxBlockSocket::GetPort() {
    if (sktSocket == -1) return sPortNr;
    return QString::number(ntohs(peer().sin_port));
}

void THxBlockSocket::SetSocket(int handle) {
    if (sktSocket != -1) Disconnect();
    // A socket that stays after Disconnect (a datagram socket's does) is released here.
    if (sktSocket != -1 && sktSocket != handle) {
        ::close(sktSocket);
        sktSocket = -1;
    }
    // Passing -1 leaves the socket without a handle; any other handle is taken over and marked
    // connected.
    if (handle != -1) {
        sktSocket = handle;
        bConnected = true;
    }
}

bool THxBlockSocket::waitReadable(int ms) {
    // The second entry is the owner's wake handle, or -1, which poll ignores; a wake returns false
    // even when data is ready, so the thread stops instead of reading.
    pollfd p[2] = {{sktSocket, POLLIN, 0}, {thrdOwnerThread ? thrdOwnerThread->wakeHandle() : -1, POLLIN, 0}};
    const int r = ::poll(p, 2, ms);
    if (r < 0) {
        winsock::setLastErrorFromErrno();
        return false;
    }
    if (p[1].revents) return false;
    // POLLERR and POLLHUP count as readable so that the read that follows meets the error or the
    // end and can disconnect.
    return (p[0].revents & (POLLIN | POLLERR | POLLHUP)) != 0;
}

bool THxBlockSocket::CanRead(int seconds) {
    if (sktSocket == -1) return false;
    // Clamped to 0..INT_MAX/1000 before the multiplication so that int cannot overflow; e.g. 1
    // gives 1000 ms and -5 gives 0.
    const long long ms = std::clamp<long long>(seconds, 0, INT_MAX / 1000) * 1000;
    return waitReadable(int(ms));
}

bool THxBlockSocket::CanWrite() {
    pollfd p{sktSocket, POLLOUT, 0};
    // A wait of only 10 microseconds: when the send buffer is full, SendData returns false at once
    // instead of blocking.
    const timespec wait{0, 10'000};
    const int r = ::ppoll(&p, 1, &wait, nullptr);
    if (r < 0) winsock::setLastErrorFromErrno();
    return r > 0 && (p.revents & POLLOUT);
}

bool THxBlockSocket::pendingBytes(int& count) {
    count = 0;
    if (::ioctl(sktSocket, FIONREAD, &count) != 0) {
        winsock::setLastErrorFromErrno();
        Notify(QStringLiteral("Ioctl went wrong, message: ") + GetSocketLastError());
        return false;
    }
    count = std::max(count, 0);
    return true;
}

const char* THxBlockSocket::ReceiveData(int& count) {
    if (!bConnected) throw ESocketError(QStringLiteral("No connection established"));
    count = 0;
    if (!CanRead(1)) return nullptr;
    int waiting = 0;
    if (!pendingBytes(waiting)) return nullptr;
    // The buffer is sized to exactly the pending count; when nothing is pending, the read asks for
    // zero bytes, and any result that is not positive disconnects.
    pRcvBuf.assign(std::size_t(waiting), 0);
    const ssize_t r = ::recv(sktSocket, pRcvBuf.data(), pRcvBuf.size(), 0);
    if (r > 0) {
        count = int(r);
        return pRcvBuf.data();
    }
    if (r < 0) winsock::setLastErrorFromErrno();
    Disconnect();
    return nullptr;
}

bool THxBlockSocket::SendData(const char* bytes, int count) {
    if (!bConnected) throw ESocketError(QStringLiteral("No connection established"));
    if (!CanWrite()) return false;
    // MSG_NOSIGNAL keeps a send to a closed peer from raising SIGPIPE; the failure comes back as
    // an error instead.
    const ssize_t r = ::send(sktSocket, bytes, std::size_t(std::max(count, 0)), MSG_NOSIGNAL);
    if (r > 0) return true;
    if (r < 0) winsock::setLastErrorFromErrno();
    Disconnect();
    return false;
}

QString THxBlockSocket::GetSocketLastError() { return winsock::errorText(winsock::lastError()); }

void THxBlockSocket::Notify(const QString& text) {
    // Goes to the owner thread first, then to OnNotify, and only when there is neither, to
    // standard output in the local 8-bit encoding.
    if (thrdOwnerThread)
        thrdOwnerThread->Notify(text);
    else if (OnNotify)
        OnNotify(text);
    else
        std::fprintf(stdout, "%s\n", text.toLocal8Bit().constData());
}

std::uint16_t THxBlockSocket::LocalPort() const {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    // 0 when there is no handle or getsockname fails.
    if (sktSocket == -1 || ::getsockname(sktSocket, asAddress(a), &len) != 0) return 0;
    return ntohs(a.sin_port);
}

THxUdpSocket::THxUdpSocket(TBaseThread* owner)
    : THxBlockSocket(owner), sRemoteAddress(kUnset), sRemotePort(kUnset), sRcvAddress(kUnset) {}

void THxUdpSocket::SetRemoteAddress(const QString& address) { takeAddress(address, rRemoteAddress, sRemoteAddress); }

void THxUdpSocket::SetRemotePort(const QString& port) {
    // The family is set here too, so a port set before any remote address already gives sendto an
    // AF_INET destination.
    rRemoteAddress.sin_family = AF_INET;
    takePort(port, rRemoteAddress, sRemotePort);
}

QString THxUdpSocket::GetServerAddress() {
    // A datagram socket reports the server address and port it was given, not a peer; both read
    // <unset> without a handle or while that address is 0.0.0.0.
    if (sktSocket == -1 || rServerAddress.sin_addr.s_addr == 0) return kUnset;
    return dotted(rServerAddress.sin_addr);
}

QString THxUdpSocket::GetPort() {
    if (sktSocket == -1 || rServerAddress.sin_addr.s_addr == 0) return kUnset;
    return QString::number(ntohs(rServerAddress.sin_port));
}

bool THxUdpSocket::BindSocket() {
    // SetPort must come first; only the port of rServerAddress is used, and the address is always
    // INADDR_ANY.
    if (sPortNr == kUnset) throw ESocketError(QStringLiteral("UDP Server-port not set"));
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_port = rServerAddress.sin_port;
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    if (::bind(sktSocket, asAddress(any), sizeof any) == 0) return true;
    winsock::setLastErrorFromErrno();
    Notify(GetSocketLastError());
    return false;
}

void THxUdpSocket::SetListening(bool on) {
    // Asking for the current state does nothing. Turning listening off closes the handle and
    // resets the port text, so binding again needs SetSocket and SetPort first.
    if (on == bBound) return;
    if (on) {
        bBound = BindSocket();
    } else {
        CloseSocket();
        bBound = false;
    }
}

const char* THxUdpSocket::ReceiveData(int& count) {
    // Needs no connection, and a failed or empty read never disconnects the socket.
    count = 0;
    if (!CanRead(1)) return nullptr;
    int waiting = 0;
    if (!pendingBytes(waiting)) return nullptr;
    pRcvBuf.assign(std::size_t(waiting), 0);
    sockaddr_in from{};
    socklen_t len = sizeof from;
    const ssize_t r = ::recvfrom(sktSocket, pRcvBuf.data(), pRcvBuf.size(), 0, asAddress(from), &len);
    if (r < 0) {
        winsock::setLastErrorFromErrno();
        Notify(GetSocketLastError());
        return nullptr;
    }
    // The sender is recorded even for an empty datagram, which then returns nullptr with count 0,
    // the same as no data.
    rRcvAddress = from;
    sRcvAddress = dotted(from.sin_addr);
    sRcvPort = QString::number(ntohs(from.sin_port));
    if (r == 0) return nullptr;
    count = int(r);
    return pRcvBuf.data();
}

bool THxUdpSocket::SendData(const char* bytes, int count) {
    const ssize_t r = ::sendto(sktSocket, bytes, std::size_t(std::max(count, 0)), MSG_NOSIGNAL,
                               reinterpret_cast<const sockaddr*>(&rRemoteAddress), sizeof rRemoteAddress);
    // Any non-negative result counts as sent.
    if (r >= 0) return true;
    winsock::setLastErrorFromErrno();
    return false;
}

bool THxUdpSocket::EnableBroadcast() {
    const int one = 1;
    // Without SO_BROADCAST the system refuses a sendto to a broadcast address.
    if (::setsockopt(sktSocket, SOL_SOCKET, SO_BROADCAST, &one, sizeof one) == 0) return true;
    winsock::setLastErrorFromErrno();
    return false;
}
