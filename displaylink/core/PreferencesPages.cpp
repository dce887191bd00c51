/*
 * Carries out the settings dialog's page reads and sends through DisplayCommands and keeps
 * PreferencesModule's values and unread bitset in step. Each read stores what came back, or the
 * command's defaults, and uses readInto to mark its group of fields read or unread. pageSendable
 * then refuses a send while any of that page's fields is unread, and fieldEdited clears one field
 * when the operator changes it. beginOpening has to run when the dialog opens, so values from an
 * earlier connection are dropped. A network send that succeeds restarts the display, marks it
 * offline and clears the project.
 */
#include "displaylink/core/PreferencesPages.h"

#include "base/core/QuestionPort.h"
#include "base/core/TextTable.h"
#include "displaylink/core/DisplayCommands.h"
#include "displaylink/core/NetworkCheck.h"
#include "displaylink/core/PreferencesSteps.h"
#include "project/core/MainState.h"
#include "project/core/Schedule.h"

namespace {

QString T(int n) {
    return TTranslator::Get(n);
}

const QString kCrLf = QStringLiteral("\r\n");

// Uses the context's clock when one is set, otherwise the system's local time.
QDateTime now(const PrefsContext& c) {
    return c.now ? c.now() : QDateTime::currentDateTime();
}

void tell(PrefsContext& c, const QString& text, ask::Icon icon = ask::Icon::Information) {
    ask::inform(c.questions, text, icon);
}

// Marks the fields unread when the read failed, read when it passed.
void readInto(PreferencesModule& m, const PrefFields& f, bool passed) {
    // For example, a failed ReadLight sets the LightMin and LightMax bits, and a later successful
    // read clears them.
    if (passed)
        m.unread &= ~f;
    else
        m.unread |= f;
}

// Each group holds the fields one command reads. kWork is WorkOn and WorkOff, kClock is Year
// through Sec, and each address group is its four octets.
const PrefFields kWork = prefFields(PrefField::WorkOn, 2);
const PrefFields kClock = prefFields(PrefField::Year, 6);
const PrefFields kKorekcja = prefFields(PrefField::Korekcja);
const PrefFields kLight = prefFields(PrefField::LightMin, 2);
const PrefFields kIP = prefFields(PrefField::IP0, 4);
const PrefFields kMaska = prefFields(PrefField::Maska0, 4);
const PrefFields kBrama = prefFields(PrefField::Brama0, 4);
const PrefFields kDNS = prefFields(PrefField::DNS0, 4);
const PrefFields kDHCP = prefFields(PrefField::DHCP);

// Both hours sent, the on-hour first; the off-hour only when the on-hour was stored.
bool sendHours(DisplayCommands& d, int on, int off) {
    return d.SetTimeWorkON(on) && d.SetTimeWorkOFF(off);
}

} // namespace

void beginOpening(PrefsContext& c) {
    PreferencesModule& m = c.link.prefs;
    // On the same connection serial the values, including edits and unread marks, are kept.
    if (m.readConnection == c.link.connectionSerial) return;
    // Another display: what the previous one held is not this one's.
    m.Inf.Tekst = {};
    m.Inf.TekstZapisany = {};
    m.Inf.MAC.clear();
    m.textsRead = false;
    m.unread.reset();
    m.readConnection = c.link.connectionSerial;
}

void readPage(PrefsContext& c, SettingsPage page) {
    switch (page) {
    case SettingsPage::PagePraca: ReadWork(c); break;
    case SettingsPage::PageZegar: ReadClock(c); break;
    case SettingsPage::PageJasnosc: ReadLight(c); break;
    case SettingsPage::PageEthernet: ReadEthernet(c); break;
    case SettingsPage::PageObsluga: break;
    }
}

bool pageSendable(const PreferencesModule& m, SettingsPage page) {
    PrefFields needed;
    switch (page) {
    // With the continuous box ticked, the page's hours are not sent, so none are needed.
    case SettingsPage::PagePraca: needed = m.WorkTyp ? PrefFields() : kWork; break;
    case SettingsPage::PageZegar: needed = kClock | kKorekcja; break;
    case SettingsPage::PageJasnosc: needed = kLight; break;
    case SettingsPage::PageEthernet:
        needed = kDHCP;
        // Manual addressing also needs all four address groups. Automatic addressing needs only
        // the DHCP field.
        if (!m.Inf.DHCP) needed |= kIP | kMaska | kBrama | kDNS;
        break;
    case SettingsPage::PageObsluga: break;
    }
    // The service page needs nothing, so it is always sendable.
    return (m.unread & needed).none();
}

