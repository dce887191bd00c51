/*
 * Checks how LoadIni fills a MainState from an IniFile and how SaveIni writes it back, with a
 * SecretStore holding the display password outside the file. Each test starts from a fresh
 * MainState and SessionSecretStore and loads before it saves, because SaveIni writes into the same
 * IniFile that was loaded. Some tests read the result through serialize() or by parsing it again
 * into a new MainState, which is what a later run would see. The tests cover defaults, range
 * checks on loaded values, service mode, moving the legacy password, where the settings file
 * lives, keeping the window on the screens, and file names that the code page cannot carry.
 */
#include "project/core/Settings.h"

#include "base/core/Cp1250.h"
#include "base/core/TextTable.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// A SecretStore that fails every call, as a session without a keyring does. read and write fill
// the error text only when given a pointer; remove fails without giving any text.
class FailingStore final : public SecretStore {
public:
    std::optional<QString> read(const QString&, QString* error) override {
        if (error)
            *error = QStringLiteral("no keyring");
        return std::nullopt;
    }
    bool write(const QString&, const QString&, QString* error) override {
        if (error)
            *error = QStringLiteral("no keyring");
        return false;
    }
    bool remove(const QString&, QString*) override { return false; }
};

} // namespace

// With an empty IniFile every value comes from the defaults. Paths are built under the folder
// passed last, so "/home/op/Documents" plus "/Pelorit/Projects/Parametry.led" gives LoadFile.
TEST(Settings, DefaultsWithoutAFile) {
    MainState s;
    SessionSecretStore secrets;
    LoadIni(s, IniFile(), secrets, "/home/op/Documents");
    EXPECT_EQ(s.MainWindowGeometry, QRect(10, 10, 780, 480));
    EXPECT_EQ(s.Language, 0);
    // NewProjectX and NewProjectY are indices into the offered sizes, so the test checks the
    // looked-up 112 by 32 rather than the index itself.
    EXPECT_EQ(kOfferedWidths[std::size_t(s.NewProjectX)], 112);
    EXPECT_EQ(kOfferedHeights[std::size_t(s.NewProjectY)], 32);
    EXPECT_EQ(s.LoadFile, QStringLiteral("/home/op/Documents/Pelorit/Projects/Parametry.led"));
    EXPECT_EQ(s.SaveFile, s.LoadFile);
    EXPECT_EQ(s.GifSaveFile, QStringLiteral("/home/op/Documents/Pelorit/Animations/Gif/morva.gif"));
    EXPECT_EQ(s.ObrazLoadFile, QStringLiteral("/home/op/Documents/Pelorit/Pictures/Cake.jpg"));
    EXPECT_EQ(s.AnimLoadFile, QStringLiteral("/home/op/Documents/Pelorit/Animations/swf/morvanta.swf"));
    EXPECT_EQ(s.LedIP_FileINI, QString::fromLatin1(kDefaultDisplayAddress));
    EXPECT_FALSE(s.ServiceMode);
}

// The expected bytes pin the section order LED, File, Main, CRLF line ends, the default address
// written under IP1, and NewX=5 and NewY=3 as the default indices.
TEST(Settings, SavedFileHoldsTheThreeSectionsInOrder) {
    MainState s;
    SessionSecretStore secrets;
    LoadIni(s, IniFile(), secrets, "/d");
    // MainPath is set only after loading, so that the Path key gets a known value and every other
    // key keeps its default.
    s.MainPath = QStringLiteral("/work");
    IniFile ini;
    SaveIni(s, ini, secrets);
    EXPECT_EQ(ini.sections(), (QStringList{"LED", "File", "Main"}));
    EXPECT_EQ(ini.serialize(), QByteArray("[LED]\r\nIP1=MTkyLjE2OC4xLjEwMA==\r\nNewX=5\r\nNewY=3\r\n"
                                          "[File]\r\nPath=/work\r\nLoad=/d/Pelorit/Projects/Parametry.led\r\n"
                                          "Save=/d/Pelorit/Projects/Parametry.led\r\n"
                                          "SaveGIF=/d/Pelorit/Animations/Gif/morva.gif\r\n"
                                          "LoadPicture=/d/Pelorit/Pictures/Cake.jpg\r\n"
                                          "LoadAnim=/d/Pelorit/Animations/swf/morvanta.swf\r\n"
                                          "[Main]\r\nleft=10\r\ntop=10\r\nwidth=780\r\nheight=480\r\nLanguage=0\r\n"));
}

