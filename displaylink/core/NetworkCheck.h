// The network page's numbers checked before they are sent: a display given an address it
// cannot use (or a gateway it cannot reach) is lost to the LAN until someone resets it.
#pragma once

#include "displaylink/core/AddressText.h"

#include <QString>

#include <optional>

// "a.b.c.d".
QString dottedText(const IPv4Bytes& a);

// The operator's message when the address, mask, gateway and DNS server cannot work together,
// else nothing. The address must be one a host can take (not 0.x, 127.x, multicast or
// reserved, not the network's own address or its broadcast); the mask one contiguous run of
// ones leaving room for hosts (/1 to /30); the gateway a host of the same network other than
// the display itself; the DNS server a host address too (in any network, but not the
// display's network's own address or broadcast, nor the display itself).
std::optional<QString> networkProblem(const IPv4Bytes& ip, const IPv4Bytes& mask, const IPv4Bytes& gateway,
                                      const IPv4Bytes& dns);
