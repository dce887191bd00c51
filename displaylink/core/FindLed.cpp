/*
 * Runs one connection attempt. ToFindLED asks how to find the display, then either broadcasts a
 * search and lets the operator pick among the decoded answers, or takes a typed address. Both
 * paths then get a password and hand over to readDisplay. Answers reach MainState::FindedLED
 * through appendFoundDisplay while runSearch pumps events, and chooseFound reads that list only
 * afterwards. readDisplay asks for size, host name and version in that order, and stores the
 * credentials once the first query succeeds. link.LedSkan is the working record filled along the
 * way, and c.failure carries a refused password back to the caller.
 */
#include "displaylink/core/FindLed.h"

#include "base/core/Hook.h"
#include "base/core/QuestionPort.h"
#include "base/core/StatusPort.h"
#include "base/core/TextTable.h"
#include "displaylink/core/DiscoveryLine.h"
#include "displaylink/core/DiscoveryServer.h"
#include "displaylink/core/DisplayPasswords.h"
#include "displaylink/core/GetPass.h"
#include "displaylink/core/NetworkText.h"
#include "displaylink/core/ReplyLines.h"
#include "project/core/MainDialogs.h"
#include "project/core/MainState.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QThread>

#include <cmath>
#include <vector>

namespace {

QString T(int n) {
    return TTranslator::Get(n);
}

QString listenerDownText(const QString& why) {
    return QString::fromUtf8(
               "Program nie może odbierać odpowiedzi wyświetlaczy (%1). Wyszukiwanie automatyczne "
               "nie znajdzie wyświetlacza: podaj jego adres ręcznie.")
        .arg(why);
}

QString choiceCaption(const tLedSkan& d) {
    return T(738) + QStringLiteral(": ") + d.Host + QStringLiteral(" IP: ") + d.IPs + u' ' + T(622) +
           QStringLiteral(" X: ") + QString::number(d.X) + QStringLiteral("x Y: ") + QString::number(d.Y) +
           u' ' + T(623);
}

// The search window drawn as 101 steps: step i ends i/100 of the window after the start.
void waitOnClock(StatusPort& status, const QElapsedTimer& clock, int windowMs, int step) {
    // Step i is due windowMs*i/100 after the start: with a 3000 ms window, step 50 ends at 1500
    // ms. Events are pumped at least every 10 ms so answers keep arriving, and a step that is
    // already late returns after a single pump.
    const qint64 due = qint64(windowMs) * step / 100;
    for (;;) {
        status.processEvents();
        const qint64 left = due - clock.elapsed();
        if (left <= 0) break;
        QThread::msleep(std::min<qint64>(left, 10));
    }
}

enum class Found { Chosen, Manual, Cancelled };

void runSearch(FindLedContext& c) {
    MainState& st = c.st;
    c.status.setActivity(T(737));
    c.status.setProgress(0);
    // The list is cleared before the broadcast, so the choice offers only this search's answers.
    st.FindedLED.clear();
    // chooseFound decodes each answer onto a copy of LedSkan, so every found display starts from
    // the configured HTTP port.
    c.link.LedSkan.Port = c.link.discovery.httpPort;

    QString why;
    // With no listener nothing is sent and there is no wait; chooseFound then sees an empty list.
    if (!c.search.isListening(&why)) {
        ask::inform(c.questions, listenerDownText(why), ask::Icon::Warning);
    } else {
        // A failed broadcast is only logged; the full wait still runs.
        if (!c.search.sendSearch(&why)) call(st.Schedule.hooks.debugLine, QStringLiteral("EHLO: ") + why);
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i <= 100; ++i) {
            c.status.setProgress(i);
            c.status.processEvents();
            // A caller-supplied step (tests) replaces the wall-clock wait.
            if (c.waitStep)
                c.waitStep(i);
            else
                waitOnClock(c.status, clock, c.link.discovery.searchWindowMs, i);
        }
    }
    c.status.setProgress(0);
    c.status.setActivity(QStringLiteral("-"));
}

