// led-emulator: an emulated display controller on loopback, to try the program by hand.
//
//   LED_EMULATOR_USER=admin LED_EMULATOR_PASSWORD=... led-emulator [--address 127.0.0.1]
//       [--broadcast] [--discovery-port N] [--reply-port N]
//       [--others N] [--twice] [--late MS] [--silent] [--malformed] [--advertise 127.x.y.z]
//       [--listing reversed|shuffled] [--lower-case-names] [--bare-listing] [--no-endprogram]
//       [--unauthorized-file NAME] [--missing-file NAME] [--short-file NAME] [--truncated-file NAME]
//       [--file-delay MS]
//
// Without LED_EMULATOR_PASSWORD it makes up a password and prints it once, so nothing
// built in opens it. It prints the address to give the program, then each file a send
// stores, in order, and runs until interrupted.
//
// The search: --broadcast hears the loopback broadcast 127.255.255.255 instead of its own
// address only, --discovery-port the port it hears on (else one of the system's choice),
// --reply-port where answers go (the program's listening port; else the sender's). Faults:
// --others N further displays (web servers at the next loopback addresses, announced with
// it), --twice every answer twice, --late MS answers that late, --silent no answer,
// --malformed broken lines before its own, --advertise another address in its answer.
//
// The project fetch ("/dir.cgi" and the files a send stored): --listing lists the files in
// reverse or in a shuffled (fixed) order, --lower-case-names lists them in lower case,
// --bare-listing gives only names (no "|" and no size), --no-endprogram hides the closing
// "ENDPROGRAM" script from the listing and its fetch. For one file by name (repeatable):
// --unauthorized-file answers a 401 page, --missing-file a 404 page, --short-file a complete
// reply without the second half of the file, --truncated-file announces the whole file and
// closes half-way. --file-delay answers every file fetch MS late (time to press cancel).
#include "tools/emulator/ControllerEmulator.h"

#include <arpa/inet.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

#include <memory>
#include <vector>

namespace {
volatile std::sig_atomic_t quit = 0;
void onSignal(int) {
    quit = 1;
}
} // namespace

