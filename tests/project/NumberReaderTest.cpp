/*
 * Checks how TDecodeCommand splits a command line into a keyword, signed 32-bit numbers and text.
 * The keyword is what comes before the first "=". Numbers come after the "=" signs that directly
 * follow it, at most count of them, stored at positions 1 to 30 and read back with getIntArray.
 * The text runs to a carriage return. Each number case uses a fresh decoder whose buffer is
 * pre-filled with 99. Any position that getInt did not rewrite would then show through.
 */
#include "project/core/DecodeCommand.h"
#include "tests/project/SchedulePrint.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One getInt call: the line, the count passed, and the values expected from position 1 onward.
struct IntCase {
    const char* line;
    int count;
    std::vector<std::int32_t> expected; // positions 1.. ; every later position must read 0
};

// Reads positions 1 to n in order, matching the decoder's 1-based numbering.
std::vector<std::int32_t> read(TDecodeCommand& d, int n) {
    std::vector<std::int32_t> v;
    for (int i = 1; i <= n; ++i)
        v.push_back(d.getIntArray(i));
    return v;
}

} // namespace

TEST(NumberReader, GetIntReadsTheValuesAfterTheEquals) {
    const IntCase cases[] = {
        {"COLOR=15 0 0 0 0 0", 6, {15, 0, 0, 0, 0, 0}},
        {"MOVES=3", 2, {3, 0}},
        {"FPS=abc", 1, {0}},
        {"DT=10 0 0 7", 4, {10, 0, 0, 7}},
        {"POSITION=-5 +7", 2, {-5, 7}},
        {"FRAME=1  2   3 4", 4, {1, 2, 3, 4}},
        {"NAME==  12 13", 2, {12, 13}}, // further "=" signs are skipped
        {"X=1=2 3", 2, {0, 3}},         // only the "=" right after the first are skipped
        {"LEDX=12a 7", 2, {0, 7}},      // a malformed value reads 0, the next still counts
        {"SIZE=2147483647 -2147483648", 2, {2147483647, -2147483648}},
        {"SIZE=2147483648 -2147483649", 2, {0, 0}}, // outside 32 bits
        {"SIZE=- +", 2, {0, 0}},
        {"SIZE=24576\r", 1, {24576}}, // CR, LF and tab are blanks
        {"DT=1\t2\r\n3", 3, {1, 2, 3}},
        {"LEDY=   ", 1, {0}},
        {"PLAY", 3, {0, 0, 0}}, // no "=": nothing read
        {"", 1, {0}},
        {"COLOR=1 2 3", 0, {0, 0, 0}}, // count 0 reads nothing
        {"COLOR=1 2 3", -4, {0, 0, 0}},
        {"COLOR=1 2 3 4", 2, {1, 2, 0, 0}}, // stops at count
    };
    for (const auto& c : cases) {
        TDecodeCommand d;
        d.IntArray.fill(99); // earlier numbers must never leak into this reading
        d.getInt(QString::fromLatin1(c.line), c.count);
        EXPECT_EQ(read(d, int(c.expected.size())), c.expected) << c.line;
        // "MOVES=3" with count 2 must leave positions 3 to kMaxInts at 0 despite the fill. getInt
        // therefore clears the whole buffer rather than only writing what it parsed.
        for (int i = int(c.expected.size()) + 1; i <= TDecodeCommand::kMaxInts; ++i)
            EXPECT_EQ(d.getIntArray(i), 0) << c.line << " position " << i;
        EXPECT_EQ(d.IntArray[0], 99) << "position 0 is never written";
    }
}

// Forty numbers are offered with count 40, and positions 1 to 30 must hold 1 to 30.
TEST(NumberReader, GetIntStopsAtThirtyValues) {
    QString line = QStringLiteral("X=");
    for (int i = 1; i <= 40; ++i)
        line += QString::number(i) + u' ';
    TDecodeCommand d;
    d.getInt(line, 40);
    for (int i = 1; i <= 30; ++i)
        EXPECT_EQ(d.getIntArray(i), i);
}

TEST(NumberReader, GetIntArrayOutsideTheBufferReadsZero) {
    TDecodeCommand d;
    d.getInt(u"X=5", 1);
    // Positions below 1 or past 30 read 0. The lowest int is spelled -2147483647 - 1 because the
    // literal 2147483648 does not fit an int.
    for (int pos : {-1, 31, 1000, -2147483647 - 1})
        EXPECT_EQ(d.getIntArray(pos), 0) << pos;
    EXPECT_EQ(d.getIntArray(1), 5);
}

// The keyword is kept as written: case is not changed, a space before "=" stays ("SIZE "), and a
// line with no "=" is wholly the keyword.
TEST(NumberReader, GetStringIsTheKeyword) {
    const std::pair<const char*, const char*> cases[] = {
        {"PLAY", "PLAY"}, {"NAME=Nowy 1", "NAME"}, {"NAME==  Spot", "NAME"}, {"=5", ""},
        {"", ""},         {"play", "play"},        {"SIZE =0", "SIZE "},     {"A=B=C", "A"},
    };
    for (const auto& [line, keyword] : cases)
        EXPECT_EQ(TDecodeCommand::getString(QString::fromLatin1(line)), QString::fromLatin1(keyword)) << line;
}

// Leading "=" signs and blanks after the first "=" are skipped; an "=" after other text stays.
TEST(NumberReader, GetStrToEndIsTheText) {
    const std::pair<const char*, const char*> cases[] = {
        {"NAME=Nowy 1", "Nowy 1"}, {"NAME==  Spot", "Spot"}, {"NAME=", ""},          {"NAME", ""}, {"", ""},
        {"NAME=a b  ", "a b  "},  // trailing blanks stay
        {"NAME=abc\rdef", "abc"}, // up to a carriage return
        {"NAME=abc\r\n", "abc"},   {"NAME=x=y", "x=y"},      {"NAME=\t tab", "tab"},
    };
    for (const auto& [line, text] : cases)
        EXPECT_EQ(TDecodeCommand::getStrToEnd(QString::fromLatin1(line)), QString::fromLatin1(text)) << line;
    // Non-Latin-1 letters built with fromUtf8 come back unchanged.
    EXPECT_EQ(TDecodeCommand::getStrToEnd(QString::fromUtf8("NAME=Zażółć")), QString::fromUtf8("Zażółć"));
}
