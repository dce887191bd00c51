/*
 * Drives TDecodeCommand over one-row scripts. DecodeListCommand reads the row's list of keyword
 * lines and sets the matching fields of that same tTabPRG. GoMakeRaportCommand then appends
 * readable lines to the row's view, built from those fields and a display size. The helpers either
 * decode a fresh row or decode and report, so each test states a script and the whole row or
 * report it must yield. Decoding only ever sets fields and later lines overwrite earlier ones; the
 * report's frame counts and times come from the sizes and CalculateTime.
 */
#include "project/core/DecodeCommand.h"
#include "project/core/SpotRow.h"
#include "tests/project/SchedulePrint.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Starts from a default row, so any field the script does not name keeps its default, which the
// table tests compare against.
tTabPRG decoded(const QStringList& script) {
    tTabPRG r;
    r.list = script;
    TDecodeCommand d;
    d.DecodeListCommand(r);
    return r;
}

// The 128 x 32 display size is used only when the script carries no LEDX/LEDY lines.
QStringList report(const QStringList& script, int ledX = 128, int ledY = 32) {
    tTabPRG r = decoded(script);
    TDecodeCommand::GoMakeRaportCommand(r, ledX, ledY);
    return r.view;
}

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

} // namespace

TEST(DecodeCommand, EachKeywordSetsItsFields) {
    struct Case {
        const char* line;
        std::function<void(tTabPRG&)> expect;
    };
    // Each case builds its expected row from a default one with the same list, so a keyword that
    // touched any other field fails the whole-row comparison. For example, "COLOR=15 0 256 -1 300
    // 7" gives 0 for 256, 255 for -1 and 44 for 300, and "NAME==  Spot" drops the second equals
    // sign and the leading spaces.
    const Case cases[] = {
        {"FPS=25",
         [](tTabPRG& r) {
             r.pFPS = {true, 25};
         }},
        {"PLAY", [](tTabPRG& r) { r.PlayAnim = true; }},
        {"ENDPROGRAM", [](tTabPRG& r) { r.EndProgram = true; }},
        {"DATE=250",
         [](tTabPRG& r) {
             // The five parameter keywords, and TEXT, also mark the row as a parameter row through
             // Param.
             r.Param = true, r.pDate = {true, 250};
         }},
        {"TIME=100",
         [](tTabPRG& r) {
             r.Param = true, r.pTime = {true, 100};
         }},
        {"TEMP=75",
         [](tTabPRG& r) {
             r.Param = true, r.pTemp = {true, 75};
         }},
        {"NAMEDAY=50",
         [](tTabPRG& r) {
             r.Param = true, r.pNameDay = {true, 50};
         }},
        {"SUNSDAY=20",
         [](tTabPRG& r) {
             r.Param = true, r.pSunsDay = {true, 20};
         }},
        // Colour values keep their low byte.
        {"COLOR=15 0 256 -1 300 7", [](tTabPRG& r) { r.pColor = {true, 15, 0, 0, 255, 44, 7}; }},
        {"FRAME=3 1 2 3 4 5 6", [](tTabPRG& r) { r.pFrame = {true, 3, 1, 2, 3, 4, 5, 6}; }},
        {"FRAMEGRAY=1 2 3",
         [](tTabPRG& r) {
             r.pFrameGray = {true, 1, 2, 3};
         }},
        {"FRAMEMOVE=2",
         [](tTabPRG& r) {
             r.pFrameMove = {true, 2};
         }},
        {"MOVES=3",
         [](tTabPRG& r) {
             r.pMoves = {true, 3, 0};
         }}, // a missing value reads 0
        {"POSITION=-4 9",
         [](tTabPRG& r) {
             r.pPosition = {true, -4, 9};
         }},
        {"LIGHT=80",
         [](tTabPRG& r) {
             r.pLight = {true, 80};
         }},
        {"TEXT=4",
         [](tTabPRG& r) {
             r.Param = true, r.pText = {true, 4, QString()};
         }},
        {"NAME=Nowy 1", [](tTabPRG& r) { r.pname = QStringLiteral("Nowy 1"); }},
        {"NAME==  Spot", [](tTabPRG& r) { r.pname = QStringLiteral("Spot"); }},
        {"SIZE=24576",
         [](tTabPRG& r) {
             r.pSize = {true, 24576};
         }},
        {"SIZE=0", [](tTabPRG&) {}}, // a spot without frames: pSize stays inactive
        {"SIZE=-5", [](tTabPRG&) {}},
        {"LEDX=128",
         [](tTabPRG& r) {
             // LEDX and LEDY share one record: each sets it active and leaves the other coordinate
             // at 0.
             r.pLEDXY = {true, 128, 0};
         }},
        {"LEDY=32",
         [](tTabPRG& r) {
             r.pLEDXY = {true, 0, 32};
         }},
        {"NONE", [](tTabPRG&) {}},
        {"NONE=1 2", [](tTabPRG&) {}},
        {"play", [](tTabPRG&) {}}, // keywords are case-sensitive
        {"PLAY ", [](tTabPRG&) {}},
        {"COLORS=1 2 3", [](tTabPRG&) {}},
        {"DATE",
         [](tTabPRG& r) {
             r.Param = true, r.pDate = {true, 0};
         }}, // no "=": values read 0
        {"", [](tTabPRG&) {}},
    };
    // The expected row keeps the script in list, because decoding reads the list without clearing
    // it.
    for (const auto& c : cases) {
        const QStringList script{QString::fromLatin1(c.line)};
        tTabPRG want;
        want.list = script;
        c.expect(want);
        EXPECT_EQ(decoded(script), want) << c.line;
    }
}

