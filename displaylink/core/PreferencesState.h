// What the display settings dialog holds between its openings: the values of its pages as
// last read, stepped or typed (tInf), which of them a failed read left unknown, and the
// display they were read from. It lives in the display link's module (DisplayLinkModule::prefs).
#pragma once

#include "displaylink/core/AddressText.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <bitset>
#include <cstdint>

struct tInf {
    std::int32_t CzasLetni = 0; // minutes added to the sun table's times
    std::int32_t WorkOFF = 22;
    std::int32_t WorkOn = 6;
    bool WorkUse = true; // false after continuous work was read or set
    IPv4Bytes IP{192, 168, 1, 100};
    IPv4Bytes Maska{255, 255, 255, 0};
    IPv4Bytes Brama{192, 168, 1, 1};
    IPv4Bytes DNS{192, 168, 1, 1};
    QString MAC;
    bool DHCP = false; // the network page's choice: automatic addressing
    std::int32_t LightTyp = 0;
    std::int32_t LightMin = 10;
    std::int32_t LightMax = 100;
    std::int32_t UTC = 60; // the sun table's zone, minutes east of UTC
    std::uint16_t Year = 2013, Month = 1, Day = 1, Hour = 0, Min = 0, Sec = 0, mSec = 0;
    std::int32_t Korekcja = 0; // the display's daily clock correction, seconds
    std::array<QString, 10> Tekst;
    std::array<QString, 10> TekstZapisany; // as last read from or written to the display
    QString sWersja;
    QString CPUNumber;
    std::int32_t SpotCount = 0, SpotSize = 0, SDCardCapacity = 0, SDCardFree = 0;
};

// The values a page sends, each of which a failed read can leave unknown.
enum class PrefField : int {
    WorkOn, WorkOff,
    Year, Month, Day, Hour, Min, Sec, Korekcja,
    LightMin, LightMax,
    IP0, IP1, IP2, IP3,
    Maska0, Maska1, Maska2, Maska3,
    Brama0, Brama1, Brama2, Brama3,
    DNS0, DNS1, DNS2, DNS3,
    DHCP,
    Count
};
inline constexpr int kPrefFieldCount = int(PrefField::Count);
using PrefFields = std::bitset<kPrefFieldCount>;

// The fields from..from+n-1 (a group read by one command).
PrefFields prefFields(PrefField from, int n = 1);

struct PreferencesModule {
    tInf Inf;
    // Fields whose last read failed and that were not edited since: a page with any of its
    // fields here cannot be sent (it would send defaults the display never had).
    PrefFields unread;
    bool WorkTyp = false;      // the continuous-work box
    bool dhcpReported = false; // the display said it takes its address automatically
    bool textsRead = false;    // "Zapisz" of the stored texts: a read came while connected
    int readConnection = -1;   // DisplayLinkModule::connectionSerial of the values' display
};

// The values the dialog starts with; the clock page shows now.
void resetPreferences(PreferencesModule& m, const QDateTime& now);
void setClock(tInf& inf, const QDateTime& t);