void fieldEdited(PreferencesModule& m, PrefField f) {
    m.unread.reset(std::size_t(f));
}

// --- working hours ---

void setWorkTyp(PreferencesModule& m, bool ticked) {
    m.WorkTyp = ticked;
    // The 6 and 22 are set only when both hours are 0. Any other stored hours are kept.
    if (ticked && m.Inf.WorkOn == 0 && m.Inf.WorkOFF == 0) {
        m.Inf.WorkOn = 6;
        m.Inf.WorkOFF = 22;
    }
}

void ReadWork(PrefsContext& c) {
    tInf& inf = c.link.prefs.Inf;
    // Stored even when the read failed. The page then shows whatever GetTimeWork left in them,
    // starting from 6 and 22.
    int on = 6, off = 22;
    const bool passed = c.commands.GetTimeWork(on, off);
    readInto(c.link.prefs, kWork, passed);
    inf.WorkOn = on;
    inf.WorkOFF = off;
    const bool continuous = on == 0 && off == 0;
    inf.WorkUse = !continuous;
    // A display answering 0 and 0 ticks the box. setWorkTyp then replaces the page's hours with 6
    // and 22.
    setWorkTyp(c.link.prefs, continuous);
}

void SendWork(PrefsContext& c) {
    PreferencesModule& m = c.link.prefs;
    tInf& inf = m.Inf;
    bool continuous = m.WorkTyp;
    // Equal hours, such as 8 and 8, leave no working time, so the operator is offered continuous
    // work. Declining sends the hours as they are.
    if (!continuous && inf.WorkOn == inf.WorkOFF && ask::yesNo(c.questions, T(103), T(132))) {
        setWorkTyp(m, true);
        continuous = true;
    }
    if (continuous) {
        inf.WorkUse = false;
        tell(c, T(sendHours(c.commands, 0, 0) ? 104 : 105));
        return;
    }
    tell(c, T(sendHours(c.commands, inf.WorkOn, inf.WorkOFF) ? 106 : 107));
}

// --- clock ---

void ReadClock(PrefsContext& c) {
    tInf& inf = c.link.prefs.Inf;
    QStringList failed;
    // What the display sent that could not be taken, under the line that says what failed.
    const auto note = [&](int text) {
        failed << T(text);
        if (!c.commands.lastProblem().isEmpty()) failed << c.commands.lastProblem();
    };
    const auto t = c.commands.SendLED_GetTimeDate();
    // The computer's time is shown, but the clock fields stay unread, so the page cannot be sent
    // until ClockFromSystem runs or each field is edited.
    setClock(inf, t ? *t : now(c));
    readInto(c.link.prefs, kClock, bool(t));
    if (!t) note(1255);
    int korekcja = 0;
    const bool corrected = c.commands.SendLED_GetWancki(korekcja);
    // A failed correction read shows 0.
    inf.Korekcja = corrected ? korekcja : 0;
    readInto(c.link.prefs, kKorekcja, corrected);
    if (!corrected) note(1256);

    if (!failed.isEmpty()) tell(c, failed.join(kCrLf), ask::Icon::Warning);
}

void ClockFromSystem(PrefsContext& c) {
    setClock(c.link.prefs.Inf, now(c));
    // Only the clock fields are cleared. Korekcja stays unread if its own read failed.
    c.link.prefs.unread &= ~kClock;
}

void SendClock(PrefsContext& c) {
    const tInf& inf = c.link.prefs.Inf;
    const int weekday = dzienTygodnia(inf.Day, inf.Month, inf.Year);
    // The correction is sent first and on its own. The date is sent only after the time was
    // accepted.
    const bool corrected = c.commands.SendLED_SetWancki(inf.Korekcja);
    const bool set = c.commands.SendLED_SetTime(std::uint8_t(inf.Hour), std::uint8_t(inf.Min),
                                                std::uint8_t(inf.Sec)) &&
                     c.commands.SendLED_SetDate(inf.Year, std::uint8_t(inf.Month), std::uint8_t(inf.Day),
                                                std::uint8_t(weekday));
    const QString correction = T(corrected ? 1257 : 1258).arg(inf.Korekcja);
    // The information icon is shown only when the time, the date and the correction all went
    // through.
    tell(c, T(set ? 108 : 109) + kCrLf + correction, set && corrected ? ask::Icon::Information : ask::Icon::Warning);
}

