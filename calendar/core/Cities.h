// The built-in table of 435 places with their coordinates, for choosing where the sun times
// are computed. Rows are indexed directly, so their order never changes.
//
// Coordinates are written as degrees.minutes (54.22 is 54 degrees 22 minutes), without sign,
// with the hemisphere beside them; cityLatitude and cityLongitude give the signed decimal
// degrees that the sun calculation takes.
#pragma once

#include "calendar/core/CalendarClock.h"
#include "calendar/core/DayTable.h"

#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstdint>

struct tCities {
    static constexpr std::int32_t N = 1, S = -1, E = 1, W = -1;

    QString Kraj; // country
    QString City;
    float NS = 0;         // latitude, degrees.minutes, without sign
    std::int32_t NSe = N; // N or S
    float WE = 0;         // longitude, degrees.minutes, without sign
    std::int32_t WEs = E; // E or W
};

inline constexpr int CitiesCount = 435;

// The calendar's module state.
struct CalendarModule {
    std::array<tCities, CitiesCount> Cities;
};
CalendarModule& calendarModule();

// Reads a city file ("country<TAB>place<TAB>lat<TAB>N|S<TAB>lon<TAB>E|W" lines, '#' comments).
// Exactly CitiesCount rows with coordinates in range are accepted; on any fault out is left
// untouched, false is returned and error says where.
bool parseCities(QByteArrayView utf8, std::array<tCities, CitiesCount>& out, QString* error = nullptr);

// Fills the module's table from the built-in file. False (table untouched) only if the
// compiled-in file were damaged.
bool ImportCities(CalendarModule& module = calendarModule());

// Degrees.minutes to decimal degrees: 54.22 -> 54.3667. The sign is kept.
double degreesMinutesToDegrees(double degreesMinutes);

// Signed decimal degrees, north and east positive.
double cityLatitude(const tCities& c);
double cityLongitude(const tCities& c);

// The list entry of a place: "Polska - Warszawa".
QString cityLabel(const tCities& c);

// GetGlobalInfoDay for a row of the table, with its coordinates converted.
bool GetCityInfoDay(int utc, tInfo& Info, const tCities& city, double mies, double dzien,
                    const CalendarClock& clock = systemClock());
