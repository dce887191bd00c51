#include "displaylink/core/HttpClient.h"
#include "base/core/TextTable.h"
#include "displaylink/core/HttpRoutines.h"
#include "tools/emulator/ControllerEmulator.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <thread>

namespace {

// A fixed address and fixed credentials keep the expected bytes constant; the port stays at its
// default.
HttpRequest getRequest(QByteArray target) {
    HttpRequest r;
    r.address = {192, 168, 0, 7};
    r.target = std::move(target);
    r.user = QStringLiteral("admin");
    r.password = QStringLiteral("secret");
    return r;
}

TEST(HttpRequestBytes, GetWithTheCommandsNul) {
    // The target keeps its trailing NUL just before the protocol, hence the explicit length 21;
    // the request is HTTP/1.0, and an empty body gives Content-Length 0.
    const QByteArray expected = QByteArray("GET /ask.cgi?ledon=0\0", 21) +
                                " HTTP/1.0\r\n"
                                "Host: 192.168.0.7\r\n"
                                "Authorization: Basic YWRtaW46c2VjcmV0\r\n"
                                "User-Agent: Mozilla/4.0 (compatible; Synapse)\r\n"
                                "Content-Length: 0\r\n"
                                "\r\n";
    EXPECT_EQ(buildRequest(getRequest(QByteArray("/ask.cgi?ledon=0\0", 17))), expected);
}

// Host shows the port only when it is not 80.
TEST(HttpRequestBytes, PortAppearsInHostOnlyWhenNot80) {
    HttpRequest r = getRequest("/dir.cgi");
    r.port = 8080;
    EXPECT_TRUE(buildRequest(r).contains("\r\nHost: 192.168.0.7:8080\r\n"));
    r.port = 80;
    EXPECT_TRUE(buildRequest(r).contains("\r\nHost: 192.168.0.7\r\n"));

    // displayRequest parses host:port text; without a port it uses 80, and an address of only
    // three parts gives no request.
    const auto viaText = displayRequest({QStringLiteral("10.0.0.2:8080"), {}, {}}, "/dir.cgi", {});
    ASSERT_TRUE(viaText);
    EXPECT_EQ(viaText->port, 8080);
    EXPECT_TRUE(buildRequest(*viaText).contains("\r\nHost: 10.0.0.2:8080\r\n"));
    EXPECT_EQ(displayRequest({QStringLiteral("10.0.0.2"), {}, {}}, "/", {})->port, 80);
    EXPECT_FALSE(displayRequest({QStringLiteral("10.0.0"), {}, {}}, "/", {}));
}

TEST(HttpRequestBytes, PostCarriesTypeAndLengthAndNoAuthorizationWithoutUser) {
    // With an empty user there is no Authorization header; the body's 24 bytes, its final NUL
    // included, become the Content-Length.
    HttpRequest r = getRequest(QByteArray("/config.cgi\0", 12));
    r.user.clear();
    r.method = "POST";
    r.body = QByteArray("pg=configpass&restart=0\0", 24);
    r.contentType = "application/x-www-form-urlencoded";
    const QByteArray bytes = buildRequest(r);
    EXPECT_TRUE(bytes.startsWith(QByteArray("POST /config.cgi\0 HTTP/1.0\r\n", 28)));
    EXPECT_FALSE(bytes.contains("Authorization"));
    EXPECT_TRUE(
        bytes.contains("\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: 24\r\n\r\n"));
    EXPECT_TRUE(bytes.endsWith(r.body));
}

TEST(HttpRequestBytes, RefusesWhatCouldSplitTheRequest) {
    // Each case must fail to build and give a reason, and sending it must end Refused without the
    // password in that reason.
    struct {
        const char* name;
        QByteArray target;
        QString user;
    } cases[] = {
        {"line feed", "/ask.cgi?texts=a\nHost: x", "admin"},
        {"carriage return", "/ask.cgi?texts=a\r", "admin"},
        {"space", "/ask.cgi?texts=a b", "admin"},
        {"hash", "/ask.cgi?texts=a#b", "admin"},
        {"DEL", "/ask.cgi?texts=a\x7f", "admin"},
        {"tab", "/ask.cgi?texts=a\tb", "admin"},
        {"NUL not at the end", QByteArray("/ask.cgi?a\0b", 12), "admin"},
        {"two NULs", QByteArray("/ask.cgi?a\0\0", 12), "admin"},
        {"no leading slash", "ask.cgi?ledon=0", "admin"},
        {"empty target", "", "admin"},
        {"colon in the user name", "/dir.cgi", "ad:min"},
        {"user outside Windows-1250", "/dir.cgi", QString::fromUtf8("用户")},
    };
    // The reasons are texts from the table, so a language is loaded first.
    TTranslator::InitializeLanguage(Polski);
    for (const auto& c : cases) {
        HttpRequest r = getRequest(c.target);
        r.user = c.user;
        QString why;
        EXPECT_TRUE(buildRequest(r, &why).isEmpty()) << c.name;
        EXPECT_FALSE(why.isEmpty()) << c.name;
        const HttpResponse resp = sendRequest(r);
        EXPECT_EQ(resp.error, HttpError::Refused) << c.name;
        EXPECT_FALSE(resp.why.contains(QStringLiteral("secret"))) << c.name;
    }
    // Windows-1250 letters in the query are sent as they are.
    EXPECT_FALSE(buildRequest(getRequest("/ask.cgi?texts=\xbf\xf3\xb3w")).isEmpty());
}

// An update server may be given as an IPv6 address in brackets: the Host header keeps them,
// the connection goes to the address inside.
TEST(HttpRequestBytes, AnIpv6ServerInBrackets) {
    HttpRequest r;
    r.hostName = "[::1]";
    r.port = 8080;
    r.target = "/pelorit/software.txt";
    EXPECT_TRUE(buildRequest(r).contains("\r\nHost: [::1]:8080\r\n"));
    // An unclosed bracket or a non-hex character inside the brackets makes the build fail.
    r.hostName = "[::1";
    EXPECT_TRUE(buildRequest(r).isEmpty());
    r.hostName = "[g::1]";
    EXPECT_TRUE(buildRequest(r).isEmpty());

    const int fd = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in6 a{};
    a.sin6_family = AF_INET6;
    a.sin6_addr = in6addr_loopback;
    // The test is skipped where the IPv6 loopback cannot be bound.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        if (fd >= 0) ::close(fd);
        GTEST_SKIP() << "no IPv6 loopback here";
    }
    // The socket is bound to port 0, so getsockname gives the port the system chose.
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ASSERT_EQ(::listen(fd, 1), 0);
    // A one-shot server: it reads once, answers with a 2-byte body and closes.
    std::thread server([fd] {
        const int c = ::accept(fd, nullptr, nullptr);
        char buf[1024];
        [[maybe_unused]] const auto n = ::recv(c, buf, sizeof buf, 0);
        const char reply[] = "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nOK";
        [[maybe_unused]] const auto m = ::send(c, reply, sizeof reply - 1, MSG_NOSIGNAL);
        ::close(c);
    });
    r.hostName = "[::1]";
    r.port = ntohs(a.sin6_port);
    r.timeouts = HttpTimeouts{2000, 2000, 5000};
    const HttpResponse resp = sendRequest(r);
    server.join();
    ::close(fd);
    ASSERT_TRUE(resp.ok()) << resp.why.toStdString();
    EXPECT_EQ(resp.body, "OK");
}

