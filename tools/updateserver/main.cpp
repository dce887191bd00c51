// update-server-emulator: the maker's update server on loopback, to try the version check and
// the firmware upgrade by hand.
//
//   update-server-emulator [--address 127.0.0.1] [--port N] [--firmware-version 105]
//       [--software-version 104] [--image FILE | --image-size BYTES] [--no-pages]
//       [--fault PATH=KIND ...]
//
// KIND is one of notfound, error, close, nolength, short, long, html (every request of PATH,
// e.g. --fault /pelorit/rivudare.pl.bin=html). It prints the lines to put into the settings
// file and runs until interrupted.
#include "tools/updateserver/UpdateServerEmulator.h"

#include <QFile>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace {
// Set only by onSignal; volatile sig_atomic_t is the type a signal handler may write and the main
// loop may read.
volatile std::sig_atomic_t quit = 0;
void onSignal(int) {
    quit = 1;
}

// Maps a command-line name to a fault kind. Only the seven kinds that need no data or delay are
// offered. On an unknown name it returns false and leaves out unchanged.
bool faultKind(const QByteArray& name, upd::Fault::Kind& out) {
    using K = upd::Fault::Kind;
    const std::pair<const char*, K> kinds[] = {{"notfound", K::NotFound}, {"error", K::ServerError},
                                               {"close", K::Close},       {"nolength", K::NoLength},
                                               {"short", K::LengthShort}, {"long", K::LengthLong},
                                               {"html", K::AsHtml}};
    for (const auto& [n, k] : kinds)
        if (name == n) {
            out = k;
            return true;
        }
    return false;
}
} // namespace

int main(int argc, char** argv) {
    QByteArray address = "127.0.0.1";
    int port = 0, firmware = 105, software = 104;
    qsizetype imageSize = 131072;
    QByteArray image;
    bool pages = true;
    QList<QPair<QByteArray, upd::Fault::Kind>> faults;
    for (int i = 1; i < argc; ++i) {
        // An option matches only when a value follows it. For example, a trailing "--port" matches
        // nothing and falls through to the usage message with exit code 2.
        const auto is = [&](const char* name) { return std::strcmp(argv[i], name) == 0 && i + 1 < argc; };
        if (is("--address")) {
            address = argv[++i];
        } else if (is("--port")) {
            port = std::atoi(argv[++i]);
        } else if (is("--firmware-version")) {
            firmware = std::atoi(argv[++i]);
        } else if (is("--software-version")) {
            software = std::atoi(argv[++i]);
        } else if (is("--image-size")) {
            imageSize = std::atoll(argv[++i]);
        } else if (is("--image")) {
            QFile f(QString::fromLocal8Bit(argv[++i]));
            if (!f.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", argv[i]);
                return 1;
            }
            image = f.readAll();
        } else if (std::strcmp(argv[i], "--no-pages") == 0) {
            pages = false;
        } else if (is("--fault")) {
            const QByteArray spec = argv[++i];
            // The last '=' splits the spec, so a path may itself contain '='. When eq is 0
            // ("=html", an empty path) or -1 (no '='), the spec is rejected.
            const qsizetype eq = spec.lastIndexOf('=');
            upd::Fault::Kind k{};
            if (eq <= 0 || !faultKind(spec.mid(eq + 1), k)) {
                std::fprintf(stderr, "bad fault %s\n", spec.constData());
                return 2;
            }
            faults.append({spec.left(eq), k});
        } else {
            std::fprintf(stderr,
                         "usage: %s [--address A] [--port N] [--firmware-version N] [--software-version N]\n"
                         "       [--image FILE | --image-size BYTES] [--no-pages] [--fault PATH=KIND ...]\n",
                         argv[0]);
            return 2;
        }
    }
    upd::UpdateServerEmulator server(address);
    server.setVersions(firmware, software);
    // A negative --image-size becomes a zero-byte made-up image.
    server.setImages(image.isEmpty() ? upd::madeUpImage(std::max<qsizetype>(0, imageSize)) : image);
    if (pages) server.setPages();
    for (const auto& [path, kind] : faults)
        server.injectFault(path, upd::Fault::of(kind), -1);
    // The range is checked before the cast, so 70000 fails instead of wrapping to 4464. Port 0
    // lets start choose one, which is why server.port() is printed below.
    if (port < 0 || port > 65535 || !server.start(std::uint16_t(port))) {
        std::fprintf(stderr, "cannot listen on %s (only 127.0.0.0/8 is allowed)\n", address.constData());
        return 1;
    }
    std::printf("update server: http://%s:%u/pelorit/\n", address.constData(), unsigned(server.port()));
    std::printf("settings file:\n[Updates]\nHost=%s\nPort=%u\n", address.constData(), unsigned(server.port()));
    std::fflush(stdout);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    // pause returns after any handled signal. The loop re-checks quit so that only SIGINT or
    // SIGTERM ends it.
    while (!quit)
        ::pause();
    server.stop();
    return 0;
}