int main(int argc, char** argv) {
    QByteArray address = "127.0.0.1";
    emu::DiscoveryOptions search;
    emu::DiscoveryFaults faults;
    emu::FileQuirks files;
    int others = 0;
    for (int i = 1; i < argc; ++i) {
        const auto is = [&](const char* name, bool withValue = false) {
            return std::strcmp(argv[i], name) == 0 && (!withValue || i + 1 < argc);
        };
        if (is("--address", true)) {
            address = argv[++i];
        } else if (is("--broadcast")) {
            search.listenAddress = "127.255.255.255";
        } else if (is("--discovery-port", true)) {
            search.listenPort = std::uint16_t(std::atoi(argv[++i]));
        } else if (is("--reply-port", true)) {
            search.replyPort = std::uint16_t(std::atoi(argv[++i]));
        } else if (is("--others", true)) {
            others = std::clamp(std::atoi(argv[++i]), 0, 16);
        } else if (is("--twice")) {
            faults.repeats = 2;
        } else if (is("--late", true)) {
            faults.delayMs = std::max(0, std::atoi(argv[++i]));
        } else if (is("--silent")) {
            faults.silent = true;
        } else if (is("--malformed")) {
            faults.extraLines = {"HELO|" + address + "[broken](wide){32}", "HELO|" + address, "rubbish"};
        } else if (is("--advertise", true)) {
            faults.advertisedAddress = argv[++i];
        } else if (is("--listing", true)) {
            const QByteArray order = argv[++i];
            if (order != "reversed" && order != "shuffled") {
                std::fprintf(stderr, "--listing takes reversed or shuffled\n");
                return 2;
            }
            files.order =
                order == "reversed" ? emu::FileQuirks::Order::Reversed : emu::FileQuirks::Order::Shuffled;
        } else if (is("--lower-case-names")) {
            files.lowerCaseNames = true;
        } else if (is("--bare-listing")) {
            files.bareLines = true;
        } else if (is("--no-endprogram")) {
            files.hideEndProgram = true;
        } else if (is("--unauthorized-file", true)) {
            files.perFile[emu::FileQuirks::key(argv[++i])] = emu::FileQuirks::Fault::Unauthorized;
        } else if (is("--missing-file", true)) {
            files.perFile[emu::FileQuirks::key(argv[++i])] = emu::FileQuirks::Fault::NotFound;
        } else if (is("--short-file", true)) {
            files.perFile[emu::FileQuirks::key(argv[++i])] = emu::FileQuirks::Fault::Short;
        } else if (is("--truncated-file", true)) {
            files.perFile[emu::FileQuirks::key(argv[++i])] = emu::FileQuirks::Fault::Truncated;
        } else if (is("--file-delay", true)) {
            files.delayMs = std::clamp(std::atoi(argv[++i]), 0, 60000);
        } else {
            std::fprintf(
                stderr,
                "usage: %s [--address 127.x.y.z] [--broadcast] [--discovery-port N] [--reply-port N]\n"
                "       [--others N] [--twice] [--late MS] [--silent] [--malformed] [--advertise A]\n"
                "       [--listing reversed|shuffled] [--lower-case-names] [--bare-listing] "
                "[--no-endprogram]\n"
                "       [--unauthorized-file NAME] [--missing-file NAME] [--short-file NAME]\n"
                "       [--truncated-file NAME] [--file-delay MS]\n",
                argv[0]);
            return 2;
        }
    }
    const char* user = std::getenv("LED_EMULATOR_USER");
    const char* password = std::getenv("LED_EMULATOR_PASSWORD");
    const QByteArray u = user ? QByteArray(user) : QByteArray("admin");
    const QByteArray p = password ? QByteArray(password) : emu::madeUpPassword();

    emu::ControllerEmulator e(u, p, address);
    e.update([&](emu::ControllerState& s) { s.quirks = files; });
    if (!e.start()) {
        std::fprintf(stderr, "cannot listen on %s (only 127.0.0.0/8 is allowed)\n", address.constData());
        return 1;
    }
    // The further displays: web servers of their own at the next loopback addresses, on the
    // same port, since a search tells the program no port.
    std::vector<std::unique_ptr<emu::ControllerEmulator>> more;
    in_addr a{};
    ::inet_pton(AF_INET, address.constData(), &a);
    for (int k = 1; k <= others; ++k) {
        in_addr next{htonl(ntohl(a.s_addr) + std::uint32_t(k))};
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &next, text, sizeof text);
        auto d = std::make_unique<emu::ControllerEmulator>(u, p, QByteArray(text));
        const QByteArray host = "LEDpanel" + QByteArray::number(k + 1);
        d->update([&](emu::ControllerState& s) { s.hostName = host; });
        if (!d->start(e.port())) continue;
        faults.others.append({QByteArray(text), host, 128, 32});
        more.push_back(std::move(d));
    }
    e.setUploadListener([](const QByteArray& name, qsizetype size) {
        std::printf("stored %s (%lld bytes)\n", name.constData(), static_cast<long long>(size));
        std::fflush(stdout);
    });
    e.discovery().setFaults(faults);
    const std::uint16_t udp = e.startDiscovery(search);
    std::printf("display address: %s\n", e.addressText().constData());
    for (const auto& d : more)
        std::printf("further display: %s\n", d->addressText().constData());
    std::printf("user: %s\n", u.constData());
    if (!password) std::printf("password (made up for this run): %s\n", p.constData());
    if (udp)
        std::printf("discovery (UDP): %s:%u\n",
                    (search.listenAddress.isEmpty() ? address : search.listenAddress).constData(),
                    unsigned(udp));
    std::fflush(stdout);

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    while (!quit)
        ::pause();
    e.stop();
    return 0;
}
