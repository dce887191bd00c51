// The second LAN finder's core: the answers it reads into its node table, the datagrams it
// sends, the connect button's road (echo, or an address change only once confirmed), its
// listener's start and end beside discovery and alone, and the ICMP echo.
#include "displaylink/core/DiscoveryServer.h"
#include "displaylink/core/IcmpEcho.h"
#include "displaylink/core/LanFinder.h"

#include "tests/displaylink/UdpFixture.h"
#include "tests/support/ScriptedQuestions.h"

#include "base/core/TextTable.h"

#include <QFile>

#include <unistd.h>

namespace {

using Kind = ScriptedQuestions::Kind;

// IncomingPacket reads "EHLO|address[name](width){height}" into the next free slot of NodeTable,
// returns that slot's index and raises NodesCount. A trailing CR LF is accepted. The last argument
// is the current time, which an answer does not use.
TEST(FinderPackets, AnAnswerFillsTheNextEntry) {
    LanFinderState st;
    const IncomingResult r = IncomingPacket(st, QStringLiteral("EHLO|192.168.0.7[Hall](128){32}"), 5);
    ASSERT_EQ(r.kind, PacketKind::Node);
    EXPECT_EQ(r.node, 0);
    EXPECT_EQ(st.NodesCount, 1);
    EXPECT_EQ(st.NodeTable[0].nazwa, QStringLiteral("Hall"));
    EXPECT_EQ(st.NodeTable[0].ip, QStringLiteral("192.168.0.7"));
    EXPECT_EQ(st.NodeTable[0].ledX, 128);
    EXPECT_EQ(st.NodeTable[0].ledy, 32);

    EXPECT_EQ(IncomingPacket(st, QStringLiteral("EHLO|10.0.0.2[B](64){16}\r\n"), 5).node, 1);
    EXPECT_EQ(st.NodesCount, 2);
}

// Each malformed or foreign text is rejected as a whole. It adds no node and leaves PingTimeEnd at
// 0.
TEST(FinderPackets, WhatIsNotAWholeAnswerIsIgnored) {
    const char* cases[] = {
        "HELO|192.168.0.7[Hall](128){32}", // discovery's answer
        "ehlo|192.168.0.7[Hall](128){32}", // case counts
        "EHLO",                            // the finder's own search
        "EHLO\r\n",
        "EHLO|[Hall](128){32}",            // no address
        "EHLO|192.168.0.7(128){32}",       // no name
        "EHLO|192.168.0.7[Hall]{32}",      // no width
        "EHLO|192.168.0.7[Hall](128)",     // no height
        "EHLO|192.168.0.7[Hall](12.8){32}", // a size that is not a whole number
        "EHLO|192.168.0.7[Hall](128){}",
        "EHLO|192.168.0.7[Hall](x){32}",
        "EHLO|192.168.0.7[Hall](99999999999){32}",
        "EHLO|\x01\x02[Hall](128){32}", // an address of control characters only
        "",
    };
    for (const char* c : cases) {
        LanFinderState st;
        EXPECT_EQ(IncomingPacket(st, QString::fromLatin1(c), 1).kind, PacketKind::Ignored) << c;
        EXPECT_EQ(st.NodesCount, 0) << c;
        EXPECT_EQ(st.PingTimeEnd, 0) << c;
    }
}

// Slots 0 to 31 fill in order. The 33rd answer is ignored, and the count stays at kNodeTableSize.
TEST(FinderPackets, TheTableHoldsThirtyTwoDisplays) {
    LanFinderState st;
    for (int i = 0; i < kNodeTableSize; ++i)
        EXPECT_EQ(IncomingPacket(st, QStringLiteral("EHLO|10.0.0.%1[D%1](64){16}").arg(i), 1).node, i);
    EXPECT_EQ(IncomingPacket(st, QStringLiteral("EHLO|10.0.0.99[Late](64){16}"), 1).kind, PacketKind::Ignored);
    EXPECT_EQ(st.NodesCount, kNodeTableSize);
    EXPECT_EQ(st.NodeTable[31].nazwa, QStringLiteral("D31"));
}

TEST(FinderPackets, NameAndAddressAreCutToTheirFields) {
    LanFinderState st;
    IncomingPacket(st, QStringLiteral("EHLO|192.168.100.200xyz[A very long display name\tof 40 chars](8){8}"), 1);
    ASSERT_EQ(st.NodesCount, 1);
    EXPECT_EQ(st.NodeTable[0].ip, QStringLiteral("192.168.100.200"));
    EXPECT_EQ(st.NodeTable[0].nazwa, QStringLiteral("A very long display "));
}

// A PING records the time passed in, 1042, as PingTimeEnd. The log then reports the given byte
// count, 17, and the elapsed 1042 - 1000 = 42 ms, followed by a line holding a single space.
TEST(FinderPackets, APingTakesTheTime) {
    LanFinderState st;
    st.PingTimeStart = 1000;
    EXPECT_EQ(IncomingPacket(st, QStringLiteral("PING             "), 1042).kind, PacketKind::Ping);
    EXPECT_EQ(st.PingTimeEnd, 1042);
    EXPECT_EQ(pingLogLines(st, 17), (QStringList{QStringLiteral("Przyszedl pakiet PING"),
                                                 QStringLiteral("PING UDP 17 bajtów. Czas- 42ms"),
                                                 QStringLiteral(" ")}));
}

TEST(FinderPackets, Datagrams) {
    EXPECT_EQ(ehloDatagram(), QByteArray("EHLO\r\n"));
    EXPECT_EQ(ehloDatagram().size(), 6);
    EXPECT_EQ(pingDatagram(), QByteArray("PING             "));
    EXPECT_EQ(pingDatagram().size(), 17);
    const TArray v = proposedAddress({192, 168, 1, 20});
    EXPECT_EQ(chipDatagram({10, 0, 0, 7}, v),
              QByteArray("CHIP ipo=10.0.0.7 ip=192.168.1.99 msk=255.255.255.0 gw=192.168.1.1 pdns=192.168.1.1"));
}

// Split counts the dot-separated parts, and an empty text still gives one part. In splitAddress, a
// part that is not a number gives 0 and missing parts give 0. Parts after the fourth are dropped,
// and 300 keeps only its low byte: 300 - 256 = 44.
TEST(FinderPackets, SplitAndAddressParts) {
    QStringList parts;
    EXPECT_EQ(Split(QStringLiteral("192.168.0.7"), parts), 4);
    EXPECT_EQ(parts, (QStringList{"192", "168", "0", "7"}));
    EXPECT_EQ(Split(QString(), parts), 1);
    const std::pair<const char*, IPv4Bytes> cases[] = {
        {"192.168.0.7", {192, 168, 0, 7}}, {"192.x.0.7", {192, 0, 0, 7}}, {"10.0", {10, 0, 0, 0}},
        {"", {0, 0, 0, 0}},                {"1.2.3.300", {1, 2, 3, 44}}, {"1..3.4.5", {1, 0, 3, 4}}};
    for (const auto& [text, ip] : cases) EXPECT_EQ(splitAddress(QString::fromLatin1(text), parts), ip) << text;
}

// Only the first three bytes decide the network. All four equal is SameAddress, and a difference
// in the first or third byte means OtherNetwork.
TEST(FinderPackets, Networks) {
    EXPECT_EQ(compareNetworks({192, 168, 1, 7}, {192, 168, 1, 20}), NetworkMatch::SameNetwork);
    EXPECT_EQ(compareNetworks({192, 168, 1, 20}, {192, 168, 1, 20}), NetworkMatch::SameAddress);
    EXPECT_EQ(compareNetworks({192, 168, 2, 7}, {192, 168, 1, 20}), NetworkMatch::OtherNetwork);
    EXPECT_EQ(compareNetworks({10, 168, 1, 7}, {192, 168, 1, 7}), NetworkMatch::OtherNetwork);
}

// The connect button with a scripted world.
class ConnectButton : public ::testing::Test {
protected:
    // Ping returns whatever echo holds, where an empty value means no answer. The address dialog
    // records each proposal it is shown, then takes the next fourth byte from dialog, and an empty
    // script or -1 counts as closing it. Sending, searching again and status updates are only
    // recorded.
    void SetUp() override {
        TTranslator::InitializeLanguage(Polski);
        st.HostIP = {192, 168, 1, 20};
        p.ping = [this](const IPv4Bytes& a) {
            pinged.push_back(a);
            return echo;
        };
        p.askAddress = [this](TArray& v) {
            shown.push_back(v);
            if (dialog.empty()) return false;
            const int fourth = dialog.front();
            dialog.erase(dialog.begin());
            if (fourth < 0) return false;
            v.IP[3] = std::uint8_t(fourth);
            return true;
        };
        p.send = [this](const QByteArray& d) {
            sent << d;
            return true;
        };
        p.searchAgain = [this] { ++searches; };
        p.showStatus = [this](const QString& t) { status = t; };
    }

