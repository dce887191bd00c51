#include "app/ui/DemoMode.h"

#include "displaylink/core/DisplayPasswords.h"
#include "project/core/MainState.h"
#include "project/core/Settings.h"
#include "displaylink/core/SoftwareUpdate.h"
#include "tools/emulator/ControllerEmulator.h"
#include "tools/updateserver/UpdateServerEmulator.h"

#include <QDir>
#include <QFile>

namespace {
constexpr char kDemoUser[] = "demo";
} // namespace

DemoDisplay::DemoDisplay() = default;
DemoDisplay::~DemoDisplay() = default;

bool DemoDisplay::start(QString* why) {
    password_ = emu::madeUpPassword();
    updates_ = std::make_unique<upd::UpdateServerEmulator>();
    updates_->setVersions(105, kSoftwareVersion);
    updates_->setImages(upd::madeUpImage(128 * 1024));
    updates_->setPages();
    if (!updates_->start()) updates_.reset(); // the demo goes on; the check then says it cannot
    // Its own loopback address, so the answer's address check is the real one.
    for (const char* address : {"127.0.0.2", "127.0.0.1"}) {
        emu_ = std::make_unique<emu::ControllerEmulator>(kDemoUser, password_, address);
        emu_->update([](emu::ControllerState& s) {
            s.hostName = "Demo1";
            // It answers on loopback, but reports the network of a display on a shop's LAN.
            s.ip = {192, 168, 1, 77};
            s.mask = {255, 255, 255, 0};
            s.gate = {192, 168, 1, 1};
            s.dns = {192, 168, 1, 1};
            s.texts[0] = "Zapraszamy";
            s.texts[1] = "Promocja tygodnia";
        });
        if (emu_->start()) return true;
    }
    emu_.reset();
    if (why) *why = QStringLiteral("The demo display cannot listen on loopback.");
    return false;
}

DiscoverySettings DemoDisplay::searchSettings() const {
    DiscoverySettings d;
    d.broadcastAddress = {127, 255, 255, 255};
    d.listenAddress = {127, 0, 0, 1};
    d.listenPort = 0;
    d.httpPort = emu_ ? emu_->port() : 80;
    return d;
}

bool DemoDisplay::answerSearches(std::uint16_t listenPort, DiscoverySettings& settings) {
    if (!emu_ || listenPort == 0) return false;
    const std::uint16_t port = emu_->startDiscovery(emu::DiscoveryOptions{"127.255.255.255", 0, listenPort});
    if (port == 0) return false;
    settings.searchPort = port;
    return true;
}

void DemoDisplay::rememberIn(MainState& st, SecretStore& secrets) const {
    st.UserName = QString::fromLatin1(kDemoUser);
    rememberCredentials(secrets, st, addressText(), {st.UserName, QString::fromLatin1(password_)});
}

UpdateSettings DemoDisplay::updateSettings() const {
    UpdateSettings s;
    if (updates_) {
        s.host = updates_->address();
        s.port = updates_->port();
    }
    return s;
}

QString DemoDisplay::addressText() const {
    return emu_ ? QString::fromLatin1(emu_->addressText()) : QString();
}

QString demoSettingsFile(const QString& settingsPath, const QString& folder) {
    const QString copy = QDir(folder).filePath(QString::fromLatin1(kSettingsFileName));
    QFile::copy(settingsPath, copy); // none there: a fresh file
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    return copy;
}
