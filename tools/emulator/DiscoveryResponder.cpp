/*
 * Answers "EHLO" discovery datagrams on a loopback UDP socket from one background thread. start
 * binds the socket and launches loop, which polls both the socket and a wake pipe. Each accepted
 * search is queued as one or more Pending replies with a due time, and sendDue sends those whose
 * time has come and that are not held. The queue, faults and counters are guarded by m_, which is
 * released while polling and while replies go out. stop and releaseHeld write to the pipe to wake
 * the loop, and the waitFor methods block on changed_, which the loop signals after each search
 * heard and each batch sent.
 */
#include "tools/emulator/DiscoveryResponder.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace emu {
namespace {

bool loopbackAddress(const QByteArray& text, in_addr& out) {
    return ::inet_pton(AF_INET, text.constData(), &out) == 1 && (ntohl(out.s_addr) >> 24) == 127;
}

// Sends one datagram from address (port of the system's choice).
void sendFrom(const QByteArray& address, const sockaddr_in& to, const QByteArray& datagram) {
    // A fresh socket bound to the given source address makes the datagram arrive from that
    // address. A non-loopback address, a failed socket or a failed bind sends nothing, silently.
    in_addr a{};
    if (!loopbackAddress(address, a)) return;
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_addr = a;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) == 0)
        ::sendto(fd, datagram.constData(), size_t(datagram.size()), 0, reinterpret_cast<const sockaddr*>(&to),
                 sizeof to);
    ::close(fd);
}

} // namespace

QByteArray answerLine(const QByteArray& address, const QByteArray& host, int width, int height) {
    return "HELO|" + address + '[' + host + "](" + QByteArray::number(width) + "){" +
           QByteArray::number(height) + '}';
}

DiscoveryResponder::DiscoveryResponder(QByteArray address, std::function<Shown()> state)
    : address_(std::move(address)), state_(std::move(state)) {}

DiscoveryResponder::~DiscoveryResponder() {
    stop();
}

// Returns 0 when already running or when either address is not loopback; an empty listenAddress
// falls back to the responder's own address. The pipe is nonblocking so that the drain loop in
// loop ends once the pipe is empty.
std::uint16_t DiscoveryResponder::start(const DiscoveryOptions& options) {
    in_addr own{}, listen{};
    const QByteArray listenText = options.listenAddress.isEmpty() ? address_ : options.listenAddress;
    if (thread_.joinable() || !loopbackAddress(address_, own) || !loopbackAddress(listenText, listen))
        return 0;
    if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) return 0;
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr = listen;
    sa.sin_port = htons(options.listenPort);
    // getsockname writes the bound address back into sa, so with listenPort 0 the port the system
    // chose is the one returned.
    socklen_t len = sizeof sa;
    const int one = 1;
    if (fd_ < 0 || (options.shared && ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0) ||
        ::bind(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&sa), &len) != 0) {
        // No thread runs yet, so stop only closes whatever descriptors were opened and resets them
        // to -1.
        stop();
        return 0;
    }
    replyPort_ = options.replyPort;
    {
        // Resetting stopping_ lets a responder that was stopped before start again.
        std::lock_guard lock(m_);
        stopping_ = false;
    }
    thread_ = std::thread([this] { loop(); });
    return ntohs(sa.sin_port);
}

// Clearing pending_ first drops replies not yet sent. The pipe byte wakes poll, so the thread sees
// stopping_ and returns before join.
void DiscoveryResponder::stop() {
    {
        std::lock_guard lock(m_);
        stopping_ = true;
        pending_.clear();
    }
    if (thread_.joinable()) {
        const char c = 1;
        [[maybe_unused]] auto n = ::write(wake_[1], &c, 1);
        thread_.join();
    }
    for (int* fd : {&fd_, &wake_[0], &wake_[1]})
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
}

void DiscoveryResponder::setFaults(const DiscoveryFaults& f) {
    std::lock_guard lock(m_);
    faults_ = f;
}

// Held replies become due at once. The pipe byte wakes the loop so it sends them now instead of
// after its timeout; the loop only returns on that wake when stopping_ is set.
void DiscoveryResponder::releaseHeld() {
    {
        std::lock_guard lock(m_);
        const auto now = std::chrono::steady_clock::now();
        for (Pending& p : pending_)
            if (p.held) {
                p.held = false;
                p.due = now;
            }
    }
    if (wake_[1] >= 0) {
        const char c = 2;
        [[maybe_unused]] auto n = ::write(wake_[1], &c, 1);
    }
}

