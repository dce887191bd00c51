/*
 * Implements the finder's connect button, the computer's address lookup, and LanFinder, which owns
 * a broadcast sending socket (UDPs_) and a listener (udp_). FormCreate builds the sender and then
 * the listener. Socket errors are caught and reported to HandleNotify, which writes to the debug
 * log only when debugLog is set. Each datagram the listener hands over reaches HandleUdpData. It
 * decodes the datagram from CP1250, passes it with the current millisecond count to
 * IncomingPacket, and reports a new node or the ping's log lines.
 */
#include "displaylink/core/LanFinder.h"

#include "base/core/Cp1250.h"
#include "base/core/QuestionPort.h"
#include "base/core/TextTable.h"
#include "displaylink/core/WinSockErrors.h"

#include <QNetworkInterface>

#include <chrono>

bool btnPolaczClick(LanFinderState& st, ask::QuestionPort& q, const ConnectPorts& p) {
    // The comparison picks the path: a display on the computer's network is pinged; any other one
    // gets a warning and an address change.
    const NetworkMatch match = compareNetworks(st.LEDIP, st.HostIP);
    if (match == NetworkMatch::SameNetwork) {
        // Without a ping port, icmpReply is given no reply.
        icmpReply(st, p.ping ? p.ping(st.LEDIP) : std::nullopt);
        st.LEDUSE = st.ICMPPing;
        if (p.showStatus)
            p.showStatus(st.ICMPPing ? QStringLiteral("POŁĄCZONY %1 ms").arg(st.ICMPPingTime)
                                     : QStringLiteral("NIE POŁĄCZONY"));
        // False because no address change was sent.
        return false;
    }
    ask::inform(q,
                match == NetworkMatch::SameAddress
                    ? TTranslator::Get(1382).arg(addressText(st.HostIP))
                    : TTranslator::Get(1383).arg(addressText(st.LEDIP), addressText(st.HostIP)),
                ask::Icon::Warning);
    TArray v = proposedAddress(st.HostIP);
    do {
        if (!p.askAddress || !p.askAddress(v)) return false;
    } while (v.IP[3] == st.HostIP[3]);
    // The change goes to every display on the network: the operator sees which one it is for.
    const QString question = TTranslator::Get(1381).arg(addressText(st.LEDIP), addressText(v.IP),
                                                        addressText(v.maska), addressText(v.brama),
                                                        addressText(v.dns));
    if (!ask::yesNo(q, question, TTranslator::Get(132))) return false;
    // A missing send port counts as a failed send. The status then shows the last socket error's
    // text.
    if (!p.send || !p.send(chipDatagram(st.LEDIP, v))) {
        if (p.showStatus) p.showStatus(winsock::errorText(winsock::lastError()));
        return false;
    }
    // From here on the display is expected at its new address, so the search runs again.
    st.LEDIP = v.IP;
    if (p.searchAgain) p.searchAgain();
    return true;
}

IPv4Bytes localIPv4() {
    // Interfaces are taken in the order Qt lists them. The first one that is up, running and not
    // loopback, and that has a nonzero IPv4 entry, wins.
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
        const auto f = i.flags();
        if (!(f & QNetworkInterface::IsUp) || !(f & QNetworkInterface::IsRunning) ||
            (f & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& e : i.addressEntries()) {
            bool ok = false;
            const quint32 a = e.ip().toIPv4Address(&ok);
            if (ok && a != 0)
                return {std::uint8_t(a >> 24), std::uint8_t(a >> 16), std::uint8_t(a >> 8), std::uint8_t(a)};
        }
    }
    return {};
}

LanFinder::LanFinder(LanFinderSettings settings) : settings_(std::move(settings)) {
    // A steady clock, so the count only grows and does not follow changes to the wall time.
    now = [] {
        return qint64(std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count());
    };
}

LanFinder::~LanFinder() { FormDestroy(); }

void LanFinder::log(const QString& line) const {
    if (debugLog) debugLog(line);
}

void LanFinder::FormCreate() {
    try {
        auto s = std::make_unique<THxUdpSocket>();
        s->SetSocket(NewUdpSocket());
        // A failed broadcast switch is only reported. The socket is still configured and kept.
        if (!s->EnableBroadcast()) HandleNotify(s->GetSocketLastError());
        s->SetRemoteAddress(settings_.destinationAddress);
        s->SetRemotePort(settings_.destinationPort);
        // UDPs_ is set only when nothing threw. Otherwise it stays empty and send returns false.
        UDPs_ = std::move(s);
    } catch (const ESocketError& e) {
        HandleNotify(e.message());
    }
    // The listener is started even when the sender could not be made.
    UDP_Start();
    st.LEDUSE = false;
}

void LanFinder::FormDestroy() { udp_.reset(); }

void LanFinder::UDP_Start() {
    // Does nothing once a listener exists, so repeated calls keep the first one.
    if (udp_) return;
    try {
        udp_ = std::make_unique<THxUdp>();
        // The handlers capture this. The destructor frees the listener through FormDestroy.
        udp_->OnNotify = [this](const QString& t) { HandleNotify(t); };
        udp_->OnDataAvailable = [this](const QByteArray& b, int n, const QString& a, const QString& p) {
            HandleUdpData(b, n, a, p);
        };
        udp_->SetDestinationAddress(settings_.destinationAddress);
        udp_->SetDestinationPort(settings_.destinationPort);
        udp_->SetListeningPort(settings_.listeningPort);
    } catch (const ESocketError& e) {
        HandleNotify(e.message());
    }
}

void LanFinder::HandleNotify(const QString& text) { log(QStringLiteral("Notify message: %1").arg(text)); }

void LanFinder::HandleUdpData(const QByteArray& bytes, int count, const QString& address, const QString& port) {
    // count is clamped to 0..size before decoding. A negative count or one beyond the buffer never
    // reads outside it.
    const QString message = cp1250::decode(QByteArrayView(bytes).first(qBound(0, count, int(bytes.size()))));
    // One arg() call: a "%2" in the message stays as it came.
    log(QStringLiteral("Data by UDP, message: %1, size: %2, remoteIp: %3, Port: %4")
            .arg(message, QString::number(count), address, port));
    const IncomingResult r = IncomingPacket(st, message, now());
    if (r.kind == PacketKind::Node && nodeAdded) nodeAdded(r.node);
    if (r.kind == PacketKind::Ping)
        for (const QString& line : pingLogLines(st, int(message.size()))) log(line);
    if (udp_) {
        try {
            // Later sends from the listener go to the display that last sent a datagram. A failure
            // is only logged.
            udp_->SetDestinationAddress(address);
        } catch (const ESocketError& e) {
            HandleNotify(e.message());
        }
    }
}

bool LanFinder::send(const QByteArray& datagram) {
    if (!UDPs_) return false;
    if (UDPs_->SendData(datagram.constData(), int(datagram.size()))) return true;
    HandleNotify(UDPs_->GetSocketLastError());
    return false;
}
