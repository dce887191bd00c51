/*
 * Writes and reads the project file, a zip archive holding one body entry, and turns each failure
 * into a message for the operator. SaveProject copies the schedule's rows, has prepareBody size
 * and check them, then streams the body through an atomic file writer that is committed only when
 * every step succeeded. LoadProject caps what the reader may bring at what fits beside the open
 * project, reads into a fresh ProjectBody and changes MainState only once that read is whole. When
 * the new project only fits once the open one is closed, it may ask, close it and read again. The
 * replaced project is freed on a background thread.
 */
#include "project/core/ProjectFile.h"

#include "base/core/AtomicFile.h"
#include "base/core/ByteStream.h"
#include "base/core/Cp1250.h"
#include "base/core/QuestionPort.h"
#include "base/core/StatusPort.h"
#include "base/core/TextTable.h"
#include "project/core/MainState.h"
#include "project/core/ProjectArchive.h"
#include "project/core/ProjectBudget.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <thread>

namespace {

constexpr int tLinesTooLong = 1502;

void debugLine(const MainState& st, const QString& line) {
    if (st.Schedule.hooks.debugLine) st.Schedule.hooks.debugLine(line);
}

void refuse(ask::QuestionPort& q, const QString& text) {
    ask::inform(q, text, ask::Icon::Error);
}

// An empty detail gives the bare text; otherwise the detail follows on a new line after a colon.
QString withDetail(int text, const QString& detail) {
    return detail.isEmpty() ? TTranslator::Get(text)
                            : TTranslator::Get(text) + QStringLiteral(":\r\n") + detail;
}

// The project an open replaced is freed on a thread of its own: giving the memory of a large
// project back to the system takes long enough to freeze the window. Its streams and texts
// are owned by nothing else any more, and their shared data is counted atomically.
class Releaser {
public:
    // Setting stop_ under the lock before notifying means run cannot miss the wake-up; join then
    // waits until every queued body has been freed, because run returns only once the queue is
    // empty.
    ~Releaser() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        if (thread_.joinable()) thread_.join();
    }

    // The thread starts on the first call, and only under the lock, so at most one thread is ever
    // started.
    void release(std::unique_ptr<ProjectBody> body) {
        {
            std::lock_guard lock(mutex_);
            waiting_.push_back(std::move(body));
            if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
        }
        wake_.notify_one();
    }

private:
    // The lock is dropped while a body is freed, so release can queue more and return without
    // waiting for the slow free.
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            // When stop_ is set while bodies still wait, the loop keeps freeing them before it
            // returns.
            wake_.wait(lock, [&] { return stop_ || !waiting_.empty(); });
            if (waiting_.empty()) return; // stopping, and nothing is left
            std::unique_ptr<ProjectBody> body = std::move(waiting_.front());
            waiting_.pop_front();
            lock.unlock();
            body.reset();
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::unique_ptr<ProjectBody>> waiting_;
    std::thread thread_;
    bool stop_ = false;
};

void releaseLater(std::unique_ptr<ProjectBody> body) {
    static Releaser releaser;
    releaser.release(std::move(body));
}

// True when a spot is set to play frames but holds none.
bool framesMissing(const MainState& st) {
    const ScheduleModule& s = st.Schedule;
    for (int i = 0; s.isSpot(i); ++i)
        if (s.TabPRG[i].PlayAnim && s.TabPRG[i].anim.bytes.isEmpty()) return true;
    return false;
}

} // namespace

QString projectFileCaption(const QString& file) {
    return QStringLiteral("Pelorit - ") + TTranslator::Get(674) + QStringLiteral(" - ") +
           QFileInfo(file).fileName();
}

QString projectEntryName(const QString& file) {
    return QFileInfo(file).fileName();
}

QString crcErrorText(const QString& entryName) {
    return QStringLiteral("CRC Error in \"%1\".").arg(entryName);
}

// User name, password and main path are cleared, so the header written never carries them.
// SpotCount and TabDirCount both take the schedule's spot count.
void CreateInfoHeader(MainState& st) {
    tInfoHeader& h = st.InfoHeader;
    h.Version = layout::kProjectVersion;
    h.LedX = st.LedX;
    h.LedY = st.LedY;
    h.VersionLed = st.VersionLed;
    h.CPU_LED = st.CPU_LED;
    h.HOSTIP = st.HOSTIP;
    h.LEDIP = st.LEDIP;
    h.LEDIPStr = st.LEDIPStr;
    h.UserName.clear();
    h.Password.clear();
    h.MainPath.clear();
    h.SpotCount = st.Schedule.TabPRG_Count;
    h.TabDirCount = st.Schedule.TabPRG_Count;
}

