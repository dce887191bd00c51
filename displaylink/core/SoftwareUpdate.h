// The settings dialog's software group: the version check against the update server, the
// program's update page, and the firmware upgrade (download, the operator's check of the
// image, upload as "rivudare.bin", "GoUpgrade"). Widget-free: the dialog shows the results.
//
// Firmware reaches the display only after a download that checkFirmwareReply took whole and
// the operator confirmed with the image's size and SHA-256 in front of them.
#pragma once

#include "displaylink/core/DisplayLinkModule.h"
#include "displaylink/core/HttpClient.h"

#include <QString>

#include <functional>

struct MainState;
class DisplayCommands;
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
};

// A version file read, asking to retry while it does not come; false when the operator gave
// up or the file holds no whole-number version.
bool GetFirmwareVersion(UpdateContext& c, int& version, QString& data);
bool GetSoftwareVersion(UpdateContext& c, int& version, QString& data);

struct VersionCheck {
    bool firmwareRead = false;
    bool softwareRead = false;
    bool newFirmware = false; // show "Nowe" beside the display's version
    bool newSoftware = false; // show "Nowe" beside the program's version
};

// "Sprawdź nowe oprogramowanie": reads both files and says what it found. "Oprogramowanie
// jest aktualne!" only when both were read and neither is newer; a file not read shows no
// button and is named as not checked.
VersionCheck btnTestNewSoftwareClick(UpdateContext& c);

// Opens the program's update page of the current language in the browser (text 127 when it
// cannot).
void btnPobierzSoftwarePeloritClick(UpdateContext& c);

// The image of the current language, asking to retry (text 1108, with why) while it is not
// one; false when the operator gave up.
bool DownloadFile(UpdateContext& c, QByteArray& image);
// Uploads data as fileName to the connected display; true only with a 2xx reply.
bool HTTP_UploadFile(UpdateContext& c, const QString& fileName, const QByteArray& data, QString* why = nullptr);
bool SendUpgradeCommand(DisplayCommands& commands);

// The firmware upgrade; true when the display took the upgrade command (it restarts: the
// connection is dropped, the project is a fresh one and the dialog closes).
bool btnPobierzFirmwareDeviceClick(UpdateContext& c);
