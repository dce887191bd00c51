/*
 * Fetches each frame file that the display's spots announce and stores it, unpacked, in the
 * matching schedule row. DownloadAllBodyAnims first builds a queue from the schedule, holding each
 * file's packed byte count, while the log lines and the grand total are filled in. It then
 * requests the files one at a time through DisplayCommands and checks each reply's status and
 * length before it writes anything. The shared tTransferProgress and TransferView carry the
 * running totals and the cancel flag from one file to the next. Once the display has been switched
 * off, every return goes through switchOn.
 */
#include "displaylink/core/FrameDownload.h"

#include "base/core/ByteCountText.h"
#include "base/core/Hook.h"
#include "base/core/QuestionPort.h"
#include "base/core/StatusPort.h"
#include "base/core/TextTable.h"
#include "displaylink/core/LinkBusy.h"
#include "displaylink/core/ProjectFetch.h"
#include "frames/core/FramePacking.h"
#include "project/core/MainState.h"
#include "project/core/ProjectBudget.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

QString T(int n) {
    return TTranslator::Get(n);
}

struct QueuedFile {
    QString script; // the spot's script as the display lists it: where the frames go
    QString file;   // "NNN.ANM"
    QString name;
    std::int64_t size = 0; // packed bytes the script announces
};

// Finds the row by its script file name rather than by index, so a row that moved during the
// download is still found and a deleted row gives -1. The count is clamped to 0..kMaxSpots, so an
// out-of-range count cannot index past the table.
int rowOfScript(const ScheduleModule& s, const QString& script) {
    const int count = std::clamp<int>(s.TabPRG_Count, 0, kMaxSpots);
    for (int i = 0; i < count; ++i)
        if (s.TabPRG[std::size_t(i)].fname == script) return i;
    return -1;
}

QString missingFileText(const QueuedFile& f) {
    return T(684) + u' ' + f.name + u' ' + T(685) + QStringLiteral(": ") + sameNumberFile(f.file, ".anm");
}

} // namespace

bool mnLED6Click(const MainState& st, ask::QuestionPort& q) {
    if (!st.LEDOnline) {
        ask::inform(q, T(687), ask::Icon::Information);
        return false;
    }
    return ask::yesNo(q, T(st.Edycja ? 688 : 689), T(132));
}

void IdHTTP1Work2(tTransferProgress& p, TransferView& view, StatusPort& status, int mode,
                  std::int64_t byteCount) {
    if (mode == 0)
        IdFTPWork(p, view, status, byteCount);
    else
        status.processEvents();
}