int DiscoveryResponder::searchesHeard() const {
    std::lock_guard lock(m_);
    return heard_;
}

int DiscoveryResponder::answersSent() const {
    std::lock_guard lock(m_);
    return sent_;
}

bool DiscoveryResponder::waitForSearches(int n, int timeoutMs) const {
    std::unique_lock lock(m_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return heard_ >= n; });
}

bool DiscoveryResponder::waitForAnswers(int n, int timeoutMs) const {
    std::unique_lock lock(m_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return sent_ >= n; });
}

// Extra lines come first, each ended by CRLF, in the same datagram as the answer line. Each entry
// of f.others is a separate datagram sent from its own address.
void DiscoveryResponder::answer(const Pending& p, const DiscoveryFaults& f, const Shown& shown) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = p.toAddress;
    to.sin_port = p.toPort;
    QByteArray datagram;
    for (const QByteArray& extra : f.extraLines)
        datagram += extra + "\r\n";
    const QByteArray advertised = f.advertisedAddress.isEmpty() ? address_ : f.advertisedAddress;
    datagram += answerLine(advertised, shown.host, shown.width, shown.height);
    sendFrom(address_, to, datagram);
    for (const auto& o : f.others)
        sendFrom(o.address, to, answerLine(o.address, o.host, o.width, o.height));
}

// stable_partition keeps held and future entries at the front in their order, and the rest are
// sent in arrival order. Copying the faults and unlocking lets the state_ callback and the sends
// run without m_. sent_ counts the entries taken, whether or not sendto succeeded.
void DiscoveryResponder::sendDue(std::unique_lock<std::mutex>& lock) {
    const auto now = std::chrono::steady_clock::now();
    std::vector<Pending> due;
    auto split = std::stable_partition(pending_.begin(), pending_.end(),
                                       [&](const Pending& p) { return p.held || p.due > now; });
    due.assign(split, pending_.end());
    pending_.erase(split, pending_.end());
    if (due.empty()) return;
    const DiscoveryFaults f = faults_;
    lock.unlock();
    const Shown shown = state_ ? state_() : Shown{};
    for (const Pending& p : due)
        answer(p, f, shown);
    lock.lock();
    sent_ += int(due.size());
    changed_.notify_all();
}

void DiscoveryResponder::loop() {
    char buf[1500];
    std::unique_lock lock(m_);
    for (;;) {
        if (stopping_) return;
        sendDue(lock);
        // With nothing due, -1 makes poll wait for a datagram or a wake byte. Otherwise the wait
        // is the soonest due time plus 1 ms, clamped to 0..60000: a reply due in 249.6 ms
        // truncates to 249, so poll waits 250 and the entry is past due when poll returns.
        int timeoutMs = -1;
        const auto now = std::chrono::steady_clock::now();
        for (const Pending& p : pending_)
            if (!p.held) {
                const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(p.due - now).count();
                const int wait = int(std::clamp<long long>(ms + 1, 0, 60000));
                timeoutMs = timeoutMs < 0 ? wait : std::min(timeoutMs, wait);
            }
        lock.unlock();
        pollfd p[2] = {{fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        const int n = ::poll(p, 2, timeoutMs);
        lock.lock();
        // EINTR goes round again; any other poll error ends the thread.
        if (n < 0 && errno != EINTR) return;
        if (n > 0 && p[1].revents) {
            char drain[16];
            while (::read(wake_[0], drain, sizeof drain) > 0) {
            }
            if (stopping_) return;
        }
        if (n <= 0 || !(p[0].revents & POLLIN)) continue;
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const ssize_t got = ::recvfrom(fd_, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
        // Only the exact search word, and only from loopback, gets an answer.
        if (got != 4 || QByteArrayView(buf, 4) != "EHLO" || (ntohl(from.sin_addr.s_addr) >> 24) != 127)
            continue;
        ++heard_;
        if (!faults_.silent) {
            // A repeats value below 1 still queues one reply. replyPort_ is held in host order and
            // converted, while the sender's port is already in network order.
            const auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(faults_.delayMs);
            const std::uint16_t port = replyPort_ != 0 ? htons(replyPort_) : from.sin_port;
            for (int i = 0; i < std::max(1, faults_.repeats); ++i)
                pending_.push_back({due, faults_.held, from.sin_addr.s_addr, port});
        }
        changed_.notify_all();
    }
}

} // namespace emu
