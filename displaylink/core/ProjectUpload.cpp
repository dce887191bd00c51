/*
 * Sends the schedule to the display over HTTP. UploadHTTPAll checks or finds the display and works
 * from a copy of the project. It totals the packed sizes for the transfer window, then switches
 * the display off with data on. For each spot it uploads a ".PRG" script, ".ANM" frames and a
 * ".jpg" picture, then a closing script numbered after the last row sent and "spoty.inc". Sender
 * turns each failed upload into a retry, skip or abort question and records skipped or aborted
 * names in the SendReport. Last, the display is switched back on and restarted, and
 * sentProjectFiles builds the same set of files without sending them.
 */
#include "displaylink/core/ProjectUpload.h"

#include "base/core/ByteCountText.h"
#include "base/core/Cp1250.h"
#include "base/core/Hook.h"
#include "base/core/QuestionPort.h"
#include "base/core/StatusPort.h"
#include "base/core/TextTable.h"
#include "displaylink/core/AddressText.h"
#include "displaylink/core/FindLed.h"
#include "displaylink/core/HttpRoutines.h"
#include "displaylink/core/LinkBusy.h"
#include "displaylink/core/ReplyLines.h"
#include "frames/core/FramePacking.h"
#include "project/core/MainState.h"
#include "project/core/SpotPictures.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString T(int n) {
    return TTranslator::Get(n);
}

// Texts of our own: the text table has none for what the send now checks and reports.
QString ledTypeName(int type) {
    // A type with no name here is shown as its number.
    switch (type) {
    case ltRGB4096:
        return QStringLiteral("RGB 4096");
    case ltRG64:
        return QStringLiteral("RG 64");
    case ltR8:
        return QStringLiteral("R 8");
    }
    return QString::number(type);
}

QString depthMismatchText(int project, int display) {
    return QString::fromUtf8("Niestety rodzaj kolorów projektu (%1) i wyświetlacza (%2) jest różny. "
                             "Nie można przesłać danych do wyświetlacza w tej formie")
        .arg(ledTypeName(project), ledTypeName(display));
}

QString uploadFailedText(const QString& file, const QString& why) {
    return QString::fromUtf8("Nie udało się wysłać pliku %1 do wyświetlacza (%2).\r\n"
                             "Ponów: wyślij go jeszcze raz. Ignoruj: pomiń ten plik. Przerwij: zakończ "
                             "wysyłanie.")
        .arg(file, why);
}

QString failedFilesText(const QStringList& files, bool aborted) {
    QString t = QString::fromUtf8("Wysyłanie projektu nie powiodło się.");
    if (!files.isEmpty())
        t += u' ' + QString::fromUtf8("Nie wysłano plików: %1.").arg(files.join(QStringLiteral(", ")));
    if (aborted) t += u' ' + QString::fromUtf8("Wysyłanie przerwano, dalsze pliki nie zostały wysłane.");
    return t;
}

QString partialRestartQuestion(const QStringList& files, bool aborted) {
    return failedFilesText(files, aborted) + kCrLf +
           QString::fromUtf8("Wyświetlacz zawiera niepełny projekt. Czy mimo to uruchomić go ponownie?");
}

QString displayDarkText() {
    return QString::fromUtf8("Nie udało się ponownie włączyć wyświetlacza: może pozostać wygaszony. Sprawdź "
                             "połączenie i włącz go, wysyłając projekt jeszcze raz.");
}

QString restartFailedText() {
    return QString::fromUtf8("Projekt został wysłany, ale wyświetlacz nie został uruchomiony ponownie. "
                             "Nowy projekt będzie odtwarzany po jego ponownym uruchomieniu.");
}

QString sendFailedStatus() {
    return QString::fromUtf8("Wysyłanie danych do wyświetlacza nie powiodło się");
}

QString reasonOf(const UploadResult& r) {
    if (r.error == HttpError::None) return QStringLiteral("HTTP %1").arg(r.status);
    return r.why;
}

