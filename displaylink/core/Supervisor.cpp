/*
 * Implements the hardware manager's reads and commands on DisplayCommands. Each read or setting is
 * one text command sent through send. The display's reply lands in c.link.StrData, so each value
 * is taken from it right after its own command and before the next one. Commands that restart the
 * display first check their input, then ask about unsaved edits (CheckIfEdited), and only then
 * send. When one succeeds, restartSequence drops the connection and clears the project, and the
 * result tells the window whether to stay or close.
 */
#include "displaylink/core/Supervisor.h"

#include "base/core/QuestionPort.h"
#include "base/core/TextTable.h"
#include "displaylink/core/Connection.h"
#include "displaylink/core/DisplayCommands.h"
#include "displaylink/core/ReplyLines.h"
#include "displaylink/core/SoftwareUpdate.h"
#include "project/core/MainState.h"
#include "project/core/Schedule.h"

namespace {

// Shown for any failed read in ShowModals and for a failed play command.
const QString kUnstable = QStringLiteral("Connection with LED is unstable. I must close this section.");

void tell(SupervisorContext& c, const QString& text, ask::Icon icon = ask::Icon::Information) {
    ask::inform(c.questions, text, icon);
}

// False when the command got no usable reply; the reply is written into c.link.StrData, which
// ShowModals reads through its reference a.
bool send(SupervisorContext& c, const QByteArray& command) {
    return c.commands.LEDGetData(command, c.link.LedSkan, c.link.StrData);
}

// GoRestartLED, text 130, the connection dropped and a fresh project.
SupervisorResult restartSequence(SupervisorContext& c) {
    // The result of the restart command is not looked at: the connection is marked offline and the
    // project cleared either way, so the status panel's timer stops at its next tick.
    c.commands.GoRestartLED();
    tell(c, TTranslator::Get(130));
    c.st.LEDOnline = false;
    ProgramClearAll(c.st);
    return SupervisorResult::Close;
}

// The limits in the text come from kMaxDisplayWidth and kMaxDisplayHeight, so the message follows
// them if they change.
QString sizeRefusedText() {
    return QStringLiteral("Width and height must be whole numbers the program can work with: width 1 to %1, "
                          "height 1 to %2, and width x height a multiple of 8. Nothing was sent.")
        .arg(kMaxDisplayWidth)
        .arg(kMaxDisplayHeight);
}

} // namespace

// str is taken by value, so replace changes only the copy, which is returned.
QString InsertDot(QString str) {
    return str.replace(u' ', u'.');
}

std::optional<SupervisorView> ShowModals(SupervisorContext& c) {
    SupervisorView v;
    const tLedAnswer& a = c.link.StrData;
    const tLedSkan& led = c.link.LedSkan;
    bool ok = send(c, "getunique=0");
    if (ok) {
        v.labelUnique = QStringLiteral("Unique number: ") + a.str1 + u' ' + a.str2;
        ok = send(c, "getmac=0");
    }
    if (ok) {
        v.eMAC = a.str1;
        v.cbX = c.st.LedX;
        v.cbY = c.st.LedY;
        v.cbTyp = int(c.st.LedType);
        v.sIP = QString::asprintf("IP: %d.%d.%d.%d", led.IP[0], led.IP[1], led.IP[2], led.IP[3]);
        ok = send(c, "getmask=0");
    }
    if (ok) {
        v.sMask = QStringLiteral("Mask: ") + InsertDot(a.str1);
        ok = send(c, "getgate=0");
    }
    if (ok) {
        v.sGateway = QStringLiteral("Gateway: ") + InsertDot(a.str1);
        ok = send(c, "getdnsp=0");
    }
    if (!ok) {
        tell(c, kUnstable, ask::Icon::Warning);
        return std::nullopt;
    }
    // The DNS reply is read only after the failure check, because getdnsp is the last command of
    // the chain.
    v.sDNS = QStringLiteral("DNS: ") + InsertDot(a.str1);
    return v;
}

