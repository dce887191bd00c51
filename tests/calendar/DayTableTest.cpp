#include "calendar/core/DayTable.h"
#include "base/core/Cp1250.h"
#include "tests/calendar/NoaaSun.h"

#include <QDate>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// The place, year and clock the table was computed for.
constexpr double kTableLatitude = 49.994, kTableLongitude = 19.005;
constexpr int kTableYear = 2024, kTableUtcMinutes = 60;

// The program's own rows, kept as they are rather than computed.
bool isReferenceRow(int key) {
    return key == 101 || key == 229 || key == 621 || key == 1226 || key == 1231;
}
// Rows whose values are given rather than computed: the reference rows and the days of the
// earliest sunrise and latest sunset.
bool isGivenRow(int key) {
    return isReferenceRow(key) || key == 615 || key == 624;
}

// NOAA's time of the event at the table's place, in seconds after midnight of the table's clock.
double noaaSeconds(int key, bool rising, double zenith) {
    const auto minutes =
        noaaEvent(kTableYear, key / 100, key % 100, kTableLatitude, kTableLongitude, rising, true, zenith);
    return minutes ? (*minutes + kTableUtcMinutes) * 60.0 : NAN;
}

} // namespace

TEST(DayTable, KnownRows) {
    struct Row {
        int month, day;
        tInfo info;
    } rows[] = {
        {1, 1, {101, 27743, 57157, 29414, 25461, 59439, QString::fromUtf8("Mieczysława Mieszka Masława")}},
        {2, 29, {229, 23242, 62723, 39481, 21301, 64663, QStringLiteral("Romana Oswalda Cyryla")}},
        {6, 21, {621, 12886, 71827, 58941, 10212, 74500, QStringLiteral("Alicji Alojzego Rudolfa")}},
        {12, 26, {1226, 27717, 56879, 29162, 25421, 59175, QStringLiteral("Szczepana Dionizego ")}},
        {12, 31, {1231, 27743, 57142, 29399, 25461, 59425, QStringLiteral("Sylwestra Melanii Hermesa")}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(TNameDay::getInfoDay(r.month, r.day), r.info) << r.month << "/" << r.day;
}

TEST(DayTable, DaysNotInTheTableGiveAClearedRecord) {
    for (auto [m, d] : {std::pair{2, 30},
                        {13, 1},
                        {0, 0},
                        {4, 31},
                        {1, 0},
                        {-1, 101},
                        {0, 101},
                        {1, 101},
                        {2, -71},
                        {INT_MAX, INT_MAX}}) {
        EXPECT_EQ(TNameDay::getInfoDay(m, d), tInfo{}) << m << "/" << d;
    }
    EXPECT_EQ(TNameDay::getNameDay(2, 30), QStringLiteral("Dzisiaj imieniny "));
    EXPECT_EQ(
        TNameDay::getFullDayInfo(13, 1),
        QString::fromUtf8("Dzisiaj wschód 0:00, zachód 0:00, brzask 0:00, zmierzch 0:00, długość dnia 0:00"));
}

TEST(DayTable, Texts) {
    EXPECT_EQ(TNameDay::getFullDayInfo(1, 1),
              QString::fromUtf8(
                  "Dzisiaj wschód 7:42, zachód 15:52, brzask 7:04, zmierzch 16:30, długość dnia 8:10"));
    // Minutes below ten keep their zero: sunrise 3:34 on 21 June.
    EXPECT_TRUE(TNameDay::getFullDayInfo(6, 21).startsWith(QString::fromUtf8("Dzisiaj wschód 3:34, ")));
    EXPECT_EQ(TNameDay::getNameDay(12, 26), QStringLiteral("Dzisiaj imieniny Szczepana Dionizego "));
    EXPECT_EQ(TNameDay::getNameDay(1, 1), QString::fromUtf8("Dzisiaj imieniny Mieczysława Mieszka Masława"));
}

// What every row of the table holds to: all days of a leap year in order, three names a day
// (two on 26 December), the times of one place without summer time.
TEST(DayTable, EveryRowKeepsTheTablesRules) {
    const DayTable& t = dayTable();
    ASSERT_EQ(t.cDayInfo.size(), std::size_t(DayCount));
    ASSERT_EQ(t.cImiona.size(), std::size_t(DayCount));
    QDate date(2024, 1, 1);
    for (std::size_t i = 0; i < t.cDayInfo.size(); ++i, date = date.addDays(1)) {
        const DayRow& r = t.cDayInfo[i];
        const int key = date.month() * 100 + date.day();
        SCOPED_TRACE(key);
        ASSERT_EQ(r[DayColumn::days - 1], key);
        const int rise = r[DayColumn::wschod - 1], set = r[DayColumn::zachod - 1];
        const int dawn = r[DayColumn::brzask - 1], dusk = r[DayColumn::zmierzch - 1];
        EXPECT_EQ(r[DayColumn::daytime - 1], set - rise);
        // Civil twilight: about 32 minutes at the equinoxes, 45 at midsummer, the same morning
        // and evening.
        EXPECT_GE(rise - dawn, 1923);
        EXPECT_LE(rise - dawn, 2674);
        EXPECT_LE(std::abs((rise - dawn) - (dusk - set)), 1);
        EXPECT_GE(rise, 12843);
        EXPECT_LE(rise, 27744);
        EXPECT_GE(set, 56532);
        EXPECT_LE(set, 71846);
        const QString& names = t.cImiona[i];
        EXPECT_LE(cp1250::encodedLength(names), 32);
        EXPECT_TRUE(cp1250::canEncode(names));
        EXPECT_EQ(names.count(u' '), 2);
        EXPECT_EQ(names.endsWith(u' '), key == 1226);
        EXPECT_FALSE(names.contains(QStringLiteral("  ")));
        EXPECT_FALSE(names.startsWith(u' '));
    }
}

// Each bound of the times is reached, the named ones on their own day and nowhere else; the
// twilight amounts reach theirs (the shortest twilight lasts for days around each equinox).
TEST(DayTable, ExtremesLieOnTheirDays) {
    const DayTable& t = dayTable();
    ASSERT_EQ(t.cDayInfo.size(), std::size_t(DayCount));
    const auto rise = [](const DayRow& r) { return r[DayColumn::wschod - 1]; };
    const auto set = [](const DayRow& r) { return r[DayColumn::zachod - 1]; };
    const auto morning = [](const DayRow& r) { return r[DayColumn::wschod - 1] - r[DayColumn::brzask - 1]; };
    const auto evening = [](const DayRow& r) {
        return r[DayColumn::zmierzch - 1] - r[DayColumn::zachod - 1];
    };
    struct Extreme {
        const char* what;
        int (*value)(const DayRow&);
        bool largest;
        int bound;
        int onlyDay; // 0: any one day
        bool once;
    } const extremes[] = {
        {"earliest sunrise", rise, false, 12843, 615, true},
        {"latest sunset", set, true, 71846, 624, true},
        {"latest sunrise", rise, true, 27744, 0, true},
        {"earliest sunset", set, false, 56532, 0, true},
        {"longest morning twilight", morning, true, 2674, 621, true},
        {"shortest morning twilight", morning, false, 1923, 0, false},
        {"shortest evening twilight", evening, false, 1923, 0, false},
    };
    for (const Extreme& e : extremes) {
        SCOPED_TRACE(e.what);
        int best = e.largest ? INT_MIN : INT_MAX;
        for (const DayRow& r : t.cDayInfo)
            best = e.largest ? std::max(best, e.value(r)) : std::min(best, e.value(r));
        EXPECT_EQ(best, e.bound);
        std::vector<int> days;
        for (const DayRow& r : t.cDayInfo)
            if (e.value(r) == best) days.push_back(r[DayColumn::days - 1]);
        if (e.once) {
            EXPECT_EQ(days.size(), 1u);
        }
        if (e.onlyDay) {
            EXPECT_EQ(days, std::vector<int>{e.onlyDay});
        }
    }
}

// From one day to the next (31 December to 1 January included) every time moves by at most
// 133 seconds, the reference rows included: a summer-time change would jump by an hour, and
// the program's own 29 February, 40 seconds below a computed day, by 162 seconds. Left to
// themselves, the computed dawns and dusks of the steepest weeks move by up to 136.
// The four sun columns come from one computation per day, so the change itself changes
// smoothly. Columns taken from different days, or days mixed from another source, show as a
// jump in that change (tens of seconds at 1 March or 21 June). The given rows are not
// computed and are left out of that part.
TEST(DayTable, SunTimesChangeSmoothlyFromDayToDay) {
    const DayTable& t = dayTable();
    ASSERT_EQ(t.cDayInfo.size(), std::size_t(DayCount));
    for (int c : {DayColumn::wschod, DayColumn::zachod, DayColumn::brzask, DayColumn::zmierzch}) {
        const auto at = [&](std::size_t k) { return t.cDayInfo[k % DayCount][std::size_t(c - 1)]; };
        for (std::size_t i = 1; i <= t.cDayInfo.size(); ++i)
            EXPECT_LE(std::abs(at(i) - at(i - 1)), 133)
                << "column " << c << " at " << t.cDayInfo[i % DayCount][0];
        for (std::size_t i = 2; i < t.cDayInfo.size(); ++i) {
            if (isGivenRow(t.cDayInfo[i][0]) || isGivenRow(t.cDayInfo[i - 1][0]) ||
                isGivenRow(t.cDayInfo[i - 2][0]))
                continue;
            const int change = (at(i) - at(i - 1)) - (at(i - 1) - at(i - 2));
            EXPECT_LE(std::abs(change), 8) << "column " << c << " at " << t.cDayInfo[i - 1][0];
        }
    }
}

// Every row against NOAA's calculator at the table's place and year (the sun taken at each
// event, as the calculator does). One computation per day serves four events spread over the
// day; taken at noon, the sun has moved by at most a quarter of a day at any of them, under a
// minute of time near the equinoxes. A table whose one instant lies far from the events (the
// midnight that ends the day is 17 to 19 hours after the morning ones) is up to 90 seconds off.
TEST(DayTable, SunColumnsAreWithinAMinuteOfNoaaAtTheTablesPlace) {
    // NOAA's times at the table's place, seconds after midnight at UTC+1: the reference rows,
    // the spring weeks where the sun's declination moves fastest, the solstices.
    struct NoaaRow {
        int key, rise, set, dawn, dusk;
    } const noaa[] = {
        {101, 27750, 57135, 25456, 59429},  {201, 26303, 59832, 24208, 61928},
        {228, 23438, 62603, 21489, 64556},  {229, 23316, 62703, 21370, 64653},
        {301, 23193, 62803, 21250, 64750},  {322, 20501, 64839, 18566, 66781},
        {320, 20763, 64649, 18831, 66587},  {327, 19848, 65313, 17900, 67268},
        {405, 18682, 66162, 16697, 68156},  {410, 18047, 66633, 16033, 68657},
        {501, 15587, 68597, 13388, 70808},  {615, 12854, 71708, 10185, 74380},
        {621, 12885, 71821, 10206, 74500},  {624, 12939, 71839, 10262, 74514},
        {801, 15229, 69951, 12912, 72255},  {923, 19941, 63549, 18005, 65479},
        {924, 20032, 63417, 18097, 65346},  {1101, 23650, 58809, 21609, 60848},
        {1213, 27270, 56526, 24969, 58827}, {1226, 27716, 56860, 25408, 59167},
        {1231, 27750, 57121, 25456, 59415},
    };
    // The program's own 29 February is 74 seconds early at sunrise against any computation of
    // that day; it is kept as it is. 28 February's sunrise may be at most 133 seconds later,
    // which leaves it 63 seconds early.
    auto allowed = [](int key) { return key == 229 ? 75.0 : key == 228 ? 64.0 : 60.0; };
    for (const NoaaRow& n : noaa) {
        SCOPED_TRACE(n.key);
        const tInfo row = TNameDay::getInfoDay(n.key / 100, n.key % 100);
        const double tolerance = allowed(n.key);
        // The reference itself is what was written down.
        EXPECT_NEAR(noaaSeconds(n.key, true, kNoaaSunriseZenith), n.rise, 1.0);
        EXPECT_NEAR(noaaSeconds(n.key, false, kNoaaSunriseZenith), n.set, 1.0);
        EXPECT_NEAR(noaaSeconds(n.key, true, kCivilTwilightZenith), n.dawn, 1.0);
        EXPECT_NEAR(noaaSeconds(n.key, false, kCivilTwilightZenith), n.dusk, 1.0);
        EXPECT_NEAR(row.wschod, n.rise, tolerance);
        EXPECT_NEAR(row.zachod, n.set, tolerance);
        EXPECT_NEAR(row.brzask, n.dawn, tolerance);
        EXPECT_NEAR(row.zmierzch, n.dusk, tolerance);
    }
    // And every other day of the year.
    const DayTable& t = dayTable();
    ASSERT_EQ(t.cDayInfo.size(), std::size_t(DayCount));
    for (const DayRow& r : t.cDayInfo) {
        const int key = r[DayColumn::days - 1];
        SCOPED_TRACE(key);
        const struct {
            int column;
            bool rising;
            double zenith;
        } columns[] = {{DayColumn::wschod, true, kNoaaSunriseZenith},
                       {DayColumn::zachod, false, kNoaaSunriseZenith},
                       {DayColumn::brzask, true, kCivilTwilightZenith},
                       {DayColumn::zmierzch, false, kCivilTwilightZenith}};
        for (const auto& c : columns) {
            const double off = r[std::size_t(c.column - 1)] - noaaSeconds(key, c.rising, c.zenith);
            EXPECT_LE(std::fabs(off), allowed(key)) << "column " << c.column;
        }
    }
}

TEST(DayTable, DamagedFilesAreRefusedWithTheLine) {
    // A well-formed table to spoil.
    QByteArray good = "# comment\n";
    for (QDate d(2024, 1, 1); d.year() == 2024; d = d.addDays(1))
        good += QByteArray::number(d.month() * 100 + d.day()) + "\t1\t3\t2\t0\t4\tA B C\n";
    QString error;
    const auto parsed = parseDayTable(good, &error);
    ASSERT_TRUE(parsed) << error.toStdString();
    EXPECT_EQ(parsed->cDayInfo.size(), std::size_t(DayCount));
    EXPECT_EQ(parsed->cDayInfo[59][0], 229);
    EXPECT_EQ(parsed->cImiona[365], QStringLiteral("A B C"));

    struct Case {
        const char* what;
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {"a field missing", QByteArray(good).replace("101\t1\t3\t2\t0\t4\tA B C", "101\t1\t3\t2\t0\tA B C"),
         "line 2: expected seven"},
        {"a tab in the names",
         QByteArray(good).replace("102\t1\t3\t2\t0\t4\tA B C", "102\t1\t3\t2\t0\t4\tA\tB"),
         "line 3: expected seven"},
        {"a number that is not one", QByteArray(good).replace("103\t1\t3", "103\t1x\t3"),
         "line 4: not a whole"},
        {"29 February missing", QByteArray(good).replace("229\t1\t3\t2\t0\t4\tA B C\n", ""),
         "day out of order"},
        {"a day twice", good + "1231\t1\t3\t2\t0\t4\tA B C\n", "more than 366"},
        {"cut short", good.left(good.indexOf("1231\t")), "365 days instead of 366"},
        {"empty", QByteArray(), "0 days"},
    };
    for (const Case& c : cases) {
        QString message;
        EXPECT_FALSE(parseDayTable(c.bytes, &message)) << c.what;
        EXPECT_TRUE(message.contains(QLatin1String(c.message))) << c.what << ": " << message.toStdString();
    }
    // Windows line ends are read as well.
    EXPECT_TRUE(parseDayTable(QByteArray(good).replace("\n", "\r\n")));
}