// A value out of range is replaced, not kept. Language 9 loads as 0, NewX 99 as 14 and NewY -4 as
// 0. An IP1 that fails parsing, or is not valid base64 at all, falls back to
// kDefaultDisplayAddress. An address with a port is kept whole.
TEST(Settings, OutsideValuesAreChecked) {
    struct Case {
        const char* ini;
        int language, newX, newY;
        const char* address;
    } cases[] = {
        {"[Main]\nLanguage=9\n[LED]\nNewX=99\nNewY=-4\n", 0, 14, 0, kDefaultDisplayAddress},
        {"[Main]\nLanguage=5\n[LED]\nNewX=0\nNewY=15\nIP1=MTAuMC4wLjc=\n", 5, 0, 15, "10.0.0.7"},
        {"[LED]\nIP1=MzAwLjEuMS4x\n", 0, 5, 3, kDefaultDisplayAddress},           // 300.1.1.1
        {"[LED]\nIP1=MTAuMC4wLjc6ODA4MA==\n", 0, 5, 3, "10.0.0.7:8080"},         // with a port
        {"[LED]\nIP1=JChybSAtcmYgLyk=\n", 0, 5, 3, kDefaultDisplayAddress},       // "$(rm -rf /)"
        {"[LED]\nIP1=!!!\n", 0, 5, 3, kDefaultDisplayAddress},
    };
    // Each case gets its own state and store, and the ini text goes into every failure message.
    for (const Case& c : cases) {
        MainState s;
        SessionSecretStore secrets;
        LoadIni(s, IniFile::parse(c.ini), secrets, "/d");
        EXPECT_EQ(s.Language, c.language) << c.ini;
        EXPECT_EQ(s.NewProjectX, c.newX) << c.ini;
        EXPECT_EQ(s.NewProjectY, c.newY) << c.ini;
        EXPECT_EQ(s.LedIP_FileINI, QString::fromLatin1(c.address)) << c.ini;
    }
}

// parseDisplayAddress accepts exactly four dotted decimal octets from 0 to 255, with leading zeros
// allowed and an optional port from 1 to 65535. It refuses empty parts, signs, spaces, a fifth
// part, port 0, an empty port and a port with trailing letters.
TEST(Settings, DisplayAddressParsing) {
    const std::pair<const char*, bool> cases[] = {
        {"192.168.1.100", true}, {"0.0.0.0", true},  {"255.255.255.255:65535", true}, {"010.001.002.003", true},
        {"256.1.1.1", false},    {"1.2.3", false},   {"1.2.3.4.5", false},            {"1.2.3.4:0", false},
        {"1.2.3.4:65536", false}, {"1.2.3.-4", false}, {" 1.2.3.4", false},           {"1.2.3.4:", false},
        {"1..3.4", false},       {"", false},        {"1.2.3.4:80x", false},          {"1.2.3.1000", false}};
    for (const auto& [text, ok] : cases)
        EXPECT_EQ(parseDisplayAddress(QString::fromLatin1(text)).has_value(), ok) << text;
    // Leading zeros are read as decimal, not octal: "010" gives 10, and the port comes back as a
    // number.
    const auto a = parseDisplayAddress("010.001.002.003:8080");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->ip, (std::array<std::uint8_t, 4>{10, 1, 2, 3}));
    EXPECT_EQ(a->port, 8080);
}

// Service mode turns on only when Supervisor equals the expected code. That code is ServiceCode
// when the file has one, and 2468 otherwise, as the cases show. A non-numeric or missing
// Supervisor leaves service mode off.
TEST(Settings, ServiceModeOnlyForTheConfiguredCode) {
    const struct {
        const char* ini;
        bool on;
    } cases[] = {{"[LED]\nSupervisor=2468\n", true},
                 {"[LED]\nSupervisor=2469\n", false},
                 {"[LED]\nSupervisor=abc\n", false},
                 {"[LED]\nServiceCode=1111\nSupervisor=1111\n", true},
                 {"[LED]\nServiceCode=1111\nSupervisor=2468\n", false},
                 {"[LED]\n", false}};
    for (const auto& c : cases) {
        MainState s;
        SessionSecretStore secrets;
        LoadIni(s, IniFile::parse(c.ini), secrets, "/d");
        EXPECT_EQ(s.ServiceMode, c.on) << c.ini;
    }
}

// SaveIni rewrites only the keys it owns in the IniFile it is given. The Supervisor key and a
// section it does not know come through the save unchanged.
TEST(Settings, SupervisorAndUnknownKeysSurviveASave) {
    MainState s;
    SessionSecretStore secrets;
    IniFile ini = IniFile::parse("[LED]\nSupervisor=2468\n[Mine]\nkey=1\n");
    LoadIni(s, ini, secrets, "/d");
    SaveIni(s, ini, secrets);
    EXPECT_EQ(ini.readInteger("LED", "Supervisor", 0), 2468);
    EXPECT_EQ(ini.readInteger("Mine", "key", 0), 1);
}

