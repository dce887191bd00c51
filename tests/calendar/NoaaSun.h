// An independent reference for the calendar's sun times: the NOAA solar equations (those of
// NOAA's sunrise/sunset calculator), written here apart from the program's own series and
// table.
#pragma once

#include <QDate>

#include <cmath>
#include <numbers>
#include <optional>

// The sun's zenith distance at sunrise and sunset (refraction and the sun's radius) and at
// civil twilight.
inline constexpr double kNoaaSunriseZenith = 90.833;
inline constexpr double kCivilTwilightZenith = 96.0;

// The event in minutes from 0h UT of the date, or nothing when the sun does not reach that
// zenith that day. atEvent takes the sun's position at the event itself, by iterating, as the
// calculator does; otherwise at 0h UT of the date.
inline std::optional<double> noaaEvent(int year, int month, int day, double lat, double lon, bool rising,
                                       bool atEvent, double zenith = kNoaaSunriseZenith) {
    constexpr double deg = std::numbers::pi / 180.0;
    const double jd0 = double(QDate(year, month, day).toJulianDay()) - 0.5;
    double minutes = 720.0 - 4.0 * lon;
    for (int pass = 0; pass < 5; ++pass) {
        const double T = (jd0 + (atEvent ? minutes / 1440.0 : 0.0) - 2451545.0) / 36525.0;
        const double L0 = std::fmod(280.46646 + T * (36000.76983 + T * 0.0003032), 360.0);
        const double M = 357.52911 + T * (35999.05029 - 0.0001537 * T);
        const double ecc = 0.016708634 - T * (0.000042037 + 0.0000001267 * T);
        const double C = std::sin(M * deg) * (1.914602 - T * (0.004817 + 0.000014 * T)) +
                         std::sin(2 * M * deg) * (0.019993 - 0.000101 * T) + std::sin(3 * M * deg) * 0.000289;
        const double omega = 125.04 - 1934.136 * T;
        const double lambda = L0 + C - 0.00569 - 0.00478 * std::sin(omega * deg);
        const double eps0 =
            23.0 + (26.0 + (21.448 - T * (46.815 + T * (0.00059 - T * 0.001813))) / 60.0) / 60.0;
        const double eps = eps0 + 0.00256 * std::cos(omega * deg);
        const double decl = std::asin(std::sin(eps * deg) * std::sin(lambda * deg));
        const double y = std::pow(std::tan(eps * deg / 2.0), 2);
        const double eot = 4.0 / deg *
                           (y * std::sin(2 * L0 * deg) - 2 * ecc * std::sin(M * deg) +
                            4 * ecc * y * std::sin(M * deg) * std::cos(2 * L0 * deg) -
                            0.5 * y * y * std::sin(4 * L0 * deg) - 1.25 * ecc * ecc * std::sin(2 * M * deg));
        const double cosH = std::cos(zenith * deg) / (std::cos(lat * deg) * std::cos(decl)) -
                            std::tan(lat * deg) * std::tan(decl);
        if (cosH < -1.0 || cosH > 1.0) return std::nullopt;
        const double H = std::acos(cosH) / deg;
        minutes = 720.0 - 4.0 * (lon + (rising ? H : -H)) - eot;
        if (!atEvent) break;
    }
    return minutes;
}
