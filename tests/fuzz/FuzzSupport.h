// What the fuzz targets share: a loopback server that answers every connection with the bytes
// it was given, and a question port that says No to everything.
#pragma once

#include "base/core/QuestionPort.h"

#include <QByteArray>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace fuzz {

// One listening socket per process, made on the first call to instance() and served by a detached
// thread for the rest of the run. setReply may run on the fuzzing thread while that thread serves.
class ReplyServer {
public:
    static ReplyServer& instance() {
        static ReplyServer s;
        return s;
    }
    std::uint16_t port() const { return port_; }
    void setReply(QByteArray reply) {
        std::lock_guard lock(m_);
        reply_ = std::move(reply);
    }

private:
    ReplyServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        // Port 0, left from the zeroed address, lets the system pick a free port, which
        // getsockname reads back. Any failure aborts, since no target can run without the server.
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 16) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            std::abort();
        port_ = ntohs(a.sin_port);
        std::thread([this] { serve(); }).detach();
    }
    void serve() {
        for (;;) {
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            // The request's head, then the reply and the close.
            QByteArray got;
            char buf[4096];
            // Reads until the head's blank line, 1 MiB, or the peer stops sending. Any body is not
            // waited for.
            while (!got.contains("\r\n\r\n") && got.size() < (1 << 20)) {
                const ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                got.append(buf, n);
            }
            QByteArray reply;
            {
                // The reply is copied under the lock, so a setReply racing a connection sends
                // either the old reply or the new one whole.
                std::lock_guard lock(m_);
                reply = reply_;
            }
            qsizetype sent = 0;
            while (sent < reply.size()) {
                // With MSG_NOSIGNAL, a peer that has already closed shows up as an error here
                // rather than a SIGPIPE that ends the run.
                const ssize_t n = ::send(c, reply.constData() + sent, size_t(reply.size() - sent), MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += n;
            }
            ::shutdown(c, SHUT_WR);
            ::close(c);
        }
    }

    int fd_ = -1;
    std::uint16_t port_ = 0;
    // Guards reply_ only.
    std::mutex m_;
    QByteArray reply_;
};

class NoQuestions final : public ask::QuestionPort {
public:
    // Every message is answered No, and every task, input and file dialog comes back empty.
    int message(const ask::Message&) override { return ask::No; }
    ask::TaskResult task(const ask::TaskDialog&) override { return {}; }
    std::optional<QString> input(const ask::InputLine&) override { return std::nullopt; }
    std::optional<QString> file(const ask::FileDialog&) override { return std::nullopt; }
};

} // namespace fuzz