// A base64 password under the legacy PS1 key loads into LedPAss_FileIni. On save it moves into the
// store under kSecretDisplayPassword and the key is removed, so the file keeps neither the plain
// nor the encoded form.
TEST(Settings, LegacyPasswordMovesIntoTheStoreAndLeavesTheFile) {
    MainState s;
    SessionSecretStore secrets;
    IniFile ini = IniFile::parse("[LED]\nPS1=c2VjcmV0\n"); // "secret"
    LoadIni(s, ini, secrets, "/d");
    EXPECT_EQ(s.LedPAss_FileIni, QStringLiteral("secret"));
    SaveIni(s, ini, secrets);
    EXPECT_EQ(secrets.read(kSecretDisplayPassword), QStringLiteral("secret"));
    EXPECT_FALSE(ini.hasKey("LED", "PS1"));
    EXPECT_FALSE(ini.serialize().contains("secret"));
    EXPECT_FALSE(ini.serialize().contains("c2VjcmV0"));
}

// A password already in the store takes precedence, and the PS1 value is not used.
TEST(Settings, StoredPasswordWinsOverTheLegacyValue) {
    MainState s;
    SessionSecretStore secrets;
    secrets.write(kSecretDisplayPassword, QStringLiteral("new"));
    LoadIni(s, IniFile::parse("[LED]\nPS1=b2xk\n"), secrets, "/d");
    EXPECT_EQ(s.LedPAss_FileIni, QStringLiteral("new"));
}

// Here every store write fails. The password typed in after loading still reaches the file neither
// as plain text nor as base64.
TEST(Settings, WithoutAStoreThePasswordNeverReachesTheFile) {
    MainState s;
    FailingStore secrets;
    IniFile ini;
    LoadIni(s, ini, secrets, "/d");
    s.LedPAss_FileIni = QStringLiteral("typed-in");
    SaveIni(s, ini, secrets);
    EXPECT_FALSE(ini.serialize().contains("typed-in"));
    EXPECT_FALSE(ini.serialize().contains(QByteArray("typed-in").toBase64()));
}

