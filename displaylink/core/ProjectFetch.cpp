/*
 * Reads the display's project over HTTP into rows held locally, then makes those rows the
 * schedule. fetchProject first switches the display off and fetches "/dir.cgi". It checks the
 * reply with listingProblem and picks numbered scripts with getFileProjects. Each script is
 * fetched and decoded by scriptRow, stopping at a closing script or when the table is full. It
 * then reads the stored texts and calls install, which can hand back frames recorded by
 * rememberDownloaded and matched by framesAsDownloaded. Last come the size and version, the notes,
 * the summary dialog and an offer to download frames. mnLED1Click and ShowLedStatus are its two
 * entry points.
 */
#include "displaylink/core/ProjectFetch.h"

#include "base/core/ByteCountText.h"
#include "base/core/Cp1250.h"
#include "base/core/Hook.h"
#include "base/core/QuestionPort.h"
#include "base/core/StatusPort.h"
#include "base/core/TextTable.h"
#include "displaylink/core/Connection.h"
#include "displaylink/core/FindLed.h"
#include "displaylink/core/LinkBusy.h"
#include "displaylink/core/ReplyLines.h"
#include "displaylink/core/TransferView.h"
#include "project/core/AnimSizes.h"
#include "project/core/DecodeCommand.h"
#include "project/core/MainState.h"
#include "project/core/Schedule.h"

#include <algorithm>
#include <climits>
#include <set>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The controller text is shown in dialogs: a garbage reply must not fill them.
constexpr qsizetype kMaxCpuText = 80;
constexpr int kMaxVersion = 99999; // times 100

QString T(int n) {
    return TTranslator::Get(n);
}

// A row as the schedule's clear leaves it, then filled from one fetched script.
tTabPRG scriptRow(const ListedScript& listed, int index, const QStringList& script) {
    tTabPRG row;
    row.ParamType = ptText;
    row.SpotType = stNone;
    row.fname = cp1250::truncated(listed.name, kFileNameLength);
    row.numer = index;
    // The listed size goes into the last size_list slot, clamped to the int32 range, so a huge
    // listed size cannot overflow the field; the name is cut to kFileNameLength in cp1250.
    row.size_list[kScriptLines - 1] = std::int32_t(std::clamp<std::int64_t>(listed.size, 0, INT32_MAX));
    row.list = script;
    TDecodeCommand decoder;
    decoder.DecodeListCommand(row);
    // The display keeps no editor settings: a spot of frames opens as an animation, a spot the
    // display renders as a parameter spot.
    row.SpotType = row.Param ? stParam : row.PlayAnim ? stAnim : stNone;
    return row;
}

std::size_t framesHash(const FrameStream& f) {
    // Only the frame bytes are hashed; framesAsDownloaded also compares the name, the script lines
    // and the byte count.
    return qHash(f.bytes);
}

// A menu fetch from the display the frames came from: a spot listed with the script it had
// when they were downloaded gets them back; every other spot comes without frames.
int keepDownloadedFrames(FetchContext& c, std::vector<tTabPRG>& rows) {
    // Takes frames out of the current schedule, so it has to run before install's Clear_tabPRG.
    ScheduleModule& s = c.st.Schedule;
    int kept = 0;
    for (tTabPRG& row : rows) {
        if (!row.PlayAnim) continue;
        // The bound clamps TabPRG_Count to 0..kMaxSpots, so a bad count cannot index past the
        // table.
        for (int i = 0; i < std::clamp<int>(s.TabPRG_Count, 0, kMaxSpots); ++i) {
            tTabPRG& old = s.TabPRG[std::size_t(i)];
            // An old row gives up its frames only when the name, the script lines and the recorded
            // download all match; the break hands over at most one set per fetched row.
            if (old.fname != row.fname || old.list != row.list || !framesAsDownloaded(c.link, old)) continue;
            row.anim = std::move(old.anim);
            row.size_anim = std::int32_t(row.anim.bytes.size());
            ++kept;
            break;
        }
    }
    return kept;
}

