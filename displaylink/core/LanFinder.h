// The second display finder: a listener for the displays' "EHLO" answers, its node table,
// the datagrams it sends ("EHLO", "PING", the address change "CHIP ipo=...") and the road of
// its connect button (an echo to a display on the computer's network, or an address change
// for one that is not). Its windows (displaylink/ui/TChooseForm) are made hidden at start-up
// and nothing opens them, so what runs in the program is the listener's start and end.
//
// The listener is bound without address sharing to the port discovery listens on, so while
// discovery holds it the bind fails, is reported to HandleNotify and the listener never runs.
//
// Everything here runs on the thread that made the finder; the listener hands its datagrams
// over to it.
#pragma once

#include "displaylink/core/FinderPackets.h"
#include "displaylink/core/HxSockets.h"
#include "displaylink/core/THxUdp.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace ask {
class QuestionPort;
}

// What the connect button needs of the world.
struct ConnectPorts {
    std::function<std::optional<int>(const IPv4Bytes&)> ping; // echo time in ms
    std::function<bool(TArray&)> askAddress;                  // the address dialog; false: closed
    std::function<bool(const QByteArray&)> send;              // a datagram to the displays
    std::function<void()> searchAgain;
    std::function<void(const QString&)> showStatus;
};
// A display on the computer's network is pinged ("POŁĄCZONY" or "NIE POŁĄCZONY", LEDUSE);
// any other is offered a new address in that network, and once the operator has set it and
// confirmed the change (old and new address named), the address change is sent, the new
// address taken and the search run again. Returns true when the change was sent.
bool btnPolaczClick(LanFinderState& st, ask::QuestionPort& q, const ConnectPorts& p);

// The computer's first IPv4 address that is up and not loopback (0.0.0.0 when none).
IPv4Bytes localIPv4();

struct LanFinderSettings {
    QString destinationAddress = QStringLiteral("255.255.255.255");
    QString destinationPort = QStringLiteral("6100");
    QString listeningPort = QStringLiteral("6100");
};

class LanFinder {
public:
    explicit LanFinder(LanFinderSettings settings);
    ~LanFinder();

    // The finder's start: the sending socket, the listener (UDP_Start), LEDUSE false.
    void FormCreate();
    // Frees the listener.
    void FormDestroy();
    void UDP_Start();

    void HandleNotify(const QString& text);
    void HandleUdpData(const QByteArray& bytes, int count, const QString& address, const QString& port);

    // Sends a datagram to the destination through UDPs; false when it could not.
    bool send(const QByteArray& datagram);

    THxUdp* listener() const { return udp_.get(); }
    THxUdpSocket* sender() const { return UDPs_.get(); }
    const LanFinderSettings& settings() const { return settings_; }

    LanFinderState st;
    // The debug log (the window adds a line only while its debug box is ticked).
    std::function<void(const QString& line)> debugLog;
    // A display's answer filled table entry node.
    std::function<void(int node)> nodeAdded;
    // The system's millisecond count.
    std::function<qint64()> now;

private:
    void log(const QString& line) const;

    LanFinderSettings settings_;
    std::unique_ptr<THxUdp> udp_;
    std::unique_ptr<THxUdpSocket> UDPs_;
};
