// The settings dialog's software group: the version check against the update server, the
// program's update page, and the firmware upgrade (download, the operator's check of the
// image, upload as "rivudare.bin", "GoUpgrade"). Widget-free: the dialog shows the results.
//
// Firmware reaches the display only after a download that checkFirmwareReply took whole and
// the operator confirmed with the image's size and SHA-256 in front of them.
//
// The version check and the image download run behind the progress window (status), which
// lets events through while the update server is waited for and offers "Przerwij".
#pragma once

#include "displaylink/core/DisplayLinkModule.h"
#include "displaylink/core/HttpClient.h"

#include <QString>

#include <functional>

struct MainState;
class DisplayCommands;
class StatusPort;
namespace ask {
class QuestionPort;
}

// The program's own version, in hundredths (1.04).
inline constexpr int kSoftwareVersion = 104;

struct UpdateContext {
    MainState& st;
    DisplayLinkModule& link; // the update server (link.updates)
    DisplayCommands& commands;
    ask::QuestionPort& questions;
    HttpTimeouts timeouts;
    std::function<void(int step)> progress;            // the upgrade's steps, 0 to 3
    std::function<bool(const QString&)> openWebPage;   // false when no browser could start
    StatusPort* status = nullptr; // the progress window of the waits for the update server
};

// A version file read, asking to retry while it does not come; false when the operator gave
// up, cancelled (*cancelled) or the file holds no whole-number version.
bool GetFirmwareVersion(UpdateContext& c, int& version, QString& data, bool* cancelled = nullptr);
bool GetSoftwareVersion(UpdateContext& c, int& version, QString& data, bool* cancelled = nullptr);

struct VersionCheck {
    bool firmwareRead = false;
    bool softwareRead = false;
    bool newFirmware = false; // show "Nowe" beside the display's version
    bool newSoftware = false; // show "Nowe" beside the program's version
    bool cancelled = false;   // the operator stopped it in the progress window
};

// "Sprawdź nowe oprogramowanie": reads both files and says what it found. "Oprogramowanie
// jest aktualne!" only when both were read and neither is newer; a file not read shows no
// button and is named as not checked. A display whose version is unknown (0) is not checked:
// no firmware is offered to it.
VersionCheck btnTestNewSoftwareClick(UpdateContext& c);

// Opens the program's update page of the current language in the browser (text 127 when it
// cannot).
void btnPobierzSoftwarePeloritClick(UpdateContext& c);

// The image of the current language, asking to retry (text 1108, with why) while it is not
// one; false when the operator gave up or cancelled (*cancelled).
bool DownloadFile(UpdateContext& c, QByteArray& image, bool* cancelled = nullptr);
// Uploads data as fileName to the connected display; true only with a 2xx reply.
bool HTTP_UploadFile(UpdateContext& c, const QString& fileName, const QByteArray& data, QString* why = nullptr);
bool SendUpgradeCommand(DisplayCommands& commands);

// The firmware upgrade; true when the display took the upgrade command (it restarts: the
// connection is dropped, the project is a fresh one and the dialog closes).
bool btnPobierzFirmwareDeviceClick(UpdateContext& c);
