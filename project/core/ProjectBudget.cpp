#include "project/core/ProjectBudget.h"

#include "base/core/TextTable.h"
#include "frames/core/FrameStream.h"
#include "project/core/FrameBlock.h"
#include "project/core/ProjectBody.h"
#include "project/core/Schedule.h"

#include <QFile>
#include <QList>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <mutex>

namespace {

constexpr int tRefusal = 1390;
constexpr int tTargetAdvice = 1392;
constexpr int tRefusalUnknownLength = 1400;
constexpr int tOutOfMemory = 1393;
constexpr int tUse = 1394;
constexpr int tCloseBeforeOpen = 1520;
constexpr int tOpenBeside = 1521;

// The reader's working room beyond the frames it reads, in per cent of them.
constexpr std::int64_t kOpenOverheadPercent = 15;

std::atomic<std::int64_t> testBudget{0};

// The seam in force and the budget read through it (once: the limits do not change while
// the program runs, and a budget that shrank as the project grew would count it twice).
struct MachineBudget {
    std::mutex lock;
    std::optional<MemorySeam> testSeam;
    std::int64_t budget = -1;
};
MachineBudget& machineBudget() {
    static MachineBudget m;
    return m;
}

std::int64_t megabytes(std::int64_t bytes) {
    return bytes >> 20;
}

} // namespace

std::int64_t projectBudgetFor(std::int64_t machineBytes) {
    const std::int64_t fileLimit = std::int64_t(kMaxProjectBody) - kProjectFrontReserve;
    if (machineBytes <= 0) return fileLimit; // unknown: the format's limit alone
    return std::min(fileLimit, machineBytes / 2);
}

std::int64_t MemoryLimits::tightest() const {
    std::int64_t t = 0;
    for (const std::int64_t v : {physical, cgroup, addressSpace})
        if (v > 0 && (t == 0 || v < t)) t = v;
    return t;
}

namespace {

// A limit file's number: "max" (v2) and the v1 way of saying none (a value near 2^63) are none.
std::int64_t limitValue(const std::optional<QByteArray>& text) {
    if (!text) return 0;
    const QByteArray v = text->trimmed();
    if (v.isEmpty() || !std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    bool ok = false;
    const qulonglong n = v.toULongLong(&ok);
    if (!ok || n == 0 || n >= (qulonglong(1) << 60)) return 0;
    return std::int64_t(n);
}

struct CgroupMount {
    QByteArray root; // the part of the hierarchy mounted there
    QString point;
};

// The mount of the v2 hierarchy (v1: the one holding the memory controller).
std::optional<CgroupMount> cgroupMount(const std::optional<QByteArray>& mountinfo, bool v2) {
    if (!mountinfo) return std::nullopt;
    for (const QByteArray& line : mountinfo->split('\n')) {
        // "id parent dev root point options [optional...] - type source superoptions"
        const QList<QByteArray> f = line.split(' ');
        const qsizetype dash = f.indexOf(QByteArray("-"));
        if (dash < 5 || dash + 1 >= f.size()) continue;
        const QByteArray& type = f[dash + 1];
        if (v2 ? type != "cgroup2" : type != "cgroup") continue;
        if (!v2 && (dash + 3 >= f.size() || !f[dash + 3].trimmed().split(',').contains("memory"))) continue;
        // Blanks in paths are written as octal escapes; a cgroup mount has none worth decoding.
        return CgroupMount{f[3], QString::fromUtf8(f[4])};
    }
    return std::nullopt;
}

// The smallest limit of the group and of every group above it within the mount.
std::int64_t groupLimit(const MemorySeam& seam, const CgroupMount& mount, QByteArray path, const char* file) {
    if (mount.root != "/" && (path == mount.root || path.startsWith(mount.root + '/')))
        path = path.mid(mount.root.size());
    if (!path.startsWith('/')) path.prepend('/');
    std::int64_t limit = 0;
    for (;;) {
        const QString dir = mount.point + QString::fromUtf8(path == "/" ? QByteArray() : path);
        const std::int64_t v = limitValue(seam.readFile(dir + u'/' + QLatin1String(file)));
        if (v > 0 && (limit == 0 || v < limit)) limit = v;
        if (path == "/") break;
        const qsizetype slash = path.lastIndexOf('/');
        path = slash <= 0 ? QByteArray("/") : path.left(slash);
    }
    return limit;
}

std::int64_t cgroupLimit(const MemorySeam& seam) {
    const std::optional<QByteArray> groups = seam.readFile(QStringLiteral("/proc/self/cgroup"));
    if (!groups) return 0;
    const std::optional<QByteArray> mountinfo = seam.readFile(QStringLiteral("/proc/self/mountinfo"));
    std::int64_t limit = 0;
    for (const QByteArray& line : groups->split('\n')) {
        // "hierarchy:controllers:path"; v2 is "0::path".
        const qsizetype a = line.indexOf(':'), b = a < 0 ? -1 : line.indexOf(':', a + 1);
        if (b < 0) continue;
        const QByteArray controllers = line.mid(a + 1, b - a - 1);
        const QByteArray path = line.mid(b + 1).trimmed();
        const bool v2 = line.left(a) == "0" && controllers.isEmpty();
        if (!v2 && !controllers.split(',').contains("memory")) continue;
        const CgroupMount mount =
            cgroupMount(mountinfo, v2)
                .value_or(CgroupMount{"/", v2 ? QStringLiteral("/sys/fs/cgroup")
                                              : QStringLiteral("/sys/fs/cgroup/memory")});
        const std::int64_t v = groupLimit(seam, mount, path, v2 ? "memory.max" : "memory.limit_in_bytes");
        if (v > 0 && (limit == 0 || v < limit)) limit = v;
    }
    return limit;
}

// RLIMIT_AS counts the libraries and stacks mapped already, not only what is still free.
std::int64_t addressSpaceRoom(const MemorySeam& seam) {
    const std::int64_t limit = seam.addressSpaceLimit ? seam.addressSpaceLimit() : 0;
    if (limit <= 0) return 0;
    std::int64_t used = 0;
    if (const auto statm = seam.readFile ? seam.readFile(QStringLiteral("/proc/self/statm")) : std::nullopt) {
        bool ok = false;
        const qlonglong pages = statm->trimmed().split(' ').value(0).toLongLong(&ok);
        const long page = sysconf(_SC_PAGE_SIZE);
        if (ok && pages > 0 && page > 0) used = std::int64_t(pages) * page;
    }
    // Never nothing: a limit is a limit even when the reading of its use is off.
    return std::max<std::int64_t>(limit - used, limit / 8);
}

std::optional<QByteArray> readSystemFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    // The files of /proc and /sys are small and tell no size: read to their end.
    return f.read(1 << 20);
}

} // namespace

