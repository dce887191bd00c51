// The search's texts: the displays' answer lines, typed addresses, the version and
// size rules, the settings of the search.
#include "displaylink/core/DiscoveryLine.h"
#include "base/core/IniFile.h"
#include "displaylink/core/AddressText.h"
#include "displaylink/core/Connection.h"
#include "displaylink/core/DiscoverySettings.h"
#include "displaylink/core/FindLed.h"
#include "displaylink/core/NetworkText.h"
#include "frames/core/LedType.h"

#include <gtest/gtest.h>

namespace {

// The answer line carries the address after "HELO|", the name in square brackets, the width in
// round brackets and the height in curly ones. It carries no port, so the port set beforehand
// stays at 80. IPs is the address written back as text.
TEST(LEDInfoDecode, TheHallDisplay) {
    tLedSkan led;
    led.Port = 80;
    ASSERT_TRUE(LEDInfoDecode(QStringLiteral("HELO|192.168.0.7[Hall](128){32}"), led));
    EXPECT_EQ(led.IP, (IPv4Bytes{192, 168, 0, 7}));
    EXPECT_EQ(led.Host, QStringLiteral("Hall"));
    EXPECT_EQ(led.X, 128);
    EXPECT_EQ(led.Y, 32);
    EXPECT_EQ(led.Port, 80);
    EXPECT_EQ(led.IPs, QStringLiteral("192.168.0.7"));
}

// Every line here must be refused as a whole. None of them may change the display record, so
// decoding writes nothing until the entire line has parsed.
TEST(LEDInfoDecode, LinesThatAreNotWholeLeaveTheDisplayAlone) {
    const char* bad[] = {
        "HELO|192.168.0[Hall](128){32}",     // three parts
        "HELO|192.168.0.7.1[Hall](128){32}", // five parts
        "HELO|192.168.0.300[Hall](128){32}", // no wrap to 44
        "HELO|192.168.0.-7[Hall](128){32}",  //
        "HELO|192.168.0. 7[Hall](128){32}",  //
        "HELO|192.168.0.7[Hall](wide){32}",  // width not a number
        "HELO|192.168.0.7[Hall](128){}",     // height missing
        "HELO|192.168.0.7[Hall](128)",       // no height at all
        "HELO|[Hall](128){32}",              // no address
        "helo|192.168.0.7[Hall](128){32}",   // the word's case counts
        "EHLO|192.168.0.7[Hall](128){32}",   //
        "HELO|192.168.0.7[Hall]){32}(128",   // delimiters out of order
        "HELO|192.168.0.7[Hall(128){32}",    // the name's bracket not closed
        "HELO|192.168.0.7]Hall[(128){32}",   // nor opened
        "HELO|192.168.0.7Hall](128){32}",    // no opening bracket: no address either
    };
    for (const char* line : bad) {
        tLedSkan led;
        // Host and IP are preset so that any partial write by a refused line would show as a
        // changed value.
        led.Host = QStringLiteral("before");
        led.IP = {1, 2, 3, 4};
        EXPECT_FALSE(LEDInfoDecode(QString::fromLatin1(line), led)) << line;
        EXPECT_EQ(led.Host, QStringLiteral("before")) << line;
        EXPECT_EQ(led.IP, (IPv4Bytes{1, 2, 3, 4})) << line;
    }
}

TEST(LEDInfoDecode, HostNamesAreShownAsPlainCappedText) {
    tLedSkan led;
    const QString line =
        QStringLiteral("HELO|10.0.0.9[Ha\tl\u202El\x1b") + QString(200, u'x') + QStringLiteral("](64){16}");
    ASSERT_TRUE(LEDInfoDecode(line, led));
    EXPECT_EQ(led.Host.size(), kMaxNetworkTextLength);
    EXPECT_TRUE(led.Host.startsWith(QStringLiteral("Hallxxx")));
    // Leading zeros are read in decimal and dropped from the text requests use.
    ASSERT_TRUE(LEDInfoDecode(QStringLiteral("HELO|010.000.000.009[A](64){16}"), led));
    EXPECT_EQ(led.IP, (IPv4Bytes{10, 0, 0, 9}));
    EXPECT_EQ(led.IPs, QStringLiteral("10.0.0.9"));
}

TEST(AcceptedAnswerLines, OnlyWholeLinesNamingTheirSender) {
    const IPv4Bytes sender{127, 0, 0, 2};
    const QByteArray datagram = "HELO|127.0.0.2[One](128){32}\r\n"
                                "EHLO\r\n"
                                "helo|127.0.0.2[Lower](128){32}\n"
                                "HELO|127.0.0.9[Spoof](128){32}\r"
                                "HELO|127.0.0[Short](128){32}\r\n"
                                "\r\n"
                                "HELO|127.0.0.2[Two](64){16}";
    EXPECT_EQ(acceptedAnswerLines(datagram, sender),
              (QStringList{"HELO|127.0.0.2[One](128){32}", "HELO|127.0.0.2[Two](64){16}"}));
    EXPECT_TRUE(acceptedAnswerLines(datagram, {127, 0, 0, 3}).isEmpty());

    // A hundred valid lines in one datagram are cut to kMaxAnswersPerDatagram, so one packet
    // cannot fill the list without bound.
    QByteArray flood;
    for (int i = 0; i < 100; ++i)
        flood += "HELO|127.0.0.2[F](8){8}\n";
    EXPECT_EQ(acceptedAnswerLines(flood, sender).size(), kMaxAnswersPerDatagram);
}

TEST(TypedAddress, PartsAndPortsInRangeOnly) {
    const struct {
        const char* typed;
        bool valid;
        IPv4Bytes ip;
        int port;
        const char* text;
    } cases[] = {
        {"192.168.1.50", true, {192, 168, 1, 50}, 80, "192.168.1.50"},
        {"192.168.1.50:8080", true, {192, 168, 1, 50}, 8080, "192.168.1.50:8080"},
        {" 10.0.0.1:80 ", true, {10, 0, 0, 1}, 80, "10.0.0.1"},
        {"010.001.000.099", true, {10, 1, 0, 99}, 80, "10.1.0.99"},
        {"192.168.1", false, {}, 0, ""},
        {"192.168.1.300", false, {}, 0, ""},
        {"192.168.1.5:0", false, {}, 0, ""},
        {"192.168.1.5:65536", false, {}, 0, ""},
        {"192.168.1.5:", false, {}, 0, ""},
        {"192.168.1.5:80:81", false, {}, 0, ""},
        {"192.168.1.x", false, {}, 0, ""},
        {"", false, {}, 0, ""},
    };
    for (const auto& c : cases) {
        const auto a = parseTypedAddress(QString::fromLatin1(c.typed));
        ASSERT_EQ(a.has_value(), c.valid) << c.typed;
        if (!a) continue;
        EXPECT_EQ(a->ip, c.ip) << c.typed;
        EXPECT_EQ(a->port, c.port) << c.typed;
        EXPECT_EQ(addressText(a->ip, a->port), QString::fromLatin1(c.text)) << c.typed;
    }
    // Both texts are compared as parsed values. Leading zeros and the default port 80 make the
    // first pair equal, while 8080 makes the second pair differ.
    EXPECT_TRUE(sameDisplayAddress(QStringLiteral("10.0.0.001:80"), QStringLiteral("10.0.0.1")));
    EXPECT_FALSE(sameDisplayAddress(QStringLiteral("10.0.0.1:8080"), QStringLiteral("10.0.0.1")));
}

// The value is in hundredths, shown without trailing zeros or a leading zero. So 150 gives "1.5",
// 50 gives ".5", and 0 gives an empty text.
TEST(VersionText, HundredthsWithoutTrailingZeros) {
    const std::pair<double, const char*> cases[] = {{104, "1.04"}, {150, "1.5"}, {200, "2"},
                                                    {50, ".5"},    {0, ""},      {1234, "12.34"}};
    for (const auto& [v, text] : cases)
        EXPECT_EQ(versionText(v), QString::fromLatin1(text)) << v;
}

// Every width paired with every height from the offered lists must be adoptable. The table below
// adds sizes outside those lists. 100x2 and 1024x512 pass, while zero or negative sides, 7x7, a
// width past 1024, a height past 512 and the largest int width are refused.
TEST(AdoptableSize, OfferedSizesAndWholePackGroups) {
    for (int w : kOfferedWidths)
        for (int h : kOfferedHeights)
            EXPECT_TRUE(isAdoptableSize(w, h)) << w << "x" << h;
    const struct {
        int w, h;
        bool ok;
    } cases[] = {{320, 128, true}, {100, 2, true},        {1024, 512, true}, {0, 32, false},
                 {128, 0, false},  {-128, 32, false},     {7, 7, false},     {1025, 8, false},
                 {8, 513, false},  {2147483647, 8, false}};
    for (const auto& c : cases)
        EXPECT_EQ(isAdoptableSize(c.w, c.h), c.ok) << c.w << "x" << c.h;
}

// An empty IniFile gives the defaults. Each key in [Discovery] replaces its default only when its
// value is valid. Invalid values fall back to the default without failing the read.
TEST(DiscoverySettings, DefaultsUnlessTheFileSaysOtherwiseValidly) {
    const DiscoverySettings d = readDiscoverySettings(IniFile());
    EXPECT_EQ(d.broadcastAddress, (IPv4Bytes{255, 255, 255, 255}));
    EXPECT_EQ(d.searchPort, 6100);
    EXPECT_EQ(d.listenAddress, (IPv4Bytes{0, 0, 0, 0}));
    EXPECT_EQ(d.listenPort, 6100);
    EXPECT_EQ(d.httpPort, 80);
    EXPECT_EQ(d.searchWindowMs, 1500);

    const DiscoverySettings s = readDiscoverySettings(IniFile::parse("[Discovery]\r\n"
                                                                     "BroadcastAddress=192.168.5.255\r\n"
                                                                     "SearchPort=6200\r\n"
                                                                     "ListenAddress=192.168.5.1:99\r\n"
                                                                     "ListenPort=70000\r\n"
                                                                     "HttpPort=8080\r\n"
                                                                     "SearchWindow=50\r\n"));
    EXPECT_EQ(s.broadcastAddress, (IPv4Bytes{192, 168, 5, 255}));
    EXPECT_EQ(s.searchPort, 6200);
    // 70000 is outside the port range, so ListenPort falls back to 6100 as well.
    EXPECT_EQ(s.listenAddress, (IPv4Bytes{0, 0, 0, 0})); // an address with a port is refused
    EXPECT_EQ(s.listenPort, 6100);
    EXPECT_EQ(s.httpPort, 8080);
    // A SearchWindow of 50 is not taken, so the 1500 ms default stays.
    EXPECT_EQ(s.searchWindowMs, 1500);
}

} // namespace