// Spots whose script announces frames that they do not hold.
int spotsWithoutFrames(const ScheduleModule& s) {
    int n = 0;
    for (int i = 0; i < std::clamp<int>(s.TabPRG_Count, 0, kMaxSpots); ++i) {
        const tTabPRG& r = s.TabPRG[std::size_t(i)];
        // Each bool adds 1: an active size with frames announced but no bytes held counts as a
        // spot without frames.
        n += r.pSize.active && r.pSize.AnimSize > 0 && r.anim.bytes.isEmpty();
    }
    return n;
}

// The fetched rows become the schedule; the number of spots that kept their frames.
int install(FetchContext& c, std::vector<tTabPRG>& rows, bool afterConnection) {
    MainState& st = c.st;
    ScheduleModule& s = st.Schedule;
    // After a connection nothing is kept, and only a menu fetch looks for frames.
    const int kept = afterConnection ? 0 : keepDownloadedFrames(c, rows);
    Clear_tabPRG(st);
    c.link.transfer = {};
    // Both a failed fetch after a connection and an empty listing take this branch.
    if (rows.empty()) {
        // Nothing to show from the display: a spot to start from, as a new project has.
        TabPRG_AllClear(st, stText, defaultSpotName(1, stText));
    } else {
        // rows never holds more than kMaxSpots rows, because fetchProject stops before pushing the
        // row at index kMaxSpots.
        for (std::size_t i = 0; i < rows.size(); ++i)
            s.TabPRG[i] = std::move(rows[i]);
        s.TabPRG_Count = std::int32_t(rows.size());
        CreateTreeViewList(st);
    }
    st.Edycja = false;
    // The project came from the display, not from a file: the first "Zapisz" asks for a name.
    st.SaveFile.clear();
    s.TabPRG_Select = 0;
    s.ListViewDG_Select = 0;
    // The selection goes back to the first row for both the table and the grid.
    call(s.hooks.selectGridRow, 0);
    call(s.hooks.resizeGrid); // the rows show at their height while the summary is up
    call(c.view.projectReplaced);
    return kept;
}

// The notes of a fetch that went through: what was not read and why.
QString notesOf(const FetchReport& r, const ListedProject& listed, const QStringList& missingTexts) {
    QStringList notes;
    // Each non-empty group of names becomes one line; if all groups are empty, the result is empty
    // and no notes dialog appears.
    if (!r.failedFiles.isEmpty()) notes << T(1224).arg(r.failedFiles.join(QStringLiteral(", ")));
    if (!listed.strange.isEmpty()) notes << T(1225).arg(listed.strange.join(QStringLiteral(", ")));
    if (!listed.beyond.isEmpty()) notes << T(1226).arg(listed.beyond.join(QStringLiteral(", ")));
    if (!missingTexts.isEmpty()) notes << T(1227).arg(missingTexts.join(QStringLiteral(", ")));
    return notes.join(kCrLf);
}