    LanFinderState st;
    ConnectPorts p;
    ScriptedQuestions q;
    std::optional<int> echo;
    std::vector<IPv4Bytes> pinged;
    std::vector<TArray> shown;
    std::vector<int> dialog; // the fourth numbers the operator sets; -1 closes the dialog
    QList<QByteArray> sent;
    int searches = 0;
    QString status;
};

// A display on the host's network is only pinged, with no question asked and nothing sent. An echo
// of 3 ms marks it in use, and no echo sets kNoEchoTime and clears LEDUSE.
TEST_F(ConnectButton, ADisplayOnTheNetworkIsPinged) {
    st.LEDIP = {192, 168, 1, 7};
    echo = 3;
    // On this ping-only path the click returns false.
    EXPECT_FALSE(btnPolaczClick(st, q, p));
    ASSERT_EQ(pinged.size(), 1u);
    EXPECT_EQ(pinged[0], st.LEDIP);
    EXPECT_TRUE(st.ICMPPing);
    EXPECT_EQ(st.ICMPPingTime, 3);
    EXPECT_TRUE(st.LEDUSE);
    EXPECT_EQ(status, QStringLiteral("POŁĄCZONY 3 ms"));

    echo.reset();
    btnPolaczClick(st, q, p);
    EXPECT_FALSE(st.ICMPPing);
    EXPECT_EQ(st.ICMPPingTime, kNoEchoTime);
    EXPECT_FALSE(st.LEDUSE);
    EXPECT_EQ(status, QStringLiteral("NIE POŁĄCZONY"));
    EXPECT_TRUE(q.asked().empty());
    EXPECT_TRUE(sent.isEmpty());
}

// A display on another network gets message 1383, which names both addresses, then the dialog
// proposing .99. The operator's first choice, 20, is the host's own number, so the dialog opens
// again. Only after 50 and a Yes is CHIP sent, LEDIP updated and one new search started.
TEST_F(ConnectButton, AnAddressChangeIsSentOnlyOnceConfirmed) {
    st.LEDIP = {10, 0, 0, 7};
    dialog = {20, 50}; // the computer's own number first: the dialog comes again
    q.answerMessage(ask::Ok);
    q.answerMessage(ask::Yes);
    EXPECT_TRUE(btnPolaczClick(st, q, p));

    ASSERT_EQ(q.asked().size(), 2u);
    EXPECT_EQ(q.asked()[0].text, TTranslator::Get(1383).arg(QStringLiteral("10.0.0.7"), QStringLiteral("192.168.1.20")));
    const auto& confirm = q.asked()[1];
    EXPECT_EQ(confirm.message.buttons, ask::Buttons::YesNo);
    EXPECT_EQ(confirm.caption, TTranslator::Get(132));
    EXPECT_TRUE(confirm.text.contains(QStringLiteral("10.0.0.7")));
    EXPECT_TRUE(confirm.text.contains(QStringLiteral("192.168.1.50")));

    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].IP, (IPv4Bytes{192, 168, 1, 99}));
    EXPECT_EQ(shown[0].maska, (IPv4Bytes{255, 255, 255, 0}));
    EXPECT_EQ(shown[0].brama, (IPv4Bytes{192, 168, 1, 1}));
    EXPECT_EQ(shown[0].dns, (IPv4Bytes{192, 168, 1, 1}));
    EXPECT_EQ(sent, QList<QByteArray>{QByteArray(
                        "CHIP ipo=10.0.0.7 ip=192.168.1.50 msk=255.255.255.0 gw=192.168.1.1 pdns=192.168.1.1")});
    EXPECT_EQ(st.LEDIP, (IPv4Bytes{192, 168, 1, 50}));
    EXPECT_EQ(searches, 1);
    EXPECT_TRUE(pinged.empty());
}