TEST(DecodeCommand, NameIsCutToTheRowsField) {
    const QString longName(300, u'x');
    // 300 characters are cut to 247, the most the row's name field holds.
    EXPECT_EQ(decoded({QStringLiteral("NAME=") + longName}).pname, QString(247, u'x'));
    EXPECT_EQ(decoded({QStringLiteral("NAME=")}).pname, QString());
    // A bare "NAME=" empties a name the row already had.
    tTabPRG r;
    r.pname = QStringLiteral("old");
    r.list = QStringList{QStringLiteral("NAME=")};
    TDecodeCommand().DecodeListCommand(r);
    EXPECT_EQ(r.pname, QString());
}

TEST(DecodeCommand, TextLineForgetsTheFetchedText) {
    tTabPRG r;
    r.pText.str = QStringLiteral("stale");
    r.list = QStringList{QStringLiteral("TEXT=2")};
    TDecodeCommand().DecodeListCommand(r);
    EXPECT_EQ(r.pText, (tTEXT{true, 2, QString()}));
}

// The fetched text is cleared only when the decoded number differs from the one the row holds:
// decoding TEXT=2 again keeps the text read for 2, while TEXT=3 clears it.
TEST(DecodeCommand, TheTextReadForTheSameNumberSurvivesTheNextDecode) {
    tTabPRG r;
    r.list = QStringList{QStringLiteral("TEXT=2")};
    TDecodeCommand().DecodeListCommand(r);
    r.pText.str = QStringLiteral("z wyświetlacza");
    TDecodeCommand().DecodeListCommand(r);
    EXPECT_EQ(r.pText, (tTEXT{true, 2, QStringLiteral("z wyświetlacza")}));
    r.list = QStringList{QStringLiteral("TEXT=3")};
    TDecodeCommand().DecodeListCommand(r);
    EXPECT_EQ(r.pText, (tTEXT{true, 3, QString()}));
}

TEST(DecodeCommand, DecodingOnlySets) {
    const QStringList full{QStringLiteral("NAME=Zegar"),   QStringLiteral("TIME=250"),
                           QStringLiteral("POSITION=0 0"), QStringLiteral("COLOR=15 15 15 0 0 0"),
                           QStringLiteral("MOVES=10 0"),   QStringLiteral("SIZE=0")};
    // Decoding the same row twice yields an identical row, so decoding may be repeated on a row
    // that already holds its settings.
    tTabPRG once = decoded(full);
    tTabPRG twice = once;
    TDecodeCommand().DecodeListCommand(twice);
    EXPECT_EQ(twice, once);

    // Removing a line and decoding again leaves the old settings active.
    tTabPRG shorter = once;
    shorter.list = QStringList{QStringLiteral("NAME=Zegar"), QStringLiteral("TIME=100")};
    // Fields of removed lines stay active because decoding never clears them, while TIME still
    // overwrites its frame count of 250 with 100.
    TDecodeCommand().DecodeListCommand(shorter);
    EXPECT_TRUE(shorter.pPosition.active);
    EXPECT_TRUE(shorter.pColor.active);
    EXPECT_EQ(shorter.pTime.Frames, 100);
}

TEST(DecodeCommand, LaterLinesWin) {
    const tTabPRG r =
        decoded({QStringLiteral("LEDX=64"), QStringLiteral("LEDX=128"), QStringLiteral("NAME=a"),
                 QStringLiteral("NAME=b"), QStringLiteral("SIZE=10"), QStringLiteral("SIZE=0")});
    // Of the two LEDX lines, the second one, 128, is kept.
    EXPECT_EQ(r.pLEDXY.X, 128);
    EXPECT_EQ(r.pname, QStringLiteral("b"));
    EXPECT_EQ(r.pSize, (tSIZES{true, 10})); // "SIZE=0" does not undo an earlier size
}

