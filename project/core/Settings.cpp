/*
 * Locates, reads and writes the settings file and the secret-store entries. LoadIni fills
 * MainState with defaults under the documents folder, bounds the window geometry and checks the
 * display address with parseDisplayAddress. It takes the password from the secret store before the
 * file's Base64 "PS1" key. SaveIni writes the same keys back, removes "PS1" and puts the password
 * and user into the store. settingsFilePath and clampToScreens are separate helpers that choose
 * the file and place the window.
 */
#include "project/core/Settings.h"

#include "base/core/Cp1250.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString kFile = QStringLiteral("File");
const QString kMain = QStringLiteral("Main");
const QString kLed = QStringLiteral("LED");

// The file's Base64 values carry Windows-1250 bytes.
QString fromBase64(const QString& text) { return cp1250::decode(QByteArray::fromBase64(text.toLatin1())); }

// The inverse of fromBase64: Windows-1250 bytes, then Base64 text.
QString toBase64(const QString& text) { return QString::fromLatin1(cp1250::encode(text).toBase64()); }

} // namespace

// Example: a read-only install folder, or a missing local file, sends the settings to
// userConfigDir.
QString settingsFilePath(const QString& mainPath, const QString& userConfigDir, const QString& explicitPath) {
    if (!explicitPath.isEmpty())
        return explicitPath;
    const QString local = QDir(mainPath).filePath(QString::fromLatin1(kSettingsFileName));
    const QFileInfo info(local);
    if (info.exists() && info.isWritable() && QFileInfo(mainPath).isWritable())
        return local;
    return QDir(userConfigDir).filePath(QString::fromLatin1(kSettingsFileName));
}