SupervisorResult btnUstawResolutionClick(SupervisorContext& c, const QString& width, const QString& height) {
    // Both texts are trimmed before parsing, so " 128 " is read as 128.
    const auto x = wholeNumber(width.trimmed());
    const auto y = wholeNumber(height.trimmed());
    if (!x || !y || !isAdoptableSize(*x, *y)) {
        tell(c, sizeRefusedText(), ask::Icon::Warning);
        return SupervisorResult::Stay;
    }
    // Asked only after the sizes passed, so a refused size never prompts about unsaved edits.
    if (!CheckIfEdited(c.st, c.questions)) return SupervisorResult::Stay;
    if (!send(c, "setledx=" + QByteArray::number(*x))) {
        tell(c, QStringLiteral("I can't set X resolution. Connection with LED is unstable. I must close this section."),
             ask::Icon::Warning);
        return SupervisorResult::Stay;
    }
    // At this point the width has already been sent. Staying open without restarting keeps the
    // project and tells the operator that only the width changed.
    if (!send(c, "setledy=" + QByteArray::number(*y))) {
        tell(c,
             QStringLiteral("I can't set Y resolution. Connection with LED is unstable. I must close this section.") +
                 QStringLiteral("\r\nThe display's width has already been set to %1; its height was not changed.")
                     .arg(*x),
             ask::Icon::Warning);
        return SupervisorResult::Stay;
    }
    tell(c, QStringLiteral("Resolution send SUCCESSFULL!!! After that LED display will be restarted."));
    return restartSequence(c);
}

SupervisorResult Button1Click(SupervisorContext& c, const QString& mac) {
    // macProblem returns an empty text when the address can be sent; otherwise that text is shown
    // and nothing is sent.
    if (const QString problem = macProblem(mac); !problem.isEmpty()) {
        tell(c, problem, ask::Icon::Warning);
        return SupervisorResult::Stay;
    }
    if (!CheckIfEdited(c.st, c.questions)) return SupervisorResult::Stay;
    // The MAC is sent as Latin-1 bytes through LEDGetMACData instead of send.
    if (!c.commands.LEDGetMACData("setmac=" + mac.toLatin1(), c.link.LedSkan, c.link.StrData)) {
        tell(c, QStringLiteral("I can't set new MAC address. Connection with LED is unstable. I must close this section."),
             ask::Icon::Warning);
        return SupervisorResult::Stay;
    }
    tell(c, QStringLiteral("Mac Address send SUCCESSFULLY!!! After that LED display will be restarted."));
    return restartSequence(c);
}

SupervisorResult Button2Click(SupervisorContext& c, int type) {
    // A type outside 0 to 2 (the three entries of kLedTypeNames) is ignored without a message.
    if (type < 0 || type > 2) return SupervisorResult::Stay;
    if (!CheckIfEdited(c.st, c.questions)) return SupervisorResult::Stay;
    if (!send(c, "setledtype=" + QByteArray::number(type))) {
        tell(c, QStringLiteral("I can't set LED Type. Connection with LED is unstable. I must close this section."),
             ask::Icon::Warning);
        return SupervisorResult::Stay;
    }
    tell(c, QStringLiteral("LED Type send SUCCESSFULL!!! After that LED display will be restarted."));
    return restartSequence(c);
}

SupervisorResult btnRestartLEDClick(SupervisorContext& c) {
    if (!CheckIfEdited(c.st, c.questions)) return SupervisorResult::Stay;
    return restartSequence(c);
}

// Playing a program neither asks about edits nor closes the window.
void btnProgramClick(SupervisorContext& c, int program) {
    if (send(c, "play=" + QByteArray::number(program)))
        tell(c, QStringLiteral("Playing %1 programm").arg(program));
    else
        tell(c, kUnstable, ask::Icon::Warning);
}

SupervisorResult btnUpgradeClick(SupervisorContext& c) {
    // The command's result is ignored: the window closes even after a failed send.
    SendUpgradeCommand(c.commands);
    tell(c, QStringLiteral("You must leave this section and repeat detect LED"));
    return SupervisorResult::Close;
}
