/*
 * Answers the emulated controller's ask commands by reading or changing a ControllerState. A query
 * is split into key/value pairs. The first key names the command and its value is the main
 * argument, while other keys carry extra arguments looked up by name. Setters parse their values
 * with number and inRange; when any value is out of range they change nothing and give the ERROR
 * reply. Getters format state fields into the four reply lines. Commands are matched by exact,
 * case-sensitive name, and anything unmatched gets a 404 with no lines.
 */
#include "tools/emulator/AskCommands.h"

#include <optional>

namespace emu {
namespace {

// Empty text, or anything toInt cannot read as a base-10 integer, gives nullopt.
std::optional<int> number(const QByteArray& v) {
    bool ok = false;
    const int n = v.toInt(&ok);
    if (!ok) return std::nullopt;
    return n;
}

// Both bounds are inclusive: inRange("24", 0, 24) gives 24 and inRange("25", 0, 24) gives nullopt.
// When hi is below lo, as texta gives with no stored texts (0 and -1), every value is refused.
std::optional<int> inRange(const QByteArray& v, int lo, int hi) {
    const auto n = number(v);
    if (!n || *n < lo || *n > hi) return std::nullopt;
    return n;
}

// Four numbers separated by single spaces, as the address getters answer: {192, 168, 1, 5} gives
// "192 168 1 5".
QByteArray quad(const std::array<int, 4>& a) {
    return QByteArray::number(a[0]) + ' ' + QByteArray::number(a[1]) + ' ' + QByteArray::number(a[2]) + ' ' +
           QByteArray::number(a[3]);
}

std::optional<std::array<int, 4>> dotted(const QByteArray& v) {
    const auto parts = v.split('.');
    if (parts.size() != 4) return std::nullopt;
    std::array<int, 4> a{};
    for (int i = 0; i < 4; ++i) {
        const auto n = inRange(parts[i], 0, 255);
        if (!n) return std::nullopt;
        a[std::size_t(i)] = *n;
    }
    return a;
}

// Accepts exactly 17 characters. Positions 2, 5, 8, 11 and 14 must be '-', and the rest must be
// hex digits of either case, as in "00-1A-2b-3C-4d-5E"; colons are refused.
bool isMac(const QByteArray& m) {
    if (m.size() != 17) return false;
    for (int i = 0; i < 17; ++i) {
        const char c = m[i];
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (i % 3 == 2 ? c != '-' : !hex) return false;
    }
    return true;
}

// Every reply built here carries HTTP status 200, and its fourth line is the status word.
AskReply reply(const QByteArray& name, QByteArray l2, QByteArray l3, QByteArray status) {
    return {200, {name, std::move(l2), std::move(l3), std::move(status)}};
}
// The usual answer to a change that took: lines "1" and "0", then OK.
AskReply ok(const QByteArray& name) {
    return reply(name, "1", "0", "OK");
}
AskReply refused(const QByteArray& name) {
    return reply(name, "0", "0", "ERROR");
}

} // namespace

// Each "&"-separated piece becomes one pair. A piece without "=" becomes the key with an empty
// value, and only the first "=" splits, so "a=b=c" gives ("a", "b=c").
QList<QPair<QByteArray, QByteArray>> splitQuery(QByteArrayView query) {
    QList<QPair<QByteArray, QByteArray>> out;
    for (const QByteArray& pair : query.toByteArray().split('&')) {
        const qsizetype eq = pair.indexOf('=');
        if (eq < 0)
            out.append({pair, QByteArray()});
        else
            out.append({pair.left(eq), pair.mid(eq + 1)});
    }
    return out;
}

QByteArray commandName(QByteArrayView query) {
    return splitQuery(query).value(0).first;
}

AskReply answerAsk(ControllerState& s, QByteArrayView query) {
    const auto q = splitQuery(query);
    const QByteArray name = q.value(0).first;
    const QByteArray v = q.value(0).second;
    // Looks an extra argument up by key across the whole query, and the first match wins. A
    // missing key gives empty text, which number refuses, so "hours=12&mins=30" without secs is
    // refused.
    const auto arg = [&q](const char* key) -> QByteArray {
        for (const auto& [k, val] : q)
            if (k == key) return val;
        return {};
    };

    // Switching.
    if (name == "ledon" || name == "ledoff") {
        // The value after "=" is ignored, so "ledon=0" still turns the LEDs on.
        s.ledOn = name == "ledon";
        return ok(name);
    }
    if (name == "leddataon" || name == "leddataoff") {
        s.dataOn = name == "leddataon";
        return ok(name);
    }
    if (name == "restart") {
        // Only counts the request and changes no other state, so tests can read how many restarts
        // were asked for.
        ++s.restarts;
        return ok(name);
    }
    if (name == "GoUpgrade") {
        ++s.upgrades;
        return ok(name);
    }

    // Identity and hardware.
    if (name == "dimmension")
        return reply(name, QByteArray::number(s.width), QByteArray::number(s.height), "OK");
    if (name == "gethostname") return reply(name, s.hostName, "", "OK");
    if (name == "version") return reply(name, QByteArray::number(s.version), s.cpu, "OK");
    if (name == "getledtype") return reply(name, QByteArray::number(s.ledType), "", "OK");
    if (name == "getunique") return reply(name, s.unique, "", "OK");
    if (name == "getmac") return reply(name, s.mac, "", "OK");
    if (name == "sethostname") {
        // Any non-empty value becomes the new name, with no length or character check.
        if (v.isEmpty()) return refused(name);
        s.hostName = v;
        return ok(name);
    }
    if (name == "setledx" || name == "setledy") {
        const auto n = inRange(v, 1, 1024);
        if (!n) return refused(name);
        (name == "setledx" ? s.width : s.height) = *n;
        return ok(name);
    }
    if (name == "setledtype") {
        const auto n = inRange(v, 0, 2);
        if (!n) return refused(name);
        s.ledType = *n;
        return ok(name);
    }
    if (name == "play") {
        const auto n = inRange(v, 0, 999);
        if (!n) return refused(name);
        s.playing = *n;
        return ok(name);
    }
    if (name == "setmac") {
        if (!isMac(v)) return refused(name);
        s.mac = v;
        // Echoes the new address as the second line and answers MACOK rather than OK.
        return reply(name, v, "", "MACOK");
    }

    // Network.
    if (name == "getdhcp") return reply(name, s.dhcp ? "ON" : "OFF", "", "OK");
    if (name == "dhcp") {
        // Only lowercase "on" and "off" are taken; the reply echoes the value with DHCPOK.
        if (v != "on" && v != "off") return refused(name);
        s.dhcp = v == "on";
        return reply(name, v, "", "DHCPOK");
    }
    if (name == "getip") return reply(name, quad(s.ip), "", "OK");
    if (name == "getmask") return reply(name, quad(s.mask), "", "OK");
    if (name == "getgate") return reply(name, quad(s.gate), "", "OK");
    if (name == "getdnsp") return reply(name, quad(s.dns), "", "OK");
    if (name == "ip") {
        const auto ip = dotted(v), msk = dotted(arg("msk")), gw = dotted(arg("gw")),
                   dns = dotted(arg("pdns"));
        if (!ip || !msk || !gw || !dns) return refused(name);
        s.ip = *ip;
        s.mask = *msk;
        s.gate = *gw;
        s.dns = *dns;
        return reply(name, "1", "0", "ETHOK");
    }

    // Working hours and brightness.
    if (name == "gettim")
        return reply(name, QByteArray::number(s.hourOn), QByteArray::number(s.hourOff), "OK");
    if (name == "settimon" || name == "settimoff") {
        // Working hours take 0 to 24 inclusive, unlike the clock's 0 to 23.
        const auto n = inRange(v, 0, 24);
        if (!n) return refused(name);
        (name == "settimon" ? s.hourOn : s.hourOff) = *n;
        return ok(name);
    }
    if (name == "getlight")
        return reply(name, QByteArray::number(s.lightMin), QByteArray::number(s.lightMax), "OK");
    if (name == "setlightmin" || name == "setlightmax") {
        const auto n = inRange(v, 0, 100);
        if (!n) return refused(name);
        (name == "setlightmin" ? s.lightMin : s.lightMax) = *n;
        return ok(name);
    }

    // Clock.
    if (name == "timedate")
        return reply(name,
                     QByteArray::number(s.date.year()) + ' ' + QByteArray::number(s.date.month()) + ' ' +
                         QByteArray::number(s.date.day()),
                     QByteArray::number(s.time.hour()) + ' ' + QByteArray::number(s.time.minute()) + ' ' +
                         QByteArray::number(s.time.second()),
                     "OK");
    if (name == "hours") {
        // The time comes from "hours=H&mins=M&secs=S", and all three must be in range.
        const auto h = inRange(v, 0, 23), m = inRange(arg("mins"), 0, 59), sec = inRange(arg("secs"), 0, 59);
        if (!h || !m || !sec) return refused(name);
        s.time = QTime(*h, *m, *sec);
        return ok(name);
    }
    if (name == "years") {
        const auto y = inRange(v, 2000, 2099), m = inRange(arg("months"), 1, 12),
                   d = inRange(arg("days"), 1, 31), w = inRange(arg("dweek"), 0, 7);
        // QDate rejects days the month lacks, so "years=2023&months=2&days=30&dweek=4" is refused
        // although each field is in range. dweek is stored as given and is not compared with the
        // date.
        if (!y || !m || !d || !w || !QDate(*y, *m, *d).isValid()) return refused(name);
        s.date = QDate(*y, *m, *d);
        s.weekday = *w;
        return ok(name);
    }
    if (name == "getwancki") return reply(name, QByteArray::number(s.wancki), "", "OK");
    if (name == "setwancki") {
        const auto n = inRange(v, -3600, 3600);
        if (!n) return refused(name);
        s.wancki = *n;
        return ok(name);
    }

    // Status.
    if (name == "status") return reply(name, s.program, s.position, "OK");
    if (name == "gettemplight") return reply(name, s.temperature, s.light, "OK");

    // The password was checked before any command runs.
    if (name == "repeat") return reply(name, "1", "0", "PASSOK");

    // Stored texts: "|" carries a space.
    if (name == "texta") {
        // The index must name an existing slot, 0 to size - 1.
        const auto n = inRange(v, 0, int(s.texts.size()) - 1);
        if (!n) return refused(name);
        return reply(name, s.texts[std::size_t(*n)], "", "OK");
    }
    if (name == "textnr") {
        const auto n = inRange(v, 0, int(s.texts.size()) - 1);
        if (!n) return refused(name);
        QByteArray text = arg("texts");
        // Unless textsKeepBars is set, each '|' becomes a space before storing, so "texts=AB|CD"
        // stores "AB CD".
        if (!s.textsKeepBars) text.replace('|', ' ');
        s.texts[std::size_t(*n)] = text;
        return ok(name);
    }

    // Unknown commands, including an empty name, get a 404 with no lines.
    return {404, {}};
}

} // namespace emu
