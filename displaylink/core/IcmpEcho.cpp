/*
 * Sends one ICMP echo request through a datagram ICMP socket and waits for the matching reply
 * until a deadline. The result records whether the request went out, the system's error text when
 * it did not, and the round-trip time in milliseconds when a reply arrived in time. A reply counts
 * only if it is an echo reply with the same sequence number from the address that was pinged. The
 * socket is closed on every path once it has been opened.
 */
#include "displaylink/core/IcmpEcho.h"

#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace {

constexpr std::uint16_t kSequence = 1;
constexpr int kPayload = 32;

} // namespace

EchoResult icmpEcho(const IPv4Bytes& address, int timeoutMs) {
    EchoResult r;
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd < 0) {
        r.why = QString::fromLocal8Bit(std::strerror(errno));
        return r;
    }
    // The kernel sets the identifier and the checksum of a ping socket's requests.
    unsigned char request[sizeof(icmphdr) + kPayload] = {};
    icmphdr h{};
    h.type = ICMP_ECHO;
    h.un.echo.sequence = htons(kSequence);
    std::memcpy(request, &h, sizeof h);
    // The payload follows the header: 32 bytes of letters cycling from 'a', with i % 23 keeping
    // them within 23 letters.
    for (int i = 0; i < kPayload; ++i) request[sizeof h + std::size_t(i)] = static_cast<unsigned char>('a' + i % 23);

    sockaddr_in to{};
    to.sin_family = AF_INET;
    // The bytes are copied in their stored order, so address[0] goes first on the wire and no byte
    // swap is needed.
    std::memcpy(&to.sin_addr.s_addr, address.data(), 4);
    using clock = std::chrono::steady_clock;
    // The clock starts before sendto, so both the deadline and the reported time include the send.
    const auto start = clock::now();
    if (::sendto(fd, request, sizeof request, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) < 0) {
        r.why = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        return r;
    }
    r.sent = true;
    const auto deadline = start + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
        if (left <= 0) break;
        pollfd p{fd, POLLIN, 0};
        // Poll waits only for the time that is left. For example, with timeoutMs 1000 and 300 ms
        // spent on a reply that did not match, it waits 700 more.
        const int n = ::poll(&p, 1, int(left));
        if (n < 0 && errno == EINTR) continue;
        // A timeout (0) or any error other than EINTR ends the wait. ms then stays empty while
        // sent stays true.
        if (n <= 0) break;
        unsigned char reply[512];
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const ssize_t got = ::recvfrom(fd, reply, sizeof reply, 0, reinterpret_cast<sockaddr*>(&from), &len);
        // Failed reads (-1) and datagrams shorter than an ICMP header are skipped, and the wait
        // goes on.
        if (got < ssize_t(sizeof(icmphdr))) continue;
        icmphdr answer{};
        std::memcpy(&answer, reply, sizeof answer);
        if (answer.type != ICMP_ECHOREPLY || ntohs(answer.un.echo.sequence) != kSequence ||
            from.sin_addr.s_addr != to.sin_addr.s_addr)
            continue;
        r.ms = int(std::chrono::duration_cast<std::chrono::milliseconds>(clock::now() - start).count());
        break;
    }
    ::close(fd);
    return r;
}