Found chooseFound(FindLedContext& c) {
    // Answers arriving while a dialog is open do not count.
    struct Entry {
        QString line;
        tLedSkan display;
    };
    std::vector<Entry> found;
    for (const QString& line : c.st.FindedLED) {
        tLedSkan d = c.link.LedSkan;
        // Lines that fail to decode are skipped.
        if (!LEDInfoDecode(line, d)) continue;
        // A display that answered the search more than once is listed once, as it first answered.
        const bool listed =
            std::any_of(found.begin(), found.end(), [&](const Entry& e) { return e.display.IP == d.IP; });
        if (!listed) found.push_back({line, d});
    }

    // No usable answer: button 100 opens the network panel and then still cancels, 101 switches to
    // typing the address, and anything else cancels.
    if (found.empty()) {
        ask::TaskDialog d = mainDialogs().dialogNoFindLED;
        d.content = T(744);
        switch (c.questions.task(d).button) {
        case 100:
            call(c.openNetworkPanel);
            return Found::Cancelled;
        case 101:
            return Found::Manual;
        default:
            return Found::Cancelled;
        }
    }

    ask::TaskDialog d = mainDialogs().dialogFindedLED;
    d.title = T(741);
    if (found.size() > 1) {
        d.content = T(739) + u':';
        d.instruction = T(740);
    } else {
        d.content = T(742) + u':';
        d.instruction = T(743);
    }
    d.radios.clear();
    // Radio ids are 200 plus the index into found; they are turned back into the index below.
    for (std::size_t i = 0; i < found.size(); ++i)
        d.radios.push_back({200 + int(i), choiceCaption(found[i].display)});
    // Only the choose button connects; the close box cancels like "Anuluj".
    const ask::TaskResult r = c.questions.task(d);
    if (r.button != 101) return Found::Cancelled;
    const int index = r.radio - 200;
    // An id outside the list cancels instead of connecting to the wrong entry.
    if (index < 0 || index >= int(found.size())) return Found::Cancelled;
    // The chosen record replaces LedSkan; ToFindLED rebuilds its address text from IP and Port.
    c.link.LedSkan = found[std::size_t(index)].display;
    return Found::Chosen;
}

bool enterManually(FindLedContext& c) {
    MainState& st = c.st;
    tLedSkan& led = c.link.LedSkan;
    tIP ip;
    // The dialog is prefilled from the settings' last address, normalized when it parses;
    // otherwise the raw text is shown and IP and Port keep their defaults.
    ip.IPs = st.LedIP_FileINI;
    if (const auto a = parseTypedAddress(st.LedIP_FileINI)) {
        ip.IP = a->ip;
        ip.Port = a->port;
        ip.IPs = addressText(a->ip, a->port);
    }
    DisplayCredentials cred = rememberedCredentials(c.secrets, st, ip.IPs);
    // Lets the dialog look up the remembered credentials for whatever address is typed into it.
    const auto remembered = [&c](const QString& address) {
        return rememberedCredentials(c.secrets, c.st, address);
    };
    // Cancel or an empty address ends the attempt.
    if (!QueryGetIP_PASS(c.passwords, c.questions, ip, cred, remembered) || ip.IPs.isEmpty()) return false;
    led.IP = ip.IP;
    led.Port = ip.Port;
    led.IPs = ip.IPs;
    led.User = cred.user;
    led.Pass = cred.password;
    return true;
}

double versionNumber(const QString& line) {
    bool ok = false;
    // The C locale fixes '.' as the decimal point whatever the system locale; text that is not a
    // number gives 0.
    const double v = QLocale::c().toDouble(line.trimmed(), &ok);
    // Far beyond any firmware: the value would not survive the whole-number copies.
    return ok && std::isfinite(v) && std::fabs(v) < 1e6 ? v : 0;
}