// settingsFilePath uses pelorit_rgb.ini in the working folder when that file exists and the one in
// the config folder otherwise. An explicit third argument overrides both.
TEST(Settings, FilePlace) {
    TempDir work, config;
    // No file in the working folder: the per-user one.
    EXPECT_EQ(settingsFilePath(work.path(), config.path()), config.file("pelorit_rgb.ini"));
    // An empty file is enough for the working folder to be chosen.
    QFile f(work.file("pelorit_rgb.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(settingsFilePath(work.path(), config.path()), work.file("pelorit_rgb.ini"));
    EXPECT_EQ(settingsFilePath(work.path(), config.path(), "/x/other.ini"), QStringLiteral("/x/other.ini"));
}

// A rect that lies on a screen stays as it is, even on the second screen at x 2000. Otherwise it
// is moved onto a screen. For QRect(3000, 900, 780, 480), the second screen spans x 1920 to 3200
// and y 0 to 1024, so x becomes 3200 - 780 = 2420 and y becomes 1024 - 480 = 544. A rect larger
// than the screen is cut down to it.
TEST(Settings, WindowPlaceIsKeptOnTheScreens) {
    const QList<QRect> screens{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    EXPECT_EQ(clampToScreens(QRect(10, 10, 780, 480), screens), QRect(10, 10, 780, 480));
    EXPECT_EQ(clampToScreens(QRect(2000, 100, 780, 480), screens), QRect(2000, 100, 780, 480));
    EXPECT_EQ(clampToScreens(QRect(-5000, -5000, 780, 480), screens), QRect(0, 0, 780, 480));
    EXPECT_EQ(clampToScreens(QRect(3000, 900, 780, 480), screens), QRect(2420, 544, 780, 480));
    EXPECT_EQ(clampToScreens(QRect(0, 0, 5000, 5000), screens), QRect(0, 0, 1920, 1080));
}

// The saved place is kept on the screen at the window's real minimum size: a saved height
// below it must not leave the window hanging off the bottom.
TEST(Settings, WindowPlaceIsClampedWithTheMinimumSize) {
    // Worked cases on 1280x1024. "Far below, 30 high" grows to 900x430 and sits at y 1024 - 430 =
    // 594. "Far right" grows to width 900 at x 1280 - 900 = 380. Without a minimum, the 30-high
    // window sits at y 1024 - 30 = 994. A screen smaller than the minimum still gets the full
    // minimum size at its top left.
    const QList<QRect> screen{QRect(0, 0, 1280, 1024)};
    const QList<QRect> two{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    const QSize minimum(900, 430);
    const struct {
        const char* name;
        QList<QRect> screens;
        QRect saved;
        QSize minimum;
        QRect expected;
    } cases[] = {
        {"far below, 30 high", screen, QRect(10, 99999, 780, 30), minimum, QRect(10, 594, 900, 430)},
        {"far above and left", screen, QRect(-99999, -99999, 1000, 600), minimum, QRect(0, 0, 1000, 600)},
        {"far right, too narrow", screen, QRect(99999, 10, 100, 500), minimum, QRect(380, 10, 900, 500)},
        {"on the screen but smaller than the minimum", screen, QRect(100, 100, 10, 10), minimum,
         QRect(100, 100, 900, 430)},
        {"grown to the minimum past the bottom", screen, QRect(100, 900, 1000, 100), minimum,
         QRect(100, 594, 1000, 430)},
        {"larger than the screen", screen, QRect(50, 50, 5000, 5000), minimum, QRect(0, 0, 1280, 1024)},
        {"a screen below the minimum shows the top left",
         {QRect(0, 0, 800, 400)},
         QRect(300, 300, 780, 480),
         minimum,
         QRect(0, 0, 900, 430)},
        {"on the second screen, over its bottom", two, QRect(2000, 900, 780, 10), minimum,
         QRect(2000, 594, 900, 430)},
        {"no minimum known", screen, QRect(10, 99999, 780, 30), QSize(), QRect(10, 994, 780, 30)},
    };
    // The result must also never be smaller than the minimum. A default QSize() is -1 by -1, so
    // that check always holds when no minimum is known.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect r = clampToScreens(c.saved, c.screens, c.minimum);
        EXPECT_EQ(r, c.expected);
        EXPECT_GE(r.width(), c.minimum.width());
        EXPECT_GE(r.height(), c.minimum.height());
    }
}

// A file name the code page cannot carry would come back as question marks, another name:
// it is not stored, and the key keeps the name it had. What the code page carries, and every
// other value, is written as before.
TEST(Settings, FileNamesReadBackAsTheyWereOrKeepTheOldOne) {
    // old is the name the keys hold before the save. A name that cannot be carried must leave each
    // key as old, or "/g.gif" for SaveGIF.
    const QString old = QStringLiteral("/home/op/Projekty/stary.led");
    const struct {
        const char* name;
        QString file;
        bool stored;
    } cases[] = {
        {"Polish", QString::fromUtf8("/home/op/Projekty/Reklama żółta gęś.led"), true},
        {"German and Czech", QString::fromUtf8("/home/op/Übersicht/čeština ß.led"), true},
        {"Cyrillic", QString::fromUtf8("/home/op/Проекты/реклама.led"), false},
        {"CJK", QString::fromUtf8("/home/op/项目/广告.led"), false},
        {"emoji", QString::fromUtf8("/home/op/spot 🎉.led"), false},
        {"French grave accent", QString::fromUtf8("/home/op/à faire.led"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SessionSecretStore secrets;
        // Load and Save start out cp1250-encoded, so whether the name survives depends only on
        // what cp1250::encode can represent.
        const QByteArray start =
            "[LED]\r\nIP1=MTkyLjE2OC4xLjEwMA==\r\n[File]\r\nLoad=" + cp1250::encode(old) +
            "\r\nSave=" + cp1250::encode(old) + "\r\nSaveGIF=/g.gif\r\n";
        IniFile ini = IniFile::parse(start);
        MainState s;
        LoadIni(s, ini, secrets, "/d");
        s.LoadFile = c.file;
        s.SaveFile = c.file;
        // GifSaveFile gets the same name plus ".gif", so the third file key is checked with the
        // same characters.
        s.GifSaveFile = c.file + QStringLiteral(".gif");
        SaveIni(s, ini, secrets);
        const QByteArray bytes = ini.serialize();

        // Parsing the serialized bytes into a fresh MainState shows what the next start of the
        // program reads.
        MainState back;
        LoadIni(back, IniFile::parse(bytes), secrets, "/d");
        EXPECT_EQ(back.LoadFile, c.stored ? c.file : old);
        EXPECT_EQ(back.SaveFile, c.stored ? c.file : old);
        EXPECT_EQ(back.GifSaveFile, c.stored ? c.file + QStringLiteral(".gif") : QStringLiteral("/g.gif"));
        // No '?' anywhere in the file, so no character was replaced on the way out.
        EXPECT_FALSE(bytes.contains('?'));
        // The values around them as they always are.
        EXPECT_TRUE(bytes.startsWith("[LED]\r\nIP1=MTkyLjE2OC4xLjEwMA==\r\nNewX=5\r\nNewY=3\r\n"));
        EXPECT_TRUE(bytes.contains("\r\n[Main]\r\nleft=10\r\ntop=10\r\nwidth=780\r\nheight=480\r\n"));
        // ObrazLoadFile was not touched, so its default must survive the round trip.
        EXPECT_EQ(back.ObrazLoadFile, s.ObrazLoadFile);
    }
}

// A project named with a line break (legal on Linux) once planted settings of its own.
TEST(Settings, AFileNameWithALineBreakPlantsNothing) {
    // The file already holds a Main key that the new name tries to override with lines of its own.
    MainState s;
    SessionSecretStore secrets;
    IniFile ini = IniFile::parse("[File]\r\nLoad=/home/op/old.led\r\n[Main]\r\nNetworkPanel=nm-connection-editor\r\n");
    LoadIni(s, ini, secrets, "/d");
    // The new LoadFile contains line breaks followed by what looks like a section header and keys.
    s.LoadFile = QStringLiteral("/home/op/x\n[Main]\nNetworkPanel=sh -c 'rm -rf ~'\nleft=1.led");
    SaveIni(s, ini, secrets);
    MainState back;
    // Parsing the saved bytes again shows whether the name's lines became real keys. LoadFile must
    // keep old.led, NetworkPanel its old value, and left the loaded geometry.
    const IniFile reread = IniFile::parse(ini.serialize());
    LoadIni(back, reread, secrets, "/d");
    EXPECT_EQ(back.LoadFile, QStringLiteral("/home/op/old.led"));
    EXPECT_EQ(reread.readString("Main", "NetworkPanel", {}), QStringLiteral("nm-connection-editor"));
    EXPECT_EQ(back.MainWindowGeometry.left(), s.MainWindowGeometry.left());
}

// The most extreme int values for left, top, width and height are pulled within a million of the
// origin, and right and bottom stay beyond left and top. Clamping the result to one 1920x1080
// screen then gives exactly that screen.
TEST(Settings, HugeWindowNumbersAreBoundedBeforeUse) {
    MainState s;
    SessionSecretStore secrets;
    LoadIni(s, IniFile::parse("[Main]\nleft=2147483647\ntop=-2147483648\nwidth=2147483647\nheight=2147483647\n"),
            secrets, "/d");
    const QRect g = s.MainWindowGeometry;
    EXPECT_LE(g.left(), 1'000'000);
    EXPECT_GE(g.top(), -1'000'000);
    EXPECT_GT(g.right(), g.left());
    EXPECT_GT(g.bottom(), g.top());
    const QRect shown = clampToScreens(g, {QRect(0, 0, 1920, 1080)});
    EXPECT_EQ(shown, QRect(0, 0, 1920, 1080));
}

// A language number without a table runs the program in Polish, and the file keeps what it
// said until the operator chooses a language.
TEST(Settings, UnknownLanguageRunsInPolishAndStaysInTheFile) {
    // For each unknown or unreadable value, Language loads as Polski. The first save writes the
    // original text back unchanged. Once a language is chosen and KeepFileLanguage is cleared, the
    // next save writes the chosen number.
    for (const char* value : {"9", "6", "-1", "abc", ""}) {
        MainState s;
        SessionSecretStore secrets;
        IniFile ini = IniFile::parse(QByteArray("[Main]\nLanguage=") + value + "\n");
        LoadIni(s, ini, secrets, "/d");
        EXPECT_EQ(s.Language, Polski) << value;
        SaveIni(s, ini, secrets);
        EXPECT_EQ(ini.readString("Main", "Language", "none"), QString::fromLatin1(value)) << value;

        s.Language = Niemiecki; // what the language menu does
        s.KeepFileLanguage = false;
        SaveIni(s, ini, secrets);
        EXPECT_EQ(ini.readInteger("Main", "Language", -1), Niemiecki) << value;
    }
    // Each known value from 0 to 5 loads as given and leaves KeepFileLanguage false, so the next
    // save writes it normally.
    for (int known = 0; known <= 5; ++known) {
        MainState s;
        SessionSecretStore secrets;
        IniFile ini = IniFile::parse(QByteArray("[Main]\nLanguage=") + QByteArray::number(known) + "\n");
        LoadIni(s, ini, secrets, "/d");
        EXPECT_EQ(s.Language, known);
        EXPECT_FALSE(s.KeepFileLanguage);
    }
}
