// led-emulator: an emulated display controller on loopback, to try the program by hand.
//
//   LED_EMULATOR_USER=admin LED_EMULATOR_PASSWORD=... led-emulator [--address 127.0.0.1]
//
// Without LED_EMULATOR_PASSWORD it makes up a password and prints it once, so nothing
// built in opens it. It prints the address to give the program and runs until interrupted.
#include "tools/emulator/ControllerEmulator.h"

#include <QRandomGenerator>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace {
volatile std::sig_atomic_t quit = 0;
void onSignal(int) {
    quit = 1;
}

QByteArray madeUpPassword() {
    static const char chars[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QByteArray p;
    for (int i = 0; i < 12; ++i)
        p += chars[QRandomGenerator::system()->bounded(int(sizeof chars - 1))];
    return p;
}
} // namespace

int main(int argc, char** argv) {
    QByteArray address = "127.0.0.1";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--address") == 0 && i + 1 < argc) {
            address = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--address 127.x.y.z]\n", argv[0]);
            return 2;
        }
    }
    const char* user = std::getenv("LED_EMULATOR_USER");
    const char* password = std::getenv("LED_EMULATOR_PASSWORD");
    const QByteArray u = user ? QByteArray(user) : QByteArray("admin");
    const QByteArray p = password ? QByteArray(password) : madeUpPassword();

    emu::ControllerEmulator e(u, p, address);
    if (!e.start()) {
        std::fprintf(stderr, "cannot listen on %s (only 127.0.0.0/8 is allowed)\n", address.constData());
        return 1;
    }
    const std::uint16_t udp = e.startDiscovery();
    std::printf("display address: %s\n", e.addressText().constData());
    std::printf("user: %s\n", u.constData());
    if (!password) std::printf("password (made up for this run): %s\n", p.constData());
    if (udp) std::printf("discovery (UDP): %s:%u\n", address.constData(), unsigned(udp));
    std::fflush(stdout);

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    while (!quit)
        ::pause();
    e.stop();
    return 0;
}
