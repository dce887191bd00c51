// The display link's module state: the display being found or connected, where the search
// goes, the settings dialog's values, and the hooks through which the connection reaches
// windows built elsewhere (the project fetch, the display settings dialog, the hardware
// manager). One instance lives for the program's run; core routines take it by reference so
// tests can use their own.
#pragma once

#include "displaylink/core/DiscoverySettings.h"
#include "displaylink/core/LedSkan.h"
#include "displaylink/core/PreferencesState.h"
#include "displaylink/core/TransferView.h"
#include "displaylink/core/UpdateServer.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// Pages of the display settings dialog.
enum class SettingsPage { PagePraca, PageZegar, PageJasnosc, PageEthernet, PageObsluga };

struct DisplayLinkHooks {
    // Reads the connected display's project into the schedule (size and version again, then
    // the fetch). Unset: the connection starts a fresh one-spot project.
    std::function<void()> ShowLedStatus;
    // Shows the display settings dialog modally on a page.
    std::function<void(SettingsPage)> openSettings;
    // Shows the hardware manager modally.
    std::function<void()> openHardwareManager;
    // Other windows' own reactions to a connection (the frame tool's box, the film strip).
    std::function<void()> connected;
};

// Frames the download stored in a spot, as the display holds them: a later fetch from the
// same connection gives them back to the spot whose script is still the same, instead of
// dropping them and asking for the download again. A new connection forgets them all.
struct DownloadedFrames {
    QString script;       // the spot's script file ("001.PRG")
    QStringList lines;    // its lines then
    std::size_t hash = 0; // of the frames' bytes, as stored
    std::int64_t bytes = 0;
};

struct DisplayLinkModule {
    tLedSkan LedSkan;
    DiscoverySettings discovery;
    DisplayLinkHooks hooks;
    // The send and the frame download: their progress, and the one exchange running (LinkBusy).
    tTransferProgress transfer;
    bool busy = false;
    // Counts the displays connected in this run, so a window that keeps values it read can
    // tell that they came from another display.
    int connectionSerial = 0;
    std::vector<DownloadedFrames> downloaded;
    // The display settings dialog's values between its openings.
    PreferencesModule prefs;
    // Where the version check and the firmware come from.
    UpdateSettings updates;
    // The firmware version (in hundredths) the last check found newer than the display's; 0:
    // none was found.
    int firmwareOffered = 0;
    // The hardware manager's last reply.
    tLedAnswer StrData;
};

DisplayLinkModule& displayLinkModule();
