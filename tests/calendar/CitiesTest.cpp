/*
 * Checks the city table that ImportCities loads from the built-in cities.tsv resource, and the
 * conversions built on it. Each row holds a country, a city, and a latitude and longitude written
 * as degrees.minutes with separate side fields. degreesMinutesToDegrees turns such a value into
 * decimal degrees. cityLatitude and cityLongitude then add the sign from the side. Sun times for a
 * city go through GetCityInfoDay with those decimal coordinates. parseCities validates a whole
 * file and must leave the target table as it was when any row is wrong.
 */
#include "calendar/core/Cities.h"

#include <QDate>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>

// Resource set-up must sit outside any namespace.
static QByteArray builtInFile() {
    // Registers the calendar resources so that the :/calendar path opens. A failed open is
    // reported, and the test goes on with an empty read.
    Q_INIT_RESOURCE(calendar);
    QFile f(QStringLiteral(":/calendar/cities.tsv"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

namespace {

class CitiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The module state goes back to its defaults before each import, so rows left by an
        // earlier test cannot pass a check.
        calendarModule() = {};
        ASSERT_TRUE(ImportCities());
    }
    const std::array<tCities, CitiesCount>& cities() const { return calendarModule().Cities; }
};

} // namespace

TEST_F(CitiesTest, KnownRowsAtTheirIndices) {
    struct Row {
        int index;
        const char *kraj, *city;
        float ns;
        int nse;
        float we;
        int wes;
    } rows[] = {
        {0, "Afghanistan", "Kabul", 34.3f, 1, 69.1f, 1},
        {6, "Argentina", "Ushuaia", 54.48f, -1, 68.18f, -1},
        {18, "Australia", "Sydney", 33.323f, -1, 151.1f, 1},
        {199, "Japan", "Tokyo", 35.42f, 1, 139.46f, 1},
        {242, "NorthPole", "NorthPole", 90, 1, 0, -1},
        {256, "Polska", "Gdańsk", 54.22f, 1, 18.38f, 1},
        {257, "Polska", "Kraków", 50.03f, 1, 19.55f, 1},
        {258, "Polska", "Łódź", 51.49f, 1, 19.28f, 1},
        {259, "Polska", "Ruda Śląska", 50.19f, 1, 18.53f, 1},
        {260, "Polska", "Warszawa", 52.15f, 1, 21, 1},
        {292, "SouthPole", "SouthPole", 90, -1, 0, -1},
        {434, "Zimbabwe", "QueQue", 18.55f, -1, 29.51f, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.index);
        const tCities& c = cities()[std::size_t(r.index)];
        EXPECT_EQ(c.Kraj, QString::fromUtf8(r.kraj));
        EXPECT_EQ(c.City, QString::fromUtf8(r.city));
        // NS and WE hold the values as written, not converted. NSe and WEs carry the side as +1 or
        // -1, and both poles have WEs -1 with a longitude of 0.
        EXPECT_FLOAT_EQ(c.NS, r.ns);
        EXPECT_EQ(c.NSe, r.nse);
        EXPECT_FLOAT_EQ(c.WE, r.we);
        EXPECT_EQ(c.WEs, r.wes);
    }
    // cityLabel joins the country and the city with " - ".
    EXPECT_EQ(cityLabel(cities()[260]), QStringLiteral("Polska - Warszawa"));
}

// Names are kept exactly as in the file, including one city name in two countries and Morocca and
// Morocco as separate neighbouring countries.
TEST_F(CitiesTest, NamesAsListed) {
    struct Row {
        int index;
        const char *kraj, *city;
    } rows[] = {
        {18, "Australia", "Sydney"}, {64, "Canada", "Sydney"},        {53, "Canada", "London"},
        {337, "UK", "London"},       {52, "Canada", "Hamilton"},      {230, "NewZealand", "Hamilton"},
        {3, "Andorra", "Andorra"},   {8, "Ascension", "Ascension"},   {217, "Morocca", "Marrakech"},
        {218, "Morocco", "Tanger"},  {39, "Bosnia", "Belgrade"},      {33, "Belgium", "Liège"},
        {247, "Norway", "Tromsø"},   {5, "Argentina", "BuenosAires"}, {408, "USA", "S.LakeCity"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(cities()[std::size_t(r.index)].Kraj, QString::fromUtf8(r.kraj)) << r.index;
        EXPECT_EQ(cities()[std::size_t(r.index)].City, QString::fromUtf8(r.city)) << r.index;
    }
}

TEST_F(CitiesTest, EveryRowIsAPlaceInItsCountrysBlock) {
    QStringList seen;
    for (int i = 0; i < CitiesCount; ++i) {
        SCOPED_TRACE(i);
        const tCities& c = cities()[std::size_t(i)];
        EXPECT_FALSE(c.City.isEmpty());
        EXPECT_TRUE(c.NSe == tCities::N || c.NSe == tCities::S);
        EXPECT_TRUE(c.WEs == tCities::E || c.WEs == tCities::W);
        for (auto [v, limit] : {std::pair{c.NS, 90.0f}, {c.WE, 180.0f}}) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LE(v, limit);
            // degrees.minutes: the part after the point is minutes, so below .60
            const double thousandths = std::nearbyint(double(v) * 1000.0);
            EXPECT_LT(std::fmod(thousandths, 1000.0), 600.0) << v;
        }
        // Countries in alphabetical order, each one's rows together.
        if (i > 0 && c.Kraj != cities()[std::size_t(i - 1)].Kraj) {
            // A country reappearing after another one means its rows are split.
            EXPECT_FALSE(seen.contains(c.Kraj)) << c.Kraj.toStdString() << " split";
            // Case is ignored, so each new country must sort after the previous one.
            EXPECT_GT(QString::compare(c.Kraj, seen.last(), Qt::CaseInsensitive), 0) << c.Kraj.toStdString();
        }
        // seen gains one entry per run of equal countries, so its size is the number of countries.
        if (seen.isEmpty() || seen.last() != c.Kraj)
            seen.append(c.Kraj);
    }
    EXPECT_EQ(seen.size(), 116);
}

// The digits after the point are minutes, and a third decimal is tenths of a minute. 34.3 is
// 34°30′ = 34.5, and 33.323 is 33°32.3′. A negative input keeps its sign on the whole result, so
// -54.48 becomes -54.8. Float inputs such as 52.15f must still give exactly 15 minutes.
TEST(Coordinates, DegreesMinutesBecomeDecimalDegrees) {
    struct Case {
        double in, out;
    } cases[] = {
        {54.22, 54.0 + 22.0 / 60},
        {33.323, 33.0 + 32.3 / 60},
        {34.3, 34.5},
        {90, 90},
        {0, 0},
        {0.59, 59.0 / 60},
        {-54.48, -54.8},
        {double(52.15f), 52.25},
        {double(151.1f), 151.0 + 10.0 / 60},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(degreesMinutesToDegrees(c.in), c.out, 1e-9) << c.in;
}

// The side decides the sign: S and W make a value negative. Ushuaia's 54.48 S and 68.18 W become
// -54.8 and -68.3, and the SouthPole's 90 S becomes -90.
TEST_F(CitiesTest, SignedDecimalCoordinates) {
    struct Case {
        int index;
        double lat, lon;
    } cases[] = {
        {6, -54.8, -68.3},                          // Ushuaia: south and west
        {18, -(33.0 + 32.3 / 60), 151.0 + 1.0 / 6}, // Sydney
        {199, 35.7, 139.0 + 46.0 / 60},             // Tokyo
        {242, 90, 0},                               // NorthPole
        {292, -90, 0},                              // SouthPole
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(cityLatitude(cities()[std::size_t(c.index)]), c.lat, 1e-9) << c.index;
        EXPECT_NEAR(cityLongitude(cities()[std::size_t(c.index)]), c.lon, 1e-9) << c.index;
    }
}

TEST_F(CitiesTest, SunTimesOfACityUseItsDecimalCoordinates) {
    // The fixed date makes the results independent of when the test runs.
    const FixedClock clock(QDate(2026, 1, 1));
    const tCities& ushuaia = cities()[6];
    tInfo viaCity, direct, raw;
    // The city form must give the same record as passing its decimal degrees directly, longitude
    // before latitude, for 21 June.
    ASSERT_TRUE(GetCityInfoDay(-180, viaCity, ushuaia, 6, 21, clock));
    ASSERT_TRUE(TNameDay::GetGlobalInfoDay(-180, direct, -68.3, -54.8, 6, 21, clock));
    // raw passes the file's degrees.minutes as if they were decimal. Its different sunrise shows
    // the conversion actually takes place.
    ASSERT_TRUE(TNameDay::GetGlobalInfoDay(-180, raw, -68.18, -54.48, 6, 21, clock));
    EXPECT_EQ(viaCity, direct);
    // A third of a degree matters in the southern winter.
    EXPECT_NE(viaCity.wschod, raw.wschod);
}

TEST(CityFile, DamagedFilesAreRefusedAndLeaveTheTable) {
    // The shipped file must parse, so each damaged case below differs from a valid file in one row
    // only.
    const QByteArray good = builtInFile();
    std::array<tCities, CitiesCount> table;
    QString error;
    ASSERT_TRUE(parseCities(good, table, &error)) << error.toStdString();

    // Kabul is row 0, so kept[0] shows whether a refused file wrote anything.
    const QByteArray kabul = "Afghanistan\tKabul\t34.3\tN\t69.1\tE";
    struct Case {
        const char* what;
        QByteArray bytes;
        // message is a fragment expected in the error text. More than three decimals, minutes of
        // 60 or more, and a sign inside the number are refused like degrees out of range.
        const char* message;
    } cases[] = {
        {"a field missing", QByteArray(good).replace(kabul, "Afghanistan\tKabul\t34.3\tN\t69.1"), "six"},
        {"latitude over 90", QByteArray(good).replace(kabul, "Afghanistan\tKabul\t90.01\tN\t69.1\tE"),
         "latitude"},
        {"minutes of 60", QByteArray(good).replace(kabul, "Afghanistan\tKabul\t34.60\tN\t69.1\tE"),
         "latitude"},
        {"a sign in the value", QByteArray(good).replace(kabul, "Afghanistan\tKabul\t-34.3\tN\t69.1\tE"),
         "latitude"},
        {"four decimals", QByteArray(good).replace(kabul, "Afghanistan\tKabul\t34.3\tN\t69.1001\tE"),
         "longitude"},
        {"longitude over 180", QByteArray(good).replace(kabul, "Afghanistan\tKabul\t34.3\tN\t180.5\tE"),
         "longitude"},
        {"no number", QByteArray(good).replace(kabul, "Afghanistan\tKabul\t\tN\t69.1\tE"), "latitude"},
        {"bad side", QByteArray(good).replace(kabul, "Afghanistan\tKabul\t34.3\tX\t69.1\tE"), "N or S"},
        {"bad side", QByteArray(good).replace(kabul, "Afghanistan\tKabul\t34.3\tN\t69.1\tn"), "E or W"},
        {"no name", QByteArray(good).replace(kabul, "Afghanistan\t\t34.3\tN\t69.1\tE"), "empty name"},
        {"a row too many", good + kabul + "\n", "more rows"},
        {"a row short", QByteArray(good).replace(kabul + "\n", ""), "434 rows"},
    };
    for (const Case& c : cases) {
        // Each case starts from a copy of the good table, which must still hold Kabul's values
        // after the refusal.
        std::array<tCities, CitiesCount> kept = table;
        QString message;
        EXPECT_FALSE(parseCities(c.bytes, kept, &message)) << c.what;
        EXPECT_TRUE(message.contains(QLatin1String(c.message))) << c.what << ": " << message.toStdString();
        EXPECT_EQ(kept[0].City, QStringLiteral("Kabul")) << c.what;
        EXPECT_FLOAT_EQ(kept[0].NS, 34.3f) << c.what;
    }
}