FetchReport fetchProject(FetchContext& c, bool afterConnection) {
    FetchReport report;
    MainState& st = c.st;
    const ScheduleHooks& h = st.Schedule.hooks;
    ask::QuestionPort& q = c.questions;
    StatusPort& status = c.status;
    DisplayCommands commands(st, q, c.timings);

    // Auto refresh stays held until switchOn releases it on every way out.
    call(c.view.holdAutoRefresh, true);
    call(h.clearDebugLines);
    commands.LED_OFF(); // the fetch only reads: it goes on whatever the display answered
    // Every exit, whether fail or the normal end, ends here: the display is switched on, a failure
    // is reported, and auto refresh resumes.
    const auto switchOn = [&] {
        report.displayOn = commands.LED_ON();
        if (!report.displayOn) ask::inform(q, T(1235), ask::Icon::Warning);
        call(c.view.holdAutoRefresh, false);
    };
    // Nothing was replaced: the old project stays, or after a connection a fresh one starts.
    const auto fail = [&](const QString& why) {
        report.result = FetchResult::Failed;
        // After a connection the old project is already given up, so an empty row list is
        // installed, which gives the one-spot project.
        if (afterConnection) {
            std::vector<tTabPRG> none;
            install(c, none, true);
        }
        status.setActivity(T(1228));
        status.setItem(QStringLiteral("-"));
        status.setProgress(0);
        // The reason comes first, then a closing line chosen by whether this fetch followed a
        // connection.
        ask::inform(q, why + kCrLf + T(afterConnection ? 1222 : 1221), ask::Icon::Warning);
        switchOn();
        return report;
    };

    const HttpResponse dir = fetchFile(commands, "/dir.cgi", kMaxListingBytes);
    // The listing is capped at kMaxListingBytes; a non-200 reply, or one listingProblem rejects,
    // ends the fetch before any row exists.
    if (!complete200(dir)) return fail(T(1220).arg(reasonOf(dir)));
    const QStringList listing = splitReplyLines(dir.body);
    if (const auto notListing = listingProblem(dir.body, listing)) return fail(T(1220).arg(*notListing));
    // Each listing line goes to the debug output before the scripts are read.
    for (const QString& line : listing)
        call(h.debugLine, line);
    ListedProject listed = getFileProjects(listing);

    status.setActivity(T(648));
    status.setProgress(0);
    std::vector<tTabPRG> rows;
    const int listedCount = int(listed.scripts.size());
    // p is both the fetch order and the row's numer, so scripts are numbered 0, 1, 2 in
    // listing-number order.
    for (int p = 0; p < listedCount; ++p) {
        const ListedScript& script = listed.scripts[std::size_t(p)];
        // Names already passed the "NNN.PRG" form, so toLatin1 loses nothing.
        const HttpResponse r = fetchFile(commands, '/' + script.name.toLatin1(), kMaxScriptBytes);
        // Only a display that stopped answering ends the whole fetch; any other error marks this
        // file failed and the loop goes on.
        if (displayGone(r)) return fail(T(1223).arg(script.name, reasonOf(r)));
        QStringList lines;
        QString failure;
        if (!complete200(r)) {
            failure = reasonOf(r);
        } else if (script.size > 0 && r.body.size() < script.size) {
            failure = T(1236).arg(r.body.size()).arg(script.size);
        } else if (script.size > 0 && r.body.size() > script.size) {
            failure = T(1457).arg(r.body.size()).arg(script.size);
        } else {
            lines = splitReplyLines(r.body);
            DeleteSpace(lines);
            // A script with more lines than kScriptLines is rejected as a whole.
            if (lines.size() > kScriptLines) failure = T(1234);
        }
        if (!failure.isEmpty()) {
            // A page that is not the script never becomes one: the row stays empty.
            report.failedFiles << script.name + QStringLiteral(" (") + failure + u')';
            lines.clear();
        }
        // A failed file still makes an empty row, so later scripts keep their positions.
        tTabPRG row = scriptRow(script, p, lines);
        status.setProgress(transferPercent(p + 1, listedCount));
        status.setItem(T(647) + u' ' + script.name);
        status.processEvents();
        // The closing script is not added as a spot; report.closed records that the list ended
        // there.
        if (row.EndProgram) {
            report.closed = true;
            break;
        }
        // p counts from 0, so index kMaxSpots is the script after the last slot; if it does not
        // close the project, it is recorded with the others that were never read.
        if (p == kMaxSpots) {
            // The table is full: a script after the last spot can only close the project.
            listed.beyond.prepend(script.name);
            break;
        }
        rows.push_back(std::move(row));
    }

    status.setActivity(T(649));
    std::set<int> missing;
    for (tTabPRG& row : rows) {
        if (!row.pText.active) continue;
        // Only rows whose decoded script shows a stored text are read; a text that is not read
        // leaves its number in a set, so each number is reported once and in order.
        if (const auto text = commands.GetEpromText(row.pText.EprText))
            row.pText.str = cp1250::truncated(*text, kParamTextLength);
        else
            missing.insert(row.pText.EprText + 1); // numbered as the report shows them
        status.processEvents();
    }
    QStringList missingTexts;
    for (int n : missing)
        missingTexts << QString::number(n);

    status.setActivity(T(650));
    // The count is taken before install moves the rows out.
    report.rows = int(rows.size());
    const int kept = install(c, rows, afterConnection);
    // No editor page keeps showing a spot of the replaced project behind the summary.
    call(h.showPage, SchedulePage::Schedule);
    if (!afterConnection) {
        // A project from elsewhere: the editors and the preview start over for it (after a
        // connection, the connection does so for the display's size).
        call(h.enableSave, false);
        call(h.updateAllForms);
        // The label font follows the display height: LedY 48 gives 48 * 20 / 30 = 32.
        call(h.setTextLabelFontSize, st.LedY * 20 / 30);
        call(h.resizePreview);
    }
    status.idle();
    report.result = FetchResult::Fetched;

    // Size and version are read again after install, so the summary below shows the display's
    // current values.
    readSizeAndVersion(st, commands);
    if (const QString notes = notesOf(report, listed, missingTexts); !notes.isEmpty())
        ask::inform(q, notes, ask::Icon::Warning);

    ask::TaskDialog d;
    d.name = QStringLiteral("StatusDialog");
    d.title = T(759);
    d.instruction = T(760);
    d.content = fetchedProjectText(st, report.rows);
    d.icon = ask::Icon::Information;
    d.buttons = {{100, T(758)}};
    q.task(d);

    call(c.view.enableDownload);
    call(h.enableEditorButtons, true);
    // Frames kept from the last download are not asked for again.
    const bool allKept = kept > 0 && spotsWithoutFrames(st.Schedule) == 0;
    if (!allKept && ask::yesNo(q, T(659), T(132))) call(c.view.startDownloadTimer);
    switchOn();
    return report;
}

} // namespace