// "label: value", where a label that ends in its own colon gets no second one.
QString labelled(const QString& label, const QString& value) {
    // A label "X:" gets only a space before the value, and "X" gets ": ".
    return label + (label.endsWith(u':') ? QStringLiteral(" ") : QStringLiteral(": ")) + value;
}

QString foundDisplayText(const tLedSkan& d) {
    return T(621) + u' ' + d.Host + QStringLiteral(" IP:") + d.IPs + kCrLf + T(622) + u' ' +
           QString::number(d.X) + u'x' + QString::number(d.Y) + u' ' + T(623) + kCrLf +
           labelled(T(624), versionText(d.Version)) + kCrLf + labelled(T(625), d.CPU);
}

QString sizeMismatchText(const MainState& st, const tLedSkan& d) {
    return T(729) + QStringLiteral(" (%1x%2) ").arg(st.LedX).arg(st.LedY) + T(730) +
           QStringLiteral(" (%1x%2) ").arg(d.X).arg(d.Y) + T(731);
}

// The found display's colour depth, or -1 when it cannot be read.
int readLedType(DisplayCommands& commands, const tLedSkan& led) {
    tLedAnswer a;
    // -1 when the command fails, the reply is not a whole number, or isValidLedType rejects it.
    if (!commands.LEDGetData("getledtype=0", led, a)) return -1;
    const int type = wholeNumber(a.str1).value_or(-1);
    return isValidLedType(type) ? type : -1;
}

// A search made for the send: the display found must take the project as it is.
bool acceptFoundDisplay(TransferContext& c, DisplayCommands& commands) {
    const MainState& st = c.st;
    const tLedSkan& led = c.link.LedSkan;
    const QString found = foundDisplayText(led);
    // The checks run in order (size, then whether the type can be read, then whether it matches);
    // the first failure warns and refuses the display.
    if (led.X != st.LedX || led.Y != st.LedY) {
        ask::inform(c.questions, found + kCrLf + kCrLf + sizeMismatchText(st, led), ask::Icon::Warning);
        return false;
    }
    const int type = readLedType(commands, led);
    if (type < 0) {
        ask::inform(c.questions, found + kCrLf + kCrLf + ledTypeUnreadText() + kCrLf + T(733),
                    ask::Icon::Warning);
        return false;
    }
    if (type != st.LedType) {
        ask::inform(c.questions, found + kCrLf + kCrLf + depthMismatchText(st.LedType, type),
                    ask::Icon::Warning);
        return false;
    }
    ask::inform(c.questions, found + kCrLf + kCrLf + T(732), ask::Icon::Information);
    return true;
}

enum class Put { Done, Skipped, Abort };

class Sender {
public:
    Sender(TransferContext& c, SendReport& report) : c_(c), report_(report) {}

    // Uploads one file; a failure asks whether to retry, skip the file or stop the send.
    Put put(const QString& name, const QByteArray& data) {
        const tLedSkan& led = c_.link.LedSkan;
        // Each retry is a new upload of the same data; the loop ends only on success or an answer
        // other than Retry.
        for (;;) {
            const UploadResult r = HTTP_put(data, led.IPs, name, led.User, led.Pass, c_.timings.request);
            if (r.ok) return Put::Done;
            const int answer = c_.questions.message({uploadFailedText(name, reasonOf(r)), T(132),
                                                     ask::Buttons::AbortRetryIgnore, ask::Icon::Warning});
            if (answer == ask::Retry) continue;
            // Both a skip and an abort record the name as failed; any answer other than Ignore
            // aborts the send.
            report_.failedFiles << name;
            return answer == ask::Ignore ? Put::Skipped : Put::Abort;
        }
    }

private:
    TransferContext& c_;
    SendReport& report_;
};

// What the transfer window says when the send is over.
QString sendResultText(const SendReport& r, int rows, std::int64_t bytesSent, bool aborted) {
    switch (r.result) {
    case SendResult::Sent:
        // Full success needs the display both on and restarted; on without a restart gets one
        // warning, and still dark gets another.
        if (r.displayOn && r.restarted) return T(1208).arg(r.rowsSent).arg(StopniowanieBajtow(bytesSent));
        return r.displayOn ? restartFailedText() : displayDarkText();
    case SendResult::Cancelled:
        // A cancel reports the rows sent out of the total.
        return T(1209).arg(r.rowsSent).arg(rows);
    case SendResult::Failed:
    case SendResult::NotSent:
        break;
    }
    return failedFilesText(r.failedFiles, aborted);
}