MemorySeam systemMemorySeam() {
    MemorySeam s;
    s.physicalBytes = [] {
        const long pages = sysconf(_SC_PHYS_PAGES);
        const long size = sysconf(_SC_PAGE_SIZE);
        return pages > 0 && size > 0 ? std::int64_t(pages) * size : std::int64_t(0);
    };
    s.addressSpaceLimit = [] {
        rlimit r{};
        if (getrlimit(RLIMIT_AS, &r) != 0 || r.rlim_cur == RLIM_INFINITY) return std::int64_t(0);
        return r.rlim_cur > rlim_t(std::numeric_limits<std::int64_t>::max()) ? std::int64_t(0)
                                                                             : std::int64_t(r.rlim_cur);
    };
    s.readFile = readSystemFile;
    return s;
}

MemoryLimits readMemoryLimits(const MemorySeam& seam) {
    MemoryLimits l;
    l.physical = seam.physicalBytes ? std::max<std::int64_t>(seam.physicalBytes(), 0) : 0;
    if (seam.readFile) l.cgroup = cgroupLimit(seam);
    l.addressSpace = addressSpaceRoom(seam);
    return l;
}

std::int64_t machineMemoryBytes() {
    MachineBudget& m = machineBudget();
    std::optional<MemorySeam> seam;
    {
        const std::lock_guard<std::mutex> g(m.lock);
        seam = m.testSeam;
    }
    return readMemoryLimits(seam ? *seam : systemMemorySeam()).tightest();
}

std::int64_t projectBudget() {
    if (const std::int64_t t = testBudget; t > 0) return t;
    MachineBudget& m = machineBudget();
    {
        const std::lock_guard<std::mutex> g(m.lock);
        if (m.budget >= 0) return m.budget;
    }
    const std::int64_t budget = projectBudgetFor(machineMemoryBytes());
    const std::lock_guard<std::mutex> g(m.lock);
    if (m.budget < 0) m.budget = budget;
    return m.budget;
}

void setProjectBudgetForTest(std::int64_t bytes) {
    testBudget = bytes;
}

void setMemorySeamForTest(std::optional<MemorySeam> seam) {
    MachineBudget& m = machineBudget();
    const std::lock_guard<std::mutex> g(m.lock);
    m.testSeam = std::move(seam);
    m.budget = -1;
}

std::int64_t openPeakBytes(std::int64_t streamBytes) {
    const std::int64_t n = std::max<std::int64_t>(streamBytes, 0);
    return n + (n / 100) * kOpenOverheadPercent + ((n % 100) * kOpenOverheadPercent + 99) / 100;
}

