/*
 * Runs an emulated display and an emulated update server on loopback for the demo mode. start
 * creates both. It tries loopback addresses until one can listen, then stores a generated project
 * on the display. The other methods then work from the emulator that started. They hand the
 * search, credentials, project size and update server to the rest of the program. None of these
 * does anything before start succeeds. The project is built by drawing frames with QPainter,
 * converting them to LED levels and adding them as schedule rows with two parameter spots. Then it
 * converts that schedule with sentProjectFiles into the emulator's files.
 */
#include "app/ui/DemoMode.h"

#include "displaylink/core/DisplayPasswords.h"
#include "displaylink/core/ProjectUpload.h"
#include "frames/core/LedLevels.h"
#include "frames/core/LedType.h"
#include "project/core/MainState.h"
#include "project/core/Schedule.h"
#include "project/core/Settings.h"
#include "displaylink/core/SoftwareUpdate.h"
#include "tools/emulator/ControllerEmulator.h"
#include "tools/updateserver/UpdateServerEmulator.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {
constexpr char kDemoUser[] = "demo";

// Frames drawn by draw(picture, frame index) into a picture of the display's size, as levels.
FrameStream drawnFrames(const MainState& st, int frames, const std::function<void(QPainter&, int)>& draw) {
    // Each frame is three planes of LedX*LedY level bytes: red, then green, then blue. On a 128x32
    // display a plane is 4096 bytes, a frame 12288, and frame f starts at 12288*f.
    FrameStream out{st.LedX, st.LedY, st.LedType, {}};
    const qsizetype plane = qsizetype(st.LedX) * st.LedY;
    out.bytes.resize(plane * 3 * frames);
    QImage picture(st.LedX, st.LedY, QImage::Format_RGB32);
    for (int f = 0; f < frames; ++f) {
        picture.fill(Qt::black);
        {
            // The painter lives in its own block so it finishes before the scan lines are read.
            QPainter p(&picture);
            draw(p, f);
        }
        char* frame = out.bytes.data() + plane * 3 * f;
        for (int y = 0; y < st.LedY; ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
            for (int x = 0; x < st.LedX; ++x) {
                const qsizetype i = qsizetype(y) * st.LedX + x;
                frame[i] = char(levelOfChannel(st.LedType, std::uint8_t(qRed(line[x]))));
                // The green plane is zero for ltR8 and the blue plane for every type but
                // ltRGB4096; the planes still keep their size.
                frame[plane + i] =
                    st.LedType == ltR8 ? 0 : char(levelOfChannel(st.LedType, std::uint8_t(qGreen(line[x]))));
                frame[2 * plane + i] = st.LedType != ltRGB4096
                                           ? 0
                                           : char(levelOfChannel(st.LedType, std::uint8_t(qBlue(line[x]))));
            }
        }
    }
    return out;
}

void addFramesSpot(MainState& st, const QString& name, const FrameStream& frames) {
    TabPRG_AddNew(st, stAnim, name);
    // TabPRG_AddNew appended the row, so the new one is the last.
    tTabPRG& r = st.Schedule.TabPRG[std::size_t(st.Schedule.TabPRG_Count - 1)];
    r.anim = frames;
    r.size_anim = std::int32_t(frames.bytes.size());
    // The third list line records the frame data's byte size.
    r.list[2] = QStringLiteral("SIZE=%1").arg(r.size_anim);
}

void addParameterSpot(MainState& st, const QString& name, const QStringList& lines) {
    TabPRG_AddNew(st, stParam, name);
    tTabPRG& r = st.Schedule.TabPRG[std::size_t(st.Schedule.TabPRG_Count - 1)];
    r.Param = true;
    // The list becomes the NAME line, the given lines and "SIZE=0", in that order.
    r.list = QStringList{QStringLiteral("NAME=") + name} + lines + QStringList{QStringLiteral("SIZE=0")};
}

