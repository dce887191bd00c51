/*
 * Runs the display menu's connect flow and the connected panel's commands against MainState.
 * mnWybierzEkranClick goes through these steps in order: confirm a reconnect, give up the
 * project's edits, stop the animation, search, check the reported size, and read the LED type
 * using the chosen display's address and credentials. A failure at any of these steps leaves the
 * project untouched and restores the earlier connection fields. Only after that is the project
 * replaced, the view and schedule hooks updated, and the online flags set. Each user-visible
 * string goes through T, so it follows the current language.
 */
#include "displaylink/core/Connection.h"

#include "base/core/Hook.h"
#include "base/core/QuestionPort.h"
#include "base/core/StatusPort.h"
#include "base/core/TextTable.h"
#include "displaylink/core/DisplayCommands.h"
#include "frames/core/LedType.h"
#include "project/core/MainState.h"
#include "project/core/Schedule.h"

#include <algorithm>
#include <cmath>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString T(int n) {
    return TTranslator::Get(n);
}

QString reconfigureText() {
    return QString::fromUtf8("Twój wyświetlacz jest skonfigurowany czy chcesz skonfigurować na nowo?");
}

QString sizeRefusedText(int x, int y) {
    return QString::fromUtf8("Wyświetlacz podaje rozdzielczość %1 x %2, z którą program nie może pracować.")
        .arg(x)
        .arg(y);
}

// Text shown when the display is accepted: host, address, size, firmware version and CPU.
QString connectingText(const tLedSkan& d) {
    return T(621) + u' ' + d.Host + QStringLiteral(" IP:") + d.IPs + kCrLf + T(622) + u' ' +
           QString::number(d.X) + u'x' + QString::number(d.Y) + u' ' + T(623) + kCrLf + T(624) + u' ' +
           versionText(d.Version) + kCrLf + T(625) + u' ' + d.CPU + kCrLf + kCrLf + T(626);
}

// The five connection fields that mnWybierzEkranClick overwrites before reading the LED type; they
// are put back if that read fails.
struct SavedConnection {
    QString UserName;
    QString Password;
    std::array<std::uint8_t, 4> LEDIP;
    int LEDIPPORT;
    QString LEDIPStr;
};

// Marks the link offline, closes the connection's menu entries, shows the "no display" panel and
// caption, then tells the operator. The reason is followed by T(627), or T(627) is shown alone
// when there is no reason.
void notConnected(ConnectContext& c, const QString& reason) {
    MainState& st = c.find.st;
    st.LEDOnline = false;
    call(c.view.displayMenu, false);
    call(c.view.showDisconnected);
    call(c.view.caption, notConnectedCaption());
    ask::inform(c.find.questions, reason.isEmpty() ? T(627) : reason + kCrLf + T(627), ask::Icon::Warning);
}

} // namespace

// The && chain stops at the first failed bound, so the divisibility test only runs for a size
// within 1024 by 512.
bool isAdoptableSize(int width, int height) {
    return width > 0 && height > 0 && width <= kMaxDisplayWidth && height <= kMaxDisplayHeight &&
           (std::int64_t(width) * height) % kPackGroup == 0;
}