TEST(HttpRequestBytes, MultipartBodyAndBoundary) {
    // Header spelling is checked as written: lower-case content-disposition and a capitalised
    // octet-stream type.
    const QByteArray body = multipartBody("0000002A_Synapse_boundary", "File", "001.PRG", "PLAY\r\n");
    EXPECT_EQ(body, QByteArray("--0000002A_Synapse_boundary\r\n"
                               "content-disposition: form-data; name=\"File\"; filename=\"001.PRG\"\r\n"
                               "Content-Type: Application/octet-stream\r\n\r\n"
                               "PLAY\r\n"
                               "\r\n--0000002A_Synapse_boundary--\r\n"));
    // Each fresh boundary is 8 upper-case hex digits followed by _Synapse_boundary, 25 characters
    // in all.
    for (int i = 0; i < 20; ++i) {
        const QByteArray b = newBoundary();
        ASSERT_EQ(b.size(), 8 + 17);
        EXPECT_TRUE(b.endsWith("_Synapse_boundary"));
        for (char c : b.left(8))
            EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << b.toStdString();
    }
}

// Against the emulator: transport outcomes.
class HttpExchange : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TTranslator::InitializeLanguage(Polski); }
    void SetUp() override { ASSERT_TRUE(emu.start()); }
    HttpRequest to(QByteArray target, int readMs = 5000) {
        auto r = displayRequest(
            {QString::fromLatin1(emu.addressText()), QStringLiteral("admin"), QStringLiteral("secret")},
            target, HttpTimeouts{2000, readMs});
        EXPECT_TRUE(r);
        return *r;
    }
    emu::ControllerEmulator emu{"admin", "secret"};
};

