// The five foreign tables as data: which ids they hold, what the filling leaves in the text
// table, and the conventions their texts must keep to fit where the Polish texts stand.
#include "Languages/core/LanguageTables.h"
#include "base/core/Cp1250.h"
#include "base/core/TextTable.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

namespace {

using Table = std::map<int, QString>;

struct Language {
    int number;
    const char* code;
};
const Language kForeign[] = {{Angielski, "en"}, {Niemiecki, "de"}, {Wloski, "it"}, {Francuski, "fr"}, {Czeski, "cs"}};

// The texts one table file holds, read through the table's own loader.
Table tableFile(const char* code) {
    registerLanguageTables();
    QFile f(QStringLiteral(":/texts/texts_%1.tsv").arg(QLatin1String(code)));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    TTranslator::clear();
    if (TTranslator::overlay(f.readAll()) < 0)
        return {};
    Table t;
    for (int id = 0; id < TTranslator::kEntries; ++id)
        if (!TTranslator::Get(id).isEmpty())
            t[id] = TTranslator::Get(id);
    return t;
}

const Table& polish() {
    static const Table t = tableFile("pl");
    return t;
}

// The send-project question and the update and firmware texts: English in the German,
// Italian and French tables (Czech has its own).
bool isEnglishOnlyId(int id) { return id == 789 || (id >= 1107 && id <= 1115); }

const std::set<int> kNeverText{113, 129, 415, 528, 529, 748, 749};

// Leading and trailing spaces of each line, and the runs of several spaces inside it: what
// pads buttons ("(#    OK    #)") and lines captions up ("Krok X  :  ").
struct LineShape {
    int leading, trailing;
    std::vector<int> runs; // not QList: Qt 6.4 compares empty ones through memcmp(nullptr)
    bool operator==(const LineShape&) const = default;
};
QList<LineShape> shape(const QString& text) {
    static const QRegularExpression run(QStringLiteral("(?<=\\S)  +(?=\\S)"));
    QList<LineShape> lines;
    for (const QString& line : text.split(QStringLiteral("\r\n"))) {
        LineShape s{};
        while (s.leading < line.size() && line[s.leading] == u' ')
            ++s.leading;
        if (s.leading < line.size())
            while (line[line.size() - 1 - s.trailing] == u' ')
                ++s.trailing;
        for (auto it = run.globalMatch(line); it.hasNext();)
            s.runs.push_back(int(it.next().capturedLength()));
        lines.append(s);
    }
    return lines;
}

std::set<QString> placeholders(const QString& text) {
    static const QRegularExpression arg(QStringLiteral("%\\d"));
    std::set<QString> found;
    for (auto it = arg.globalMatch(text); it.hasNext();)
        found.insert(it.next().captured());
    return found;
}

class ForeignTable : public ::testing::TestWithParam<Language> {
protected:
    void SetUp() override {
        polish(); // read once, before a test fills the table itself
        table = tableFile(GetParam().code);
        ASSERT_FALSE(table.empty()) << "table " << GetParam().code << " is missing or damaged";
    }
    void TearDown() override { TTranslator::InitializeLanguage(Polski); }
    bool englishUpdateTexts() const {
        return GetParam().number == Niemiecki || GetParam().number == Wloski || GetParam().number == Francuski;
    }
    Table table;
};

} // namespace

TEST_P(ForeignTable, HoldsExactlyThePolishIds) {
    for (const auto& [id, text] : polish())
        EXPECT_EQ(table.count(id), 1u) << id;
    for (const auto& [id, text] : table)
        EXPECT_TRUE(polish().count(id)) << "id " << id << " has no Polish text";
    for (int id : kNeverText)
        EXPECT_FALSE(table.count(id)) << id;
}

// Polish is laid first, so an id the table lacks shows Polish, never the empty text or the
// language filled before.
TEST_P(ForeignTable, FillingLeavesNoUsedIdEmpty) {
    for (const Language& before : kForeign) {
        TTranslator::clear();
        TTranslator::InitializeLanguage(before.number);
        TTranslator::InitializeLanguage(GetParam().number);
        for (const auto& [id, text] : polish()) {
            const QString shown = TTranslator::Get(id);
            if (kNeverText.count(id)) {
                EXPECT_TRUE(shown.isEmpty()) << id;
                continue;
            }
            EXPECT_EQ(shown, table.count(id) ? table.at(id) : text) << id << " after " << before.code;
        }
    }
}