// The reverse of CreateInfoHeader; the spot count comes from TabDirCount.
void InfoHeaderLoad(MainState& st) {
    const tInfoHeader& h = st.InfoHeader;
    st.LedX = h.LedX;
    st.LedY = h.LedY;
    st.VersionLed = h.VersionLed;
    st.CPU_LED = h.CPU_LED;
    st.HOSTIP = h.HOSTIP;
    st.LEDIP = h.LEDIP;
    st.LEDIPStr = h.LEDIPStr;
    st.Schedule.TabPRG_Count = h.TabDirCount;
}

// A zip archive starts with the bytes "PK"; a file that cannot be opened is refused with the
// system's reason.
bool TestFileLoadProject(const QString& file, ask::QuestionPort& q) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        refuse(q, withDetail(1244, f.errorString()));
        return false;
    }
    if (f.read(2) == "PK") return true;
    refuse(q, TTranslator::Get(609));
    return false;
}

qint64 SaveProject(MainState& st, const QString& file, ask::QuestionPort& q, StatusPort& status,
                   const ProjectFileOptions& options) {
    debugLine(st, QStringLiteral("Wielkość rekordu: %1").arg(layout::kRowSize));
    // The question is asked only while the display is online; answering no returns 0 and leaves
    // the file untouched.
    if (st.LEDOnline && framesMissing(st) && !ask::yesNo(q, TTranslator::Get(608), TTranslator::Get(132)))
        return 0;

    CreateInfoHeader(st);
    // The rows as they are now: the status bar lets the window run while the file is written,
    // and what an editor changes meanwhile must not slip into the middle of the body. The
    // copies share their bytes with the schedule.
    auto rows = std::make_unique<StoredRows>();
    std::copy_n(st.Schedule.TabPRG.begin(), layout::kStoredRows, rows->begin());
    const PreparedBody body = prepareBody(st.InfoHeader, *rows, options.limits);
    // Every refusal but BodyTooLarge names the row that caused it.
    switch (body.refusal) {
    case PreparedBody::Refusal::None:
        break;
    case PreparedBody::Refusal::TooManyLines:
        refuse(q,
               TTranslator::Get(1241) + QStringLiteral(": ") + (*rows)[std::size_t(body.refusedRow)].pname);
        return 0;
    case PreparedBody::Refusal::LinesTooLong:
        refuse(q, TTranslator::Get(tLinesTooLong).arg(kMaxRowLineBytes / 1024) + QStringLiteral(": ") +
                      (*rows)[std::size_t(body.refusedRow)].pname);
        return 0;
    case PreparedBody::Refusal::StreamTooLarge:
        refuse(q,
               TTranslator::Get(1242) + QStringLiteral(": ") + (*rows)[std::size_t(body.refusedRow)].pname);
        return 0;
    case PreparedBody::Refusal::BodyTooLarge:
        refuse(q, TTranslator::Get(1243));
        return 0;
    }

    AtomicFileWriter out;
    AtomicFileSink sink(out);
    ziparc::Writer archive(sink);
    const QDateTime stamp = options.stamp.isValid() ? options.stamp : QDateTime::currentDateTime();
    bool written = false;
    // The window breathes while the threads compress and while the disk takes the file.
    archive.setWaitHook([&status] { letThrough(&status); });
    // The steps are chained with &&, so the first one that fails stops the rest and leaves written
    // false.
    try {
        CancellableWork work(&status);
        written = out.open(file) &&
                  archive.begin(cp1250::encode(projectEntryName(file)), std::uint32_t(body.size), stamp) &&
                  writeBody(archive, body, *rows, status) && archive.finish() &&
                  out.commit([&status] { status.processEvents(); });
    } catch (const OperationCancelled&) {
        // The file on disk stays as it was; the operator asked for it, so no message.
        out.cancel();
        status.idle();
        return 0;
    } catch (const std::bad_alloc&) {
        out.cancel();
        status.idle();
        refuse(q, outOfMemoryText());
        return 0;
    }
    status.idle();
    if (!written) {
        // The writer's error is preferred; the archive's is used only when the writer reports
        // none.
        const QString why = !out.errorString().isEmpty() ? out.errorString() : archive.errorString();
        out.cancel();
        refuse(q, withDetail(1240, why));
        return 0;
    }
    // Stored sizes are filled only after a successful write, for every stored row.
    for (int i = 0; i < layout::kStoredRows; ++i)
        fillStoredSizes(st.Schedule.TabPRG[i]);
    debugLine(st, QStringLiteral("Wielkość pliku projektu TabPRG: %1").arg(body.size));
    // A positive result is the body's size; 0 means nothing was saved.
    return qint64(body.size);
}

