/*
 * Checks the reply helpers against tables of cases. splitReplyLines breaks a body at CR, LF or
 * CRLF, ends the text at the first NUL and decodes Windows-1250. replyPasses needs at least four
 * lines, with the fourth equal to the status word. wholeNumber reads a signed decimal int with no
 * spaces around it. Each failure is labelled with its case name or input.
 */
#include "displaylink/core/ReplyLines.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct SplitCase {
    const char* name;
    QByteArray body;
    QStringList lines;
};

TEST(ReplyLines, SplitsAtEveryLineEndAndStopsAtNul) {
    // A break after the last line opens no empty line, but LF then CR counts as two breaks, so
    // "a\n\rb" gives an empty middle line.
    const SplitCase cases[] = {
        {"crlf", "a\r\nb\r\n", {"a", "b"}},
        {"mixed ends", "one\r\ntwo\nthree\rOK", {"one", "two", "three", "OK"}},
        {"no final break", "a\r\nb", {"a", "b"}},
        {"final break starts nothing", "a\n", {"a"}},
        {"empty lines count", "a\r\n\r\n\r\nOK\r\n", {"a", "", "", "OK"}},
        {"lf cr is two breaks", "a\n\rb", {"a", "", "b"}},
        {"nul ends the text", QByteArray("a\r\nb\r\n\0c\r\nOK\r\n", 14), {"a", "b"}},
        {"nul inside a line", QByteArray("ab\0cd", 5), {"ab"}},
        {"empty body", "", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitReplyLines(c.body), c.lines) << c.name;
}

TEST(ReplyLines, DecodesWindows1250) {
    EXPECT_EQ(splitReplyLines("\xa3\xf3\x64\x9f\r\n"), QStringList{QString::fromUtf8("Łódź")});
}

// Lower case, a trailing space and a NUL that cuts the body to two lines all fail, so the compare
// is exact and needs the full four lines.
TEST(ReplyLines, StatusRuleNeedsFourLinesAndTheExactWord) {
    struct {
        QByteArray body;
        bool passes;
    } cases[] = {
        {"a\r\nb\r\nOK\r\n", false},             // three lines, the third "OK"
        {"a\r\nb\r\nc\r\nOK\r\nmore\r\n", true}, // five lines, the fourth "OK"
        {"a\r\nb\r\nc\r\nok\r\n", false},
        {"a\r\nb\r\nc\r\nOK \r\n", false},
        {"a\r\nb\nc\rOK", true},
        {QByteArray("a\r\nb\r\n\0c\r\nOK\r\n", 14), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(replyPasses(splitReplyLines(c.body), u"OK"), c.passes) << c.body.toStdString();
}

// Both int limits parse while one past the maximum gives no value, so overflow is refused rather
// than wrapped.
TEST(ReplyLines, WholeNumbers) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"0", 0},
        {"22", 22},
        {"-5", -5},
        {"+7", 7},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<int>::min()},
        {"2147483648", {}},
        {"", {}},
        {"-", {}},
        {"12a", {}},
        {" 12", {}},
        {"12 ", {}},
        {"1.5", {}},
        {"99999999999999999999", {}},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(wholeNumber(QString::fromLatin1(text)), expected) << text;
}

} // namespace