std::optional<DisplayAddress> parseDisplayAddress(const QString& text) {
    DisplayAddress a;
    QStringView rest(text);
    const qsizetype colon = rest.indexOf(u':');
    if (colon >= 0) {
        bool ok = false;
        const QStringView p = rest.mid(colon + 1);
        const int port = p.toInt(&ok);
        if (!ok || p.isEmpty() || !std::all_of(p.begin(), p.end(), [](QChar c) { return c.isDigit(); }) ||
            port < 1 || port > 65535)
            return std::nullopt;
        a.port = port;
        rest = rest.left(colon);
    }
    // An empty text splits into one part and is refused.
    const auto parts = rest.split(u'.');
    if (parts.size() != 4)
        return std::nullopt;
    for (int i = 0; i < 4; ++i) {
        const QStringView part = parts[i];
        if (part.isEmpty() || part.size() > 3 ||
            !std::all_of(part.begin(), part.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            return std::nullopt;
        const int v = part.toInt();
        if (v > 255)
            return std::nullopt;
        a.ip[std::size_t(i)] = std::uint8_t(v);
    }
    return a;
}

// The size is first raised to the minimum (at least 1x1). A rectangle lying wholly inside any
// screen is returned as it is.
QRect clampToScreens(const QRect& saved, const QList<QRect>& screens, const QSize& minimum) {
    QRect r(saved.topLeft(), saved.size().expandedTo(minimum.expandedTo(QSize(1, 1))));
    if (screens.isEmpty()) return r;
    for (const QRect& s : screens)
        if (s.contains(r)) return r;
    // The screen holding most of the window, else the first.
    const QRect* best = &screens.front();
    qint64 bestArea = -1;
    for (const QRect& s : screens) {
        const QRect i = s.intersected(r);
        // With no overlap anywhere, every area is 0 and the first screen is kept, since only a
        // strictly larger area replaces it.
        const qint64 area = i.isValid() ? qint64(i.width()) * i.height() : 0;
        if (area > bestArea) {
            bestArea = area;
            best = &s;
        }
    }
    // The size is limited to the screen but never below the minimum.
    const int minW = std::max(minimum.width(), 1), minH = std::max(minimum.height(), 1);
    r.setWidth(std::max(std::min(r.width(), best->width()), minW));
    r.setHeight(std::max(std::min(r.height(), best->height()), minH));
    // Past the right or bottom edge first, then the left and top edges win.
    r.moveLeft(std::max(std::min(r.left(), best->right() - r.width() + 1), best->left()));
    r.moveTop(std::max(std::min(r.top(), best->bottom() - r.height() + 1), best->top()));
    return r;
}

// Every value gets a default, so a missing or empty file still yields a full state.
void LoadIni(MainState& s, const IniFile& ini, SecretStore& secrets, const QString& documentsFolder) {
    s.MyPath = QDir::cleanPath(documentsFolder) + QStringLiteral("/Pelorit/");
    const QString project = s.MyPath + QStringLiteral("Projects/Parametry.led");
    s.LoadFile = ini.readString(kFile, QStringLiteral("Load"), project);
    s.SaveFile = ini.readString(kFile, QStringLiteral("Save"), project);
    s.GifSaveFile = ini.readString(kFile, QStringLiteral("SaveGIF"), s.MyPath + QStringLiteral("Animations/Gif/morva.gif"));
    s.ObrazLoadFile = ini.readString(kFile, QStringLiteral("LoadPicture"), s.MyPath + QStringLiteral("Pictures/Cake.jpg"));
    s.AnimLoadFile =
        ini.readString(kFile, QStringLiteral("LoadAnim"), s.MyPath + QStringLiteral("Animations/swf/morvanta.swf"));

    // Bounded before QRect adds them up: left + width of two huge numbers overflows an int.
    constexpr int kFar = 1'000'000;
    const int left = std::clamp(ini.readInteger(kMain, QStringLiteral("left"), 10), -kFar, kFar);
    const int top = std::clamp(ini.readInteger(kMain, QStringLiteral("top"), 10), -kFar, kFar);
    int width = ini.readInteger(kMain, QStringLiteral("width"), 780);
    int height = ini.readInteger(kMain, QStringLiteral("height"), 480);
    // If either side is not positive, both fall back to 780x480.
    if (width <= 0 || height <= 0) {
        width = 780;
        height = 480;
    }
    s.MainWindowGeometry = QRect(left, top, std::min(width, kFar), std::min(height, kFar));
    // A missing key gives 0, which SaveIni then writes. A present value outside 0..5 sets
    // KeepFileLanguage: the program uses 0, and SaveIni leaves the file's value alone.
    const int lang = ini.hasKey(kMain, QStringLiteral("Language"))
                         ? ini.readInteger(kMain, QStringLiteral("Language"), -1)
                         : 0;
    s.KeepFileLanguage = lang < 0 || lang > 5;
    s.Language = s.KeepFileLanguage ? 0 : lang;

    const QString defaultAddress = QString::fromLatin1(kDefaultDisplayAddress);
    const QString address = fromBase64(ini.readString(kLed, QStringLiteral("IP1"), toBase64(defaultAddress)));
    // A stored address that does not parse is replaced by the default.
    s.LedIP_FileINI = parseDisplayAddress(address) ? address : defaultAddress;

    QString error;
    // The file's PS1 key is read only when the secret store yields nothing.
    const auto stored = secrets.read(QString::fromLatin1(kSecretDisplayPassword), &error);
    if (stored)
        s.LedPAss_FileIni = *stored;
    else
        s.LedPAss_FileIni = fromBase64(ini.readString(kLed, QStringLiteral("PS1"), QString()));
    if (const auto user = secrets.read(QString::fromLatin1(kSecretDisplayUser)))
        s.UserName = *user;

    // The saved choices are indices into the offered widths and heights, clamped so they always
    // point at an entry.
    s.NewProjectX = std::clamp(ini.readInteger(kLed, QStringLiteral("NewX"), 5), 0, int(kOfferedWidths.size()) - 1);
    s.NewProjectY = std::clamp(ini.readInteger(kLed, QStringLiteral("NewY"), 3), 0, int(kOfferedHeights.size()) - 1);

    s.NetworkPanelCommand =
        ini.readString(kMain, QStringLiteral("NetworkPanel"), QString::fromLatin1(kDefaultNetworkPanel));
    for (int i = 0; i < 3; ++i) {
        auto& link = s.ProducerLinks[std::size_t(i)];
        link.caption = ini.readString(QStringLiteral("Producer"), QStringLiteral("Name%1").arg(i + 1),
                                      QString::fromUtf8(kDefaultProducers[i][0]));
        link.address = ini.readString(QStringLiteral("Producer"), QStringLiteral("Url%1").arg(i + 1),
                                      QString::fromUtf8(kDefaultProducers[i][1]));
    }

    // Service mode needs the Supervisor key present and equal to the file's ServiceCode, or 2468
    // when that key is missing.
    const int code = ini.readInteger(kLed, QStringLiteral("ServiceCode"), kDefaultServiceCode);
    s.ServiceMode = ini.hasKey(kLed, QStringLiteral("Supervisor")) &&
                    ini.readInteger(kLed, QStringLiteral("Supervisor"), 0) == code;
}

// An empty password or user name is not written, so the store keeps what it held before.
void SaveIni(const MainState& s, IniFile& ini, SecretStore& secrets) {
    ini.writeString(kLed, QStringLiteral("IP1"), toBase64(s.LedIP_FileINI));
    ini.writeInteger(kLed, QStringLiteral("NewX"), s.NewProjectX);
    ini.writeInteger(kLed, QStringLiteral("NewY"), s.NewProjectY);
    ini.deleteKey(kLed, QStringLiteral("PS1"));
    ini.writeString(kFile, QStringLiteral("Path"), s.MainPath);
    ini.writeString(kFile, QStringLiteral("Load"), s.LoadFile);
    ini.writeString(kFile, QStringLiteral("Save"), s.SaveFile);
    ini.writeString(kFile, QStringLiteral("SaveGIF"), s.GifSaveFile);
    ini.writeString(kFile, QStringLiteral("LoadPicture"), s.ObrazLoadFile);
    ini.writeString(kFile, QStringLiteral("LoadAnim"), s.AnimLoadFile);
    ini.writeInteger(kMain, QStringLiteral("left"), s.MainWindowGeometry.left());
    ini.writeInteger(kMain, QStringLiteral("top"), s.MainWindowGeometry.top());
    ini.writeInteger(kMain, QStringLiteral("width"), s.MainWindowGeometry.width());
    ini.writeInteger(kMain, QStringLiteral("height"), s.MainWindowGeometry.height());
    if (!s.KeepFileLanguage)
        ini.writeInteger(kMain, QStringLiteral("Language"), s.Language);

    if (!s.LedPAss_FileIni.isEmpty())
        secrets.write(QString::fromLatin1(kSecretDisplayPassword), s.LedPAss_FileIni);
    if (!s.UserName.isEmpty())
        secrets.write(QString::fromLatin1(kSecretDisplayUser), s.UserName);
}
