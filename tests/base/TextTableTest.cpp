/*
 * Checks TTranslator's numbered text table: the Polish filling, its bounds, the fallback for other
 * languages, and overlays that replace single entries. The fixture clears the table before each
 * test and fills it with Polish afterwards, so no test sees another's overlay or language. Texts
 * are read by id with Get, and ids outside the table give an empty string. overlay reads
 * tab-separated id and text lines and writes only when every line is valid.
 */
#include "base/core/TextTable.h"
#include "base/core/Cp1250.h"

#include <QFile>

#include <gtest/gtest.h>

class TextTableTest : public ::testing::Test {
protected:
    void SetUp() override { TTranslator::clear(); }
    void TearDown() override { TTranslator::InitializeLanguage(Polski); }
};

TEST_F(TextTableTest, PolishFillingGivesTheKnownTexts) {
    TTranslator::InitializeLanguage(Polski);
    EXPECT_EQ(TTranslator::Get(0), QStringLiteral("[Animation]"));
    EXPECT_EQ(TTranslator::Get(835), QString::fromUtf8("Godzina załączenia\r\nwyświetlacza"));
    EXPECT_EQ(TTranslator::Get(778), QString::fromUtf8("Czy chcesz wyjść z programu?"));
    EXPECT_EQ(TTranslator::Get(775), QString::fromUtf8("          Wyjdź          "));
    EXPECT_EQ(TTranslator::Get(700),
              QString::fromUtf8("Podaj nazwę o minimalnej ilości pięciu znaków. Stosuj tylko dozwolone litery i cyfry.\r\n"));
    EXPECT_EQ(TTranslator::Get(744).count(QStringLiteral("\r\n")), 5);
    EXPECT_TRUE(TTranslator::Get(707).contains(QStringLiteral("\"Nagrywania\"")));
    // Ids with no text give an empty string. 4000 is still a valid id, while overlay refuses 4001.
    for (int empty : {113, 129, 415, 528, 529, 748, 749, 1116, 2000, 4000})
        EXPECT_TRUE(TTranslator::Get(empty).isEmpty()) << empty;
}

TEST_F(TextTableTest, EveryPolishTextIsFilledAndEncodable) {
    TTranslator::InitializeLanguage(Polski);
    int original = 0;
    for (int id = 0; id < TTranslator::kEntries; ++id) {
        const QString t = TTranslator::Get(id);
        if (t.isEmpty())
            continue;
        // Only ids up to 1115 are counted, so texts added at higher ids leave the expected 584
        // unchanged.
        if (id <= 1115)
            ++original;
        // Each text must survive a round trip through code page 1250.
        EXPECT_TRUE(cp1250::canEncode(t)) << id;
        EXPECT_EQ(cp1250::decode(cp1250::encode(t)), t) << id;
        // This fails only for a text holding a line feed but no CR LF pair anywhere.
        EXPECT_FALSE(t.contains(u'\n') && !t.contains(QStringLiteral("\r\n"))) << "bare line feed in " << id;
    }
    EXPECT_EQ(original, 584);
    // Each section's header text.
    const std::pair<int, const char*> headers[] = {{0, "[Animation]"},    {100, "[Preferences]"}, {200, "[TextAnim]"},
                                                    {300, "[Parameter]"},   {400, "[Picture]"},     {500, "[EffectList]"},
                                                    {600, "[Main]"},        {800, "[Components]"}};
    // The first id of each listed section holds its bracketed name. 700 is not among them.
    for (const auto& [id, text] : headers)
        EXPECT_EQ(TTranslator::Get(id), QString::fromLatin1(text));
}

TEST_F(TextTableTest, OutOfRangeIdsAreEmpty) {
    TTranslator::InitializeLanguage(Polski);
    for (int id : {-1, -1000, 4001, 1 << 30})
        EXPECT_TRUE(TTranslator::Get(id).isEmpty()) << id;
}

TEST_F(TextTableTest, UnknownLanguageStillShowsPolish) {
    // Rosyjski and out-of-range numbers, negative ones included, all fill in the Polish texts.
    // clear() makes each fill start from an empty table.
    for (int lang : {int(Rosyjski), 6, -1, 1000}) {
        TTranslator::clear();
        TTranslator::InitializeLanguage(lang);
        EXPECT_EQ(TTranslator::Get(778), QString::fromUtf8("Czy chcesz wyjść z programu?")) << lang;
    }
}

TEST_F(TextTableTest, OverlayReplacesOnlyItsIds) {
    TTranslator::InitializeLanguage(Polski);
    // Lines starting with # are skipped. The return is the number of entries written, two here.
    // The escaped \r\n becomes a real CR LF.
    EXPECT_EQ(TTranslator::overlay("# comment\n778\tDo you want to quit?\n835\tLine one\\r\\nLine two\n"), 2);
    EXPECT_EQ(TTranslator::Get(778), QStringLiteral("Do you want to quit?"));
    EXPECT_EQ(TTranslator::Get(835), QStringLiteral("Line one\r\nLine two"));
    // 777 is not in the overlay, so it keeps its Polish text.
    EXPECT_EQ(TTranslator::Get(777), QString::fromUtf8("Zakończenie pracy"));
}

TEST_F(TextTableTest, MalformedOverlayWritesNothing) {
    TTranslator::InitializeLanguage(Polski);
    const QString before = TTranslator::Get(778);
    // Each input has a valid 778 line before a bad one: an id past 4000, no tab, an unknown
    // escape, or a negative id. The whole overlay returns -1, and even the valid line is not
    // written.
    for (const char* bad : {"778\tok\n4001\tout of range\n", "778\tok\nno tab here\n", "778\tbad escape \\q\n",
                            "-1\tnegative\n"})
        EXPECT_EQ(TTranslator::overlay(bad), -1) << bad;
    EXPECT_EQ(TTranslator::Get(778), before);
}

TEST_F(TextTableTest, FillingTwiceEqualsFillingOnce) {
    TTranslator::InitializeLanguage(Polski);
    // A second fill must give the same contents, not add to them.
    const auto once = textModule().tPL;
    TTranslator::InitializeLanguage(Polski);
    EXPECT_EQ(textModule().tPL, once);
}
