#include "tools/emulator/LoopbackSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace emu {

int listenOnLoopback(const QByteArray& address, std::uint16_t port, std::uint16_t& bound, int backlog) {
    in_addr a{};
    if (::inet_pton(AF_INET, address.constData(), &a) != 1 || (ntohl(a.s_addr) >> 24) != 127) return -1;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr = a;
    socklen_t len = sizeof sa;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || ::listen(fd, backlog) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0) {
        ::close(fd);
        return -1;
    }
    // Read back through getsockname, so asking for port 0 reports the port the system picked.
    bound = ntohs(sa.sin_port);
    return fd;
}

int waitReadable(int fd, int wakeFd, int timeoutMs) {
    pollfd p[2] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    for (;;) {
        const int n = ::poll(p, 2, timeoutMs);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return 0;
        // The wake pipe is checked before fd, so a stop wins even when data is waiting.
        if (p[1].revents) return -1;
        return 1;
    }
}

void writeAll(int fd, const QByteArray& bytes, bool more) {
    qsizetype sent = 0;
    // MSG_NOSIGNAL makes a vanished peer a send error that ends the loop instead of raising
    // SIGPIPE.
    const int flags = MSG_NOSIGNAL | (more ? MSG_MORE : 0);
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), flags);
        if (n > 0)
            sent += n;
        else if (n < 0 && errno == EINTR)
            continue;
        else
            return;
    }
}

} // namespace emu