qint64 LoadProject(MainState& st, const QString& file, ask::QuestionPort& q, StatusPort& status,
                   const ProjectFileOptions& options) {
    status.setActivity(TTranslator::Get(648));
    // The guard resets the status bar on every return, the early ones and the recursive retry
    // included.
    struct Idle {
        StatusPort& s;
        ~Idle() { s.idle(); }
    } idle{status};

    FileSource src;
    if (!src.open(file)) {
        refuse(q, withDetail(1244, src.errorString()));
        return 0;
    }
    std::unique_ptr<ProjectBody> loaded;
    // The open project goes only once the new one is in place: until then both are held.
    const std::int64_t held = projectStreamBytes(st.Schedule);
    BodyLimits limits = options.limits;
    // The reader's stream limit becomes the smaller of the caller's and what fits beside the open
    // project, so a new project is judged before its frames are allocated.
    limits.maxStreams = std::min<std::uint64_t>(limits.maxStreams, std::uint64_t(openStreamLimit(held)));
    ArchiveReadResult read;
    try {
        CancellableWork work(&status);
        auto body = std::make_unique<ProjectBody>();
        read = readProjectArchive(
            src, file, *body, status, [&](const QString& line) { debugLine(st, line); }, limits);
        // Only a fully loaded body is kept; on any other outcome the partly filled body is freed
        // when the block ends.
        if (read.outcome == ArchiveReadResult::Outcome::Loaded) loaded = std::move(body);
    } catch (const OperationCancelled&) {
        return 0;
    } catch (const std::bad_alloc&) {
        refuse(q, TTranslator::Get(1245));
        return 0;
    }
    switch (read.outcome) {
    case ArchiveReadResult::Outcome::Loaded:
        break;
    case ArchiveReadResult::Outcome::Refused:
        if (read.refusal == kStreamsOverBudget) {
            // read.bytes is unsigned, so it is clamped to INT64_MAX before it is used as a signed
            // size.
            const std::int64_t streams = std::int64_t(std::min<std::uint64_t>(read.bytes, INT64_MAX));
            // A plain refusal is given when the project would not fit even alone, or when it is
            // over the caller's own limit, since closing the open project would not help. The
            // refusal names the smaller of that limit and the budget, in MB.
            if (openFit(held, streams) != OpenFit::AfterClosing || options.limits.maxStreams < read.bytes) {
                const std::uint64_t limit =
                    std::min(options.limits.maxStreams, std::uint64_t(projectBudget()));
                refuse(q, TTranslator::Get(kStreamsOverBudget).arg(read.bytes >> 20).arg(limit >> 20));
            } else if (!options.closeOpenProject) {
                refuse(q, openBesideRefusalText(streams, held));
            } else if (ask::yesNo(q, closeBeforeOpenQuestion(streams, held), TTranslator::Get(132)) &&
                       options.closeOpenProject()) {
                // Read again, the file from its start, with nothing held beside it.
                ProjectFileOptions again = options;
                // The retry has no close callback, so a second over-budget refusal ends in a
                // message and never loops.
                again.closeOpenProject = nullptr;
                return LoadProject(st, file, q, status, again);
            }
        } else {
            // The refusal's own line, and what was wrong below it.
            refuse(q, withDetail(read.refusal, read.detail));
        }
        return 0;
    case ArchiveReadResult::Outcome::Crc:
        refuse(q, crcErrorText(read.entryName));
        return 0;
    case ArchiveReadResult::Outcome::ReadError:
        refuse(q, withDetail(1244, src.errorString()));
        return 0;
    }

    // The whole file is sound: now it replaces the project.
    ProjectBody* body = loaded.get();
    st.InfoHeader = std::move(body->header);
    // SpotCount is set from TabDirCount, the same value CreateInfoHeader writes to both.
    st.InfoHeader.SpotCount = st.InfoHeader.TabDirCount;
    for (int i = 0; i < layout::kStoredRows; ++i)
        st.Schedule.TabPRG[i] = std::move(body->rows[std::size_t(i)]);
    InfoHeaderLoad(st);
    // The rows swapped out hold the project that was open.
    releaseLater(std::move(loaded));
    debugLine(st, QStringLiteral("Wielkość przeczytanego pliku projektu TabPRG: %1").arg(read.bytes));
    return qint64(read.bytes);
}
