// The text table: every text the operator sees, by number, in the current language.
//
// 4001 entries (ids 0..4000). Polish is always filled first and the chosen language laid
// over it, so an id that a language lacks shows the Polish text rather than nothing.
// Tables are data files compiled in as resources (":/texts/texts_<code>.tsv"): the Polish one
// here, the others by the Languages library, which registers them before the first filling.
#pragma once

#include <QLocale>
#include <QString>

#include <array>

// Section bases of the text ids.
inline constexpr int S1 = 100, S2 = 200, S3 = 300, S4 = 400, S5 = 500, S6 = 600, S7 = 800;
constexpr int AF(int n) { return n; }
constexpr int PF(int n) { return S1 + n; }
constexpr int TF(int n) { return S2 + n; }
constexpr int PM(int n) { return S3 + n; }
constexpr int OF(int n) { return S4 + n; }
constexpr int LS(int n) { return S5 + n; }
constexpr int MU(int n) { return S6 + n; }
constexpr int CP(int n) { return S7 + n; }

// Language numbers as the settings file stores them.
enum TLanguage : int { Polski = 0, Angielski = 1, Niemiecki = 2, Wloski = 3, Francuski = 4, Czeski = 5, Rosyjski = 9 };

class TTranslator {
public:
    static constexpr int kEntries = 4001;

    // Text n of the current language; empty for an id outside 0..4000 or without a text.
    static QString Get(int n);

    // Fills the table for Lang: Polish first, then Lang's own table over it. An unknown
    // number leaves the Polish texts.
    static void InitializeLanguage(int Lang);

    // The resource code of a language ("pl", "en", ...), empty when there is none.
    static QString languageCode(int Lang);

    // Lays a table ("id<TAB>text" lines, escapes \\ \t \r \n) over the entries; returns the
    // number of texts written, or -1 when the data is malformed (then nothing is written).
    static int overlay(const QByteArray& utf8Table);

    // Empties every entry (start-up state).
    static void clear();
};

// The module's table; only TTranslator writes it.
struct TextModule {
    std::array<QString, TTranslator::kEntries> tPL;
};
TextModule& textModule();

// The locale of a language (its dates, month names): the program's language, never the
// system's. Polish for a language number without a table.
QLocale languageLocale(int language);
