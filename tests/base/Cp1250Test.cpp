/*
 * Tests the cp1250 helpers. Polish letters encode to one byte each and decode back, and every byte
 * value survives decoding then encoding. Any character outside the code page becomes a single '?'.
 * Length counting and truncation measure encoded bytes rather than UTF-16 units.
 */
#include "base/core/Cp1250.h"

#include <gtest/gtest.h>

TEST(Cp1250, PolishLettersRoundTrip) {
    const QString text = QString::fromUtf8("Zażółć gęślą jaźń ZAŻÓŁĆ GĘŚLĄ JAŹŃ");
    const QByteArray bytes = cp1250::encode(text);
    EXPECT_EQ(bytes.size(), text.size());
    EXPECT_EQ(static_cast<unsigned char>(bytes[2]), 0xBF); // ż
    EXPECT_EQ(cp1250::decode(bytes), text);
}

TEST(Cp1250, EveryByteSurvivesDecodeThenEncode) {
    QByteArray all(256, '\0');
    for (int i = 0; i < 256; ++i)
        all[i] = char(i);
    EXPECT_EQ(cp1250::encode(cp1250::decode(all)), all);
}

TEST(Cp1250, UnencodableCharactersBecomeOneQuestionMark) {
    // A CJK letter, an emoji (a surrogate pair) and the euro sign, which the code page has.
    const QString text = QString::fromUtf8("a中b😀c€");
    // The emoji is two UTF-16 units yet gives one '?', so encodedLength is 6: a, ?, b, ?, c and
    // the euro byte.
    EXPECT_EQ(cp1250::encode(text), QByteArray("a?b?c\x80"));
    EXPECT_FALSE(cp1250::canEncode(text));
    EXPECT_TRUE(cp1250::canEncode(QString::fromUtf8("łódź €")));
    EXPECT_EQ(cp1250::encodedLength(text), 6);
}

TEST(Cp1250, TruncatedCountsEncodedBytes) {
    const QString text = QString::fromUtf8("ab😀cd");
    // Three encoded bytes keep both halves of the emoji, because it counts as one byte, not two.
    EXPECT_EQ(cp1250::truncated(text, 3), QString::fromUtf8("ab😀"));
    EXPECT_EQ(cp1250::truncated(text, 2), QStringLiteral("ab"));
    EXPECT_EQ(cp1250::truncated(text, 100), text);
}
