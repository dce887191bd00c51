// The settings dialog's value rules: the calendar of its clock page, the up and down buttons
// of every page, and the sun table of the brightness page's (hidden) sunrise section.
#pragma once

#include "calendar/core/CalendarClock.h"
#include "displaylink/core/PreferencesState.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

struct tCities;

// Days of each month of a common year (index 1..12; 0 unused), and the days before each month.
inline constexpr std::array<std::uint16_t, 13> months{0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
inline constexpr std::array<int, 13> liczbaDni{0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

// The Gregorian rule: divisible by 4 and not by 100, or by 400.
bool przestepny(int rok);

// The days of month M of year y; 29 for February only in a leap year.
std::uint16_t GetDayMax(std::uint16_t y, std::uint16_t M);

// 0 Monday .. 6 Sunday.
int dzienTygodnia(int dzien, int miesiac, int rok);

// v + delta; past hi it goes to lo, below lo to hi (the hour, minute and day buttons).
int wrapStep(int v, int delta, int lo, int hi);
// v + delta kept in 1..100 (the brightness buttons).
int lightStep(int v, int delta);

// The clock page's buttons. A change of the year or the month brings the day into the month.
void stepYear(tInf& inf, int delta); // not below 2013
void stepMonth(tInf& inf, int delta);
void stepDay(tInf& inf, int delta);

inline constexpr int kFirstClockYear = 2013;

// The zone list: "UTC -12", "UTC -11:30", ..., "UTC 0", ..., "UTC +12"; item 26 is "UTC +1".
QStringList zoneNames();
inline constexpr int kDefaultZone = 26;
int zoneMinutes(int zoneIndex); // (index - 24) x 30

// One row of the sun table: number, "month/day", and two times ("h:mm", or "-" where the sun
// does not rise or set that day).
using SunRow = std::array<QString, 4>;

// The 366 days of a leap year for a place: sunrise and sunset at the zone utc (minutes), or
// the day table's dawn and dusk; czasLetni minutes are added to every time.
std::vector<SunRow> sunTable(const tCities& city, int utc, int czasLetni, bool dawnAndDusk,
                             const CalendarClock& clock = systemClock());