// "ledon=0" and "leddataoff=0", both tried whatever the other did. With retries the operator
// is asked as for any command; without, each is tried once (the display never confirmed that
// it went dark). True when both went through.
bool switchBackOn(TransferContext& c, DisplayCommands& commands, bool withRetries) {
    const tLedSkan& led = c.link.LedSkan;
    const auto send = [&](const QByteArray& command) {
        tLedAnswer a;
        // With retries the operator is asked as for any command; without, one QueryOnce expecting
        // "OK".
        return withRetries ? commands.LEDGetData(command, led, a)
                           : commands.QueryOnce(command, true, u"OK", led).has_value();
    };
    const bool on = send("ledon=0");
    // Both commands are sent before the && is evaluated, so a failed "ledon=0" does not skip
    // "leddataoff=0".
    const bool dataOff = send("leddataoff=0");
    return on && dataOff;
}

} // namespace

UploadResult HTTP_put(const QByteArray& data, const QString& address, const QString& fileName,
                      const QString& user, const QString& password, const HttpTimeouts& timeouts) {
    UploadResult out;
    const auto req = displayRequest({address, user, password}, "/upload.cgi", timeouts);
    // With no request, the reason is NoAddress; with a request but a name cp1250 cannot encode, it
    // is BadFileName.
    if (!req || !cp1250::canEncode(fileName)) {
        out.error = HttpError::Refused;
        out.why = reasonText(req ? HttpReason::BadFileName : HttpReason::NoAddress, LinkPeer::Display);
        return out;
    }
    const HttpResponse r = HttpPostFile(*req, "File", cp1250::encode(fileName), data);
    out.error = r.error;
    out.status = r.status;
    out.why = r.why;
    // Only a 2xx status with no transport error counts: a 302 is a failure.
    out.ok = r.ok() && r.status >= 200 && r.status < 300;
    return out;
}

QString spotFileName(int number, const char* extension) {
    char digits[16];
    // Three digits at least: 7 gives "007", and 1234 gives "1234".
    std::snprintf(digits, sizeof digits, "%03d", number);
    return QString::fromLatin1(digits) + QString::fromLatin1(extension);
}

QByteArray scriptFile(const QStringList& lines) {
    QByteArray out;
    for (const QString& line : lines)
        out += cp1250::encode(line) + "\r\n";
    return out;
}

QByteArray endProgramFile() {
    return QByteArrayLiteral("ENDPROGRAM\r\n");
}

QList<QPair<QString, QByteArray>> sentProjectFiles(const MainState& st) {
    QList<QPair<QString, QByteArray>> files;
    const int count = std::clamp(int(st.Schedule.TabPRG_Count), 0, kMaxSpots);
    for (int i = 0; i < count; ++i) {
        const tTabPRG& row = st.Schedule.TabPRG[std::size_t(i)];
        files.append({spotFileName(i + 1, ".PRG"), scriptFile(row.list)});
        files.append({spotFileName(i + 1, ".ANM"), packedRowFrames(st, row)});
        files.append({spotFileName(i + 1, ".jpg"), CreateListViewSpot(st, i)});
    }
    // The closing script takes the number after the last spot: three spots give "004.PRG".
    files.append({spotFileName(count + 1, ".PRG"), endProgramFile()});
    files.append({QStringLiteral("spoty.inc"), CreateListViewHTML(count)});
    return files;
}

QByteArray packedRowFrames(const MainState& st, const tTabPRG& row) {
    return packForDisplay(FrameStream{st.LedX, st.LedY, st.LedType, row.anim.bytes});
}

