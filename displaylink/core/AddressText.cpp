/*
 * Builds the dotted address text from the four bytes, appending the port only when it is not 80,
 * and reads typed addresses back with a missing port counted as 80. sameDisplayAddress compares
 * the parsed bytes and ports, so differently written texts can match.
 */
#include "displaylink/core/AddressText.h"

#include "project/core/Settings.h"

QString addressText(const IPv4Bytes& ip, int port) {
    QString t = QStringLiteral("%1.%2.%3.%4").arg(ip[0]).arg(ip[1]).arg(ip[2]).arg(ip[3]);
    if (port != 80) t += u':' + QString::number(port);
    return t;
}

std::optional<TypedDisplayAddress> parseTypedAddress(const QString& text) {
    const auto a = parseDisplayAddress(text.trimmed());
    if (!a) return std::nullopt;
    // A port of 0 in the parsed result is stored as 80.
    return TypedDisplayAddress{a->ip, a->port == 0 ? 80 : a->port};
}

bool sameDisplayAddress(const QString& a, const QString& b) {
    const auto x = parseTypedAddress(a);
    const auto y = parseTypedAddress(b);
    return x && y && x->ip == y->ip && x->port == y->port;
}