// A display at the host's own address gets message 1382 instead. Answering No after the dialog, or
// closing the dialog, sends nothing and leaves LEDIP and the search count unchanged.
TEST_F(ConnectButton, DeclinedOrClosedSendsNothing) {
    const IPv4Bytes old{192, 168, 1, 20}; // the computer's own address
    st.LEDIP = old;
    dialog = {60};
    q.answerMessage(ask::Ok);
    q.answerMessage(ask::No);
    EXPECT_FALSE(btnPolaczClick(st, q, p));
    EXPECT_EQ(q.asked()[0].text, TTranslator::Get(1382).arg(QStringLiteral("192.168.1.20")));

    q.clear();
    dialog = {-1};
    q.answerMessage(ask::Ok);
    EXPECT_FALSE(btnPolaczClick(st, q, p));
    EXPECT_EQ(q.asked().size(), 1u) << "closing the dialog asks nothing more";

    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(st.LEDIP, old);
    EXPECT_EQ(searches, 0);
}

// The finder with its listener pointed at a port.
LanFinderSettings finderOn(const QString& port, const UdpPeer& destination) {
    LanFinderSettings s;
    s.destinationAddress = QStringLiteral("127.0.0.1");
    s.destinationPort = destination.portText();
    s.listeningPort = port;
    return s;
}

