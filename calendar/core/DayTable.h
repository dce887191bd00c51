// The built-in calendar: for each of the 366 days (29 February included) its Polish name days
// and the sunrise, sunset, dawn and dusk of one fixed place in southern Poland, and the same
// day's sun times for any other place.
//
// The table is a data file compiled in as a resource (":/calendar/days.tsv"), read once on
// first use; lookups scan its 366 rows.
#pragma once

#include "calendar/core/CalendarClock.h"
#include "calendar/core/SunTimes.h"

#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// One day. From the table the four times and the day length are seconds after midnight
// (UTC+1, no summer time). After GetGlobalInfoDay the four times are minutes after midnight
// at the offset asked for, and sun says whether they exist at all; day, daytime and imiona
// still come from the table.
struct tInfo {
    std::int32_t day = 0; // month * 100 + day, 101 .. 1231
    std::int32_t wschod = 0;
    std::int32_t zachod = 0;
    std::int32_t daytime = 0;
    std::int32_t brzask = 0;
    std::int32_t zmierzch = 0;
    QString imiona; // the day's name days, as they follow "Dzisiaj imieniny "
    SunState sun = SunState::RisesAndSets;

    friend bool operator==(const tInfo&, const tInfo&) = default;
};

// Columns of a table row, counted from 1.
namespace DayColumn {
enum : int { days = 1, wschod = 2, zachod = 3, daytime = 4, brzask = 5, zmierzch = 6 };
}

inline constexpr int DayCount = 366;
using DayRow = std::array<std::int32_t, 6>;

struct DayTable {
    std::vector<DayRow> cDayInfo; // rows in key order 101 .. 1231
    std::vector<QString> cImiona; // row for row with cDayInfo
};

// Reads a table file ("key<TAB>five times<TAB>names" lines, '#' comments). The rows must be
// exactly the 366 days in order; otherwise nothing is returned and error says where.
std::optional<DayTable> parseDayTable(QByteArrayView utf8, QString* error = nullptr);

// The built-in table (empty only if the compiled-in file were damaged).
const DayTable& dayTable();

class TNameDay {
public:
    TNameDay() = delete;

    // The table's row for month and day; a cleared record when no row has that key.
    static tInfo getInfoDay(int month, int day);

    // "Dzisiaj wschód 7:42, zachód 15:52, brzask 7:04, zmierzch 16:30, długość dnia 8:10"
    static QString getFullDayInfo(int month, int day);

    // "Dzisiaj imieniny " followed by the day's names.
    static QString getNameDay(int month, int day);

    // The day's data for a place in the clock's current year: the table's row for the rounded
    // month and day, with the sun times (minutes, offset utc) of longitude dlu and latitude
    // szer (decimal degrees). Dawn and dusk are taken 34 minutes from sunrise and sunset.
    // Returns false, with the four times 0 and sun saying why, when the sun does not rise and
    // set there that day or the input is no usable place or date.
    static bool GetGlobalInfoDay(int utc, tInfo& Info, double dlu, double szer, double mies, double dzien,
                                 const CalendarClock& clock = systemClock());
};