TEST_P(ForeignTable, KeepsThePolishSpacingAndLineBreaks) {
    if (GetParam().number == Angielski)
        GTEST_SKIP() << "the English wording is given as it stands";
    for (const auto& [id, text] : table) {
        if (englishUpdateTexts() && isEnglishOnlyId(id))
            continue;
        auto want = shape(polish().at(id));
        auto got = shape(text);
        // "Wprowadź  numery ręcznie": a slip of the Polish text, not a layout.
        if (id == 959)
            for (auto* lines : {&want, &got})
                for (LineShape& l : *lines)
                    l.runs.clear();
        EXPECT_EQ(got, want) << id << ": \"" << text.toStdString() << "\"";
    }
}

TEST_P(ForeignTable, KeepsThePlaceholdersAndTheLineSeparator) {
    for (const auto& [id, text] : table) {
        EXPECT_EQ(placeholders(text), placeholders(polish().at(id))) << id;
        EXPECT_EQ(text.count(u'\n'), text.count(QStringLiteral("\r\n"))) << "bare line feed in " << id;
        EXPECT_EQ(text.count(u'\r'), text.count(QStringLiteral("\r\n"))) << "bare carriage return in " << id;
        EXPECT_FALSE(text.contains(u'\t')) << id;
    }
}

// The effect catalogue keeps 50 characters of a name and 20 of a parameter caption.
TEST_P(ForeignTable, EffectNamesFitTheCatalogue) {
    for (int id = 501; id <= 527; ++id)
        EXPECT_LE(table.at(id).size(), 50) << id;
    for (int id : {503, 507, 509, 515})
        EXPECT_LE(table.at(id).size(), 20) << id;
}

// Default spot names end up in spot scripts and the project file, which are Windows-1250.
TEST_P(ForeignTable, SpotNamesSurviveTheEightBitFiles) {
    for (int id : {602, 603, 604, 605, 804, 921})
        EXPECT_TRUE(cp1250::canEncode(table.at(id))) << id << ": " << table.at(id).toStdString();
}