bool displayGone(const HttpResponse& r) {
    // Errors that stop before any reply arrives mean the display is gone, so the rest of the fetch
    // would fail the same way.
    switch (r.error) {
    case HttpError::Connect:
    case HttpError::Timeout:
    case HttpError::Resolve:
    case HttpError::Refused:
        return true;
    case HttpError::Closed:
        // Status 0 means no reply began before the connection closed.
        return r.status == 0; // a reply that began and broke off is that file's fault
    default:
        return false;
    }
}

bool complete200(const HttpResponse& r) {
    return r.ok() && r.status == 200;
}

QString reasonOf(const HttpResponse& r) {
    // A transport failure gives its own text; otherwise the status, for example "HTTP 404".
    return r.ok() ? QStringLiteral("HTTP %1").arg(r.status) : r.why;
}

HttpResponse fetchFile(DisplayCommands& commands, const QByteArray& target, qsizetype maxBody) {
    auto req = commands.request(target);
    // With no request to send, a Refused reply with NoAddress is built, which displayGone treats
    // as a display that is gone.
    if (!req) {
        HttpResponse refused;
        refused.error = HttpError::Refused;
        refused.cause = HttpReason::NoAddress;
        refused.why = reasonText(refused.cause, LinkPeer::Display);
        return refused;
    }
    req->maxReplyBody = maxBody;
    return HttpGetBinary(*req);
}

QString getFileName(QStringView line) {
    const qsizetype bar = line.indexOf(u'|');
    // "001.PRG|123|x" gives "001.PRG", and a line without a bar is returned whole.
    return (bar < 0 ? line : line.first(bar)).toString();
}

