/*
 * Builds sets of dialog fields, copies a date and time into tInf's clock fields, and resets the
 * dialog's state to its defaults with the clock set to a given time.
 */
#include "displaylink/core/PreferencesState.h"

PrefFields prefFields(PrefField from, int n) {
    PrefFields f;
    for (int i = 0; i < n; ++i)
        f.set(std::size_t(int(from) + i));
    return f;
}

void setClock(tInf& inf, const QDateTime& t) {
    const QDate d = t.date();
    const QTime h = t.time();
    inf.Year = std::uint16_t(d.year());
    inf.Month = std::uint16_t(d.month());
    inf.Day = std::uint16_t(d.day());
    inf.Hour = std::uint16_t(h.hour());
    inf.Min = std::uint16_t(h.minute());
    inf.Sec = std::uint16_t(h.second());
    inf.mSec = std::uint16_t(h.msec());
}

void resetPreferences(PreferencesModule& m, const QDateTime& now) {
    m = PreferencesModule{};
    setClock(m.Inf, now);
}