TEST_F(HttpExchange, ReadsStatusHeadersAndBody) {
    const HttpResponse r = HttpGetBinary(to(QByteArray("/ask.cgi?dimmension=0\0", 22)));
    ASSERT_TRUE(r.ok()) << r.why.toStdString();
    EXPECT_EQ(r.status, 200);
    // The Content-Length of 25 matches the four CRLF-ended lines of the body.
    EXPECT_EQ(r.header("content-length"), "25");
    EXPECT_EQ(r.body, "dimmension\r\n128\r\n32\r\nOK\r\n");
    ASSERT_TRUE(emu.waitForRequests(1));
    EXPECT_EQ(emu.requests()[0].target, QByteArray("/ask.cgi?dimmension=0\0", 22));
}

TEST_F(HttpExchange, BodyToTheCloseWithoutLength) {
    // Without Content-Length, the body runs until the connection closes.
    emu.setSendContentLength(false);
    const HttpResponse r = HttpGetBinary(to("/ask.cgi?gettim=0"));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.body, "gettim\r\n6\r\n22\r\nOK\r\n");
}

TEST_F(HttpExchange, ALargeBodyArrivesWholeAndABodyPastTheRequestsCapIsRefused) {
    QByteArray big(300 * 1024 + 7, Qt::Uninitialized);
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = char(i * 31 % 251);
    emu.update([&](emu::ControllerState& s) { s.files.append({QByteArray("001.ANM"), big}); });
    // Both with and without Content-Length, so the cap holds whether the size is announced or only
    // counted as bytes arrive.
    for (bool withLength : {true, false}) {
        emu.setSendContentLength(withLength);
        HttpRequest r = to(QByteArray("/001.ANM\0", 9));
        r.maxReplyBody = kMaxFileReply;
        EXPECT_EQ(HttpGetBinary(r).body, big) << withLength;
        // A cap one byte short gives TooLarge, and a cap equal to the size passes, so the cap is
        // inclusive.
        r.maxReplyBody = big.size() - 1;
        const HttpResponse capped = HttpGetBinary(r);
        EXPECT_EQ(capped.error, HttpError::TooLarge) << withLength;
        r.maxReplyBody = big.size();
        EXPECT_TRUE(HttpGetBinary(r).ok()) << withLength;
    }
}

TEST_F(HttpExchange, ALargeBodyThatBreaksOffKeepsExactlyWhatArrived) {
    QByteArray big(300 * 1024 + 3, Qt::Uninitialized);
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = char(i * 17 % 253);
    // 002.ANM is served only up to its half before the connection ends.
    emu.update([&](emu::ControllerState& s) {
        s.files.append({QByteArray("002.ANM"), big});
        s.quirks.perFile[emu::FileQuirks::key("002.ANM")] = emu::FileQuirks::Fault::Truncated;
    });
    HttpRequest r = to(QByteArray("/002.ANM\0", 9));
    r.maxReplyBody = kMaxFileReply;
    const HttpResponse cut = HttpGetBinary(r);
    // Closed with status 200: the headers arrived, so the status and the partial body are both
    // kept.
    EXPECT_EQ(cut.error, HttpError::Closed);
    EXPECT_EQ(cut.status, 200);
    EXPECT_EQ(cut.body, big.left(big.size() / 2)) << "no room of the announced length left in it";
}

TEST_F(HttpExchange, WrongPasswordGivesThe401Page) {
    HttpRequest r = to("/ask.cgi?ledon=0");
    r.password = QStringLiteral("wrong");
    const HttpResponse resp = HttpGetBinary(r);
    // A 401 still counts as an exchange that went through; the refusal is carried in the status,
    // not in ok().
    ASSERT_TRUE(resp.ok());
    EXPECT_EQ(resp.status, 401);
}