// The discovery server holds the port first, so the finder's listener cannot bind. The failure is
// logged once, and the listener is kept suspended rather than removed. FormCreate clears LEDUSE, a
// second UDP_Start adds nothing, and sending still reaches the destination. After FormDestroy,
// discovery still listens.
TEST(LanFinderStart, BesideDiscoveryTheListenerNeverRuns) {
    DiscoverySettings d;
    d.listenPort = 0;
    DiscoveryServer discovery(d, {});
    ASSERT_TRUE(discovery.start());
    UdpPeer displays;
    {
        LanFinder f(finderOn(QString::number(discovery.listenPort()), displays));
        QStringList log;
        f.debugLog = [&](const QString& l) { log << l; };
        f.st.LEDUSE = true;
        f.FormCreate();
        EXPECT_FALSE(f.st.LEDUSE);
        ASSERT_TRUE(f.listener());
        EXPECT_FALSE(f.listener()->Listening());
        EXPECT_TRUE(f.listener()->Suspended());
        EXPECT_EQ(log, QStringList{QStringLiteral("Notify message: Address already in use")});
        EXPECT_EQ(f.listener()->DestinationAddress(), QStringLiteral("127.0.0.1"));
        EXPECT_EQ(f.listener()->DestinationPort(), displays.portText());

        f.UDP_Start(); // only when none exists
        EXPECT_EQ(log.size(), 1);
        // Its own sending still works.
        EXPECT_TRUE(f.send(ehloDatagram()));
        EXPECT_EQ(displays.receive(), QByteArray("EHLO\r\n"));
        f.FormDestroy();
        EXPECT_FALSE(f.listener());
    }
    EXPECT_TRUE(discovery.isListening(nullptr));
}

