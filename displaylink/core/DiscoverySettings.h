// Where the display search sends and listens, and how long it waits. The program's defaults
// are those of the displays (port 6100, the LAN broadcast, HTTP on port 80); the settings
// file's "Discovery" section can change them, and tests and the demo point them at loopback.
#pragma once

#include "displaylink/core/AddressText.h"

#include <cstdint>

class IniFile;

struct DiscoverySettings {
    IPv4Bytes broadcastAddress{255, 255, 255, 255}; // where "EHLO" goes
    std::uint16_t searchPort = 6100;                // the port the displays listen on
    IPv4Bytes listenAddress{0, 0, 0, 0};            // where their answers are received
    std::uint16_t listenPort = 6100;                // 0: a port of the system's choice
    int httpPort = 80;                              // the port a display found by a search is asked on
    int searchWindowMs = 1500;                      // how long a search collects answers
};

inline constexpr auto kDiscoverySection = "Discovery";

// The settings file's values where they are valid, the defaults elsewhere.
DiscoverySettings readDiscoverySettings(const IniFile& ini);