TEST_F(HttpExchange, TransportFailuresEndWithoutHanging) {
    using K = emu::Fault::Kind;
    const struct {
        K kind;
        HttpError error;
        HttpReason cause;
    } cases[] = {
        {K::NoReply, HttpError::Timeout, HttpReason::NoReplyInTime},
        {K::Close, HttpError::Closed, HttpReason::ClosedWithoutReply},
        {K::Garbage, HttpError::BadReply, HttpReason::NotHttp},
        {K::Truncated, HttpError::Closed, HttpReason::EndedEarly},
    };
    for (const auto& [kind, error, cause] : cases) {
        emu.injectFault("ledon", emu::Fault::of(kind));
        // Only the reply that never comes needs a short wait.
        const HttpResponse r = HttpGetBinary(to("/ask.cgi?ledon=0", kind == K::NoReply ? 200 : 5000));
        EXPECT_EQ(r.error, error) << int(kind);
        EXPECT_EQ(r.cause, cause) << int(kind);
        // The operator's reason, naming the display.
        EXPECT_EQ(r.why, reasonText(cause, LinkPeer::Display)) << int(kind);
        // Text 1410, the one naming the display, is part of every reason.
        EXPECT_TRUE(r.why.contains(TTranslator::Get(1410))) << r.why.toStdString();
    }
    // A truncated reply keeps what arrived.
    emu.injectFault("ledon", emu::Fault::of(K::Truncated));
    // The body keeps every byte that came before the cut.
    EXPECT_EQ(HttpGetBinary(to("/ask.cgi?ledon=0")).body, "ledon\r\n1\r\n0\r\nOK\r\n");
}

TEST_F(HttpExchange, RefusedConnectionAndNoAddress) {
    // A refused connection gives Connect, with reason 1412 filled with the display's name text.
    ASSERT_TRUE(emu.setRefusing(true));
    const HttpResponse refused = HttpGetBinary(to("/ask.cgi?ledon=0"));
    EXPECT_EQ(refused.error, HttpError::Connect);
    EXPECT_EQ(refused.why, TTranslator::Get(1412).arg(TTranslator::Get(1410)));
    ASSERT_TRUE(emu.setRefusing(false));
    EXPECT_TRUE(HttpGetBinary(to("/ask.cgi?ledon=0")).ok());

    // The start-up address "000.000.000.000:65535" names no display: nothing is connected to.
    const auto none = displayRequest({QStringLiteral("000.000.000.000:65535"), {}, {}}, "/", {});
    ASSERT_TRUE(none);
    EXPECT_EQ(sendRequest(*none).error, HttpError::Refused);
}

TEST_F(HttpExchange, FormPostAndUpload) {
    // A config form post shows up as one restart in the emulator's state.
    HttpPostURL(to(QByteArray("/config.cgi\0", 12)), QByteArray("pg=configpass&restart=0\0", 24), 2000);
    ASSERT_TRUE(emu.waitForRequests(1));
    EXPECT_EQ(emu.state().restarts, 1);

    // Binary data holding NULs, a high byte and a line that imitates a boundary must come back
    // byte for byte.
    const QByteArray data("\x00\x01\x02\r\n--not a boundary\r\n\xff", 24);
    const HttpResponse up = HttpPostFile(to("/upload.cgi"), "File", "001.ANM", data);
    ASSERT_TRUE(up.ok());
    EXPECT_EQ(up.status, 200);
    const auto files = emu.state().files;
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files[0].first, "001.ANM");
    EXPECT_EQ(files[0].second, data);
    const auto req = emu.requests().back();
    EXPECT_TRUE(req.raw.contains("\r\nContent-Type: multipart/form-data; boundary="));

    // A quote in the file name would break the form header, so the upload is refused.
    EXPECT_EQ(HttpPostFile(to("/upload.cgi"), "File", "a\"b", data).error, HttpError::Refused);
    // Reading 001.anm in lower case finds the file stored as 001.ANM.
    EXPECT_EQ(HttpGetBinary(to("/001.anm")).body, data);
    EXPECT_EQ(HttpGetBinary(to("/002.ANM")).status, 404);
}

} // namespace
