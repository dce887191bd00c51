/*
 * Reads the settings file's Discovery section into DiscoverySettings and keeps each default where
 * the file's value is missing or invalid. Ports and the search window are range-checked, and
 * addresses must parse and must not carry a port.
 */
#include "displaylink/core/DiscoverySettings.h"

#include "base/core/IniFile.h"

namespace {

IPv4Bytes address(const IniFile& ini, const char* key, const IPv4Bytes& def) {
    const QString text = ini.readString(QString::fromLatin1(kDiscoverySection), QString::fromLatin1(key), {});
    const auto a = parseTypedAddress(text);
    // An address with a port is not an address here.
    return a && !text.contains(u':') ? a->ip : def;
}

int number(const IniFile& ini, const char* key, int def, int lo, int hi) {
    const int v = ini.readInteger(QString::fromLatin1(kDiscoverySection), QString::fromLatin1(key), def);
    // An out-of-range value falls back to the default rather than being clamped: SearchWindow=50
    // gives 1500, not 100.
    return v >= lo && v <= hi ? v : def;
}

} // namespace

DiscoverySettings readDiscoverySettings(const IniFile& ini) {
    DiscoverySettings d;
    d.broadcastAddress = address(ini, "BroadcastAddress", d.broadcastAddress);
    d.searchPort = std::uint16_t(number(ini, "SearchPort", d.searchPort, 1, 65535));
    d.listenAddress = address(ini, "ListenAddress", d.listenAddress);
    // ListenPort is the only setting that accepts 0, which the settings header reads as a port of
    // the system's choice.
    d.listenPort = std::uint16_t(number(ini, "ListenPort", d.listenPort, 0, 65535));
    d.httpPort = number(ini, "HttpPort", d.httpPort, 1, 65535);
    d.searchWindowMs = number(ini, "SearchWindow", d.searchWindowMs, 100, 30000);
    return d;
}
