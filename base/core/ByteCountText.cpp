/*
 * Picks the largest unit the count reaches and prints it with two fixed decimals: 1536 is at least
 * 1024 but below 1048576, giving "1.50kb".
 */
#include "base/core/ByteCountText.h"

QString StopniowanieBajtow(std::int64_t n) {
    constexpr std::int64_t kb = 1024, mb = kb * 1024, gb = mb * 1024;
    if (n < kb) return QString::number(n) + QLatin1Char('b');
    if (n < mb) return QString::number(double(n) / kb, 'f', 2) + QLatin1String("kb");
    if (n < gb) return QString::number(double(n) / mb, 'f', 2) + QLatin1String("Mb");
    return QString::number(double(n) / gb, 'f', 2) + QLatin1String("Gb");
}
