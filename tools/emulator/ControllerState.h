// What the emulated controller remembers: what its commands read and set.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QMap>
#include <QPair>
#include <QTime>

#include <array>

namespace emu {

inline constexpr qsizetype kUploadLogLength = 4096;

// How the listing and the file fetches stray from the plain case, for the rarer cases a
// fetch of the project must survive.
struct FileQuirks {
    enum class Order { Stored, Reversed, Shuffled };
    enum class Fault { None, Unauthorized, NotFound, Short, Truncated };

    Order order = Order::Stored; // Shuffled: one fixed order, the same every run
    bool lowerCaseNames = false; // the listing names every file in lower case
    bool bareLines = false;      // listing lines hold only the name, no "|" and no size
    bool hideEndProgram = false; // a script holding only "ENDPROGRAM" is neither listed nor served
    int delayMs = 0;             // every file fetch answered that late (a slow display)
    // One file's fetch by its name (any letter case): a 401 or 404 page, a complete reply
    // without the file's last bytes (Short), or a reply announcing the whole file and
    // ending early (Truncated).
    QMap<QByteArray, Fault> perFile;

    static QByteArray key(const QByteArray& name) { return name.toUpper(); }
};

struct ControllerState {
    // Hardware.
    int width = 128;
    int height = 32;
    int ledType = 0;
    QByteArray hostName = "LEDpanel1";
    int version = 104; // firmware version times 100
    QByteArray cpu = "CPU LPC 72MHz";
    QByteArray mac = "00-1A-2B-3C-4D-5E";
    QByteArray unique = "0123456789ABCDEF";

    // Network.
    std::array<int, 4> ip{127, 0, 0, 1};
    std::array<int, 4> mask{255, 0, 0, 0};
    std::array<int, 4> gate{127, 0, 0, 254};
    std::array<int, 4> dns{127, 0, 0, 53};
    bool dhcp = false;

    // Working hours and brightness.
    int hourOn = 6;
    int hourOff = 22;
    int lightMin = 10;
    int lightMax = 100;

    // Clock: it stands still, so what a test sets is what it reads back.
    QDate date{2026, 5, 14};
    QTime time{12, 30, 15};
    int weekday = 4;
    int wancki = 0; // daily correction

    // What it plays and senses.
    QByteArray program = "001.PRG";
    QByteArray position = "17";
    QByteArray temperature = "21";
    QByteArray light = "55";
    bool ledOn = true;
    bool dataOn = false;
    int playing = 0;

    // The ten stored texts, Windows-1250, spaces as spaces.
    std::array<QByteArray, 10> texts{};
    // Keeps a stored text as it came, with the "|" that carries each space (some controllers
    // do), and gives it back so.
    bool textsKeepBars = false;

    // Counters of what was done to it.
    int restarts = 0;
    int upgrades = 0;

    // Its files in listing order: name, content. A file uploaded again under a name it has
    // (letter case aside) replaces that one in its place.
    QList<QPair<QByteArray, QByteArray>> files;
    // The names of the uploads it stored, in the order they came: the last kUploadLogLength.
    QList<QByteArray> uploadLog;
    FileQuirks quirks;
};

} // namespace emu