TEST(DecodeCommand, TheSpotHeaderScript) {
    const QStringList script{QStringLiteral("PLAY"), QStringLiteral("NAME=Nowy 1"),
                             QStringLiteral("SIZE=24576"), QStringLiteral("LEDX=128"),
                             QStringLiteral("LEDY=32")};
    tTabPRG r = decoded(script);
    EXPECT_TRUE(r.PlayAnim);
    // None of the parameter keywords appear, so Param stays false.
    EXPECT_FALSE(r.Param);
    EXPECT_EQ(r.pname, QStringLiteral("Nowy 1"));
    EXPECT_EQ(r.pSize, (tSIZES{true, 24576}));
    EXPECT_EQ(r.pLEDXY, (tLEDXY{true, 128, 32}));
    TDecodeCommand::GoMakeRaportCommand(r, 64, 16); // the script's size wins over the display's
    // The script's 128 x 32 gives a frame of 12288 bytes. 24576 / 12288 = 2 whole frames, and the
    // report shows one fewer, 1, whose time rounds to 0:00.0.
    EXPECT_EQ(r.view, (QStringList{u8("Odtwarzanie animacji"), u8("Ramek: 1, czas: 0:00.0")}));
}

TEST(DecodeCommand, CalculateTime) {
    // The text is minutes, seconds and tenths at 25 frames a second, rounded to the nearest tenth.
    // 2 frames are 0.08 s and show 0:00.1, and 249 frames are 9.96 s and show 0:10.0. 2^40 frames
    // stay exact because the count is 64-bit.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0:00.0"},
        {1, "0:00.0"},
        {2, "0:00.1"},
        {3, "0:00.1"},
        {5, "0:00.2"},
        {25, "0:01.0"},
        {125, "0:05.0"},
        {249, "0:10.0"},
        {1499, "1:00.0"},
        {1500, "1:00.0"},
        {15000, "10:00.0"},
        {90000, "60:00.0"},
        {std::int64_t(1) << 40, "733007751:51.0"},
    };
    for (const auto& [frames, text] : cases)
        EXPECT_EQ(TDecodeCommand::CalculateTime(frames), QString::fromLatin1(text)) << frames;
}

// One script, the report it must give on a 128 x 32 display, and a label that is streamed on
// failure.
struct ReportCase {
    const char* what;
    QStringList script;
    QStringList report;
};

