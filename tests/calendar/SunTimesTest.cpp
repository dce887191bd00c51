#include "calendar/core/SunTimes.h"
#include "calendar/core/Cities.h"
#include "calendar/core/DayTable.h"
#include "tests/calendar/NoaaSun.h"

#include <QDate>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <optional>

namespace {

SunEvent event(bool rising, int r, int m, int d, int utc, double lat, double lon) {
    return rising ? WschodSlonca(r, m, d, utc, lat, lon) : ZachodSlonca(r, m, d, utc, lat, lon);
}

} // namespace

// Two tolerances, both against the NOAA equations (NoaaSun.h), over latitudes -65..65 (below the polar
// circles, where every day has both events), longitudes around the globe and dates through
// three years:
// - 1 minute against NOAA with the sun taken at 0h UT, the instant the series itself uses:
//   half a minute for rounding to whole minutes, the rest for the series' short terms (a wrong
//   horizon altitude or degree factor shows as several minutes).
// - 6.5 minutes against NOAA with the sun taken at the event. The series fixes the sun at 0h UT
//   of the date, while a sunset far west happens up to 36 hours later in UT; the declination
//   moves up to 0.4 degrees a day near the equinoxes, and at 65 degrees of latitude each degree
//   of it moves the event by about 9 minutes, so the time drifts by up to 6 minutes there (the
//   equation of time adds under a minute more). Near the observer's own meridian and at middle
//   latitudes the drift is well under 2 minutes.
TEST(SunTimes, AgreeWithTheNoaaEquationsUpTo65Degrees) {
    for (int year : {2000, 2026, 2049})
        for (int month = 1; month <= 12; ++month)
            for (int day : {1, 11, 21})
                for (int lat = -65; lat <= 65; lat += 5)
                    for (double lon : {-179.5, -120.0, -45.0, 0.0, 19.0, 90.0, 139.46, 179.5})
                        for (bool rising : {true, false}) {
                            const auto sameInstant = noaaEvent(year, month, day, lat, lon, rising, false);
                            const auto atEvent = noaaEvent(year, month, day, lat, lon, rising, true);
                            ASSERT_TRUE(sameInstant && atEvent);
                            const SunEvent e = event(rising, year, month, day, 0, lat, lon);
                            ASSERT_TRUE(e.occurs());
                            SCOPED_TRACE(testing::Message()
                                         << year << "-" << month << "-" << day << " lat " << lat << " lon "
                                         << lon << (rising ? " rise" : " set"));
                            EXPECT_NEAR(e.minutes, *sameInstant, 1.0);
                            EXPECT_NEAR(e.minutes, *atEvent, 6.5);
                        }
}

TEST(SunTimes, KnownPlacesAndDates) {
    struct Case {
        int r, m, d, utc;
        double lat, lon;
        int rise, set;
    } cases[] = {
        {2026, 6, 21, 60, 52.15, 21.0, 195, 1201},
        // Tokyo: the UTC time of sunrise is negative (about -3.23 h) and the local time is still 5:46.
        {2026, 3, 20, 540, 35.42, 139.46, 346, 1073},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WschodSlonca(c.r, c.m, c.d, c.utc, c.lat, c.lon),
                  (SunEvent{SunState::RisesAndSets, c.rise}));
        EXPECT_EQ(ZachodSlonca(c.r, c.m, c.d, c.utc, c.lat, c.lon),
                  (SunEvent{SunState::RisesAndSets, c.set}));
    }
    // Not folded into one day: the offset is added as it is.
    EXPECT_EQ(WschodSlonca(2026, 6, 21, -1440, 52.15, 21.0).minutes, 195 - 60 - 1440);
}

TEST(SunTimes, PolarDayAndNightHaveNoTimes) {
    calendarModule() = {};
    ASSERT_TRUE(ImportCities());
    const auto& cities = calendarModule().Cities;
    auto find = [&](const char* name) -> const tCities& {
        for (const tCities& c : cities)
            if (c.City == QString::fromUtf8(name))
                return c;
        ADD_FAILURE() << name;
        return cities[0];
    };
    struct Case {
        const char* city;
        int month, day;
        SunState state;
    } cases[] = {
        {"NorthPole", 6, 21, SunState::AlwaysUp},   {"NorthPole", 12, 21, SunState::AlwaysDown},
        {"NorthPole", 4, 1, SunState::AlwaysUp},    {"NorthPole", 10, 1, SunState::AlwaysDown},
        {"SouthPole", 6, 21, SunState::AlwaysDown}, {"SouthPole", 12, 21, SunState::AlwaysUp},
        {"Tromsø", 6, 21, SunState::AlwaysUp},      {"Tromsø", 12, 21, SunState::AlwaysDown},
        {"Tromsø", 3, 21, SunState::RisesAndSets},  {"Ushuaia", 6, 21, SunState::RisesAndSets},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.city << " " << c.month << "/" << c.day);
        const tCities& city = find(c.city);
        const double lat = cityLatitude(city), lon = cityLongitude(city);
        const SunEvent rise = WschodSlonca(2026, c.month, c.day, 60, lat, lon);
        const SunEvent set = ZachodSlonca(2026, c.month, c.day, 60, lat, lon);
        EXPECT_EQ(rise.state, c.state);
        EXPECT_EQ(set.state, c.state);
        if (c.state != SunState::RisesAndSets) {
            EXPECT_EQ(rise.minutes, 0);
            tInfo info;
            info.wschod = 999;
            EXPECT_FALSE(GetCityInfoDay(60, info, city, c.month, c.day, FixedClock(QDate(2026, 1, 1))));
            EXPECT_EQ(info.sun, c.state);
            EXPECT_EQ(info.wschod, 0);
            EXPECT_EQ(info.zmierzch, 0);
            // The table part is still the day's.
            EXPECT_EQ(info.day, c.month * 100 + c.day);
            EXPECT_FALSE(info.imiona.isEmpty());
        }
    }
}

