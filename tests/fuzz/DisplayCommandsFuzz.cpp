// libFuzzer target: the command layer's handling of a display's reply. The first byte picks a
// command, the rest is the reply every request of it gets (a retry question is answered No).
// Whatever comes back, a read either fails or gives values inside their ranges.
#include "displaylink/core/DisplayCommands.h"
#include "project/core/MainState.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace {

// Traps, so that the fuzzer keeps the input, when a read that reported success gave a value out of
// its range.
void check(bool ok) {
    if (!ok) __builtin_trap();
}

using Run = std::function<void(DisplayCommands&)>;

// Sixteen entries, each one request or read. Reads that report success must leave valid values;
// the others only have to survive the reply.
const Run kCommands[] = {
    [](DisplayCommands& c) { c.LED_ON(); },
    [](DisplayCommands& c) {
        QString mac;
        if (c.GetMACFromLED(mac)) check(isMacText(mac));
    },
    [](DisplayCommands& c) { c.GetDHCPFromLED(); },
    [](DisplayCommands& c) {
        std::array<std::uint8_t, 4> ip{};
        c.GetIPFromLED(ip);
    },
    [](DisplayCommands& c) {
        // Starts at 9, outside 0..2, so a read that reports success without storing a type is
        // caught.
        std::uint8_t type = 9;
        if (c.GetLEDType(type)) check(type <= 2);
    },
    [](DisplayCommands& c) {
        int on = 0, off = 0;
        c.GetTimeWork(on, off);
    },
    [](DisplayCommands& c) {
        int lo = 0, hi = 0;
        c.GetLight(lo, hi);
    },
    [](DisplayCommands& c) {
        if (const auto t = c.SendLED_GetTimeDate()) check(t->isValid());
    },
    [](DisplayCommands& c) {
        int w = 0;
        c.SendLED_GetWancki(w);
    },
    [](DisplayCommands& c) {
        QString program, position;
        c.SendLED_GetStatus(program, position);
    },
    [](DisplayCommands& c) {
        QString t, l;
        c.SendLED_GetTempLight(t, l);
    },
    [](DisplayCommands& c) { c.GetEpromText(3); },
    [](DisplayCommands& c) { c.PutEpromText(3, QStringLiteral("Dzień dobry")); },
    [](DisplayCommands& c) { c.SendLED_SetHostName(QStringLiteral("Hala2")); },
    [](DisplayCommands& c) {
        tLedSkan d;
        // LEDGetData is given the reply server's own address, so its request gets the same canned
        // reply.
        d.IPs = QStringLiteral("127.0.0.1:%1").arg(fuzz::ReplyServer::instance().port());
        tLedAnswer a;
        c.LEDGetData("getledx=0", d, a);
    },
    [](DisplayCommands& c) { c.QueryOnce("getver=0", true, u"OK"); },
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    auto& server = fuzz::ReplyServer::instance();
    // Every connection during this input gets these bytes. A one-byte input gives an empty reply.
    server.setReply(QByteArray(reinterpret_cast<const char*>(data) + 1, qsizetype(size) - 1));
    MainState s;
    s.LEDOnline = true;
    s.LEDIPStr = QStringLiteral("127.0.0.1:%1").arg(server.port());
    s.UserName = QStringLiteral("admin");
    s.Password = QStringLiteral("secret");
    fuzz::NoQuestions q;
    CommandTimings t;
    t.request = {1000, 1000, 2000};
    // The request timeouts are short and the pause does nothing, so one input stays quick.
    t.pause = [](int) {};
    DisplayCommands commands(s, q, t);
    // The first byte modulo 16 picks the command, so 16 wraps back to LED_ON.
    kCommands[data[0] % std::size(kCommands)](commands);
    return 0;
}
