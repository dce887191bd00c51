// The network page's numbers are checked before they reach the display.
#include "base/core/TextTable.h"
#include "displaylink/core/NetworkCheck.h"

#include <gtest/gtest.h>

namespace {

// The expected messages come from TTranslator, so the language is set once for the whole suite.
class NetworkCheck : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TTranslator::InitializeLanguage(Polski); }
};

// A valid DNS server outside every tested network, so only the host, mask and gateway decide the
// result.
const IPv4Bytes kDns{8, 8, 8, 8};

TEST_F(NetworkCheck, UsableNetworksPass) {
    const IPv4Bytes cases[][4] = {
        {{192, 168, 1, 100}, {255, 255, 255, 0}, {192, 168, 1, 1}, {192, 168, 1, 1}},
        {{10, 0, 5, 7}, {255, 0, 0, 0}, {10, 255, 255, 254}, {1, 1, 1, 1}},
        {{172, 16, 0, 9}, {255, 255, 255, 252}, {172, 16, 0, 10}, {172, 16, 0, 10}},
        {{192, 168, 1, 100}, {255, 255, 254, 0}, {192, 168, 0, 1}, {192, 168, 1, 0}}, // a host of /23
    };
    for (const auto& c : cases)
        EXPECT_FALSE(networkProblem(c[0], c[1], c[2], c[3])) << dottedText(c[0]).toStdString();
}

// The DNS server may lie in another network, but must be an address a host can have.
TEST_F(NetworkCheck, TheDnsServerIsCheckedAsAnAddress) {
    const IPv4Bytes ip{192, 168, 1, 100}, mask{255, 255, 255, 0}, gate{192, 168, 1, 1};
    // Rejected are the zero, broadcast, loopback, multicast and 240.x addresses, this /24's
    // network and broadcast, and the host's own address. Each gets text 1451 with the address
    // filled in.
    for (const IPv4Bytes dns :
         {IPv4Bytes{0, 0, 0, 0}, IPv4Bytes{255, 255, 255, 255}, IPv4Bytes{127, 0, 0, 53},
          IPv4Bytes{224, 0, 0, 251}, IPv4Bytes{240, 0, 0, 1}, IPv4Bytes{192, 168, 1, 0},
          IPv4Bytes{192, 168, 1, 255}, IPv4Bytes{192, 168, 1, 100}}) {
        const auto problem = networkProblem(ip, mask, gate, dns);
        ASSERT_TRUE(problem) << dottedText(dns).toStdString();
        EXPECT_EQ(*problem, TTranslator::Get(1451).arg(dottedText(dns)));
    }
    for (const IPv4Bytes dns : {IPv4Bytes{8, 8, 4, 4}, IPv4Bytes{192, 168, 1, 1}, IPv4Bytes{10, 0, 0, 255}})
        EXPECT_FALSE(networkProblem(ip, mask, gate, dns)) << dottedText(dns).toStdString();
}

// The cases are grouped by text: bad host addresses, bad masks, a gateway outside the network, and
// a gateway equal to the host or the broadcast.
TEST_F(NetworkCheck, EachFaultIsNamed) {
    struct Case {
        IPv4Bytes ip, mask, gate;
        int text;
    } cases[] = {
        {{0, 0, 0, 0}, {255, 255, 255, 0}, {192, 168, 1, 1}, 1250},
        {{255, 255, 255, 255}, {255, 255, 255, 0}, {192, 168, 1, 1}, 1250},
        {{127, 0, 0, 1}, {255, 0, 0, 0}, {127, 0, 0, 254}, 1250},
        {{224, 0, 0, 5}, {255, 255, 255, 0}, {224, 0, 0, 1}, 1250},
        {{192, 168, 1, 0}, {255, 255, 255, 0}, {192, 168, 1, 1}, 1250},   // the network itself
        {{192, 168, 1, 255}, {255, 255, 255, 0}, {192, 168, 1, 1}, 1250}, // its broadcast
        {{192, 168, 1, 100}, {255, 0, 255, 0}, {192, 168, 1, 1}, 1251},   // holes in the mask
        {{192, 168, 1, 100}, {0, 0, 0, 0}, {192, 168, 1, 1}, 1251},
        {{192, 168, 1, 100}, {255, 255, 255, 255}, {192, 168, 1, 1}, 1251},
        {{192, 168, 1, 100}, {255, 255, 255, 0}, {192, 168, 2, 1}, 1252},
        {{192, 168, 1, 100}, {255, 255, 255, 0}, {0, 0, 0, 0}, 1252},
        {{192, 168, 1, 100}, {255, 255, 255, 0}, {192, 168, 1, 100}, 1253},
        {{192, 168, 1, 100}, {255, 255, 255, 0}, {192, 168, 1, 255}, 1253},
    };
    for (const auto& c : cases) {
        const auto problem = networkProblem(c.ip, c.mask, c.gate, kDns);
        ASSERT_TRUE(problem) << dottedText(c.ip).toStdString() << " " << dottedText(c.mask).toStdString();
        // Only the text up to the first '%' is compared, so for "abc %1 def" the check is a prefix
        // of "abc ", whatever addresses were filled in.
        const QString head = TTranslator::Get(c.text).section(u'%', 0, 0);
        EXPECT_TRUE(problem->startsWith(head)) << problem->toStdString();
    }
    // Text 1252's arguments come in the order gateway, host address, mask.
    EXPECT_EQ(*networkProblem({192, 168, 1, 100}, {255, 255, 255, 0}, {192, 168, 2, 1}, kDns),
              TTranslator::Get(1252).arg(QStringLiteral("192.168.2.1"), QStringLiteral("192.168.1.100"),
                                         QStringLiteral("255.255.255.0")));
}

} // namespace
