/*
 * Calendar arithmetic and step rules for the settings controls. The leap-year and month-length
 * rules feed the day clamping that follows a year or month change, and a weekday formula counts
 * from the start of the year. Two step functions either wrap around or clamp. The zone list runs
 * in half-hour steps, and a sun table covers the 366 days of a leap year, folding each time into
 * one day of 24 hours.
 */
#include "displaylink/core/PreferencesSteps.h"

#include "calendar/core/Cities.h"
#include "calendar/core/DayTable.h"

#include <algorithm>

bool przestepny(int rok) {
    // 1900 is divisible by 100 but not by 400, so it is common; 2000 is divisible by 400, so it is
    // leap.
    return (rok % 4 == 0 && rok % 100 != 0) || rok % 400 == 0;
}

std::uint16_t GetDayMax(std::uint16_t y, std::uint16_t M) {
    // A month outside 1..12 gets 31 rather than indexing months past its ends.
    if (M < 1 || M > 12) return 31;
    return std::uint16_t(months[M] + (M == 2 && przestepny(y) ? 1 : 0));
}

int dzienTygodnia(int dzien, int miesiac, int rok) {
    int n = liczbaDni[std::size_t(std::clamp(miesiac, 1, 12))] + dzien;
    if (miesiac > 2 && przestepny(rok)) ++n;
    const int a = (rok - 1) % 100;
    const int b = (rok - 1 - a) / 100;
    // The year before is split into century b and year-in-century a: a + a/4 counts the years and
    // leap days in the century, and 5*(b%4) shifts by century; for 1 January 2024, a = 23, b = 20,
    // t = 28 % 7 = 0 and the result is (0 + 1 - 1) % 7 = 0, Monday.
    const int t = (a + a / 4 + 5 * (b % 4)) % 7;
    return (t + n - 1) % 7;
}

int wrapStep(int v, int delta, int lo, int hi) {
    v += delta;
    // Any overshoot jumps to the opposite end rather than wrapping by the remainder: month 12
    // stepped by +1 gives 1, and day 1 stepped by -1 gives hi.
    if (v > hi) return lo;
    if (v < lo) return hi;
    return v;
}

int lightStep(int v, int delta) {
    v += delta;
    if (v > 100) return 100;
    // Zero or below gives 1, so brightness never reaches 0: 5 stepped by -10 gives 1.
    if (v <= 0) return 1;
    return v;
}

namespace {
void keepDayInMonth(tInf& inf) {
    // 31 March stepped to April becomes 30, and 29 February 2024 stepped to 2023 becomes 28.
    inf.Day = std::min(inf.Day, GetDayMax(inf.Year, inf.Month));
}
} // namespace

// The year is clamped rather than wrapped, so stepping below kFirstClockYear stays there.
void stepYear(tInf& inf, int delta) {
    // The display's clock counts years in four digits.
    inf.Year = std::uint16_t(std::clamp(inf.Year + delta, kFirstClockYear, 9999));
    keepDayInMonth(inf);
}

void stepMonth(tInf& inf, int delta) {
    inf.Month = std::uint16_t(wrapStep(inf.Month, delta, 1, 12));
    keepDayInMonth(inf);
}

void stepDay(tInf& inf, int delta) {
    // The upper end is this month's length: 31 January + 1 gives 1, and 1 February - 1 in a leap
    // year gives 29.
    inf.Day = std::uint16_t(wrapStep(inf.Day, delta, 1, GetDayMax(inf.Year, inf.Month)));
}

QStringList zoneNames() {
    QStringList out;
    // There are 49 entries for i = 0..48, giving -720..+720 minutes in 30-minute steps; index 24
    // is 0 and index 26 is +60.
    for (int i = 0; i <= 48; ++i) {
        const int m = (i - 24) * 30;
        QString t = QStringLiteral("UTC ");
        if (m < 0) t += u'-';
        if (m > 0) t += u'+';
        t += QString::number(std::abs(m) / 60);
        // Whole hours come from integer division, and a half hour appends ":30": i = 23 gives -30
        // and the text "UTC -0:30".
        if (std::abs(m) % 60) t += QStringLiteral(":30");
        out.append(t);
    }
    return out;
}

int zoneMinutes(int zoneIndex) {
    return (zoneIndex - 24) * 30;
}

namespace {

QString clockText(int minutes) {
    // A time the zone pushes past midnight is shown on the clock it falls on.
    const int m = ((minutes % 1440) + 1440) % 1440;
    return QString::asprintf("%d:%02d", m / 60, m % 60);
}

} // namespace

std::vector<SunRow> sunTable(const tCities& city, int utc, int czasLetni, bool dawnAndDusk,
                             const CalendarClock& clock) {
    std::vector<SunRow> rows;
    rows.reserve(366);
    int n = 0;
    for (int month = 1; month <= 12; ++month) {
        // February always counts 29 days, so the table has exactly 366 rows, matching the reserve.
        const int days = month == 2 ? 29 : months[std::size_t(month)];
        for (int day = 1; day <= days; ++day) {
            SunRow r;
            r[0] = QString::number(++n);
            r[1] = QString::asprintf("%d/%02d", month, day);
            if (dawnAndDusk) {
                const tInfo t = TNameDay::getInfoDay(month, day);
                // brzask and zmierzch are divided by 60 before czasLetni is added, while the city
                // branch adds czasLetni to wschod and zachod as they are.
                r[2] = clockText(t.brzask / 60 + czasLetni);
                r[3] = clockText(t.zmierzch / 60 + czasLetni);
            } else {
                tInfo t;
                // When GetCityInfoDay returns false, both times of that day show "-".
                if (GetCityInfoDay(utc, t, city, month, day, clock)) {
                    r[2] = clockText(t.wschod + czasLetni);
                    r[3] = clockText(t.zachod + czasLetni);
                } else {
                    r[2] = r[3] = QStringLiteral("-");
                }
            }
            rows.push_back(r);
        }
    }
    return rows;
}
