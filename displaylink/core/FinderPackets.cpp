/*
 * Builds the finder's outgoing datagrams, parses its incoming ones, and supplies small address
 * helpers. IncomingPacket is the only writer of the node table: each complete EHLO answer takes
 * the next free slot and advances NodesCount. A PING only stamps PingTimeEnd, which pingLogLines
 * measures against PingTimeStart. icmpReply records an echo's outcome separately from both.
 */
#include "displaylink/core/FinderPackets.h"

#include "base/core/Explode.h"
#include "displaylink/core/DiscoveryLine.h"
#include "displaylink/core/NetworkText.h"
#include "displaylink/core/ReplyLines.h"

int Split(const QString& text, QStringList& out) { return Explode(out, QString(KeyChar), text); }

IPv4Bytes splitAddress(const QString& text, QStringList& parts) {
    Split(text, parts);
    IPv4Bytes ip{};
    for (int i = 0; i < 4 && i < parts.size(); ++i)
        ip[std::size_t(i)] = std::uint8_t(wholeNumber(parts[i]).value_or(0));
    return ip;
}

QByteArray ehloDatagram() { return QByteArrayLiteral("EHLO\r\n"); }

QByteArray pingDatagram() { return QByteArrayLiteral("PING") + QByteArray(13, ' '); }

QByteArray chipDatagram(const IPv4Bytes& oldAddress, const TArray& v) {
    const QString text = QStringLiteral("CHIP ipo=") + addressText(oldAddress) + QStringLiteral(" ip=") +
                         addressText(v.IP) + QStringLiteral(" msk=") + addressText(v.maska) +
                         QStringLiteral(" gw=") + addressText(v.brama) + QStringLiteral(" pdns=") +
                         addressText(v.dns);
    return text.toLatin1();
}

TArray proposedAddress(const IPv4Bytes& host) {
    TArray v;
    v.IP = {host[0], host[1], host[2], 99};
    v.maska = {255, 255, 255, 0};
    v.brama = {host[0], host[1], host[2], 1};
    v.dns = v.brama;
    return v;
}

NetworkMatch compareNetworks(const IPv4Bytes& display, const IPv4Bytes& host) {
    if (display[0] != host[0] || display[1] != host[1] || display[2] != host[2]) return NetworkMatch::OtherNetwork;
    return display[3] == host[3] ? NetworkMatch::SameAddress : NetworkMatch::SameNetwork;
}

IncomingResult IncomingPacket(LanFinderState& st, const QString& text, qint64 nowMs) {
    // Only the first four characters decide the kind; anything after "PING" is not read.
    const QStringView head = QStringView(text).left(4);
    if (head == u"PING") {
        st.PingTimeEnd = nowMs;
        return {PacketKind::Ping, -1};
    }
    if (head != u"EHLO") return {};
    const auto address = textBetween(text, u'|', u'[');
    const auto name = textBetween(text, u'[', u']');
    const auto width = textBetween(text, u'(', u')');
    const auto height = textBetween(text, u'{', u'}');
    if (!address || !name || !width || !height) return {};
    const QString ip = plainNetworkText(*address, kNodeAddressLength);
    const auto x = wholeNumber(*width);
    const auto y = wholeNumber(*height);
    // The entry is written only when every part is valid and a slot is free; a negative count is
    // treated as full too.
    if (ip.isEmpty() || !x || !y || st.NodesCount < 0 || st.NodesCount >= kNodeTableSize) return {};
    TNodeTable& n = st.NodeTable[std::size_t(st.NodesCount)];
    n.nazwa = plainNetworkText(*name, kNodeNameLength);
    n.ip = ip;
    n.ledX = *x;
    n.ledy = *y;
    // Returns the slot just filled, then advances the count for the next answer.
    return {PacketKind::Node, st.NodesCount++};
}

QStringList pingLogLines(const LanFinderState& st, int length) {
    return {QStringLiteral("Przyszedl pakiet PING"),
            QStringLiteral("PING UDP %1 bajtów. Czas- %2ms").arg(length).arg(st.PingTimeEnd - st.PingTimeStart),
            QStringLiteral(" ")};
}

void icmpReply(LanFinderState& st, std::optional<int> echoMs) {
    st.ICMPPing = echoMs.has_value();
    st.ICMPPingTime = echoMs.value_or(kNoEchoTime);
}
