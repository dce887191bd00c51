// The project's memory budget: every frame stream the schedule holds, plus what an operation
// keeps alive at its peak (the stream it is making, a rendering an editor still holds).
//
// The rule: the budget is the smaller of what a project file can hold (a body below 2 GiB,
// less room for its header, rows and lines) and half of the machine's memory, the other half
// being the system's, the window's and the operation's own working room. A project that keeps
// to it can always be saved and sent. Each stream stays below kMaxStreamBytes as well.
//
// Operations that add to the project (rendering, decoding, loading, fetching) ask before they
// allocate; a refusal names the limit in seconds of frames at the display's size.
#pragma once

#include <QString>

#include <cstdint>

struct ScheduleModule;

// One stream (a schedule row records its size in 32 bits; an editor's one spot).
inline constexpr std::int64_t kMaxStreamBytes = std::int64_t(1) << 30;

// Room kept in a project file for what is not frames.
inline constexpr std::int64_t kProjectFrontReserve = std::int64_t(1) << 20;

// The budget for a machine with this much memory.
std::int64_t projectBudgetFor(std::int64_t machineBytes);
// This machine's memory (physical pages); 0 when it cannot be told.
std::int64_t machineMemoryBytes();
// The budget in force: this machine's, or the one a test set.
std::int64_t projectBudget();
// Tests: a budget of their own; <= 0 goes back to the machine's.
void setProjectBudgetForTest(std::int64_t bytes);

// The bytes of every spot's frames.
std::int64_t projectStreamBytes(const ScheduleModule& s);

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
