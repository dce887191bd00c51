// Sunrise and sunset for any place and date, by a short solar-position series. The sun's
// position is taken once per date, at 0h UT: at middle latitudes the times are within a minute
// or two of the full equations, at 65 degrees up to six minutes off when the event lies a day
// or more from 0h UT (far west).
//
// Where the sun neither rises nor sets that day (polar day or night, and always at the poles)
// there is no time to give; the result says which case it is instead of carrying a number.
#pragma once

#include <cstdint>

enum class SunState : std::uint8_t {
    RisesAndSets, // the times are valid
    AlwaysUp,     // polar day: the sun stays above the horizon
    AlwaysDown,   // polar night: it stays below
    Undefined,    // the input was not a finite place or date, or the time does not fit
};

struct SunEvent {
    SunState state = SunState::Undefined;
    // Minutes after local midnight (UTC plus the offset passed in); valid when occurs(). Not
    // brought into one day: it can be negative or above 1439 when the offset and the longitude
    // disagree.
    int minutes = 0;

    bool occurs() const { return state == SunState::RisesAndSets; }
    friend bool operator==(const SunEvent&, const SunEvent&) = default;
};

// Sunrise for year r, month m, day d at latitude szer and longitude dlug (decimal degrees, north
// and east positive); utc is the place's offset from UTC in minutes.
SunEvent WschodSlonca(int r, int m, int d, int utc, double szer, double dlug);

// Sunset; the same arguments.
SunEvent ZachodSlonca(int r, int m, int d, int utc, double szer, double dlug);