std::int64_t getFileSize(QStringView line) {
    const qsizetype bar = line.indexOf(u'|');
    if (bar < 0) return 0;
    QStringView rest = line.sliced(bar + 1);
    const qsizetype next = rest.indexOf(u'|');
    if (next >= 0) rest = rest.first(next);
    if (rest.isEmpty()) return 0;
    bool ok = false;
    const qlonglong v = rest.toLongLong(&ok);
    // "a|123|x" gives 123, "a|" and "a" give 0, and "a|12k" gives -1.
    return ok ? v : -1;
}

void DeleteSpace(QStringList& lines) {
    // Only truly empty lines go; a line of blanks is kept.
    lines.removeIf([](const QString& l) { return l.isEmpty(); });
}

namespace {

bool looksLikeHtml(QByteArrayView body) {
    // Only the first 4096 bytes are checked, trimmed and lower-cased, so a large body costs
    // little.
    const QByteArrayView head = body.first(std::min<qsizetype>(body.size(), 4096));
    const QByteArray start = head.trimmed().toByteArray().toLower();
    return start.startsWith('<') || start.contains("<html") || start.contains("<body") ||
           start.contains("<!doctype");
}

bool namesAFile(const QString& line) {
    const QString name = getFileName(line);
    // A name with leading or trailing whitespace does not count as a file.
    if (name.isEmpty() || name != name.trimmed()) return false;
    for (QChar c : name)
        if (c.unicode() < 0x20 || c == u'<' || c == u'>' || c == u'"') return false;
    // A bare name must have no blanks; with a bar, the size field must be empty or a whole number.
    if (!line.contains(u'|')) return !name.contains(u' ');
    return getFileSize(line) >= 0;
}

} // namespace

std::optional<QString> listingProblem(QByteArrayView body, const QStringList& lines) {
    if (looksLikeHtml(body)) return T(1454);
    int files = 0;
    // i counts empty lines too, so the reported line number is the 1-based position in the reply,
    // and at most 60 characters are shown.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].isEmpty()) continue;
        if (!namesAFile(lines[i])) {
            QString shown = lines[i].left(60);
            if (shown.size() < lines[i].size()) shown += QStringLiteral("...");
            return T(1456).arg(i + 1).arg(shown);
        }
        ++files;
    }
    // A reply of only empty lines names no file and is rejected.
    if (files == 0) return T(1455);
    return std::nullopt;
}

std::optional<int> spotScriptNumber(QStringView name) {
    // The name must be exactly seven characters ending in ".PRG" in any case: "007.prg" gives 7,
    // while "000.PRG" and "12a.PRG" give nothing.
    if (name.size() != 7 || name.sliced(3).compare(u".PRG", Qt::CaseInsensitive) != 0) return std::nullopt;
    int n = 0;
    for (QChar c : name.first(3)) {
        if (c < u'0' || c > u'9') return std::nullopt;
        n = n * 10 + (c.unicode() - u'0');
    }
    if (n < 1) return std::nullopt;
    return n;
}

QString sameNumberFile(const QString& scriptName, const char* extension) {
    // Takes the first three characters, or the whole name if it is shorter.
    return scriptName.first(std::min<qsizetype>(3, scriptName.size())) + QString::fromLatin1(extension);
}

ListedProject getFileProjects(const QStringList& listing) {
    ListedProject out;
    std::set<int> numbers;
    for (const QString& line : listing) {
        const QString name = getFileName(line);
        // Names not ending in ".PRG" are skipped without being noted as strange.
        if (!name.endsWith(QStringLiteral(".PRG"), Qt::CaseInsensitive)) continue;
        const auto number = spotScriptNumber(name);
        // A name of the wrong form, or a repeated number such as "001.PRG" after "001.prg", goes
        // to strange.
        if (!number || !numbers.insert(*number).second) {
            out.strange << name;
            continue;
        }
        // An unreadable size (-1) becomes 0, which later turns off the size check.
        out.scripts.push_back({name, *number, std::max<std::int64_t>(0, getFileSize(line))});
    }
    std::sort(out.scripts.begin(), out.scripts.end(),
              [](const ListedScript& a, const ListedScript& b) { return a.number < b.number; });
    // One slot beyond kMaxSpots leaves room for the closing script; names past it, in number
    // order, go to beyond.
    const std::size_t room = kMaxSpots + 1;
    for (std::size_t i = room; i < out.scripts.size(); ++i)
        out.beyond << out.scripts[i].name;
    if (out.scripts.size() > room) out.scripts.resize(room);
    return out;
}

