// One ICMP echo ("ping") through the system's unprivileged ping socket: no raw socket, no
// helper program. Linux opens that socket only for the groups net.ipv4.ping_group_range
// names; where it does not, no echo is sent and the display counts as not answering.
#pragma once

#include "displaylink/core/AddressText.h"

#include <QString>

#include <optional>

struct EchoResult {
    std::optional<int> ms; // the echo time; nothing when no reply came in time
    bool sent = false;     // false: the system gave no ping socket or refused the send
    QString why;           // the system's reason when nothing was sent
};

// Sends one echo request to address and waits up to timeoutMs for its reply.
EchoResult icmpEcho(const IPv4Bytes& address, int timeoutMs);