// What a send of this program leaves on a display: a greeting scrolling by, moving colours,
// the clock and the display's second stored text.
void storeDemoProject(emu::ControllerEmulator& e) {
    const emu::ControllerState shown = e.state();
    MainState st;
    st.LedX = shown.width;
    st.LedY = shown.height;
    st.LedType = TLedType(shown.ledType);

    QFont font(QStringLiteral("DejaVu Sans"));
    // The text is two thirds of the display's height: 32 rows give a 21-pixel font.
    font.setPixelSize(st.LedY * 2 / 3);
    font.setBold(true);
    font.setStyleStrategy(QFont::NoAntialias);
    const QString greeting = QStringLiteral("Pelorit RGB");
    const int textWidth = QFontMetrics(font).horizontalAdvance(greeting);
    constexpr int step = 2;
    addFramesSpot(
        st, QStringLiteral("Witamy"), drawnFrames(st, (st.LedX + textWidth) / step, [&](QPainter& p, int f) {
            p.setFont(font);
            p.setPen(QColor(255, 200, 0));
            p.drawText(QRect(st.LedX - f * step, 0, textWidth + 8, st.LedY), Qt::AlignVCenter, greeting);
        }));
    addFramesSpot(st, QString::fromUtf8("Tęcza"), drawnFrames(st, 50, [&](QPainter& p, int f) {
                      for (int x = 0; x < st.LedX; ++x) {
                          // The hue varies across the width and moves 360/50 degrees per frame, in
                          // integer steps (7 for f = 1). After 50 frames it is back where it
                          // started.
                          p.setPen(QColor::fromHsv((x * 360 / st.LedX + f * 360 / 50) % 360, 255, 255));
                          p.drawLine(x, 0, x, st.LedY - 1);
                      }
                  }));
    addParameterSpot(st, QStringLiteral("Zegar"),
                     {QStringLiteral("TIME=250"), QStringLiteral("POSITION=0 0"),
                      QStringLiteral("COLOR=15 15 15 0 0 0"), QStringLiteral("MOVES=0 0")});
    addParameterSpot(st, QStringLiteral("Komunikat"),
                     {QStringLiteral("TEXT=1"), QStringLiteral("POSITION=0 0"),
                      QStringLiteral("COLOR=15 0 0 0 0 0"), QStringLiteral("MOVES=0 0")});

    const auto files = sentProjectFiles(st);
    // The files are appended to what the display already stores, inside the emulator's own update.
    e.update([&](emu::ControllerState& s) {
        for (const auto& [name, data] : files)
            s.files.append({name.toLatin1(), data});
    });
}

} // namespace

DemoDisplay::DemoDisplay() = default;
DemoDisplay::~DemoDisplay() = default;

bool DemoDisplay::start(QString* why) {
    // A new password is made for each start, so no run reuses one.
    password_ = emu::madeUpPassword();
    updates_ = std::make_unique<upd::UpdateServerEmulator>();
    updates_->setVersions(105, kSoftwareVersion);
    updates_->setImages(upd::madeUpImage(128 * 1024));
    updates_->setPages();
    // Without the update server, updates_ stays null and updateSettings returns empty settings.
    if (!updates_->start()) updates_.reset(); // the demo goes on; the check then says it cannot
    // Its own loopback address, so the answer's address check is the real one.
    for (const char* address : {"127.0.0.2", "127.0.0.1"}) {
        // Each attempt makes a new emulator and replaces the previous one, so a failed address
        // leaves nothing listening.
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
        if (emu_->start()) {
            storeDemoProject(*emu_);
            return true;
        }
    }
    // Reached only when neither address could listen.
    emu_.reset();
    if (why) *why = QStringLiteral("The demo display cannot listen on loopback.");
    return false;
}

DiscoverySettings DemoDisplay::searchSettings() const {
    DiscoverySettings d;
    d.broadcastAddress = {127, 255, 255, 255};
    d.listenAddress = {127, 0, 0, 1};
    // Port 0 lets the system choose the listening port.
    d.listenPort = 0;
    // Falls back to 80 when the display has not started.
    d.httpPort = emu_ ? emu_->port() : 80;
    return d;
}

bool DemoDisplay::answerSearches(std::uint16_t listenPort, DiscoverySettings& settings) {
    if (!emu_ || listenPort == 0) return false;
    const std::uint16_t port = emu_->startDiscovery(emu::DiscoveryOptions{"127.255.255.255", 0, listenPort});
    // A zero port from startDiscovery means the display cannot hear searches, and settings is left
    // untouched.
    if (port == 0) return false;
    settings.searchPort = port;
    return true;
}

void DemoDisplay::rememberIn(MainState& st, SecretStore& secrets) const {
    st.UserName = QString::fromLatin1(kDemoUser);
    // Stored under the display's address text, the key its password prompt is filled from.
    rememberCredentials(secrets, st, addressText(), {st.UserName, QString::fromLatin1(password_)});
}

void DemoDisplay::offerItsSize(MainState& st) const {
    if (!emu_) return;
    const emu::ControllerState shown = emu_->state();
    const auto item = [](const auto& offered, int value) {
        const auto at = std::find(offered.begin(), offered.end(), value);
        // -1 when the value is not among those offered.
        return at == offered.end() ? -1 : int(at - offered.begin());
    };
    const int x = item(kOfferedWidths, shown.width), y = item(kOfferedHeights, shown.height);
    // If either size is not offered, the dialog keeps its earlier choice.
    if (x < 0 || y < 0) return;
    st.NewProjectX = x;
    st.NewProjectY = y;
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
    // QFile::copy fails when the source is missing or the copy already exists; in both cases the
    // path is still returned.
    QFile::copy(settingsPath, copy); // none there: a fresh file
    // Only the owner may read or write the copy.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    return copy;
}