bool mnWybierzEkranClick(ConnectContext& c) {
    MainState& st = c.find.st;
    ask::QuestionPort& q = c.find.questions;
    const ScheduleHooks& h = st.Schedule.hooks;

    // When already online, declining the question returns false with nothing changed.
    if (st.LEDOnline && !ask::yesNo(q, reconfigureText(), T(132))) return false;
    if (!CheckIfEdited(st, q)) return false;
    call(h.stopPlayedAnimation);

    // On failure, c.find.failure holds the search's reason; an empty reason shows only T(627).
    if (!ToFindLED(c.find)) {
        notConnected(c, c.find.failure);
        return false;
    }
    const tLedSkan& led = c.find.link.LedSkan;
    if (!isAdoptableSize(led.X, led.Y)) {
        notConnected(c, sizeRefusedText(led.X, led.Y));
        return false;
    }

    // The colour depth is read from the chosen display before anything of the project changes,
    // so a fetch never unpacks frames in the previous display's depth.
    const SavedConnection saved{st.UserName, st.Password, st.LEDIP, st.LEDIPPORT, st.LEDIPStr};
    st.UserName = led.User;
    st.Password = led.Pass;
    st.LEDIP = led.IP;
    st.LEDIPPORT = led.Port;
    st.LEDIPStr = led.IPs;
    // Stays 0 unless GetLEDType fills it; isValidLedType decides whether the read value is usable.
    std::uint8_t type = 0;
    // Built after the chosen display's fields are stored in st.
    DisplayCommands commands(st, q, c.find.timings);
    if (!commands.GetLEDType(type) || !isValidLedType(type)) {
        // Restored so that the previously connected address and credentials remain in st.
        st.UserName = saved.UserName;
        st.Password = saved.Password;
        st.LEDIP = saved.LEDIP;
        st.LEDIPPORT = saved.LEDIPPORT;
        st.LEDIPStr = saved.LEDIPStr;
        notConnected(c, ledTypeUnreadText());
        return false;
    }

    ask::inform(q, connectingText(led), ask::Icon::Information);

    // From here the project is replaced: its edits were given up above.
    dupa(st);
    st.LedX = led.X;
    st.LedY = led.Y;
    st.LedType = TLedType(type);
    // The reported version is rounded to the nearest whole number.
    st.VersionLed = int(std::nearbyint(led.Version));
    st.CPU_LED = led.CPU;
    call(h.createInfoHeader);
    // Assigned after createInfoHeader, so the header keeps this display's type whatever the hook
    // set.
    st.InfoHeader.LedType = type;
    call(c.view.setDefaultLedType);

    // The menu opens before the fetch: the fetch itself enables the frame download.
    call(c.view.displayMenu, true);
    // While the fetch asks its questions the panel and the caption already name this
    // display, not the project it replaces.
    call(c.view.showConnected, led);
    call(c.view.caption, connectedCaption(st, led));
    // ShowLedStatus is optional. Without it the project is cleared here, and the menu is opened
    // again afterwards.
    if (c.find.link.hooks.ShowLedStatus) {
        c.find.link.hooks.ShowLedStatus();
    } else {
        ProgramClearAll(st);
        call(c.view.displayMenu, true); // the fresh project closed it again
    }

    call(h.enableEditorButtons, true);
    call(h.enableSave, false);
    c.find.status.setActivity(QStringLiteral("-"));
    c.find.status.setProgress(0);
    call(c.view.showConnected, led);
    call(c.find.link.hooks.connected);
    call(h.updateAllForms);
    call(h.showPage, SchedulePage::Schedule);
    // Label font size is two thirds of the display height in integer arithmetic: LedY 32 gives 640
    // / 30 = 21.
    call(h.setTextLabelFontSize, st.LedY * 20 / 30);
    call(h.resizePreview);

    // The online flags change only after every view and hook update has run.
    st.LEDOnline = true;
    st.LinkTimedOut = false;
    st.LedHDD = false;
    // A new serial for each adopted connection, so anything tied to the previous one can be told
    // apart.
    ++c.find.link.connectionSerial;
    c.find.link.downloaded.clear(); // frames of the display connected before
    ScheduleModule& s = st.Schedule;
    // Row 0 is selected only if it is a spot; otherwise nothing is selected (-1), in both the tab
    // and the grid.
    s.TabPRG_Select = s.isSpot(0) ? 0 : -1;
    s.ListViewDG_Select = s.TabPRG_Select;
    call(h.selectGridRow, 0);
    call(h.resizeGrid);

    // Set once more, after the hooks above, so the caption names this display at the end.
    call(c.view.caption, connectedCaption(st, led));
    return true;
}

QString connectedCaption(const MainState& st, const tLedSkan& led) {
    return T(628) + u' ' + led.Host + QStringLiteral(" IP:") + st.LEDIPStr;
}

QString notConnectedCaption() { return QStringLiteral("Pelorit - ") + T(687); }

// Returns nothing when offline, when the dialog is left by any button other than 101, or when
// sending the name fails.
std::optional<QString> lNazwaHostaClick(MainState& st, tLedSkan& led, ask::QuestionPort& q,
                                        DisplayCommands& commands) {
    if (!st.LEDOnline) return std::nullopt;
    // znaki is read as Latin-1, one character per byte, and forms the set of allowed characters.
    const QString allowed = QString::fromLatin1(znaki);
    ask::TaskDialog d = dialogEditUser(T(699), led.Host);
    d.footer = T(700) + allowed;
    d.expandedText = T(651) + QStringLiteral(" VUR OZ20 2A1R1E") + kCrLf + T(622) + u' ' +
                     QString::number(st.LedX) + u'x' + QString::number(st.LedY) + u' ' + T(623) + kCrLf +
                     T(624) + u' ' + versionText(st.VersionLed) + kCrLf + T(625) + u' ' + st.CPU_LED + kCrLf;
    // Repeats after each warning; the typed text is offered again for editing.
    for (;;) {
        const ask::TaskResult answer = q.task(d);
        if (answer.button != 101) return std::nullopt;
        const QString& typed = answer.input;
        d.inputText = typed; // shown again for correcting
        if (typed.size() < 5) {
            ask::inform(q, T(701), ask::Icon::Warning);
            continue;
        }
        // Every character must be one of the allowed set; a single other character sends the
        // operator back.
        if (!std::all_of(typed.begin(), typed.end(), [&](QChar ch) { return allowed.contains(ch); })) {
            ask::inform(q, T(702) + kCrLf + allowed, ask::Icon::Warning);
            continue;
        }
        // led.Host changes only after the display has accepted the new name.
        if (!commands.SendLED_SetHostName(typed)) return std::nullopt;
        led.Host = typed;
        return typed;
    }
}

void lNumerIPClick(const MainState& st, ask::QuestionPort& q, const DisplayLinkHooks& hooks) {
    if (!st.LEDOnline) return;
    if (ask::yesNo(q, T(726), T(132))) call(hooks.openSettings, SettingsPage::PageEthernet);
}

void btnHardwareManagerClick(const MainState& st, ask::QuestionPort& q, const DisplayLinkHooks& hooks) {
    if (!st.LEDOnline) {
        // Shown instead of opening the manager when no display is connected.
        ask::inform(q, QStringLiteral("For first You must connect to LED."), ask::Icon::Information);
        return;
    }
    call(hooks.openHardwareManager);
}