// A listener on a free port logs one "Data by UDP" line for each of the four datagrams, and PING
// adds its three lines, for 7 in all. Only the EHLO answer becomes node 0. The test waits on the
// PING, which is sent last, and the fixed clock gives 5000 - 4990 = 10 ms.
TEST(LanFinderStart, AloneItHearsTheDisplays) {
    UdpPeer displays;
    LanFinder f(finderOn(QStringLiteral("0"), displays));
    QStringList log;
    std::vector<int> nodes;
    f.debugLog = [&](const QString& l) { log << l; };
    f.nodeAdded = [&](int n) { nodes.push_back(n); };
    f.now = [] { return qint64(5000); };
    f.FormCreate();
    ASSERT_TRUE(f.listener() && f.listener()->Listening());
    EXPECT_TRUE(log.isEmpty());
    const std::uint16_t port = f.listener()->BoundPort();

    UdpPeer display;
    display.sendTo(port, QByteArray("HELO|127.0.0.1[Hall](128){32}"));
    display.sendTo(port, QByteArray("EHLO|127.0.0.1[Hall](128){32}"));
    display.sendTo(port, QByteArray("ABCDE"));
    f.st.PingTimeStart = 4990;
    display.sendTo(port, QByteArray("PING             "));
    ASSERT_TRUE(waitUntil([&] { return f.st.PingTimeEnd != 0; }));

    EXPECT_EQ(nodes, std::vector<int>{0});
    EXPECT_EQ(f.st.NodesCount, 1);
    EXPECT_EQ(f.st.NodeTable[0].nazwa, QStringLiteral("Hall"));
    EXPECT_EQ(f.st.PingTimeEnd, 5000);
    const QString from = QStringLiteral(", remoteIp: 127.0.0.1, Port: ") + display.portText();
    ASSERT_EQ(log.size(), 7);
    EXPECT_EQ(log[0], QStringLiteral("Data by UDP, message: HELO|127.0.0.1[Hall](128){32}, size: 29") + from);
    EXPECT_EQ(log[2], QStringLiteral("Data by UDP, message: ABCDE, size: 5") + from);
    EXPECT_EQ(log[4], QStringLiteral("Przyszedl pakiet PING"));
    EXPECT_EQ(log[5], QStringLiteral("PING UDP 17 bajtów. Czas- 10ms"));
    // Each datagram makes its sender the listener's destination.
    EXPECT_EQ(f.listener()->DestinationAddress(), QStringLiteral("127.0.0.1"));

    f.FormDestroy(); // prompt: the wake ends the read
    EXPECT_FALSE(f.listener());
}

// The received bytes are logged as they are. "%2%1" stays literal instead of being treated as
// placeholders, and the byte above 127 appears as the character in the expected line.
TEST(LanFinderStart, AMessageIsExactlyTheBytesReceived) {
    LanFinder f(LanFinderSettings{});
    QStringList log;
    f.debugLog = [&](const QString& l) { log << l; };
    f.HandleUdpData(QByteArray("%2%1\xb9"), 5, QStringLiteral("127.0.0.1"), QStringLiteral("9"));
    EXPECT_EQ(log, QStringList{QStringLiteral("Data by UDP, message: %2%1ą, size: 5, remoteIp: 127.0.0.1, Port: 9")});
}

// Opening an ICMP datagram socket is what tells whether this user may send echoes without raw
// sockets.
bool pingSocketsAllowed() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// The test's expectations follow that check. Where the system allows it, loopback must answer
// within 2000 ms; where it does not, the result must say it was not sent and give a reason.
TEST(IcmpEchoTest, LoopbackAnswersWhereTheSystemAllowsPingSockets) {
    const EchoResult r = icmpEcho({127, 0, 0, 1}, 2000);
    if (pingSocketsAllowed()) {
        EXPECT_TRUE(r.sent);
        ASSERT_TRUE(r.ms.has_value());
        EXPECT_GE(*r.ms, 0);
    } else {
        // net.ipv4.ping_group_range leaves this user out: no echo, "not answered".
        EXPECT_FALSE(r.sent);
        EXPECT_FALSE(r.ms.has_value());
        EXPECT_FALSE(r.why.isEmpty());
    }
}

} // namespace
