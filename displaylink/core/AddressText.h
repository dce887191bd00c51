// The address text requests and the windows use for a display: "a.b.c.d", or "a.b.c.d:port"
// when the port is not the default 80. Always made from the address bytes, so a text typed or
// received with leading zeros never reaches a request.
#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

using IPv4Bytes = std::array<std::uint8_t, 4>;

QString addressText(const IPv4Bytes& ip, int port = 80);

// "a.b.c.d" (each part 1 to 3 digits, 0..255) with an optional ":port" (1..65535); blanks
// around it are ignored. Nothing for anything else: no part is wrapped into a byte.
struct TypedDisplayAddress {
    IPv4Bytes ip{};
    int port = 80;
};
std::optional<TypedDisplayAddress> parseTypedAddress(const QString& text);

// The same display: equal bytes and port (a missing port is 80).
bool sameDisplayAddress(const QString& a, const QString& b);
