// The project's memory budget: every frame stream the schedule holds, plus what an operation
// keeps alive at its peak (the stream it is making, a rendering an editor still holds).
//
// The rule: the budget is the smaller of what a project file can hold (a body below 2 GiB,
// less room for its header, rows and lines) and half of the machine's memory, the other half
// being the system's, the window's and the operation's own working room. A project that keeps
// to it can always be saved and sent. Each stream stays below kMaxStreamBytes as well.
//
// The machine's memory is what this program may really use: the tightest of the physical
// memory, the memory limit of its control group (cgroup v1 or v2, up the hierarchy) and its
// address-space limit (RLIMIT_AS, less what is mapped already). Past any of them the kernel
// kills the program or its allocations fail, with the operator's work unsaved.
//
// Operations that add to the project (rendering, decoding, loading, fetching) ask before they
// allocate; a refusal names the limit in seconds of frames at the display's size.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

struct ScheduleModule;

// One stream (a schedule row records its size in 32 bits; an editor's one spot).
inline constexpr std::int64_t kMaxStreamBytes = std::int64_t(1) << 30;

// Room kept in a project file for what is not frames.
inline constexpr std::int64_t kProjectFrontReserve = std::int64_t(1) << 20;

// The budget for a machine with this much memory.
std::int64_t projectBudgetFor(std::int64_t machineBytes);

// Where the memory limits are read from; a test puts its own files and figures here.
struct MemorySeam {
    std::function<std::int64_t()> physicalBytes;     // 0: not known
    std::function<std::int64_t()> addressSpaceLimit; // RLIMIT_AS; <= 0: none
    // "/proc/self/cgroup", "/proc/self/mountinfo", "/proc/self/statm", the cgroup files.
    std::function<std::optional<QByteArray>(const QString& path)> readFile;
};
MemorySeam systemMemorySeam();

// Each limit in bytes, 0 where there is none (or it cannot be told).
struct MemoryLimits {
    std::int64_t physical = 0;
    std::int64_t cgroup = 0;       // the smallest limit of the group and its parents
    std::int64_t addressSpace = 0; // RLIMIT_AS less the address space already in use
    std::int64_t tightest() const; // 0 when none is known
};
MemoryLimits readMemoryLimits(const MemorySeam& seam);

// The memory this program may use (MemoryLimits::tightest of the seam in force).
std::int64_t machineMemoryBytes();
// The budget in force: this machine's (read once), or the one a test set.
std::int64_t projectBudget();
// Tests: a budget of their own; <= 0 goes back to the machine's.
void setProjectBudgetForTest(std::int64_t bytes);
// Tests: the limits read through this seam from now on; nullopt goes back to the system's.
void setMemorySeamForTest(std::optional<MemorySeam> seam);

// What the open project weighs: every spot's frames and its script and report lines, counted
// as the project file's reader counts them (lineMemoryBytes).
std::int64_t projectStreamBytes(const ScheduleModule& s);

// --- Opening a project over the one that is open ---
//
// The open project stays until the new one has been read whole, so an open holds both: the
// open project's streams and what reading the new one takes at its peak (its streams and the
// reader's own working room). Together they must stay within the peak of an open of a
// project as large as the budget, which the machine's other half holds; alone, a project
// within the budget can always be opened.

// What reading a project with `streamBytes` bytes of frames holds at its peak.
std::int64_t openPeakBytes(std::int64_t streamBytes);

enum class OpenFit {
    Fits,         // beside the open project
    AfterClosing, // only once the open project is closed
    Never,        // not even alone: over the budget
};
OpenFit openFit(std::int64_t openProjectBytes, std::int64_t newStreamBytes);

// The most frames a project may bring beside the open one (BodyLimits::maxStreams).
std::int64_t openStreamLimit(std::int64_t openProjectBytes);

// The question whether to close the open project first, and the refusal when it cannot be
// asked; both name the sizes.
QString closeBeforeOpenQuestion(std::int64_t newStreamBytes, std::int64_t openProjectBytes);
QString openBesideRefusalText(std::int64_t newStreamBytes, std::int64_t openProjectBytes);

// The bytes one more stream may take beside the project's and `heldBytes` more.
std::int64_t streamRoomBytes(std::int64_t projectBytes, std::int64_t heldBytes = 0);

// A new stream of `frames` frames of `frameBytes` each, made while `heldBytes` more than the
// project are alive (a rendering an editor keeps, a target being copied).
struct BudgetRequest {
    std::int64_t frameBytes = 0;
    std::int64_t frames = 0;
    std::int64_t heldBytes = 0;
};

struct BudgetVerdict {
    bool ok = true;
    std::int64_t maxFrames = 0; // the most frames a stream may have now
    std::int64_t usedBytes = 0; // the project's streams
    std::int64_t budgetBytes = 0;
};

BudgetVerdict checkBudget(std::int64_t projectBytes, const BudgetRequest& r);
inline BudgetVerdict checkBudget(const ScheduleModule& s, const BudgetRequest& r) {
    return checkBudget(projectStreamBytes(s), r);
}

// What the operator is told: the spot's length and the longest that fits, in seconds at the
// display's size, the project's use of the budget, then `advice` (what would help). frames
// <= 0: the length is not known, only that it is over the room.
QString budgetRefusalText(const BudgetVerdict& v, std::int64_t frames, int ledX, int ledY,
                          const QString& advice);

// The refusal of a spot that has to be as long as a target that alone exceeds the room:
// only a shorter target, the background colour or fewer spots help.
QString targetTooLongAdvice();

// An operation ran out of memory: the project stayed as it was.
QString outOfMemoryText();

// "Pamięć projektu: 312 MB z 2047 MB"; empty while the text table is not filled yet.
QString budgetUseText(std::int64_t usedBytes, std::int64_t budgetBytes);

// Seconds of `frames` frames, one decimal where it matters ("27", "0,4").
QString secondsText(std::int64_t frames);
