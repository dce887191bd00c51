/*
 * Loads the city table from a compiled-in resource into the calendar module and converts its
 * coordinates for the day-information lookup. Each coordinate is stored as degrees with minutes in
 * the fraction, so 54.22 means 54 degrees 22 minutes. readCoordinate checks that form, and
 * degreesMinutesToDegrees turns it into decimal degrees, which the side field may negate.
 * GetCityInfoDay passes the converted longitude and latitude to TNameDay::GetGlobalInfoDay.
 */
#include "calendar/core/Cities.h"

#include "base/core/DataTable.h"

#include <QFile>
#include <QStringView>
#include <QtGlobal>

#include <cmath>

// Q_INIT_RESOURCE cannot be used inside a namespace, so the registration is wrapped in a
// file-level function.
static void initCalendarResources() { Q_INIT_RESOURCE(calendar); }

namespace {

QString rowError(int line, const char* what) {
    return QStringLiteral("city table, line %1: %2").arg(line).arg(QLatin1String(what));
}

// A coordinate as written: digits, at most three decimals, minutes below 60, at most limit.
bool readCoordinate(QStringView text, double limit, float& value) {
    const qsizetype dot = text.indexOf(u'.');
    // At most three digits may follow the dot: 54.225 passes and 54.2251 fails.
    if (dot >= 0 && text.size() - dot - 1 > 3)
        return false;
    for (QChar c : text)
        if (!c.isDigit() && c != u'.')
            return false;
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || v > limit)
        return false;
    // Reads the fraction as minutes: 54.59 gives 59 and passes, while 54.60 gives 60 and fails.
    // The small tolerance also refuses a value that falls a hair under 60 through rounding.
    const double minutes = (v - std::floor(v)) * 100.0;
    if (minutes >= 60.0 - 1e-9)
        return false;
    value = float(v);
    return true;
}

} // namespace

CalendarModule& calendarModule() {
    static CalendarModule m;
    return m;
}

bool parseCities(QByteArrayView utf8, std::array<tCities, CitiesCount>& out, QString* error) {
    auto fail = [&](QString message) {
        if (error)
            *error = std::move(message);
        return false;
    };
    const QString all = QString::fromUtf8(utf8);
    // Rows fill a local array, so out keeps its old contents when any row fails.
    std::array<tCities, CitiesCount> rows;
    int count = 0;
    for (const DataRow& row : dataRows(all)) {
        const int lineNo = row.line;
        const auto& f = row.fields;
        if (f.size() != 6)
            return fail(rowError(lineNo, "expected six tab-separated fields"));
        // Checked before indexing, so an extra row reports an error instead of writing past the
        // array.
        if (count >= CitiesCount)
            return fail(rowError(lineNo, "more rows than the table holds"));
        tCities& c = rows[std::size_t(count)];
        c.Kraj = f[0].toString();
        c.City = f[1].toString();
        if (c.Kraj.isEmpty() || c.City.isEmpty())
            return fail(rowError(lineNo, "empty name"));
        if (!readCoordinate(f[2], 90.0, c.NS))
            return fail(rowError(lineNo, "bad latitude"));
        if (!readCoordinate(f[4], 180.0, c.WE))
            return fail(rowError(lineNo, "bad longitude"));
        if (f[3] == u"N" || f[3] == u"S")
            c.NSe = f[3] == u"N" ? tCities::N : tCities::S;
        else
            return fail(rowError(lineNo, "latitude side is not N or S"));
        if (f[5] == u"E" || f[5] == u"W")
            c.WEs = f[5] == u"E" ? tCities::E : tCities::W;
        else
            return fail(rowError(lineNo, "longitude side is not E or W"));
        ++count;
    }
    // A table with too few rows fails as well; exactly CitiesCount rows are required.
    if (count != CitiesCount)
        return fail(QStringLiteral("city table: %1 rows instead of %2").arg(count).arg(CitiesCount));
    out = std::move(rows);
    return true;
}

bool ImportCities(CalendarModule& module) {
    initCalendarResources();
    QFile f(QStringLiteral(":/calendar/cities.tsv"));
    // The error is preset so that a failed open is reported; parseCities replaces it when parsing
    // fails.
    QString error = QStringLiteral("city table: resource missing");
    if (f.open(QIODevice::ReadOnly) && parseCities(f.readAll(), module.Cities, &error))
        return true;
    qWarning("%s", qPrintable(error));
    return false;
}

double degreesMinutesToDegrees(double degreesMinutes) {
    // Work in thousandths, as the values are written, so 54.22 splits into 54 and 22.0 exactly
    // even after a trip through float.
    const double thousandths = std::nearbyint(std::fabs(degreesMinutes) * 1000.0);
    // Worked example: 54.22 becomes 54220 thousandths, giving 54 degrees and 22.0 minutes, which
    // returns about 54.3667.
    const double degrees = std::floor(thousandths / 1000.0);
    const double minutes = (thousandths - degrees * 1000.0) / 10.0;
    return std::copysign(degrees + minutes / 60.0, degreesMinutes);
}

double cityLatitude(const tCities& c) {
    const double v = degreesMinutesToDegrees(c.NS);
    // A side value below zero negates the converted coordinate.
    return c.NSe < 0 ? -v : v;
}

double cityLongitude(const tCities& c) {
    const double v = degreesMinutesToDegrees(c.WE);
    return c.WEs < 0 ? -v : v;
}

QString cityLabel(const tCities& c) { return c.Kraj + QStringLiteral(" - ") + c.City; }

bool GetCityInfoDay(int utc, tInfo& Info, const tCities& city, double mies, double dzien,
                    const CalendarClock& clock) {
    return TNameDay::GetGlobalInfoDay(utc, Info, cityLongitude(city), cityLatitude(city), mies, dzien, clock);
}