TEST(SunTimes, UnusableInputGivesNoTimeAndNoUndefinedArithmetic) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        int r, utc;
        double lat, lon;
    } cases[] = {
        {2026, 60, nan, 21.0},       {2026, 60, 52.0, nan},   {2026, 60, inf, 21.0},
        {2026, 60, 52.0, -inf},      {2026, 60, 52.0, 1e300}, // a time far beyond any int
        {2026, INT_MAX, 52.0, 21.0},                          // the offset pushes the time past int
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lat << " " << c.lon << " " << c.utc);
        EXPECT_EQ(WschodSlonca(c.r, 6, 21, c.utc, c.lat, c.lon).state, SunState::Undefined);
        EXPECT_EQ(ZachodSlonca(c.r, 6, 21, c.utc, c.lat, c.lon).state, SunState::Undefined);
    }
    // Tokyo's sunrise is before 0h UT: the lowest offset then leaves int too.
    EXPECT_EQ(WschodSlonca(2026, 6, 21, INT_MIN, 35.42, 139.46).state, SunState::Undefined);
    // A far year finishes at once (the angles are not reduced by a loop) and gives some answer.
    for (int year : {INT_MAX, INT_MIN}) {
        const SunEvent e = WschodSlonca(year, 6, 21, 60, 52.0, 21.0);
        EXPECT_NE(e.state, SunState::Undefined) << year;
    }
}

TEST(GetGlobalInfoDay, TakesTheTableRowAndThePlacesSunTimes) {
    tInfo info;
    ASSERT_TRUE(TNameDay::GetGlobalInfoDay(60, info, 21.0, 52.15, 6, 21, FixedClock(QDate(2026, 5, 1))));
    EXPECT_EQ(info.wschod, 195);
    EXPECT_EQ(info.zachod, 1201);
    EXPECT_EQ(info.brzask, 161);
    EXPECT_EQ(info.zmierzch, 1235);
    EXPECT_EQ(info.daytime, 58941);
    EXPECT_EQ(info.day, 621);
    EXPECT_EQ(info.imiona, QStringLiteral("Alicji Alojzego Rudolfa"));
    EXPECT_EQ(info.sun, SunState::RisesAndSets);
}

TEST(GetGlobalInfoDay, YearComesFromTheClock) {
    for (int year : {1900, 2100}) {
        tInfo info;
        ASSERT_TRUE(
            TNameDay::GetGlobalInfoDay(60, info, 21.0, 52.15, 3, 20, FixedClock(QDate(year, 12, 31))));
        EXPECT_EQ(info.wschod, WschodSlonca(year, 3, 20, 60, 52.15, 21.0).minutes) << year;
        EXPECT_EQ(info.zachod, ZachodSlonca(year, 3, 20, 60, 52.15, 21.0).minutes) << year;
    }
    // The two years do differ here, so the clock is what chose.
    EXPECT_NE(WschodSlonca(1900, 3, 20, 60, 52.15, 21.0), WschodSlonca(2100, 3, 20, 60, 52.15, 21.0));
}

TEST(GetGlobalInfoDay, MonthAndDayAreRoundedHalvesToEven) {
    tInfo info;
    // 5.5 -> 6 and 20.5 -> 20; rounding half up would give 21, truncating 5.
    ASSERT_TRUE(TNameDay::GetGlobalInfoDay(60, info, 21.0, 52.15, 5.5, 20.5, FixedClock(QDate(2026, 1, 1))));
    EXPECT_EQ(info.day, 620);
}

TEST(GetGlobalInfoDay, DayMissingFromTheTableStillGetsSunTimes) {
    tInfo info;
    info.imiona = QStringLiteral("left over");
    ASSERT_TRUE(TNameDay::GetGlobalInfoDay(60, info, 21.0, 52.15, 2, 30, FixedClock(QDate(2026, 1, 1))));
    EXPECT_EQ(info.day, 0);
    EXPECT_TRUE(info.imiona.isEmpty());
    EXPECT_EQ(info.wschod, WschodSlonca(2026, 2, 30, 60, 52.15, 21.0).minutes);
}

TEST(GetGlobalInfoDay, UnusableMonthOrDayClearsTheRecord) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    for (auto [m, d] : {std::pair{nan, 1.0}, {6.0, nan}, {1e300, 1.0}, {6.0, -1e300}}) {
        tInfo info;
        info.wschod = 5;
        info.imiona = QStringLiteral("x");
        EXPECT_FALSE(TNameDay::GetGlobalInfoDay(60, info, 21.0, 52.15, m, d, FixedClock(QDate(2026, 1, 1))));
        EXPECT_EQ(info.sun, SunState::Undefined);
        EXPECT_EQ(info.wschod, 0);
        EXPECT_TRUE(info.imiona.isEmpty());
    }
}