void readSizeAndVersion(MainState& st, DisplayCommands& commands) {
    if (const auto lines = commands.QueryOnce("dimmension=0", false, u"OK")) {
        // A field that is not a whole number keeps the current value, and the pair is taken only
        // if isAdoptableSize accepts it.
        const int x = wholeNumber((*lines)[1]).value_or(st.LedX);
        const int y = wholeNumber((*lines)[2]).value_or(st.LedY);
        if (isAdoptableSize(x, y)) {
            st.LedX = x;
            st.LedY = y;
        }
    }
    if (const auto lines = commands.QueryOnce("version=0", false, u"OK")) {
        const auto v = wholeNumber((*lines)[1]);
        // Only a version in 0..kMaxVersion is stored, while the controller text is always taken,
        // cut to kMaxCpuText.
        if (v && *v >= 0 && *v <= kMaxVersion) st.VersionLed = *v;
        st.CPU_LED = (*lines)[2].left(kMaxCpuText);
    }
}

void rememberDownloaded(DisplayLinkModule& link, const tTabPRG& row) {
    // One record is kept for each script name; a new download replaces the earlier one.
    std::erase_if(link.downloaded, [&](const DownloadedFrames& d) { return d.script == row.fname; });
    link.downloaded.push_back(
        {row.fname, row.list, framesHash(row.anim), std::int64_t(row.anim.bytes.size())});
}

bool framesAsDownloaded(const DisplayLinkModule& link, const tTabPRG& row) {
    // Empty frames never count as downloaded.
    if (row.anim.bytes.isEmpty()) return false;
    for (const DownloadedFrames& d : link.downloaded)
        if (d.script == row.fname && d.lines == row.list && d.bytes == row.anim.bytes.size() &&
            d.hash == framesHash(row.anim))
            return true;
    return false;
}

QString fetchedProjectText(const MainState& st, int spotCount) {
    int animated = 0;
    std::int64_t bytes = 0;
    AnimBodySizes(st.Schedule.TabPRG, spotCount, animated, bytes);
    return T(651) + QStringLiteral(" VUR OZ20 2A1R1E") + kCrLf + T(622) + u' ' + QString::number(st.LedX) +
           u'x' + QString::number(st.LedY) + u' ' + T(623) + u' ' + kCrLf + T(624) + u' ' +
           versionText(st.VersionLed) + kCrLf + T(625) + u' ' + st.CPU_LED + kCrLf + T(655) + u' ' +
           QString::number(spotCount) + u' ' + T(656) + kCrLf + T(657) + u' ' + QString::number(animated) +
           u' ' + T(658) + u' ' + StopniowanieBajtow(bytes);
}

FetchReport mnLED1Click(FetchContext& c) {
    // While another exchange holds link.busy, the fetch returns a NotFetched report with nothing
    // changed.
    const LinkBusy busy(c.link.busy);
    if (!busy.entered()) return {};
    if (!c.st.LEDOnline) {
        ask::inform(c.questions, T(687), ask::Icon::Information);
        return {};
    }
    // If the operator keeps the unsaved edits, nothing is fetched.
    if (!CheckIfEdited(c.st, c.questions)) return {};
    call(c.st.Schedule.hooks.stopPlayedAnimation);
    return fetchProject(c, false);
}

FetchReport ShowLedStatus(FetchContext& c) {
    DisplayCommands commands(c.st, c.questions, c.timings);
    // Size and version are read here, before the fetch, and again by fetchProject after install.
    readSizeAndVersion(c.st, commands);
    return fetchProject(c, true);
}
