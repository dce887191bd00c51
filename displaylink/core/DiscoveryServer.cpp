/*
 * Runs UDP display discovery. start creates a wake pipe, binds the listening socket, opens a
 * broadcast socket for searches and starts listenLoop on its own thread. That thread filters each
 * datagram with acceptedAnswerLines and posts every accepted line to this object's thread, where
 * deliver_ runs only while delivering_ is set. stop clears delivering_ first, then wakes the
 * thread through the pipe, joins it and closes every descriptor. The order matters: lines already
 * queued are dropped once delivering_ is cleared.
 */
#include "displaylink/core/DiscoveryServer.h"

#include "displaylink/core/DiscoveryLine.h"

#include <QMetaObject>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

sockaddr_in socketAddress(const IPv4Bytes& ip, std::uint16_t port) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    // The address bytes are copied as they are, and only the port is converted with htons.
    std::memcpy(&sa.sin_addr.s_addr, ip.data(), 4); // the bytes are in network order already
    return sa;
}

QString errorText(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

} // namespace

DiscoveryServer::DiscoveryServer(const DiscoverySettings& settings,
                                 std::function<void(const QString&)> deliver, QObject* parent)
    : QObject(parent), settings_(settings), deliver_(std::move(deliver)) {}

DiscoveryServer::~DiscoveryServer() {
    stop();
}

bool DiscoveryServer::start() {
    // While the listener thread runs, start does nothing and returns true.
    if (listener_.joinable()) return true;
    bindError_.clear();
    clientError_.clear();

    // The pipe only wakes the poll in listenLoop; it is non-blocking so the write in stop cannot
    // block.
    if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
        bindError_ = errorText(errno);
        closeAll();
        return false;
    }
    listenFd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) {
        bindError_ = errorText(errno);
        closeAll();
        return false;
    }
    // No SO_REUSEADDR: the port is ours alone for the run.
    sockaddr_in sa = socketAddress(settings_.listenAddress, settings_.listenPort);
    // getsockname reads back the port actually bound, which is the one the system chose when
    // listenPort is 0.
    socklen_t len = sizeof sa;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&sa), &len) != 0) {
        // errno comes from whichever of bind or getsockname failed.
        bindError_ = QStringLiteral("UDP %1:%2: %3")
                         .arg(addressText(settings_.listenAddress))
                         .arg(settings_.listenPort)
                         .arg(errorText(errno));
        closeAll();
        return false;
    }
    boundPort_ = ntohs(sa.sin_port);

    // A failed search socket does not stop listening: the thread still starts, start returns
    // false, and sendSearch reports clientError_.
    clientFd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    if (clientFd_ < 0 || ::setsockopt(clientFd_, SOL_SOCKET, SO_BROADCAST, &one, sizeof one) != 0) {
        clientError_ = errorText(errno);
        if (clientFd_ >= 0) ::close(clientFd_);
        clientFd_ = -1;
    }

    // Set before the thread starts, so the first line it posts is delivered.
    delivering_ = true;
    listener_ = std::thread([this] { listenLoop(); });
    return clientFd_ >= 0;
}

void DiscoveryServer::stop() {
    // Cleared first, so queued lines that run after this are dropped.
    delivering_ = false;
    if (listener_.joinable()) {
        const char c = 1;
        // One byte is enough to make poll return on the read end; the write's result is not
        // needed.
        [[maybe_unused]] const auto n = ::write(wake_[1], &c, 1);
        listener_.join();
    }
    closeAll();
}

void DiscoveryServer::closeAll() {
    // Each descriptor is set to -1 after closing, so later calls skip it.
    for (int* fd : {&listenFd_, &clientFd_, &wake_[0], &wake_[1]})
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
}

// Only a bind failure is reported; a failed search socket is reported through sendSearch instead.
bool DiscoveryServer::isListening(QString* why) const {
    if (listener_.joinable()) return true;
    if (why) *why = bindError_;
    return false;
}

bool DiscoveryServer::sendSearch(QString* why) {
    if (clientFd_ < 0) {
        if (why) *why = clientError_;
        return false;
    }
    const sockaddr_in to = socketAddress(settings_.broadcastAddress, settings_.searchPort);
    // Sends the four characters of kSearchWord without the terminating zero.
    const ssize_t n =
        ::sendto(clientFd_, kSearchWord, 4, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    if (n == 4) return true;
    if (why) *why = n < 0 ? errorText(errno) : QStringLiteral("short send");
    return false;
}

void DiscoveryServer::listenLoop() {
    // 65536 bytes holds the largest UDP datagram, so none is truncated.
    QByteArray buf(65536, Qt::Uninitialized);
    for (;;) {
        pollfd p[2] = {{listenFd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        const int r = ::poll(p, 2, -1);
        if (r < 0 && errno == EINTR) continue;
        // Any event on the wake pipe ends the thread, as does any poll error other than an
        // interrupt.
        if (r < 0 || p[1].revents) return;
        if (!(p[0].revents & POLLIN)) continue;
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const ssize_t n = ::recvfrom(listenFd_, buf.data(), size_t(buf.size()), 0,
                                     reinterpret_cast<sockaddr*>(&from), &len);
        // Empty datagrams and non-IPv4 senders are skipped and not counted.
        if (n <= 0 || from.sin_family != AF_INET) continue;
        IPv4Bytes source{};
        std::memcpy(source.data(), &from.sin_addr.s_addr, 4);
        // Each line is queued to this object's thread, so deliver_ is never called from the
        // listener thread.
        for (const QString& line : acceptedAnswerLines(QByteArrayView(buf.constData(), n), source))
            QMetaObject::invokeMethod(
                this,
                [this, line] {
                    if (delivering_ && deliver_) deliver_(line);
                },
                Qt::QueuedConnection);
        // Counts every datagram that had data from an IPv4 sender, whether or not any of its lines
        // were accepted.
        ++received_;
    }
}