// A text spelt as the Polish one is a name, a technical word or the language's own word that
// happens to be spelt alike; and no table holds Polish letters.
TEST_P(ForeignTable, LeavesNoPolishText) {
    // Section heads, names, technical words, the padded OK buttons.
    const std::set<int> everywhere{0,   100, 200, 300, 306, 400, 405, 500, 600, 698, 757, 758,
                                   780, 800, 811, 833, 834, 851, 867, 909, 921, 923, 928};
    std::map<int, std::set<int>> alike{
        {Wloski, {822, 936, 1055, 1058, 1442}}, // "Data", "Temperatura"
        {Francuski, {1607}},                    // "Film Flash"
        {Czeski,
         {503, 666, 675, 755, 787, 850, 868, 879, 881, 938, 1084, 1085, 1087, 1095, 1096, 1097, 1439, 1603,
          1607}},
    };
    for (int id = 1001; id <= 1010; ++id) // "1 sekunda" ... "10 sekund"
        alike[Czeski].insert(id);
    static const QRegularExpression polishLetters(QStringLiteral("[ąćęłńśźżĄĆĘŁŃŚŹŻ]"));
    // The English wording of these two is given as it stands.
    const std::set<int> givenEnglish{302, 1101};
    for (const auto& [id, text] : table) {
        if (text == polish().at(id)) {
            EXPECT_TRUE(everywhere.count(id) || alike[GetParam().number].count(id))
                << id << " is the Polish \"" << text.toStdString() << "\"";
        }
        if (!(GetParam().number == Angielski && givenEnglish.count(id))) {
            EXPECT_FALSE(text.contains(polishLetters)) << id << ": \"" << text.toStdString() << "\"";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ForeignTable, ::testing::ValuesIn(kForeign),
                         [](const auto& info) { return std::string(info.param.code); });

// What the tables must say word for word.
TEST(LanguageTables, QuotedTextsStandAsGiven) {
    const std::map<std::string, std::map<int, const char*>> headers{
        {"en", {{0, "[Animation]"}, {100, "[Preferences]"}, {300, "[Parameter]"}, {400, "[Picture]"}, {800, "[Components]"}}},
        {"de", {{0, "[Animation]"}, {100, "[Einstellungen]"}, {300, "[Parameter]"}, {400, "[Bild]"}, {800, "[Components]"}}},
        {"it", {{0, "[Animazione]"}, {100, "[Preferenze]"}, {300, "[Parametro]"}, {400, "[Immagine]"}, {800, "[Components]"}}},
        {"fr", {{0, "[Animation]"}, {100, "[Préférences]"}, {300, "[Parametres]"}, {400, "[Photos]"}, {800, "[Composants]"}}},
        {"cs", {{0, "[Animace]"}, {300, "[Parametr]"}, {800, "[Components]"}}}};
    const Table en = tableFile("en");
    for (const Language& l : kForeign) {
        const Table t = tableFile(l.code);
        for (const auto& [id, text] : headers.at(l.code))
            EXPECT_EQ(t.at(id), QString::fromUtf8(text)) << l.code << " " << id;
        for (int id : {200, 500, 600})
            EXPECT_EQ(t.at(id), polish().at(id)) << l.code << " " << id;
        EXPECT_TRUE(t.at(100).startsWith(u'[') && t.at(400).endsWith(u']')) << l.code;
        EXPECT_EQ(t.at(833), QStringLiteral("ePathAnimate")) << l.code;
        EXPECT_EQ(t.at(834), QStringLiteral("Ethernet")) << l.code;
        if (l.number == Niemiecki || l.number == Wloski || l.number == Francuski) {
            for (int id = 1107; id <= 1115; ++id)
                EXPECT_EQ(t.at(id), en.at(id)) << l.code << " " << id;
        }
        if (l.number != Czeski) {
            EXPECT_EQ(t.at(789), en.at(789)) << l.code;
        }
    }
    EXPECT_EQ(en.at(1106), QStringLiteral("Right now I set English language."));
    EXPECT_EQ(en.at(1108), QStringLiteral("I can't download updates from the server Morvanta. Should I try again?"));
    EXPECT_EQ(en.at(1109), QStringLiteral("Do you want to upgrade LED driver?"));
    // The English wording keeps its own spacing, not the Polish one.
    EXPECT_EQ(en.at(775), QStringLiteral("          Exit"));
    EXPECT_EQ(en.at(776), QStringLiteral("       Stay"));
    EXPECT_EQ(en.at(658), QStringLiteral(" animated spots of size "));
    EXPECT_EQ(en.at(1081), QStringLiteral("Position X  :"));
    EXPECT_EQ(en.at(1113), QStringLiteral("I can't download firmware from  the display!"));
    EXPECT_EQ(en.at(204), QStringLiteral("I need to set the parameter:\r\n duration flashing\r\non minimum of one second."));
    EXPECT_EQ(en.at(700), QStringLiteral("Enter the name a minimum a five characters. Use only letters and numbers allowed.\r\n"));
    EXPECT_EQ(en.at(744).count(QStringLiteral("\r\n")), 5);
    EXPECT_TRUE(en.at(744).contains(QStringLiteral("\r\n\r\nTry to manually enter the IP address of the display .")));
    EXPECT_EQ(en.at(707), QStringLiteral("Animation is empty. To save your animation as a GIF file, press \"Record\" in the "
                                         "section \"Text\", \"Picture\", \"Animation\" to save it in the schedule."));
    EXPECT_EQ(en.at(1115), QStringLiteral("Correction seconds\r\nonce a day"));
    // Each language says in its own words that it is set; Czech has a text of its own.
    std::set<QString> messages;
    for (const Language& l : kForeign) {
        const QString m = tableFile(l.code).at(1106);
        if (l.number == Niemiecki || l.number == Wloski || l.number == Francuski) {
            EXPECT_TRUE(m.contains(QStringLiteral("Morvanta"))) << l.code; // whom to ask for a better wording
        }
        messages.insert(m);
    }
    EXPECT_EQ(messages.size(), std::size(kForeign));
    TTranslator::InitializeLanguage(Polski);
}
