/*
 * Reads the compiled-in day file into a DayTable once and answers lookups by month and day.
 * parseDayTable checks every row against the keys of a leap year in order, so a table with a gap,
 * a duplicate or a 367th day is refused whole. dayTable parses the resource on first call and
 * keeps the result for the run; a damaged file leaves it empty, and every getInfoDay then returns
 * a cleared record. GetGlobalInfoDay takes a table row by the rounded month and day and replaces
 * its four times with sunrise and sunset computed for a place.
 */
#include "calendar/core/DayTable.h"

#include "base/core/DataTable.h"

#include <QDate>
#include <QFile>
#include <QStringView>
#include <QtGlobal>

#include <algorithm>
#include <climits>
#include <cmath>

// Registers the compiled-in calendar resource. dayTable's initialiser calls it before opening
// ":/calendar/days.tsv", which cannot be found until this has run.
static void initCalendarResources() { Q_INIT_RESOURCE(calendar); }

namespace {

// Keys of every day of a leap year, in order.
std::vector<int> allKeys() {
    // 2024 is a leap year, so the loop gives 366 keys, 229 included; 1 March becomes 301.
    std::vector<int> keys;
    keys.reserve(DayCount);
    for (QDate d(2024, 1, 1); d.year() == 2024; d = d.addDays(1))
        keys.push_back(d.month() * 100 + d.day());
    return keys;
}

QString rowError(int line, const char* what) {
    return QStringLiteral("day table, line %1: %2").arg(line).arg(QLatin1String(what));
}

// Rounds to the nearest whole number, halves to even; nullopt for what no month or day can be.
std::optional<int> roundedDatePart(double v) {
    // The bound keeps the int conversion in range. nearbyint in the default rounding mode sends
    // 2.5 to 2 and 3.5 to 4. Values that round to 0 or 13 pass here and are refused later by
    // getInfoDay.
    if (!std::isfinite(v) || std::fabs(v) > 100000.0)
        return std::nullopt;
    return int(std::nearbyint(v));
}

} // namespace

std::optional<DayTable> parseDayTable(QByteArrayView utf8, QString* error) {
    // The message is written only when the caller passed an error pointer.
    auto fail = [&](QString message) -> std::optional<DayTable> {
        if (error)
            *error = std::move(message);
        return std::nullopt;
    };
    const std::vector<int> keys = allKeys();
    const QString all = QString::fromUtf8(utf8);
    DayTable table;
    for (const DataRow& dataRow : dataRows(all)) {
        const int lineNo = dataRow.line;
        const auto& fields = dataRow.fields;
        if (fields.size() != 7)
            return fail(rowError(lineNo, "expected seven tab-separated fields"));
        // Checked before the row is read, so keys[table.cDayInfo.size()] below always indexes
        // inside the 366 keys.
        if (table.cDayInfo.size() >= keys.size())
            return fail(rowError(lineNo, "more than 366 days"));
        DayRow row{};
        // The first six fields must be integers; the seventh, the names, is kept as text.
        for (int c = 0; c < 6; ++c) {
            bool ok = false;
            row[std::size_t(c)] = fields[c].toInt(&ok);
            if (!ok)
                return fail(rowError(lineNo, "not a whole number"));
        }
        // Each row must carry the next expected key: after 228 only 229 is accepted.
        if (row[DayColumn::days - 1] != keys[table.cDayInfo.size()])
            return fail(rowError(lineNo, "day out of order"));
        table.cDayInfo.push_back(row);
        table.cImiona.push_back(fields[6].toString());
    }
    // A file that ends early fails here, with the count it reached.
    if (table.cDayInfo.size() != keys.size())
        return fail(
            QStringLiteral("day table: %1 days instead of %2").arg(table.cDayInfo.size()).arg(DayCount));
    return table;
}

const DayTable& dayTable() {
    // A function-local static is initialised once, and that initialisation is thread-safe. A
    // failure prints its warning a single time and leaves the empty table in place for the rest of
    // the run.
    static const DayTable table = [] {
        initCalendarResources();
        QFile f(QStringLiteral(":/calendar/days.tsv"));
        // Set in advance so that a failed open reports the missing resource; parseDayTable
        // overwrites it with the faulty line.
        QString error = QStringLiteral("day table: resource missing");
        if (f.open(QIODevice::ReadOnly)) {
            if (auto t = parseDayTable(f.readAll(), &error))
                return std::move(*t);
        }
        qWarning("%s", qPrintable(error));
        return DayTable{};
    }();
    return table;
}