bool readDisplay(FindLedContext& c) {
    MainState& st = c.st;
    tLedSkan& led = c.link.LedSkan;
    // With no password nothing is sent, and c.failure stays empty.
    if (led.Pass.isEmpty()) return false;
    DisplayCommands commands(st, c.questions, c.timings);
    commands.setRefusalToldByCaller(true); // one box: the refusal and "not connected" together
    tLedAnswer a;
    const auto failed = [&] {
        // Only a refused password sets c.failure; other failures leave it empty for the caller's
        // generic message.
        if (commands.credentialsRefused()) c.failure = credentialsRefusedText();
        return false;
    };
    if (!commands.LEDGetData("dimmension=0", led, a)) return failed();
    // A size that is not a whole number becomes 0.
    led.X = wholeNumber(a.str1).value_or(0);
    led.Y = wholeNumber(a.str2).value_or(0);
    // The display took them: they are the ones to offer for this address next time.
    rememberCredentials(c.secrets, st, led.IPs, {led.User, led.Pass});

    // A failure from here on still leaves the credentials remembered, because the display already
    // accepted them.
    if (!commands.LEDGetData("gethostname=0", led, a)) return failed();
    led.Host = plainNetworkText(a.str1);

    if (!commands.LEDGetData("version=0", led, a)) return failed();
    led.CPU = plainNetworkText(a.str2);
    led.Version = float(versionNumber(a.str1));
    return true;
}

} // namespace

void appendFoundDisplay(MainState& st, const QString& line) {
    // Once kMaxFoundDisplays lines are held, further answers are dropped without being logged.
    if (st.FindedLED.size() >= kMaxFoundDisplays) return;
    st.FindedLED << line;
    call(st.Schedule.hooks.debugLine, line);
}

QString versionText(double versionTimes100) {
    QString t = QString::number(versionTimes100 / 100.0, 'f', 2);
    // Traces: 104 gives "1.04"; 150 gives "1.50", then "1.5"; 100 gives "1.00", then "1"; 0 gives
    // "0.00", then "0", then empty below.
    while (t.contains(u'.') && (t.endsWith(u'0') || t.endsWith(u'.')))
        t.chop(1);
    if (t == QLatin1String("0") || t == QLatin1String("-0")) return {};
    // A leading zero is dropped: 5 gives "0.05", then ".05", and -5 gives "-.05".
    if (t.startsWith(QLatin1String("0.")))
        t.remove(0, 1);
    else if (t.startsWith(QLatin1String("-0.")))
        t.remove(1, 1);
    return t;
}

bool ToFindLED(FindLedContext& c) {
    // Cleared first so that a failure from an earlier attempt is never reported.
    c.failure.clear();
    call(c.st.Schedule.hooks.stopPlayedAnimation);

    const ask::TaskResult how = c.questions.task(mainDialogs().DialogSzukajLED);
    // Only OK goes on; the close box cancels like "Anuluj".
    if (how.button != 101 || (how.radio != 200 && how.radio != 201)) return false;

    // Radio 201 is typed entry and 200 the automatic search; the search can still turn into typed
    // entry from its no-result dialog.
    bool manual = how.radio == 201;
    if (!manual) {
        runSearch(c);
        switch (chooseFound(c)) {
        case Found::Cancelled:
            return false;
        case Found::Manual:
            manual = true;
            break;
        case Found::Chosen:
            break;
        }
    }
    tLedSkan& led = c.link.LedSkan;
    if (manual) {
        if (!enterManually(c)) return false;
    } else {
        // Found path: the address text is rebuilt from the chosen display's IP and port, and only
        // a password is asked for, prefilled with what is remembered for that address.
        c.status.setActivity(QStringLiteral("-"));
        c.status.setProgress(0);
        led.IPs = addressText(led.IP, led.Port);
        DisplayCredentials cred = rememberedCredentials(c.secrets, c.st, led.IPs);
        if (!QueryGetPASS(c.passwords, cred)) return false;
        led.User = cred.user;
        led.Pass = cred.password;
    }
    // Both paths end here; readDisplay fails at once if the password given is empty.
    return readDisplay(c);
}