TEST(DecodeCommand, ReportOfEachKind) {
    // Frame counts are size / frame bytes - 1, never below 0: 1548289 / 12288 = 126 with one byte
    // over, shown as 125. Parameter lines show whole seconds, truncated: 1525 frames are 61 s,
    // shown as 1:01, and 24 frames show 0:00. Parameter frame-count lines appear only without
    // POSITION or MOVES, and TEXT=n shows n + 1. The report keeps its own order whatever order the
    // script gives, and FPS adds no line.
    const ReportCase cases[] = {
        {"new spot without frames",
         {u8("PLAY"), u8("NAME=1 spot z tekstem"), u8("SIZE=0"), u8("LEDX=128"), u8("LEDY=32")},
         {u8("Odtwarzanie animacji"), u8("Ramek: 0, czas: 0:00.0")}},
        {"one frame",
         {u8("PLAY"), u8("SIZE=12288"), u8("LEDX=128"), u8("LEDY=32")},
         {u8("Odtwarzanie animacji"), u8("Ramek: 0, czas: 0:00.0")}},
        {"125 frames and a partial one",
         {u8("PLAY"), u8("SIZE=1548289"), u8("LEDX=128"), u8("LEDY=32")},
         {u8("Odtwarzanie animacji"), u8("Ramek: 125, czas: 0:05.0")}},
        {"end of program", {u8("ENDPROGRAM")}, {u8("Powrót na początek")}},
        {"end of program drops the play lines",
         {u8("PLAY"), u8("SIZE=24576"), u8("ENDPROGRAM")},
         {u8("Powrót na początek")}},
        {"date placed",
         {u8("NAME=d"), u8("DATE=250"), u8("POSITION=0 0"), u8("SIZE=0")},
         {u8("Wyświetl datę"), u8("Ruch z X:0 Y:0")}},
        {"date alone", {u8("DATE=250")}, {u8("Wyświetl datę"), u8("     Ramek: 250, czas: 0:10")}},
        {"minutes and seconds",
         {u8("TIME=1525"), u8("TEMP=24"), u8("NAMEDAY=90000"), u8("SUNSDAY=0")},
         {u8("Wyświetl czas"), u8("     Ramek: 1525, czas: 1:01"), u8("Wyświetl temperaturę"),
          u8("     Ramek: 24, czas: 0:00"), u8("Wyświetl imieniny"), u8("     Ramek: 90000, czas: 60:00"),
          u8("Wyświetl wschód, zachód"), u8("     Ramek: 0, czas: 0:00")}},
        {"moves hide the frame counts too",
         {u8("DATE=50"), u8("TIME=50"), u8("MOVES=5 6")},
         {u8("Wyświetl datę"), u8("Wyświetl czas"), u8("Do punktu X:5 Y:6")}},
        {"stored text",
         {u8("NAME=t"), u8("TEXT=0"), u8("POSITION=1 2"), u8("COLOR=15 14 13 1 2 3"), u8("MOVES=3 4")},
         {u8("Wyświetl tekst 1"), u8("     "), u8("Kolor tekstu"), u8("     Txt R:15 G:14 B:13"),
          u8("     Tło R:1 G:2 B:3"), u8("Ruch z X:1 Y:2"), u8("Do punktu X:3 Y:4")}},
        {"frame, grey frame, frame move, light and fps",
         {u8("FPS=10"), u8("LIGHT=7"), u8("FRAMEMOVE=2"), u8("FRAMEGRAY=1 2 3"), u8("FRAME=4 15 0 0 0 0 15")},
         {u8("Ramka"), u8("     Krok 4"), u8("     od R:15 G:0 B:0"), u8("     do R:0 G:0 B:15"),
          u8("Ramka krok"), u8("     co R:1 G:2 B:3"), u8("Krok ramki: 2"), u8("Jasność na 7")}},
        {"nothing to say", {u8("NONE"), u8("NAME=x")}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(report(c.script), c.report) << c.what;
}

TEST(DecodeCommand, ReportFrameSizeFallsBackToTheDisplay) {
    // Without LEDX/LEDY the display's size gives the frame size: 64 x 16 x 3 = 3072.
    EXPECT_EQ(report({u8("PLAY"), u8("SIZE=30720")}, 64, 16).value(1), u8("Ramek: 9, czas: 0:00.4"));
    EXPECT_EQ(report({u8("PLAY"), u8("SIZE=30720")}, 128, 32).value(1), u8("Ramek: 1, czas: 0:00.0"));
}

TEST(DecodeCommand, ReportSurvivesHostileNumbers) {
    // Scripts come from files and displays: no frame size, huge sizes and extreme numbers.
    const ReportCase cases[] = {
        {"zero width",
         {u8("PLAY"), u8("SIZE=24576"), u8("LEDX=0"), u8("LEDY=32")},
         {u8("Odtwarzanie animacji"), u8("Ramek: 0, czas: 0:00.0")}},
        {"negative sizes",
         {u8("PLAY"), u8("SIZE=24576"), u8("LEDX=-128"), u8("LEDY=-32")},
         {u8("Odtwarzanie animacji"), u8("Ramek: 0, czas: 0:00.0")}},
        {"frame size beyond 32 bits",
         {u8("PLAY"), u8("SIZE=2147483647"), u8("LEDX=2147483647"), u8("LEDY=2147483647")},
         {u8("Odtwarzanie animacji"), u8("Ramek: 0, czas: 0:00.0")}},
        {"one LED",
         {u8("PLAY"), u8("SIZE=2147483647"), u8("LEDX=1"), u8("LEDY=1")},
         {u8("Odtwarzanie animacji"), u8("Ramek: 715827881, czas: 477218:35.2")}},
        {"last stored text", {u8("TEXT=2147483647")}, {u8("Wyświetl tekst 2147483648"), u8("     ")}},
        {"negative frames",
         {u8("DATE=-2147483648")},
         {u8("Wyświetl datę"), u8("     Ramek: -2147483648, czas: -1431655:-45")}},
    };
    // A zero or negative frame size reports 0 frames. A frame of 2147483647 x 2147483647 x 3 bytes
    // is sized without wrapping, so 2147483647 bytes hold none of it. At one LED, 2147483647 / 3 =
    // 715827882, shown as 715827881. TEXT=2147483647 shows 2147483648. -2147483648 frames / 25
    // truncate to -85899345 s, split into -1431655 minutes and -45 seconds.
    for (const auto& c : cases)
        EXPECT_EQ(report(c.script), c.report) << c.what;
}

TEST(DecodeCommand, ReportAppends) {
    tTabPRG r = decoded({u8("ENDPROGRAM"), u8("LIGHT=3")});
    r.view = QStringList{u8("kept")};
    // The view already holds a line before reporting, which shows whether the report replaces it
    // or extends it.
    TDecodeCommand::GoMakeRaportCommand(r, 128, 32);
    // The end-of-program line starts the report afresh; other reports add to what is there.
    EXPECT_EQ(r.view, (QStringList{u8("Powrót na początek"), u8("Jasność na 3")}));
    tTabPRG p = decoded({u8("LIGHT=3")});
    p.view = QStringList{u8("kept")};
    TDecodeCommand::GoMakeRaportCommand(p, 128, 32);
    EXPECT_EQ(p.view, (QStringList{u8("kept"), u8("Jasność na 3")}));
}
