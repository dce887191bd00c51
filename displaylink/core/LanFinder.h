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

#include "displaylink/core/AddressText.h"
#include "displaylink/core/HxSockets.h"
#include "displaylink/core/THxUdp.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace ask {
class QuestionPort;
}

inline constexpr int kNodeTableSize = 32;
inline constexpr int kNodeNameLength = 20;
inline constexpr int kNodeAddressLength = 15;
inline constexpr int kNoEchoTime = 65535;
// How long the connect button waits for a display's echo.
inline constexpr int kEchoWaitMs = 200;

struct TNodeTable {
    QString nazwa; // host name, at most 20 characters
    QString ip;    // address text, at most 15 characters
    int ledX = 0;
    int ledy = 0;
};

// The address dialog's four addresses; the dialog changes only their fourth numbers.
struct TArray {
    IPv4Bytes IP{};
    IPv4Bytes maska{};
    IPv4Bytes brama{};
    IPv4Bytes dns{};
};

// The finder's module state (apart from the main window's display variables).
struct LanFinderState {
    std::array<TNodeTable, kNodeTableSize> NodeTable{};
    int NodesCount = 0;
    IPv4Bytes HostIP{}; // the computer's address
    IPv4Bytes LEDIP{};  // the chosen display's
    int LEDX = 0;
    int LEDY = 0;
    QStringList SArray;
    qint64 PingTimeStart = 0; // ms since the system started
    qint64 PingTimeEnd = 0;
    bool ICMPPing = false;
    int ICMPPingTime = kNoEchoTime;
    bool LEDUSE = false;
};

inline constexpr QChar KeyChar = u'.';

// text cut at every KeyChar.
int Split(const QString& text, QStringList& out);
// An address text as four bytes: a part that is not a number, or is missing, gives 0.
IPv4Bytes splitAddress(const QString& text, QStringList& parts);

QByteArray ehloDatagram(); // "EHLO" CR LF
QByteArray pingDatagram(); // "PING" and 13 spaces
// "CHIP ipo=<old> ip=<new> msk=<mask> gw=<gateway> pdns=<dns>".
QByteArray chipDatagram(const IPv4Bytes& oldAddress, const TArray& v);
// What the address dialog proposes: the computer's network with 99, mask 255.255.255.0,
// gateway and DNS server at 1.
TArray proposedAddress(const IPv4Bytes& host);

enum class NetworkMatch { SameNetwork, SameAddress, OtherNetwork };
// Same first three numbers: the same network (SameAddress when the fourth is equal too).
NetworkMatch compareNetworks(const IPv4Bytes& display, const IPv4Bytes& host);

enum class PacketKind { Ignored, Node, Ping };
struct IncomingResult {
    PacketKind kind = PacketKind::Ignored;
    int node = -1; // the table entry a display's answer filled
};
// A display's "EHLO|a.b.c.d[name](width){height}" fills the next table entry; "PING" takes
// the time. A datagram missing a part or with a size that is not a whole number, and any
// answer once the table is full, is ignored.
IncomingResult IncomingPacket(LanFinderState& st, const QString& text, qint64 nowMs);
// The debug log's lines for a "PING" of length characters.
QStringList pingLogLines(const LanFinderState& st, int length);

// The echo's outcome: its time, or kNoEchoTime and not answered.
void icmpReply(LanFinderState& st, std::optional<int> echoMs);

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
