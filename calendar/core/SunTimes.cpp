#include "calendar/core/SunTimes.h"

#include <climits>
#include <cmath>
#include <numbers>

namespace {

// The series' constants stay exactly as they are, short pi and turn included: every time the
// program shows comes from them.
constexpr double kPiAsFitted = 3.14159265358979;
constexpr double kTurnAsFitted = 6.28318530718;
constexpr double kRadiansToDegrees = 57.29577951;
// The exact factor: a short one makes cos(90 degrees) negative, which turns polar day into
// polar night at the poles.
constexpr double kDegreesToRadians = std::numbers::pi / 180.0;
// Standard altitude of sunrise and sunset: -0.833 degrees (refraction and the sun's radius).
constexpr double kHorizon = -0.014538593069;

// Takes whole turns off a positive angle (a negative one is left alone). Same as subtracting
// a turn while the angle exceeds one, without a loop that a far year would make very long.
double lessWholeTurns(double a) { return a > kTurnAsFitted ? std::fmod(a, kTurnAsFitted) : a; }

SunEvent sunEvent(int r, int m, int d, int utc, double szer, double dlug, double side) {
    if (!std::isfinite(szer) || !std::isfinite(dlug))
        return {};
    const double year = r, month = m;
    // Days from 2000-01-01 12:00 UT to 0h UT of the date.
    const double D = 367.0 * year - std::trunc(7.0 * (year + std::trunc((month + 9.0) / 12.0)) / 4.0) +
                     std::trunc(275.0 * month / 9.0) + d - 730531.5;
    const double T = D / 36525.0;
    const double L = lessWholeTurns(4.8949504201433 + 628.331969753199 * T);
    const double G = lessWholeTurns(6.2400408 + 628.3019501 * T);
    const double e = 0.409093 - 0.0002269 * T;
    const double C = 0.033423 * std::sin(G) + 0.00034907 * std::sin(2.0 * G);
    const double E = 0.0430398 * std::sin(2.0 * (L + C)) - 0.00092502 * std::sin(4.0 * (L + C)) - C;
    const double delta = std::asin(std::sin(e) * std::sin(L + C));
    const double phi = kDegreesToRadians * szer;
    const double q =
        (std::sin(kHorizon) - std::sin(phi) * std::sin(delta)) / (std::cos(phi) * std::cos(delta));
    if (std::isnan(q))
        return {};
    if (q < -1.0)
        return {SunState::AlwaysUp, 0};
    if (q > 1.0)
        return {SunState::AlwaysDown, 0};
    const double H = std::acos(q);
    const double t = (kPiAsFitted - (side * H + kDegreesToRadians * dlug + E)) * kRadiansToDegrees / 15.0;
    const double whole = std::floor(t);
    const double minutes = utc + 60.0 * whole + std::nearbyint((t - whole) * 60.0);
    if (!(minutes >= double(INT_MIN) && minutes <= double(INT_MAX)))
        return {};
    return {SunState::RisesAndSets, int(minutes)};
}

} // namespace

SunEvent WschodSlonca(int r, int m, int d, int utc, double szer, double dlug) {
    return sunEvent(r, m, d, utc, szer, dlug, +1.0);
}

SunEvent ZachodSlonca(int r, int m, int d, int utc, double szer, double dlug) {
    return sunEvent(r, m, d, utc, szer, dlug, -1.0);
}