std::int64_t packedRowSize(const MainState& st, const tTabPRG& row) {
    // The size is worked out without packing, so totals are known before any upload.
    return packedStreamSize(st.LedType, row.anim.bytes.size(), st.LedX, st.LedY);
}

SendReport UploadHTTPAll(TransferContext& c) {
    SendReport report;
    const LinkBusy busy(c.link.busy);
    // While another exchange holds link.busy, the report stays NotSent.
    if (!busy.entered()) return report;

    MainState& st = c.st;
    ask::QuestionPort& q = c.questions;
    if (!ask::yesNo(q, T(789), T(132))) return report;

    tLedSkan& led = c.link.LedSkan;
    // The address and login come from the settings on every send, and the commands and Sender read
    // them from LedSkan.
    led.IP = st.LEDIP;
    led.Port = st.LEDIPPORT;
    led.IPs = addressText(st.LEDIP, st.LEDIPPORT);
    led.User = st.UserName;
    led.Pass = st.Password;

    DisplayCommands commands(st, q, c.timings);
    if (!st.LEDOnline) {
        if (!ask::yesNo(q, T(728), T(132))) return report;
        // Only the preview stops: the project's unsaved edits stay marked as unsaved.
        call(st.Schedule.hooks.stopPlayedAnimation);
        QString failure;
        // An empty failure text shows only the closing line.
        if (!c.findDisplay || !c.findDisplay(failure)) {
            ask::inform(q, failure.isEmpty() ? T(733) : failure + kCrLf + T(733), ask::Icon::Information);
            return report;
        }
        if (!acceptFoundDisplay(c, commands)) return report;
    }

    // From here on the send reads only this copy: edits made while it runs are not sent
    // half-way, and the rows cannot move under the loop.
    const MainState project = st;
    const int count = std::clamp(int(project.Schedule.TabPRG_Count), 0, kMaxSpots);
    const auto& rows = project.Schedule.TabPRG;
    std::vector<std::int64_t> sizes(std::size_t(count), 0);

    tTransferProgress& p = c.link.transfer;
    TransferView& v = c.view;
    c.status.setActivity(T(734));
    c.status.setProgress(0);
    v.clearLogs();
    p.d_sum = 0;
    for (int i = 0; i < count; ++i) {
        const tTabPRG& row = rows[std::size_t(i)];
        sizes[std::size_t(i)] = packedRowSize(project, row);
        p.d_sum += sizes[std::size_t(i)];
        // A row with no frames is listed as "Param" instead of a size.
        v.addLogLine(row.pname, row.anim.isEmpty() ? QStringLiteral("Param")
                                                   : StopniowanieBajtow(sizes[std::size_t(i)]));
    }
    for (int i = 0; i < kQueueTrailingLines; ++i)
        v.addLogLine(QStringLiteral(" "), QStringLiteral(" "));

    p.d_postep = 0;
    p.d_sumd = 0;
    // The first row's name and size fill the window before anything is sent; with no rows they are
    // 0 and empty.
    p.d_animSize = count > 0 ? sizes[0] : 0;
    p.d_animname = count > 0 ? rows[0].pname : QString();
    v.Next();
    startTransferView(v, T(736) + u' ' + p.d_animname, currentFileText(0, p.d_animSize),
                      wholeTransferText(0, p.d_sum), p.d_animSize, p.d_sum);

    const bool framesMissing = std::any_of(rows.begin(), rows.begin() + count, [](const tTabPRG& r) {
        return r.pSize.active && r.anim.isEmpty();
    });
    // If an active size has no frames, the operator may stop here, before the display is switched
    // off.
    if (framesMissing && !ask::yesNo(q, T(735), T(132))) return report;

    // The display is switched off from here: every way out switches it on again.
    tLedAnswer a;
    // Set before the command, so the report shows the display may be dark even if the reply never
    // came.
    report.switchedOff = true;
    const bool switchedOff = commands.LEDGetData("ledoff=0", led, a);
    if (!switchedOff || !commands.LEDGetData("leddataon=0", led, a)) {
        // If "ledoff=0" failed, the display may never have gone dark, so each switch-back command
        // is tried only once.
        report.displayOn = switchBackOn(c, commands, switchedOff);
        if (!report.displayOn) ask::inform(q, displayDarkText(), ask::Icon::Warning);
        c.status.setActivity(sendFailedStatus());
        c.status.setProgress(0);
        return report;
    }

    Sender sender(c, report);
    bool aborted = false;
    v.showWindow();
    for (int i = 0; i < count && !aborted; ++i) {
        const tTabPRG& row = rows[std::size_t(i)];
        // Frames are packed from the copy one row at a time inside the loop.
        const QByteArray frames = packedRowFrames(project, row);
        p.d_animSize = frames.size();
        p.d_animname = row.pname;
        p.d_postep = 0;
        c.status.setItem(T(736) + u' ' + row.pname);
        v.setLabel(TransferView::Label1, T(736) + u' ' + row.pname);

        // The order is script, frames, picture; a skipped file moves on to the next, and an abort
        // leaves rowsSent at the last full row.
        aborted = sender.put(spotFileName(i + 1, ".PRG"), scriptFile(row.list)) == Put::Abort;
        if (aborted) break;
        v.setBarRange(TransferView::ProgressBar1, p.d_animSize);
        aborted = sender.put(spotFileName(i + 1, ".ANM"), frames) == Put::Abort;
        if (aborted) break;
        // Progress for the frame bytes is updated once their upload is over.
        IdFTPWork(p, v, c.status, p.d_animSize);
        aborted = sender.put(spotFileName(i + 1, ".jpg"), CreateListViewSpot(project, i)) == Put::Abort;
        if (aborted) break;

        c.status.processEvents();
        p.d_sumd += p.d_animSize;
        v.Next();
        // A row counts as sent when none of its three uploads aborted, even if one was skipped.
        report.rowsSent = i + 1;
        // Cancel is checked after each row, so the row just finished is already counted.
        if (v.fdAnuluj()) break;
    }
    // Cancelled only when not aborted and short of count: with count 5 and a cancel after row 2,
    // rowsSent is 2.
    const bool cancelled = !aborted && report.rowsSent < count;
    if (!aborted)
        aborted = sender.put(spotFileName(report.rowsSent + 1, ".PRG"), endProgramFile()) == Put::Abort;
    if (!aborted)
        aborted = sender.put(QStringLiteral("spoty.inc"), CreateListViewHTML(report.rowsSent)) == Put::Abort;

    v.setButtonCaption(QStringLiteral("OK"));
    v.hideWindow();

    // A cancel can still be complete; only an abort or any failed file makes the send incomplete.
    const bool complete = !aborted && report.failedFiles.isEmpty();
    // The display is switched back on with retries on every path past the switch-off.
    report.displayOn = switchBackOn(c, commands, true);
    if (!report.displayOn) {
        ask::inform(q,
                    complete ? displayDarkText()
                             : failedFilesText(report.failedFiles, aborted) + kCrLf + displayDarkText(),
                    ask::Icon::Warning);
    } else if (complete) {
        report.restarted = commands.LEDGetData("restart=0", led, a);
        if (!report.restarted) ask::inform(q, restartFailedText(), ask::Icon::Warning);
    } else if (ask::yesNo(q, partialRestartQuestion(report.failedFiles, aborted), T(132),
                          ask::Icon::Warning)) {
        report.restarted = commands.LEDGetData("restart=0", led, a);
    }

    // A complete send is Sent or Cancelled; anything else is Failed, whatever the restart did.
    if (complete)
        report.result = cancelled ? SendResult::Cancelled : SendResult::Sent;
    else
        report.result = SendResult::Failed;
    // The status bar goes idle only for a complete send with the display on and restarted.
    if (complete && report.displayOn && report.restarted) {
        c.status.idle();
    } else {
        c.status.setActivity(sendFailedStatus());
        c.status.setItem(QStringLiteral("-"));
        c.status.setProgress(0);
    }
    // p.d_sumd holds only the frame bytes of the rows sent.
    v.showResult(sendResultText(report, count, p.d_sumd, aborted));
    return report;
}
