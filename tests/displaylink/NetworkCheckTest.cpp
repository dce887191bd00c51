// The network page's numbers are checked before they reach the display.
#include "base/core/TextTable.h"
#include "displaylink/core/NetworkCheck.h"

#include <gtest/gtest.h>

namespace {

class NetworkCheck : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TTranslator::InitializeLanguage(Polski); }
};

TEST_F(NetworkCheck, UsableNetworksPass) {
    const IPv4Bytes cases[][3] = {
        {{192, 168, 1, 100}, {255, 255, 255, 0}, {192, 168, 1, 1}},
        {{10, 0, 5, 7}, {255, 0, 0, 0}, {10, 255, 255, 254}},
        {{172, 16, 0, 9}, {255, 255, 255, 252}, {172, 16, 0, 10}},
        {{192, 168, 1, 100}, {255, 255, 254, 0}, {192, 168, 0, 1}},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(networkProblem(c[0], c[1], c[2])) << dottedText(c[0]).toStdString();
}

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
        const auto problem = networkProblem(c.ip, c.mask, c.gate);
        ASSERT_TRUE(problem) << dottedText(c.ip).toStdString() << " " << dottedText(c.mask).toStdString();
        const QString head = TTranslator::Get(c.text).section(u'%', 0, 0);
        EXPECT_TRUE(problem->startsWith(head)) << problem->toStdString();
    }
    EXPECT_EQ(*networkProblem({192, 168, 1, 100}, {255, 255, 255, 0}, {192, 168, 2, 1}),
              TTranslator::Get(1252).arg(QStringLiteral("192.168.2.1"), QStringLiteral("192.168.1.100"),
                                         QStringLiteral("255.255.255.0")));
}

} // namespace
