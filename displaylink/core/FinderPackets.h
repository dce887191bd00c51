// The second LAN finder's data: its node table and module state, the displays' answers it
// reads ("EHLO|a.b.c.d[name](width){height}", "PING") and the datagrams it sends. No sockets
// here: LanFinder.h sends and receives them.
#pragma once

#include "displaylink/core/AddressText.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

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
