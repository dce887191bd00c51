// The program's state as the main window's module holds it: the display, the project's
// flags, the remembered files. One instance lives for the program's run (mainState());
// core routines take it by reference so tests can use their own.
#pragma once

#include "frames/core/LedType.h"
#include "project/core/InfoHeader.h"
#include "project/core/Schedule.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

struct MainState {
    // The display the project is made for.
    int LedX = kDefaultLedX;
    int LedY = kDefaultLedY;
    TLedType LedType = ltRGB4096;

    // Project flags.
    bool Edycja = false;    // unsaved edits
    bool LEDOnline = false; // a display is connected
    // The last request to the display ran out of time: the status refresh leaves it alone
    // until the operator asks for something (a connection, a command, the refresh box).
    bool LinkTimedOut = false;
    bool LedHDD = false;

    // The display's address as requests use it.
    std::array<std::uint8_t, 4> LEDIP{192, 168, 1, 100};
    int LEDIPPORT = 80;
    QString LEDIPStr = QStringLiteral("000.000.000.000:65535");
    QString UserName; // the display's web user; a setting with no built-in value
    QString Password; // of the connected display; never written to a file
    int VersionLed = 0;
    QString CPU_LED;
    QStringList FindedLED; // discovery replies

    // Folders and remembered files.
    QString MainPath; // the working folder at start
    QString MyPath;   // the user's documents folder + "/Pelorit/"
    QString LoadFile;
    QString SaveFile;
    QString GifSaveFile;
    QString ObrazLoadFile;
    QString AnimLoadFile;

    // Remembered between runs.
    int Language = 0;
    // The settings file named a language number without a table: Polish runs, and the file
    // keeps its number until the operator chooses a language.
    bool KeepFileLanguage = false;
    int NewProjectX = 5; // item of the new-project width list ("112")
    int NewProjectY = 3; // item of the height list ("32")
    QString LedIP_FileINI;   // address text of the last display
    QString LedPAss_FileIni; // its password; only in the secret store
    QRect MainWindowGeometry{10, 10, 780, 480};
    bool ServiceMode = false; // the "Supervisor" value matched the service code
    QString NetworkPanelCommand; // program and arguments of the network-connections panel
    struct Link {
        QString caption;
        QString address;
    };
    std::array<Link, 3> ProducerLinks; // the maker first, then the firms the program is made for

    QPoint MousePos;

    // The schedule of spots.
    ScheduleModule Schedule;

    // The project file's header as last built or loaded; HOSTIP comes only from a file.
    tInfoHeader InfoHeader;
    std::array<std::uint8_t, 4> HOSTIP{};
};

MainState& mainState();
