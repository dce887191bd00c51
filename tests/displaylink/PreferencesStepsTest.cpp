// The settings dialog's value rules: leap years, month lengths, the weekday, the up and down
// buttons, the zone list and the sun table of the brightness page.
#include "calendar/core/Cities.h"
#include "calendar/core/DayTable.h"
#include "displaylink/core/PreferencesSteps.h"

#include <gtest/gtest.h>

namespace {

// Every year divisible by 4 is leap except century years, which are leap only when also divisible
// by 400: 2000 and 2400 pass, while 1900, 2100 and 2200 fail.
TEST(PreferencesCalendar, LeapYearsByTheFullRule) {
    for (int y : {2016, 2024, 2000, 2400})
        EXPECT_TRUE(przestepny(y)) << y;
    for (int y : {2013, 2017, 1900, 2100, 2200})
        EXPECT_FALSE(przestepny(y)) << y;
    // GetDayMax(year, month) follows przestepny for February and uses fixed lengths for the other
    // months: February has 29 days in 2016 and 2000, April has 30 and January 31.
    EXPECT_EQ(GetDayMax(2016, 2), 29);
    EXPECT_EQ(GetDayMax(2100, 2), 28); // divisible by 4, not a leap year
    EXPECT_EQ(GetDayMax(2000, 2), 29);
    EXPECT_EQ(GetDayMax(2013, 1), 31);
    EXPECT_EQ(GetDayMax(2013, 4), 30);
}

// Monday counts as 0 and Sunday as 6. 30 September 2013 is a Monday and the day before gives 6.
// Leap days and the non-leap century year 2100 are covered too.
TEST(PreferencesCalendar, WeekdayFromMondayZero) {
    struct {
        int d, m, y, weekday;
    } cases[] = {{30, 9, 2013, 0}, {29, 9, 2013, 6}, {1, 3, 2016, 1}, {29, 2, 2016, 0},
                 {1, 1, 2000, 5},  {1, 3, 2100, 0}, {31, 12, 2099, 3}};
    for (const auto& c : cases) {
        EXPECT_EQ(dzienTygodnia(c.d, c.m, c.y), c.weekday) << c.y << '-' << c.m << '-' << c.d;
        // The same as the calendar's (1 Monday .. 7 Sunday).
        EXPECT_EQ(dzienTygodnia(c.d, c.m, c.y), QDate(c.y, c.m, c.d).dayOfWeek() - 1);
    }
}

TEST(PreferencesSteps, ButtonsWrapAndClampAsTheyShould) {
    // wrapStep(value, step, min, max) takes no remainder. Any result above max becomes min and any
    // result below min becomes max, so 22 + 4 = 26 gives 0, not 2, and 2 - 4 gives 23. A result
    // inside the range, such as 49 + 10 = 59, stays as it is.
    EXPECT_EQ(wrapStep(23, 1, 0, 23), 0);  // off-hour 23 up
    EXPECT_EQ(wrapStep(0, -1, 0, 23), 23); // on-hour 0 down
    EXPECT_EQ(wrapStep(22, 4, 0, 23), 0);  // hour double-clicked up
    EXPECT_EQ(wrapStep(2, -4, 0, 23), 23);
    EXPECT_EQ(wrapStep(55, 10, 0, 59), 0);
    EXPECT_EQ(wrapStep(0, -1, 0, 59), 59);
    EXPECT_EQ(wrapStep(49, 10, 0, 59), 59);
    // lightStep clamps to 1..100 instead of wrapping: 95 + 10 gives 100, 5 - 10 gives 1, and 1 - 1
    // stays 1.
    EXPECT_EQ(lightStep(95, 10), 100);
    EXPECT_EQ(lightStep(5, -10), 1);
    EXPECT_EQ(lightStep(1, -1), 1);
    EXPECT_EQ(lightStep(100, 1), 100);
    EXPECT_EQ(lightStep(50, -1), 49);
}

TEST(PreferencesSteps, DateButtonsKeepTheDayInItsMonth) {
    tInf inf;
    inf.Year = 2016, inf.Month = 2, inf.Day = 29;
    // stepYear clamps the day to the new month's length, so 29 February 2016 becomes 28 February
    // 2017.
    stepYear(inf, 1);
    EXPECT_EQ(inf.Year, 2017);
    EXPECT_EQ(inf.Day, 28);

    inf.Year = 2013, inf.Month = 1, inf.Day = 31;
    // stepMonth clamps the day the same way, turning 31 January into 28 February in 2013. It also
    // wraps the month, so two steps back from February reach December.
    stepMonth(inf, 1);
    EXPECT_EQ(inf.Month, 2);
    EXPECT_EQ(inf.Day, 28);
    stepMonth(inf, -1);
    stepMonth(inf, -1);
    EXPECT_EQ(inf.Month, 12);

    inf.Year = 2013;
    stepYear(inf, -1);
    EXPECT_EQ(inf.Year, 2013); // not below 2013

    inf.Month = 4, inf.Day = 5;
    // stepDay wraps between 1 and the month's last day: in April, 5 - 10 = -5 goes to 30, and 30 +
    // 1 goes to 1 rather than 31.
    stepDay(inf, -10);
    EXPECT_EQ(inf.Day, 30); // below 1: the month's last day
    stepDay(inf, 1);
    EXPECT_EQ(inf.Day, 1);
    inf.Day = 25;
    stepDay(inf, 10);
    EXPECT_EQ(inf.Day, 1); // past the last day: 1
}

TEST(PreferencesSun, ZoneListInHalfHours) {
    const QStringList z = zoneNames();
    // The list covers -12 to +12 hours in half-hour steps, so 24 × 2 + 1 = 49 names, with UTC 0 at
    // index 24. Index i stands for (i - 24) × 30 minutes, so index 0 is -720 and "UTC +1" sits at
    // 26, the value kDefaultZone must have.
    ASSERT_EQ(z.size(), 49);
    EXPECT_EQ(z[0], QStringLiteral("UTC -12"));
    EXPECT_EQ(z[1], QStringLiteral("UTC -11:30"));
    EXPECT_EQ(z[23], QStringLiteral("UTC -0:30"));
    EXPECT_EQ(z[24], QStringLiteral("UTC 0"));
    EXPECT_EQ(z[25], QStringLiteral("UTC +0:30"));
    EXPECT_EQ(z[kDefaultZone], QStringLiteral("UTC +1"));
    EXPECT_EQ(z[48], QStringLiteral("UTC +12"));
    EXPECT_EQ(zoneMinutes(kDefaultZone), 60);
    EXPECT_EQ(zoneMinutes(0), -720);
}

class SunTableTest : public ::testing::Test {
protected:
    // The city list is loaded once for the whole suite, and city(i) reads it by index.
    static void SetUpTestSuite() { ASSERT_TRUE(ImportCities()); }
    const tCities& city(int i) const { return calendarModule().Cities[std::size_t(i)]; }
    // The clock is fixed in 2026, a common year, yet the table still has 366 rows.
    FixedClock clock{QDate(2026, 6, 1)};
};

TEST_F(SunTableTest, EveryDayOfALeapYearFromTheCityList) {
    const tCities& warszawa = city(260);
    ASSERT_EQ(warszawa.City, QStringLiteral("Warszawa"));
    const auto rows = sunTable(warszawa, 60, 0, false, clock);
    // The table has one row per day of a leap year whatever the clock's year. Column 0 is the day
    // number from 1 and column 1 is month/day with a two-digit day, so row 59 is 2/29 and row 365
    // is 12/31.
    ASSERT_EQ(rows.size(), 366u);
    EXPECT_EQ(rows[0][0], QStringLiteral("1"));
    EXPECT_EQ(rows[0][1], QStringLiteral("1/01"));
    EXPECT_EQ(rows[59][1], QStringLiteral("2/29"));
    EXPECT_EQ(rows[365][0], QStringLiteral("366"));
    EXPECT_EQ(rows[365][1], QStringLiteral("12/31"));

    // Each time is the city's sun time for that day, as h:mm.
    for (int row : {0, 59, 172, 365}) {
        // Row 172 is day 173, which is 21 June, since 31 + 29 + 31 + 30 + 31 = 152 days come
        // before June. Column 1 gives GetCityInfoDay the month and day, and with the same
        // 60-minute zone it returns sunrise and sunset in minutes, printed as h:mm.
        const QStringList md = rows[std::size_t(row)][1].split(u'/');
        tInfo t;
        ASSERT_TRUE(GetCityInfoDay(60, t, warszawa, md[0].toInt(), md[1].toInt(), clock));
        EXPECT_EQ(rows[std::size_t(row)][2], QString::asprintf("%d:%02d", t.wschod / 60, t.wschod % 60));
        EXPECT_EQ(rows[std::size_t(row)][3], QString::asprintf("%d:%02d", t.zachod / 60, t.zachod % 60));
    }
    // Summer in Warsaw: up before five, down after eight.
    EXPECT_TRUE(rows[172][2].startsWith(u'4') || rows[172][2].startsWith(u'3')) << rows[172][2].toStdString();
    EXPECT_TRUE(rows[172][3].startsWith(QStringLiteral("20:"))) << rows[172][3].toStdString();
}

TEST_F(SunTableTest, ZoneAndSummerTimeShiftEveryTime) {
    // Zone and summer shift add up: zone 120 with no shift equals zone 60 with a shift of 60 on
    // row 100, and both differ from zone 60 alone.
    const auto base = sunTable(city(260), 60, 0, false, clock);
    const auto later = sunTable(city(260), 120, 0, false, clock);
    const auto summer = sunTable(city(260), 60, 60, false, clock);
    EXPECT_EQ(later[100][2], summer[100][2]);
    EXPECT_NE(base[100][2], later[100][2]);
}

TEST_F(SunTableTest, PolarDaysHaveNoTimesAndDawnComesFromTheDayTable) {
    const auto pole = sunTable(city(242), 0, 0, false, clock);
    EXPECT_EQ(pole[172][2], QStringLiteral("-"));
    EXPECT_EQ(pole[172][3], QStringLiteral("-"));

    const auto dawn = sunTable(city(260), 60, 0, true, clock);
    // With the last flag set, row 0's times come from the day table for 1 January, which takes no
    // city or zone. Its brzask and zmierzch are in seconds, hence / 3600 for hours and % 3600 / 60
    // for minutes, unlike the minutes returned by GetCityInfoDay.
    const tInfo t = TNameDay::getInfoDay(1, 1);
    EXPECT_EQ(dawn[0][2], QString::asprintf("%d:%02d", t.brzask / 3600, t.brzask % 3600 / 60));
    EXPECT_EQ(dawn[0][3], QString::asprintf("%d:%02d", t.zmierzch / 3600, t.zmierzch % 3600 / 60));
}

} // namespace
