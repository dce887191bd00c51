// libFuzzer target: any bytes as the settings file. Loaded, saved and loaded again, it must
// give the same settings, and a second save the same bytes: nothing read may change on the
// way through the file, and no value may make lines of its own.
#include "base/core/IniFile.h"
#include "base/core/SecretStore.h"
#include "project/core/MainState.h"
#include "project/core/Settings.h"

#include <cstddef>
#include <cstdint>

namespace {

bool same(const MainState& a, const MainState& b) {
    return a.LoadFile == b.LoadFile && a.SaveFile == b.SaveFile && a.GifSaveFile == b.GifSaveFile &&
           a.ObrazLoadFile == b.ObrazLoadFile && a.AnimLoadFile == b.AnimLoadFile &&
           a.MainWindowGeometry == b.MainWindowGeometry && a.Language == b.Language &&
           a.LedIP_FileINI == b.LedIP_FileINI && a.NewProjectX == b.NewProjectX &&
           a.NewProjectY == b.NewProjectY && a.NetworkPanelCommand == b.NetworkPanelCommand;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const IniFile first = IniFile::parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    SessionSecretStore secrets;
    MainState a;
    LoadIni(a, first, secrets, QStringLiteral("/home/op/Documents"));

    IniFile saved = first;
    SaveIni(a, saved, secrets);
    const QByteArray once = saved.serialize();
    MainState b;
    LoadIni(b, IniFile::parse(once), secrets, QStringLiteral("/home/op/Documents"));
    if (!same(a, b)) __builtin_trap();

    IniFile again = IniFile::parse(once);
    SaveIni(b, again, secrets);
    if (again.serialize() != once) __builtin_trap();
    return 0;
}
