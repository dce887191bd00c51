/*
 * Checks StopniowanieBajtow, which turns a signed 64-bit byte count into text. Counts below 1024
 * are shown whole with "b"; larger ones are shown in kb, Mb or Gb with two decimals and a point,
 * whatever the default locale is.
 */
#include "base/core/ByteCountText.h"

#include <gtest/gtest.h>

#include <QLocale>

TEST(ByteCountText, UnitsAndTwoDecimals) {
    struct Case {
        std::int64_t n;
        const char* text;
    };
    // Each step is a power of 1024: 1536 / 1024 = 1.5 gives "1.50kb", and 1048575 is 1023.999 kb,
    // which rounds to "1024.00kb" rather than moving up to Mb.
    const Case cases[] = {
        {0, "0b"},
        {-5, "-5b"},
        {1000, "1000b"},
        {1023, "1023b"},
        {1024, "1.00kb"},
        {1536, "1.50kb"},
        {12288, "12.00kb"},
        {1048575, "1024.00kb"},
        {1048576, "1.00Mb"},
        {1073741823, "1024.00Mb"},
        {1073741824, "1.00Gb"},
        {5LL * 1073741824 + 536870912, "5.50Gb"}, // past 32 bits
    };
    for (const Case& c : cases)
        EXPECT_EQ(StopniowanieBajtow(c.n), QString::fromLatin1(c.text)) << c.n;
}

TEST(ByteCountText, IgnoresTheLocale) {
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    EXPECT_EQ(StopniowanieBajtow(1536), QStringLiteral("1.50kb"));
    EXPECT_EQ(QLocale().toString(1.5, 'f', 2), QStringLiteral("1,50")); // the locale itself is untouched
    QLocale::setDefault(saved);
}
