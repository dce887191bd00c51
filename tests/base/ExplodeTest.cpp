// Splitting a text at a separator, as the address readers use it.
#include "base/core/Explode.h"

#include <gtest/gtest.h>

namespace {

TEST(Explode, PartsBetweenSeparators) {
    const struct {
        const char* text;
        const char* sep;
        QStringList parts;
    } cases[] = {
        {"192.168.0.7", ".", {"192", "168", "0", "7"}},
        {"", ".", {""}},
        {"1..2", ".", {"1", "", "2"}},
        {"1.2.", ".", {"1", "2", ""}},
        {"10.0.0.1:8080", ":", {"10.0.0.1", "8080"}},
        {"a::b::c", "::", {"a", "b", "c"}},
        {"abc", "", {"abc"}},
    };
    for (const auto& c : cases) {
        TStrArray out{"left over"};
        EXPECT_EQ(Explode(out, QString::fromLatin1(c.sep), QString::fromLatin1(c.text)), c.parts.size())
            << c.text;
        EXPECT_EQ(out, c.parts) << c.text;
    }
}

}  // namespace

namespace {

// A separator that overlaps itself used to send the splitting round for ever.
TEST(Explode, OverlappingSeparatorAtTheEndEnds) {
    const struct {
        const char* text;
        const char* sep;
        QStringList parts;
    } cases[] = {
        {"a:", "::", {"a", ":"}},
        {"ba", "aa", {"b", "a"}},
        {"a:::", "::", {"a", "", ":"}},
    };
    for (const auto& c : cases) {
        TStrArray out;
        EXPECT_EQ(Explode(out, QString::fromLatin1(c.sep), QString::fromLatin1(c.text)), c.parts.size()) << c.text;
        EXPECT_EQ(out, c.parts) << c.text;
    }
}

} // namespace