DownloadReport DownloadAllBodyAnims(TransferContext& c) {
    DownloadReport report;
    // The guard is held until the call returns. If another exchange already holds link.busy, the
    // report comes back as NotRun and nothing is sent to the display.
    const LinkBusy busy(c.link.busy);
    if (!busy.entered()) return report;
    MainState& st = c.st;
    ask::QuestionPort& q = c.questions;
    if (!st.LEDOnline) {
        ask::inform(q, T(687), ask::Icon::Information);
        return report;
    }
    StatusPort& status = c.status;
    TransferView& v = c.view;
    tTransferProgress& p = c.link.transfer;
    DisplayCommands commands(st, q, c.timings);

    // The download only reads: it goes on whatever the display answered.
    commands.LED_OFF();
    commands.LED_DATA_ON();
    // Both commands are sent even when LED_ON fails, because each has its own statement. displayOn
    // is true only when both succeeded.
    const auto switchOn = [&] {
        const bool on = commands.LED_ON();
        const bool dataOff = commands.LED_DATA_OFF();
        report.displayOn = on && dataOff;
    };

    status.setActivity(T(679));
    status.setProgress(0);
    v.clearLogs();
    // Resets the sums so that d_sum and d_sumd count only this queue.
    p = {};

    // The frames are unpacked for the project as it is now; a project replaced meanwhile
    // gets none of them.
    const int ledX = st.LedX;
    const int ledY = st.LedY;
    const TLedType type = st.LedType;
    // The packed size of one frame at the queued dimensions and type. It is the unit for the reply
    // limit and for every length check below.
    const qsizetype frame = qsizetype(packedFrameSize(type, ledX, ledY));
    std::vector<QueuedFile> queue;
    const ScheduleModule& s = st.Schedule;
    for (int i = 0; i < std::clamp<int>(s.TabPRG_Count, 0, kMaxSpots); ++i) {
        const tTabPRG& row = s.TabPRG[std::size_t(i)];
        // Skips inactive rows, rows with no announced size, and rows whose script name is not a
        // spot number.
        if (!row.pSize.active || row.pSize.AnimSize <= 0 || !spotScriptNumber(row.fname)) continue;
        const std::int64_t size = packedStreamSize(type, row.pSize.AnimSize, ledX, ledY);
        if (size <= 0) continue;
        // The file asked for is the script's number with ".ANM". Its packed size adds to d_sum for
        // the total bar.
        queue.push_back({row.fname, sameNumberFile(row.fname, ".ANM"), row.pname, size});
        p.d_sum += size;
        v.addLogLine(row.pname, StopniowanieBajtow(size));
    }
    report.queued = int(queue.size());
    for (int i = 0; i < kQueueTrailingLines; ++i)
        v.addLogLine(QStringLiteral(" "), QStringLiteral(" "));

    if (queue.empty()) {
        ask::inform(q, T(680), ask::Icon::Information);
        switchOn();
        if (!report.displayOn) ask::inform(q, T(1235), ask::Icon::Warning);
        status.idle();
        report.result = DownloadResult::Nothing;
        return report;
    }

    // The window's labels and bars start with the first queued file.
    p.d_animSize = queue.front().size;
    p.d_animname = queue.front().name;
    v.Next();
    // The cancel is cleared before the window shows: showing it lets events through, and a
    // cancel pressed then must count.
    startTransferView(v, T(681) + u' ' + p.d_animname,
                      T(677) + u':' + StopniowanieBajtow(0) + u'/' + StopniowanieBajtow(p.d_animSize),
                      T(678) + u' ' + StopniowanieBajtow(0) + u'/' + StopniowanieBajtow(p.d_sum),
                      p.d_animSize, p.d_sum);
    v.showWindow();

    report.result = DownloadResult::Done;
    for (const QueuedFile& f : queue) {
        p.d_animSize = f.size;
        p.d_animname = f.name;
        p.d_postep = 0;
        status.setItem(T(681) + u' ' + f.name);
        v.setLabel(TransferView::Label1, T(681) + u' ' + f.name);
        v.setBarRange(TransferView::ProgressBar1, f.size);
        v.repaintProgress(); // what is being fetched shows while its request blocks
        commands.LED_OFF();
        commands.LED_DATA_ON();

        // The target is "/" plus the upper-case file name plus a trailing NUL, which the HTTP
        // client's target check accepts only as the last byte. The third argument is the announced
        // bytes plus one frame.
        const HttpResponse r = fetchFile(commands, '/' + f.file.toUpper().toLatin1() + '\0', f.size + frame);
        IdHTTP1Work2(p, v, status, 0, r.body.size());

        if (displayGone(r)) {
            report.failedFiles << f.file;
            report.result = DownloadResult::Stopped;
            ask::inform(q, T(1231).arg(reasonOf(r)), ask::Icon::Warning);
            break;
        }
        // A 401 ends the whole loop rather than moving on to the next file.
        if (r.ok() && r.status == 401) {
            report.failedFiles << f.file;
            report.result = DownloadResult::Stopped;
            ask::inform(q, T(686), ask::Icon::Warning);
            break;
        }
        const qsizetype got = r.body.size();
        // The whole frames the script announces: the row keeps no more, so that its frames and
        // its script agree when the project is sent again.
        const qsizetype announced = qsizetype((f.size + frame - 1) / frame) * frame;
        if (r.ok() && r.status == 404) {
            report.failedFiles << f.file;
            ask::inform(q, missingFileText(f), ask::Icon::Warning);
        } else if (!complete200(r)) {
            report.failedFiles << f.file;
            ask::inform(q, T(1230).arg(f.file, f.name, reasonOf(r)), ask::Icon::Warning);
        } else if (got % frame != 0 || got < announced || got > announced + frame) {
            report.failedFiles << f.file;
            ask::inform(q, T(1229).arg(f.file, f.name).arg(got).arg(f.size), ask::Icon::Warning);
        } else {
            const int row = rowOfScript(st.Schedule, f.script);
            // The frames are stored only if the row still exists and the display's size and type
            // are unchanged since queueing. Otherwise the file is neither stored nor listed as
            // failed.
            if (row >= 0 && st.LedX == ledX && st.LedY == ledY && st.LedType == type) {
                tTabPRG& spot = st.Schedule.TabPRG[std::size_t(row)];
                // The project's budget: the spot's old frames still count while the new ones are made.
                const std::int64_t frames = announced / frame;
                const BudgetVerdict budget = checkBudget(
                    st.Schedule, BudgetRequest{FrameStream{ledX, ledY, type, {}}.frameSize(), frames, 0});
                if (!budget.ok) {
                    report.failedFiles << f.file;
                    ask::inform(q, budgetRefusalText(budget, frames, ledX, ledY, {}), ask::Icon::Warning);
                } else {
                    try {
                        QByteArray body = r.body;
                        // A single surplus frame is dropped and reported. For example, 1536 bytes
                        // against 1152 announced keeps 3 of 4 frames.
                        if (got > announced) {
                            body.truncate(announced);
                            ask::inform(q, T(1458).arg(f.file, f.name).arg(got / frame).arg(frames),
                                        ask::Icon::Information);
                        }
                        // Whole frames of a full-colour display are the stream itself: kept, not copied.
                        FrameStream stream = type == ltRGB4096
                                                 ? FrameStream{ledX, ledY, type, std::move(body)}
                                                 : unpackFromDisplay(body, ledX, ledY, type);
                        // The spot's frames are replaced only here, after copying and unpacking
                        // have succeeded. An allocation failure therefore leaves the old frames in
                        // place.
                        spot.anim = std::move(stream);
                        spot.size_anim = std::int32_t(spot.anim.bytes.size());
                        rememberDownloaded(c.link, spot);
                        ++report.stored;
                    } catch (const std::bad_alloc&) {
                        report.failedFiles << f.file;
                        ask::inform(q, outOfMemoryText(), ask::Icon::Warning);
                    }
                }
            }
        }
        status.processEvents();
        // Advances by the announced size even for a failed file, so that the total bar reaches
        // d_sum.
        p.d_sumd += f.size;
        v.Next();
        // The cancel is checked only after a file has been handled, so the file in progress is
        // always finished or reported first.
        if (v.fdAnuluj()) {
            report.result = DownloadResult::Cancelled;
            break;
        }
    }

    switchOn();
    status.idle();
    // The window goes: the status bar keeps saying that not every file came.
    if (report.result == DownloadResult::Stopped) status.setActivity(T(1232));
    v.setButtonCaption(QStringLiteral("OK"));
    v.hideWindow();
    if (!report.displayOn) ask::inform(q, T(1235), ask::Icon::Warning);
    // Runs after the loop whether or not any spot was stored; the empty-queue return skips it.
    call(st.Schedule.hooks.resizeGrid);
    return report;
}
