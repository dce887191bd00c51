// What bounds an exchange with a display: one deadline for the whole of it, however slowly the
// bytes come, and caps on the reply's header block and body.
#include "displaylink/core/HttpClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace {

// A one-connection server on loopback: reads the request's head, then hands the socket to
// answer, then closes.
class RawServer {
public:
    explicit RawServer(std::function<void(int fd, const std::atomic<bool>& stop)> answer) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        EXPECT_EQ(::listen(fd_, 1), 0);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this, answer = std::move(answer)] {
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            QByteArray got;
            char buf[4096];
            while (!got.contains("\r\n\r\n")) {
                const ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                got.append(buf, n);
            }
            answer(c, stop_);
            ::close(c);
        });
    }
    ~RawServer() {
        stop_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        thread_.join();
        ::close(fd_);
    }
    HttpRequest request(qsizetype cap, HttpTimeouts t = {2000, 2000}) const {
        HttpRequest r;
        r.address = {127, 0, 0, 1};
        r.port = port_;
        r.target = QByteArray("/ask.cgi?ledon=0", 16) + '\0';
        r.timeouts = t;
        r.maxReplyBody = cap;
        return r;
    }

private:
    int fd_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

void sendAll(int fd, const QByteArray& b) {
    for (qsizetype sent = 0; sent < b.size();) {
        const ssize_t n = ::send(fd, b.constData() + sent, size_t(b.size() - sent), MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += n;
    }
}

// A display that sends a byte now and then, each well inside the wait for data, for much
// longer than the exchange may last.
TEST(HttpLimits, ASlowTrickleEndsAtTheDeadline) {
    RawServer server([](int fd, const std::atomic<bool>& stop) {
        sendAll(fd, "HTTP/1.0 200 OK\r\n\r\n");
        for (int i = 0; i < 200 && !stop; ++i) {
            sendAll(fd, "x");
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    const HttpResponse r = sendRequest(server.request(kMaxCommandReply, HttpTimeouts{2000, 1000, 300}));
    EXPECT_EQ(r.error, HttpError::Timeout);
    EXPECT_EQ(r.cause, HttpReason::TooSlow);
    EXPECT_EQ(r.why, reasonText(HttpReason::TooSlow, LinkPeer::Display));
    EXPECT_LT(r.body.size(), 200);
}

TEST(HttpLimits, ACommandsReplyIsCappedWithAndWithoutALength) {
    const QByteArray lines = "ledon\r\n1\r\n0\r\nOK\r\n";
    const QByteArray padded = lines + QByteArray(kMaxCommandReply, ' ');
    for (bool withLength : {true, false}) {
        SCOPED_TRACE(withLength);
        RawServer server([&](int fd, const std::atomic<bool>&) {
            QByteArray head = "HTTP/1.0 200 OK\r\n";
            if (withLength) head += "Content-Length: " + QByteArray::number(padded.size()) + "\r\n";
            sendAll(fd, head + "\r\n" + padded);
        });
        EXPECT_EQ(sendRequest(server.request(kMaxCommandReply)).error, HttpError::TooLarge);
    }
    // The same reply is taken where a page may be that large.
    RawServer page([&](int fd, const std::atomic<bool>&) { sendAll(fd, "HTTP/1.0 200 OK\r\n\r\n" + padded); });
    const HttpResponse r = sendRequest(page.request(kMaxPageReply));
    ASSERT_TRUE(r.ok()) << r.why.toStdString();
    EXPECT_EQ(r.body, padded);
}

TEST(HttpLimits, TheHeaderBlockCapIsExact) {
    for (qsizetype extra : {0, 1}) {
        SCOPED_TRACE(extra);
        // A status line and one padding header: the block without its blank line is
        // kMaxReplyHead (+ extra) bytes.
        const QByteArray status = "HTTP/1.0 200 OK\r\nX-Pad: ";
        const QByteArray head = status + QByteArray(kMaxReplyHead + extra - status.size(), 'a');
        RawServer server([&](int fd, const std::atomic<bool>&) { sendAll(fd, head + "\r\n\r\nok"); });
        const HttpResponse r = sendRequest(server.request(kMaxPageReply));
        if (extra == 0) {
            EXPECT_TRUE(r.ok()) << r.why.toStdString();
            EXPECT_EQ(r.body, "ok");
        } else {
            EXPECT_EQ(r.error, HttpError::TooLarge);
        }
    }
}

} // namespace