// Scans the 366 rows for the key; the range check below keeps keys such as 1/101 from landing on a
// real day.
tInfo TNameDay::getInfoDay(int month, int day) {
    tInfo info;
    // Only real month and day numbers: otherwise the key aliases another day (1/101 is 2/1).
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return info;
    const int key = month * 100 + day;
    const DayTable& t = dayTable();
    const auto it = std::find_if(t.cDayInfo.begin(), t.cDayInfo.end(),
                                 [key](const DayRow& r) { return r[DayColumn::days - 1] == key; });
    if (it == t.cDayInfo.end())
        return info;
    const DayRow& r = *it;
    // DayColumn counts from 1, so every index is reduced by one.
    info.day = r[DayColumn::days - 1];
    info.wschod = r[DayColumn::wschod - 1];
    info.zachod = r[DayColumn::zachod - 1];
    info.daytime = r[DayColumn::daytime - 1];
    info.brzask = r[DayColumn::brzask - 1];
    info.zmierzch = r[DayColumn::zmierzch - 1];
    // The names vector runs row for row with cDayInfo, so the iterator's offset selects the same
    // day.
    info.imiona = t.cImiona[std::size_t(it - t.cDayInfo.begin())];
    return info;
}

QString TNameDay::getFullDayInfo(int month, int day) {
    const tInfo i = getInfoDay(month, day);
    // Table times are in seconds: 27720 gives 7 hours and (27720 % 3600) / 60 = 42 minutes,
    // printed as 7:42 because %.2d pads to two digits.
    auto h = [](std::int32_t s) { return s / 3600; };
    auto m = [](std::int32_t s) { return (s % 3600) / 60; };
    return QString::asprintf(
        "Dzisiaj wschód %d:%.2d, zachód %d:%.2d, brzask %d:%.2d, zmierzch %d:%.2d, długość dnia %d:%.2d",
        h(i.wschod), m(i.wschod), h(i.zachod), m(i.zachod), h(i.brzask), m(i.brzask), h(i.zmierzch),
        m(i.zmierzch), h(i.daytime), m(i.daytime));
}

QString TNameDay::getNameDay(int month, int day) {
    return QStringLiteral("Dzisiaj imieniny ") + getInfoDay(month, day).imiona;
}

bool TNameDay::GetGlobalInfoDay(int utc, tInfo& Info, double dlu, double szer, double mies, double dzien,
                                const CalendarClock& clock) {
    // The year comes from the clock passed in, so a fixed clock gives repeatable times.
    const int r = clock.today().year();
    const auto m = roundedDatePart(mies);
    const auto d = roundedDatePart(dzien);
    if (!m || !d) {
        Info = tInfo{};
        Info.sun = SunState::Undefined;
        return false;
    }
    // WschodSlonca takes latitude before longitude, so szer is passed ahead of dlu.
    const SunEvent w = WschodSlonca(r, *m, *d, utc, szer, dlu);
    const SunEvent z = ZachodSlonca(r, *m, *d, utc, szer, dlu);
    // day, daytime and imiona come from the table row; when no row matches, the record is cleared.
    Info = getInfoDay(*m, *d);
    if (!w.occurs() || !z.occurs()) {
        Info.wschod = Info.zachod = Info.brzask = Info.zmierzch = 0;
        // If sunrise happened, the sunset's state explains the failure; otherwise the sunrise's
        // state does.
        Info.sun = w.occurs() ? z.state : w.state;
        return false;
    }
    // A time near the int limits (an absurd offset) must not overflow with the twilight added.
    auto shifted = [](int minutes, int by) {
        // Adding 0LL makes the sum long long, so it cannot overflow before it is clamped to the
        // int range.
        return int(std::clamp<long long>(minutes + 0LL + by, INT_MIN, INT_MAX));
    };
    Info.wschod = w.minutes;
    Info.zachod = z.minutes;
    // Dawn is 34 minutes before sunrise: 462 (7:42) gives 428 (7:08).
    Info.brzask = shifted(w.minutes, -34);
    Info.zmierzch = shifted(z.minutes, 34);
    Info.sun = SunState::RisesAndSets;
    return true;
}
