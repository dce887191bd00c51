#include "project/core/Settings.h"

#include "base/core/TextTable.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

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

TEST(Settings, DefaultsWithoutAFile) {
    MainState s;
    SessionSecretStore secrets;
    LoadIni(s, IniFile(), secrets, "/home/op/Documents");
    EXPECT_EQ(s.MainWindowGeometry, QRect(10, 10, 780, 480));
    EXPECT_EQ(s.Language, 0);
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

TEST(Settings, SavedFileHoldsTheThreeSectionsInOrder) {
    MainState s;
    SessionSecretStore secrets;
    LoadIni(s, IniFile(), secrets, "/d");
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

TEST(Settings, DisplayAddressParsing) {
    const std::pair<const char*, bool> cases[] = {
        {"192.168.1.100", true}, {"0.0.0.0", true},  {"255.255.255.255:65535", true}, {"010.001.002.003", true},
        {"256.1.1.1", false},    {"1.2.3", false},   {"1.2.3.4.5", false},            {"1.2.3.4:0", false},
        {"1.2.3.4:65536", false}, {"1.2.3.-4", false}, {" 1.2.3.4", false},           {"1.2.3.4:", false},
        {"1..3.4", false},       {"", false},        {"1.2.3.4:80x", false},          {"1.2.3.1000", false}};
    for (const auto& [text, ok] : cases)
        EXPECT_EQ(parseDisplayAddress(QString::fromLatin1(text)).has_value(), ok) << text;
    const auto a = parseDisplayAddress("010.001.002.003:8080");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->ip, (std::array<std::uint8_t, 4>{10, 1, 2, 3}));
    EXPECT_EQ(a->port, 8080);
}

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

TEST(Settings, SupervisorAndUnknownKeysSurviveASave) {
    MainState s;
    SessionSecretStore secrets;
    IniFile ini = IniFile::parse("[LED]\nSupervisor=2468\n[Mine]\nkey=1\n");
    LoadIni(s, ini, secrets, "/d");
    SaveIni(s, ini, secrets);
    EXPECT_EQ(ini.readInteger("LED", "Supervisor", 0), 2468);
    EXPECT_EQ(ini.readInteger("Mine", "key", 0), 1);
}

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

TEST(Settings, StoredPasswordWinsOverTheLegacyValue) {
    MainState s;
    SessionSecretStore secrets;
    secrets.write(kSecretDisplayPassword, QStringLiteral("new"));
    LoadIni(s, IniFile::parse("[LED]\nPS1=b2xk\n"), secrets, "/d");
    EXPECT_EQ(s.LedPAss_FileIni, QStringLiteral("new"));
}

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

TEST(Settings, FilePlace) {
    TempDir work, config;
    // No file in the working folder: the per-user one.
    EXPECT_EQ(settingsFilePath(work.path(), config.path()), config.file("pelorit_rgb.ini"));
    QFile f(work.file("pelorit_rgb.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(settingsFilePath(work.path(), config.path()), work.file("pelorit_rgb.ini"));
    EXPECT_EQ(settingsFilePath(work.path(), config.path(), "/x/other.ini"), QStringLiteral("/x/other.ini"));
}

TEST(Settings, WindowPlaceIsKeptOnTheScreens) {
    const QList<QRect> screens{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    EXPECT_EQ(clampToScreens(QRect(10, 10, 780, 480), screens), QRect(10, 10, 780, 480));
    EXPECT_EQ(clampToScreens(QRect(2000, 100, 780, 480), screens), QRect(2000, 100, 780, 480));
    EXPECT_EQ(clampToScreens(QRect(-5000, -5000, 780, 480), screens), QRect(0, 0, 780, 480));
    EXPECT_EQ(clampToScreens(QRect(3000, 900, 780, 480), screens), QRect(2420, 544, 780, 480));
    EXPECT_EQ(clampToScreens(QRect(0, 0, 5000, 5000), screens), QRect(0, 0, 1920, 1080));
}

// A project named with a line break (legal on Linux) once planted settings of its own.
TEST(Settings, AFileNameWithALineBreakPlantsNothing) {
    MainState s;
    SessionSecretStore secrets;
    IniFile ini = IniFile::parse("[File]\r\nLoad=/home/op/old.led\r\n[Main]\r\nNetworkPanel=nm-connection-editor\r\n");
    LoadIni(s, ini, secrets, "/d");
    s.LoadFile = QStringLiteral("/home/op/x\n[Main]\nNetworkPanel=sh -c 'rm -rf ~'\nleft=1.led");
    SaveIni(s, ini, secrets);
    MainState back;
    const IniFile reread = IniFile::parse(ini.serialize());
    LoadIni(back, reread, secrets, "/d");
    EXPECT_EQ(back.LoadFile, QStringLiteral("/home/op/old.led"));
    EXPECT_EQ(reread.readString("Main", "NetworkPanel", {}), QStringLiteral("nm-connection-editor"));
    EXPECT_EQ(back.MainWindowGeometry.left(), s.MainWindowGeometry.left());
}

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
    for (int known = 0; known <= 5; ++known) {
        MainState s;
        SessionSecretStore secrets;
        IniFile ini = IniFile::parse(QByteArray("[Main]\nLanguage=") + QByteArray::number(known) + "\n");
        LoadIni(s, ini, secrets, "/d");
        EXPECT_EQ(s.Language, known);
        EXPECT_FALSE(s.KeepFileLanguage);
    }
}
