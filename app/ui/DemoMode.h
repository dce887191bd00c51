// The demo mode (--demo): a display emulated inside the program on loopback, which the
// search finds, so a new user can find, connect, fetch and send without hardware, and an
// update server that offers it newer firmware. The display starts with a small project
// stored, as a send leaves one, which connecting reads. Its password is
// made up for the run and remembered for it, so the password prompt comes filled in; nothing
// of the demo reaches the keyring or the real settings file.
#pragma once

#include "displaylink/core/DiscoverySettings.h"
#include "displaylink/core/UpdateServer.h"

#include <QString>

#include <memory>

class SecretStore;
struct MainState;
namespace emu {
class ControllerEmulator;
}
namespace upd {
class UpdateServerEmulator;
}

class DemoDisplay {
public:
    DemoDisplay();
    ~DemoDisplay();

    // Starts the display's web server; false with the reason.
    bool start(QString* why);

    // The search on loopback: answers come to a port of the system's choice.
    DiscoverySettings searchSettings() const;
    // Lets the display hear the search and answer the listener at listenPort; points the
    // search (settings) at it.
    bool answerSearches(std::uint16_t listenPort, DiscoverySettings& settings);
    // The web user the display asks for, and its password remembered for its address.
    void rememberIn(MainState& st, SecretStore& secrets) const;

    // The new-project dialog opens on the display's size, so a project made as it proposes
    // can be sent to it (the dialog's first colour type is the display's). Only the demo's
    // copy of the settings keeps it.
    void offerItsSize(MainState& st) const;

    QString addressText() const;
    // The emulated display itself (what it was sent); null before start.
    const emu::ControllerEmulator* display() const { return emu_.get(); }
    emu::ControllerEmulator* display() { return emu_.get(); }

    // The maker's update server, emulated beside it: newer firmware than the display has, the
    // program's own version, an image and the update pages.
    UpdateSettings updateSettings() const;
    upd::UpdateServerEmulator* updateServer() const { return updates_.get(); }

private:
    std::unique_ptr<emu::ControllerEmulator> emu_;
    std::unique_ptr<upd::UpdateServerEmulator> updates_;
    QByteArray password_;
};

// A copy of the settings file in folder (or a fresh file there when there is none), so the
// demo starts with the user's language and leaves the real file alone.
QString demoSettingsFile(const QString& settingsPath, const QString& folder);
