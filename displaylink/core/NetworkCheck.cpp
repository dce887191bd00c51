/*
 * Checks an IPv4 address, mask, gateway and DNS server as 32-bit numbers and returns the
 * translated message for the first problem found. The checks run in order: the address as unicast,
 * the mask, the address as a host, the gateway's network, the gateway as a host, then the DNS
 * server.
 */
#include "displaylink/core/NetworkCheck.h"

#include "base/core/TextTable.h"

#include <bit>
#include <cstdint>

namespace {

std::uint32_t value(const IPv4Bytes& a) {
    return std::uint32_t(a[0]) << 24 | std::uint32_t(a[1]) << 16 | std::uint32_t(a[2]) << 8 | a[3];
}

bool contiguous(std::uint32_t mask) {
    const std::uint32_t hosts = ~mask;
    return (hosts & (hosts + 1)) == 0;
}

// Neither "this network" (0.x), loopback, multicast nor the reserved block above it.
bool unicast(std::uint32_t a) {
    const std::uint32_t first = a >> 24;
    return first != 0 && first != 127 && first < 224;
}

bool hostOf(std::uint32_t a, std::uint32_t mask) {
    const std::uint32_t host = a & ~mask;
    // For a /24 mask, .0 (all host bits zero) and .255 (all host bits one) are rejected.
    return unicast(a) && host != 0 && host != ~mask;
}

} // namespace

QString dottedText(const IPv4Bytes& a) {
    return QString::asprintf("%d.%d.%d.%d", a[0], a[1], a[2], a[3]);
}

std::optional<QString> networkProblem(const IPv4Bytes& ip, const IPv4Bytes& mask, const IPv4Bytes& gateway,
                                      const IPv4Bytes& dns) {
    const std::uint32_t a = value(ip), m = value(mask), g = value(gateway), d = value(dns);
    if (!unicast(a)) return TTranslator::Get(1250).arg(dottedText(ip));
    const int prefix = std::popcount(m);
    // A mask of 0 passes contiguous, but its prefix of 0 is rejected. /31 and /32 leave no two
    // usable hosts.
    if (!contiguous(m) || prefix < 1 || prefix > 30) return TTranslator::Get(1251).arg(dottedText(mask));
    if (!hostOf(a, m)) return TTranslator::Get(1250).arg(dottedText(ip));
    if ((g & m) != (a & m))
        return TTranslator::Get(1252).arg(dottedText(gateway), dottedText(ip), dottedText(mask));
    if (!hostOf(g, m) || g == a) return TTranslator::Get(1253).arg(dottedText(gateway));
    const bool sameNetwork = (d & m) == (a & m);
    // A DNS server in another network only needs to be unicast and differ from the address.
    if (!unicast(d) || (sameNetwork && !hostOf(d, m)) || d == a)
        return TTranslator::Get(1451).arg(dottedText(dns));
    return std::nullopt;
}
