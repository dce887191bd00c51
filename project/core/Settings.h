// The settings file "pelorit_rgb.ini": where it lives, what it holds, how it is read and written.
#pragma once

#include "base/core/IniFile.h"
#include "base/core/SecretStore.h"
#include "project/core/MainState.h"

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

inline constexpr auto kSettingsFileName = "pelorit_rgb.ini";

// The display address used until a display is found, and the default service code
// that unlocks the hardware manager ("LED"/"Supervisor" equal to "LED"/"ServiceCode").
inline constexpr auto kDefaultDisplayAddress = "192.168.1.100";
inline constexpr int kDefaultServiceCode = 2468;
inline constexpr auto kDefaultNetworkPanel = "nm-connection-editor";
// The "Producent" menu's entries until the settings name others.
inline constexpr const char* kDefaultProducers[3][2] = {
    {"Producent sterownika", "https://www.example.com/"},
    {"Dystrybutor", "https://www.example.org/"},
    {"Serwis", "https://www.example.net/"}};

// Names in the secret store.
inline constexpr auto kSecretDisplayPassword = "display-password";
inline constexpr auto kSecretDisplayUser = "display-user";

// The working folder's file when it exists there and the folder is writable; otherwise the
// per-user configuration folder's. An explicit path wins.
QString settingsFilePath(const QString& mainPath, const QString& userConfigDir, const QString& explicitPath = {});

// "a.b.c.d" with each part 0..255, optionally ":port" (1..65535).
struct DisplayAddress {
    std::array<std::uint8_t, 4> ip{};
    int port = 0; // 0: none given
};
std::optional<DisplayAddress> parseDisplayAddress(const QString& text);

// The saved window place, moved and shrunk onto the available screens when it lies off them.
// The window is never smaller than minimum (its real minimum size, which a saved size below it
// does not make smaller): that size is what is kept on the screen. A screen smaller than the
// minimum shows the window's top left corner.
QRect clampToScreens(const QRect& saved, const QList<QRect>& screens, const QSize& minimum = {});

// Reads the settings into s. documentsFolder is the user's documents folder.
void LoadIni(MainState& s, const IniFile& ini, SecretStore& secrets, const QString& documentsFolder);

// Writes s into ini (other contents kept) and the password into the secret store. The "PS1"
// key of older files is removed: a password never stays in the file.
void SaveIni(const MainState& s, IniFile& ini, SecretStore& secrets);