// --- brightness ---

void ReadLight(PrefsContext& c) {
    int lo = 10, hi = 100;
    const bool passed = c.commands.GetLight(lo, hi);
    readInto(c.link.prefs, kLight, passed);
    c.link.prefs.Inf.LightMin = lo;
    c.link.prefs.Inf.LightMax = hi;
}

void SendLight(PrefsContext& c) {
    const tInf& inf = c.link.prefs.Inf;
    // The maximum is sent only after the minimum was accepted.
    const bool ok = c.commands.SetLightMin(inf.LightMin) && c.commands.SetLightMax(inf.LightMax);
    tell(c, T(ok ? 116 : 117));
}

// --- network ---

void setDHCPChoice(PreferencesModule& m, bool automatic) {
    m.Inf.DHCP = automatic;
}

void ReadEthernet(PrefsContext& c) {
    tInf& inf = c.link.prefs.Inf;
    DisplayCommands& d = c.commands;
    readInto(c.link.prefs, kIP, d.GetIPFromLED(inf.IP));
    readInto(c.link.prefs, kMaska, d.GetMaskFromLED(inf.Maska));
    readInto(c.link.prefs, kBrama, d.GetGateFromLED(inf.Brama));
    readInto(c.link.prefs, kDNS, d.GetUniversalIPFromLED(QStringLiteral("getdnsp"), inf.DNS));
    bool replied = false;
    const bool on = d.GetDHCPFromLED(&replied);
    // The DHCP field counts as read whenever the display replied, whether DHCP is on or off.
    readInto(c.link.prefs, kDHCP, replied);
    setDHCPChoice(c.link.prefs, on);
    // Not knowing counts as "may be on": the manual send then switches it off first.
    c.link.prefs.dhcpReported = on || !replied;
    // The MAC is read last and its result is not checked. It has no field in the unread set.
    d.GetMACFromLED(inf.MAC);
}

QByteArray ethernetQuery(const tInf& inf) {
    const auto dotted = [](const IPv4Bytes& a) { return dottedText(a).toLatin1(); };
    return "ask.cgi?ip=" + dotted(inf.IP) + "&msk=" + dotted(inf.Maska) + "&gw=" + dotted(inf.Brama) +
           "&pdns=" + dotted(inf.DNS);
}

bool SendEthernet(PrefsContext& c) {
    PreferencesModule& m = c.link.prefs;
    const tInf& inf = m.Inf;
    // Refused here as well, so a caller that skipped pageSendable sends nothing.
    if (!pageSendable(m, SettingsPage::PageEthernet)) return false;
    const bool automatic = inf.DHCP;
    if (!automatic) {
        // The numbers are checked only for manual addressing, where they are sent.
        if (const auto problem = networkProblem(inf.IP, inf.Maska, inf.Brama, inf.DNS)) {
            tell(c, *problem, ask::Icon::Warning);
            return false;
        }
    }
    // The display restarts with the new settings and the project is replaced.
    if (!CheckIfEdited(c.st, c.questions)) return false;
    if (!ask::yesNo(c.questions, T(128), T(132))) return false;

    DisplayCommands& d = c.commands;
    if (automatic) {
        if (!d.GoDHCP(QStringLiteral("on"))) return false;
    } else {
        // Numbers set while the display takes its address automatically would not be used.
        const bool dhcpWasOn = m.dhcpReported;
        // DHCP is switched off only when it was reported on or unknown. A refusal stops before any
        // numbers are sent.
        if (dhcpWasOn && !d.GoDHCP(QStringLiteral("off"))) return false;
        if (!d.SendEthernetNumbers(ethernetQuery(inf))) {
            // DHCP has already been switched off by now, so dhcpReported is cleared and the
            // operator is warned.
            if (dhcpWasOn) {
                m.dhcpReported = false;
                tell(c, T(1265), ask::Icon::Warning);
            }
            return false;
        }
    }
    // Reached only after the settings were accepted. The restart's own result does not change the
    // rest of the send.
    d.GoRestartLED();
    tell(c, T(automatic ? 130 : 131));
    c.st.LEDOnline = false;
    // The connection is dropped and the project cleared, because the display now runs with its new
    // settings.
    ProgramClearAll(c.st);
    return true;
}
