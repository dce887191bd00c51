// The socket layer on loopback: its error texts, the port and address setters, the datagram
// socket's bind, send and receive, the stream socket's connection, and what each does when
// there is nothing to read or nobody to talk to.
#include "displaylink/core/HxSockets.h"
#include "displaylink/core/WinSockErrors.h"

#include "tests/displaylink/UdpFixture.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <thread>

namespace {

// Each known code must give exactly its text, and any code outside the table gives "Not a WinSock
// error". That includes a plain system number such as 5, gaps such as 10005 and 10072 inside the
// WinSock range, and a negative value.
TEST(WinSockErrors, TextsByNumber) {
    const std::pair<int, const char*> cases[] = {
        {0, "No Error"},
        {10004, "Interrupted system call"},
        {10013, "Permission denied"},
        {10035, "Operation would block"},
        {10048, "Address already in use"},
        {10054, "Connection reset by peer"},
        {10060, "Connection timed out"},
        {10061, "Connection refused"},
        {10093, "WinSock not initialized"},
        {11001, "Host not found"},
        {11003, "Non-recoverable error"},
        {11004, ""},
        {5, "Not a WinSock error"},
        {10005, "Not a WinSock error"},
        {10072, "Not a WinSock error"},
        {-1, "Not a WinSock error"},
    };
    // The code is streamed into each failure message so a failing case names its number.
    for (const auto& [code, text] : cases) EXPECT_EQ(winsock::errorText(code), QString::fromLatin1(text)) << code;
}

// The texts must also be distinct. Every code goes into a set, and the set ends with as many
// entries as there are codes, so no two numbers share a wording.
TEST(WinSockErrors, EveryWinSockNumberHasItsOwnText) {
    std::vector<int> codes = {10004, 10009, 10013, 10014, 10022, 10024, 10091, 10092, 10093, 11001, 11002, 11003};
    for (int c = 10035; c <= 10071; ++c) codes.push_back(c);
    // There are 12 listed codes plus the 37 numbers from 10035 to 10071 inclusive, making 49. This
    // guards the list itself before the texts are checked.
    ASSERT_EQ(codes.size(), 49u);
    std::set<QString> seen;
    for (int c : codes) {
        const QString t = winsock::errorText(c);
        EXPECT_FALSE(t.isEmpty()) << c;
        EXPECT_NE(t, QStringLiteral("Not a WinSock error")) << c;
        seen.insert(t);
    }
    EXPECT_EQ(seen.size(), codes.size());
}

// fromErrno turns system error values into WinSock numbers, with zero staying zero. A value with
// no WinSock counterpart, ENOENT here, passes through unchanged and so reads as "Not a WinSock
// error" when turned into text.
TEST(WinSockErrors, SystemErrorsMapOntoWinSockNumbers) {
    const std::pair<int, int> cases[] = {{0, 0},
                                         {EADDRINUSE, 10048},
                                         {EACCES, 10013},
                                         {EAGAIN, 10035},
                                         {ECONNREFUSED, 10061},
                                         {ECONNRESET, 10054},
                                         {ETIMEDOUT, 10060},
                                         {EBADF, 10009},
                                         {ENOENT, ENOENT}}; // no WinSock number: "Not a WinSock error"
    for (const auto& [err, code] : cases) EXPECT_EQ(winsock::fromErrno(err), code) << err;
    EXPECT_EQ(winsock::errorText(winsock::fromErrno(ENOENT)), QStringLiteral("Not a WinSock error"));
}

// The last error is kept per thread. A value set on another thread is seen there and leaves the
// test thread's earlier 10048 untouched.
TEST(WinSockErrors, EachThreadKeepsItsOwnLastError) {
    winsock::setLastError(10048);
    int other = -1;
    std::thread([&] {
        winsock::setLastError(10061);
        other = winsock::lastError();
    }).join();
    EXPECT_EQ(other, 10061);
    EXPECT_EQ(winsock::lastError(), 10048);
}

// Only plain ASCII digits count. An empty text, surrounding spaces, a sign, a decimal point, a
// letter and a digit from another script are all refused.
TEST(IsNumberTest, DigitsOnly) {
    EXPECT_TRUE(IsNumber(QStringLiteral("0")));
    EXPECT_TRUE(IsNumber(QStringLiteral("6100")));
    for (const char* t : {"", " 6100", "61a0", "-1", "+1", "6.1", "٣"})
        EXPECT_FALSE(IsNumber(QString::fromUtf8(t))) << t;
}

// Service and host names resolve through system files that a bare system may lack: say which
// package brings one rather than fail on the name.
::testing::AssertionResult systemFile(const char* path, const char* whence) {
    // The file only has to be readable. A failure message names the path and where it comes from
    // instead of letting a later lookup fail without saying why.
    if (::access(path, R_OK) == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << path << " is missing: " << whence;
}

// Runs f and returns the message of an ESocketError it throws, or an empty text when nothing is
// thrown. Other exception types are not caught here.
QString thrown(const std::function<void()>& f) {
    try {
        f();
    } catch (const ESocketError& e) {
        return e.message();
    }
    return {};
}

// SetPort trims surrounding spaces and turns service names into numbers through /etc/services, so
// "http" becomes 80. Text that is only whitespace is ignored, and an unknown name or a number
// above 65535 throws "Invalid port" while keeping the previous port.
TEST(HxBlockSocketTest, SetPortTakesNumbersAndServiceNames) {
    ASSERT_TRUE(systemFile("/etc/services", "install Debian's netbase package"));
    THxUdpSocket s;
    // A datagram socket with no port set reports the "<unset>" placeholder.
    EXPECT_EQ(s.GetPort(), QStringLiteral("<unset>"));
    const std::pair<const char*, const char*> cases[] = {
        {"6100", "6100"}, {"  6100  ", "6100"}, {"0", "0"}, {"http", "80"}, {"domain", "53"}, {"65535", "65535"}};
    for (const auto& [in, port] : cases) {
        THxBlockSocket b;
        b.SetPort(QString::fromLatin1(in));
        EXPECT_EQ(b.GetPort(), QString::fromLatin1(port)) << in;
    }
    THxBlockSocket b;
    b.SetPort(QStringLiteral("6100"));
    b.SetPort(QStringLiteral("   "));
    EXPECT_EQ(b.GetPort(), QStringLiteral("6100")) << "an empty text changes nothing";
    EXPECT_EQ(thrown([&] { b.SetPort(QStringLiteral(" nosuchservice ")); }),
              QStringLiteral("Invalid port: nosuchservice"));
    EXPECT_EQ(thrown([&] { b.SetPort(QStringLiteral("70000")); }), QStringLiteral("Invalid port: 70000"));
    EXPECT_EQ(b.GetPort(), QStringLiteral("6100"));
}

// The address is trimmed, an empty text keeps the previous one, and a host name is resolved to
// dotted form through /etc/hosts.
TEST(HxBlockSocketTest, SetServerAddressTakesDottedAddressesAndHostNames) {
    ASSERT_TRUE(systemFile("/etc/hosts", "every installed system has one naming localhost (127.0.0.1)"));
    THxBlockSocket b;
    EXPECT_EQ(b.GetServerAddress(), QStringLiteral("<unknown>"));
    b.SetServerAddress(QStringLiteral(" 127.0.0.9 "));
    EXPECT_EQ(b.GetServerAddress(), QStringLiteral("127.0.0.9"));
    b.SetServerAddress(QString());
    EXPECT_EQ(b.GetServerAddress(), QStringLiteral("127.0.0.9"));
    b.SetServerAddress(QStringLiteral("localhost"));
    EXPECT_EQ(b.GetServerAddress(), QStringLiteral("127.0.0.1"));
}

// With no handle, sending and receiving both throw the same message, and CanRead answers false
// without waiting.
TEST(HxBlockSocketTest, WithoutConnectionNothingIsSentOrReceived) {
    THxBlockSocket b;
    int n = 0;
    EXPECT_EQ(thrown([&] { b.ReceiveData(n); }), QStringLiteral("No connection established"));
    EXPECT_EQ(thrown([&] { b.SendData("x", 1); }), QStringLiteral("No connection established"));
    EXPECT_FALSE(b.CanRead(0));
}

// A loopback TCP listener for the stream socket.
struct TcpListener {
    // The port is left zero, so the system picks a free one; getsockname then reads back which
    // port was chosen.
    TcpListener() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd, 1);
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~TcpListener() { ::close(fd); }
    int fd = -1;
    std::uint16_t port = 0;
};

// Follows a stream connection from handle to end. Once the peer closes, one ReceiveData returns
// null, calls OnDisconnect exactly once with this socket, and clears the handle, the port and the
// address back to their placeholders.
TEST(HxBlockSocketTest, ConnectsSendsReceivesAndNoticesTheEnd) {
    TcpListener server;
    THxBlockSocket b;
    b.SetServerAddress(QStringLiteral("127.0.0.1"));
    b.SetPort(QString::number(server.port));
    b.SetSocket(::socket(AF_INET, SOCK_STREAM, 0));
    // Connected already answers true once a handle is set, before Connect is called.
    EXPECT_TRUE(b.Connected());
    ASSERT_EQ(b.Connect(), 0);
    const int peer = ::accept(server.fd, nullptr, nullptr);
    ASSERT_GE(peer, 0);
    EXPECT_EQ(b.GetServerAddress(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(b.GetPort(), QString::number(server.port));

    ASSERT_TRUE(b.SendData("ping", 4));
    char got[8] = {};
    EXPECT_EQ(::recv(peer, got, sizeof got, 0), 4);
    EXPECT_STREQ(got, "ping");

    ASSERT_EQ(::send(peer, "pong!", 5, 0), 5);
    int n = 0;
    const char* r = b.ReceiveData(n);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(QByteArray(r, n), QByteArray("pong!"));

    int disconnected = 0;
    b.OnDisconnect = [&](THxBlockSocket& s) {
        ++disconnected;
        EXPECT_EQ(&s, &b);
    };
    ::close(peer);
    // The peer's close makes the read return nothing, and that is what triggers the disconnect
    // handling checked below.
    EXPECT_EQ(b.ReceiveData(n), nullptr);
    EXPECT_EQ(disconnected, 1);
    EXPECT_FALSE(b.Connected());
    EXPECT_EQ(b.GetSocket(), -1);
    EXPECT_EQ(b.GetPort(), QStringLiteral("<unset>"));
    EXPECT_EQ(b.GetServerAddress(), QStringLiteral("<unknown>"));
}

// The listener is destroyed at the end of the inner block, so its port is known to be free and
// nothing answers there. Connect returns -1, and the refusal comes back as its WinSock text.
TEST(HxBlockSocketTest, ARefusedConnectionReadsAsWinSockText) {
    std::uint16_t closed = 0;
    {
        TcpListener gone;
        closed = gone.port;
    }
    THxBlockSocket b;
    b.SetServerAddress(QStringLiteral("127.0.0.1"));
    b.SetPort(QString::number(closed));
    b.SetSocket(::socket(AF_INET, SOCK_STREAM, 0));
    EXPECT_EQ(b.Connect(), -1);
    EXPECT_EQ(b.GetSocketLastError(), QStringLiteral("Connection refused"));
}

// SetSocket closes the handle it replaces. The second handle is created while the first is still
// open, so it gets a different number. fcntl on the first then fails with EBADF, proving it was
// released.
TEST(HxBlockSocketTest, AReplacedHandleIsReleased) {
    THxUdpSocket s;
    const int first = NewUdpSocket();
    s.SetSocket(first);
    s.SetSocket(NewUdpSocket());
    EXPECT_NE(s.GetSocket(), first);
    errno = 0;
    EXPECT_EQ(::fcntl(first, F_GETFD), -1);
    EXPECT_EQ(errno, EBADF);
}

// A datagram socket bound to a free port on all addresses.
std::unique_ptr<THxUdpSocket> boundSocket(TOnNotify notify = {}) {
    // OnNotify is set before SetListening so that a bind failure is reported. Port "0" lets the
    // system choose, and LocalPort reads the result back.
    auto s = std::make_unique<THxUdpSocket>();
    s->OnNotify = std::move(notify);
    s->SetSocket(NewUdpSocket());
    s->SetPort(QStringLiteral("0"));
    s->SetListening(true);
    return s;
}

// BindSocket with no port throws instead of binding, and the socket stays not listening.
TEST(HxUdpSocketTest, BindingNeedsAPort) {
    THxUdpSocket s;
    s.SetSocket(NewUdpSocket());
    EXPECT_EQ(thrown([&] { s.BindSocket(); }), QStringLiteral("UDP Server-port not set"));
    EXPECT_FALSE(s.Listening());
}

// A clash on the port is not thrown. It arrives once through OnNotify, is kept as the last error,
// and leaves the second socket not listening.
TEST(HxUdpSocketTest, ASecondBindToTheSamePortIsRefused) {
    auto first = boundSocket();
    ASSERT_TRUE(first->Listening());
    QStringList notes;
    THxUdpSocket second;
    second.OnNotify = [&](const QString& t) { notes << t; };
    second.SetSocket(NewUdpSocket());
    second.SetPort(QString::number(first->LocalPort()));
    second.SetListening(true);
    EXPECT_FALSE(second.Listening());
    EXPECT_EQ(notes, QStringList{QStringLiteral("Address already in use")});
    EXPECT_EQ(second.GetSocketLastError(), QStringLiteral("Address already in use"));
}

// After a read, ReceiveAddress and ReceivePort name the datagram's sender. A separate socket sends
// to the address and port given through SetRemoteAddress and SetRemotePort.
TEST(HxUdpSocketTest, SendsAndReceivesDatagramsWithTheirSender) {
    auto receiver = boundSocket();
    UdpPeer peer;
    peer.sendTo(receiver->LocalPort(), QByteArray("ABCDE"));
    ASSERT_TRUE(receiver->CanRead(10));
    int n = 0;
    const char* got = receiver->ReceiveData(n);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(QByteArray(got, n), QByteArray("ABCDE"));
    EXPECT_EQ(receiver->ReceiveAddress(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(receiver->ReceivePort(), peer.portText());

    THxUdpSocket sender;
    sender.SetSocket(NewUdpSocket());
    sender.SetRemoteAddress(QStringLiteral("127.0.0.1"));
    sender.SetRemotePort(peer.portText());
    EXPECT_EQ(sender.RemoteAddress(), QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(sender.SendData("hello", 5));
    EXPECT_EQ(peer.receive(), QByteArray("hello"));
}

// An empty datagram reads as null with a length of 0, and it does not swallow the datagram queued
// behind it.
TEST(HxUdpSocketTest, AnEmptyDatagramGivesNothing) {
    auto receiver = boundSocket();
    UdpPeer peer;
    peer.sendTo(receiver->LocalPort(), QByteArray());
    peer.sendTo(receiver->LocalPort(), QByteArray("after"));
    ASSERT_TRUE(receiver->CanRead(10));
    int n = -1;
    EXPECT_EQ(receiver->ReceiveData(n), nullptr);
    EXPECT_EQ(n, 0);
    const char* got = receiver->ReceiveData(n);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(QByteArray(got, n), QByteArray("after"));
}

// With no datagram waiting, CanRead(0) answers false at once, and ReceiveData gives null and 0.
TEST(HxUdpSocketTest, NothingToReadTimesOut) {
    auto receiver = boundSocket();
    EXPECT_FALSE(receiver->CanRead(0));
    int n = -1;
    EXPECT_EQ(receiver->ReceiveData(n), nullptr); // after its one-second wait
    EXPECT_EQ(n, 0);
    THxUdpSocket none;
    // An object that never got a handle returns false without waiting out its timeout.
    EXPECT_FALSE(none.CanRead(1)) << "no socket: no wait";
}

// Sending to a broadcast address fails with EACCES, shown as "Permission denied", until
// EnableBroadcast is called. After that the same datagram reaches the bound receiver.
TEST(HxUdpSocketTest, BroadcastNeedsToBeAllowed) {
    auto receiver = boundSocket();
    THxUdpSocket sender;
    sender.SetSocket(NewUdpSocket());
    sender.SetRemoteAddress(QStringLiteral("127.255.255.255"));
    sender.SetRemotePort(QString::number(receiver->LocalPort()));
    EXPECT_FALSE(sender.SendData("EHLO", 4));
    EXPECT_EQ(sender.GetSocketLastError(), QStringLiteral("Permission denied"));
    ASSERT_TRUE(sender.EnableBroadcast());
    ASSERT_TRUE(sender.SendData("EHLO", 4));
    int n = 0;
    ASSERT_TRUE(receiver->CanRead(10));
    const char* got = receiver->ReceiveData(n);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(QByteArray(got, n), QByteArray("EHLO"));
}

// A datagram socket reports its own port and address only once both are set. The port alone still
// shows "<unset>".
TEST(HxUdpSocketTest, OwnAddressAndPortOnlyOnceSet) {
    THxUdpSocket s;
    s.SetSocket(NewUdpSocket());
    s.SetPort(QStringLiteral("6100"));
    EXPECT_EQ(s.GetPort(), QStringLiteral("<unset>"));
    EXPECT_EQ(s.GetServerAddress(), QStringLiteral("<unset>"));
    s.SetServerAddress(QStringLiteral("127.0.0.1"));
    EXPECT_EQ(s.GetPort(), QStringLiteral("6100"));
    EXPECT_EQ(s.GetServerAddress(), QStringLiteral("127.0.0.1"));
    // SetListening(false) on a socket that was never bound keeps its handle open.
    s.SetListening(false); // not bound: nothing changes
    EXPECT_NE(s.GetSocket(), -1);
}

} // namespace