OpenFit openFit(std::int64_t openProjectBytes, std::int64_t newStreamBytes) {
    const std::int64_t budget = projectBudget();
    if (newStreamBytes > budget) return OpenFit::Never;
    const std::int64_t held = std::max<std::int64_t>(openProjectBytes, 0);
    return held + openPeakBytes(newStreamBytes) <= openPeakBytes(budget) ? OpenFit::Fits
                                                                         : OpenFit::AfterClosing;
}

std::int64_t openStreamLimit(std::int64_t openProjectBytes) {
    // The largest size openFit lets in: the peak grows with the size, so a bisection finds it.
    std::int64_t lo = 0, hi = projectBudget();
    if (openFit(openProjectBytes, hi) == OpenFit::Fits) return hi;
    if (openFit(openProjectBytes, lo) != OpenFit::Fits) return 0;
    while (hi - lo > 1) {
        const std::int64_t mid = lo + (hi - lo) / 2;
        (openFit(openProjectBytes, mid) == OpenFit::Fits ? lo : hi) = mid;
    }
    return lo;
}

QString closeBeforeOpenQuestion(std::int64_t newStreamBytes, std::int64_t openProjectBytes) {
    return TTranslator::Get(tCloseBeforeOpen)
        .arg(megabytes(newStreamBytes))
        .arg(megabytes(openProjectBytes))
        .arg(megabytes(projectBudget()));
}

QString openBesideRefusalText(std::int64_t newStreamBytes, std::int64_t openProjectBytes) {
    return TTranslator::Get(tOpenBeside)
        .arg(megabytes(newStreamBytes))
        .arg(megabytes(openProjectBytes))
        .arg(megabytes(projectBudget()));
}

std::int64_t projectStreamBytes(const ScheduleModule& s) {
    std::int64_t sum = 0;
    for (int i = 0; s.isSpot(i); ++i) {
        const tTabPRG& t = s.TabPRG[std::size_t(i)];
        sum += t.anim.bytes.size();
        // The lines count as the reader counts them, so an open weighs both projects alike.
        for (const QStringList* lines : {&t.list, &t.view}) {
            std::int64_t chars = 0;
            int filled = 0;
            for (const QString& l : *lines) {
                chars += l.size();
                filled += l.isEmpty() ? 0 : 1;
            }
            sum += lineMemoryBytes(chars, filled);
        }
    }
    // An opened project's streams share a block that stays whole while any of them is kept.
    return sum + retainedFrameBytes(s.TabPRG.data(), layout::kStoredRows, std::min(s.TabPRG_Count, kMaxSpots));
}

std::int64_t streamRoomBytes(std::int64_t projectBytes, std::int64_t heldBytes) {
    const std::int64_t room = projectBudget() - projectBytes - std::max<std::int64_t>(heldBytes, 0);
    return std::clamp<std::int64_t>(room, 0, kMaxStreamBytes);
}

BudgetVerdict checkBudget(std::int64_t projectBytes, const BudgetRequest& r) {
    BudgetVerdict v;
    v.usedBytes = projectBytes;
    v.budgetBytes = projectBudget();
    const std::int64_t room = streamRoomBytes(projectBytes, r.heldBytes);
    v.maxFrames = r.frameBytes > 0 ? room / r.frameBytes : 0;
    v.ok = r.frameBytes <= 0 || r.frames <= v.maxFrames;
    return v;
}

QString secondsText(std::int64_t frames) {
    if (frames >= 10 * kFramesPerSecond || frames % kFramesPerSecond == 0)
        return QString::number(frames / kFramesPerSecond);
    return QString::number(double(frames) / kFramesPerSecond, 'f', 1).replace(u'.', u',');
}

QString budgetRefusalText(const BudgetVerdict& v, std::int64_t frames, int ledX, int ledY,
                          const QString& advice) {
    const QString size[] = {QString::number(ledX), QString::number(ledY)};
    const QString room[] = {secondsText(v.maxFrames), QString::number(megabytes(v.usedBytes)),
                            QString::number(megabytes(v.budgetBytes))};
    QString text =
        frames > 0
            ? TTranslator::Get(tRefusal).arg(secondsText(frames), size[0], size[1], room[0], room[1], room[2])
            : TTranslator::Get(tRefusalUnknownLength).arg(size[0], size[1], room[0], room[1], room[2]);
    if (!advice.isEmpty()) text += u' ' + advice;
    return text;
}

QString targetTooLongAdvice() {
    return TTranslator::Get(tTargetAdvice);
}

QString outOfMemoryText() {
    return TTranslator::Get(tOutOfMemory);
}

QString budgetUseText(std::int64_t usedBytes, std::int64_t budgetBytes) {
    const QString text = TTranslator::Get(tUse);
    // The status bar asks before the text table is filled at start-up.
    if (text.isEmpty()) return text;
    return text.arg(megabytes(usedBytes)).arg(megabytes(budgetBytes));
}
