#include "project/core/ProjectBudget.h"

#include "base/core/TextTable.h"
#include "frames/core/FrameStream.h"
#include "project/core/ProjectBody.h"
#include "project/core/Schedule.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>

namespace {

constexpr int tRefusal = 1390;
constexpr int tTargetAdvice = 1392;
constexpr int tRefusalUnknownLength = 1400;
constexpr int tOutOfMemory = 1393;
constexpr int tUse = 1394;

std::atomic<std::int64_t> testBudget{0};

std::int64_t megabytes(std::int64_t bytes) {
    return bytes >> 20;
}

} // namespace

std::int64_t projectBudgetFor(std::int64_t machineBytes) {
    const std::int64_t fileLimit = std::int64_t(kMaxProjectBody) - kProjectFrontReserve;
    if (machineBytes <= 0) return fileLimit; // unknown: the format's limit alone
    return std::min(fileLimit, machineBytes / 2);
}

std::int64_t machineMemoryBytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long size = sysconf(_SC_PAGE_SIZE);
    return pages > 0 && size > 0 ? std::int64_t(pages) * size : 0;
}

std::int64_t projectBudget() {
    if (const std::int64_t t = testBudget; t > 0) return t;
    static const std::int64_t machine = projectBudgetFor(machineMemoryBytes());
    return machine;
}

void setProjectBudgetForTest(std::int64_t bytes) {
    testBudget = bytes;
}

std::int64_t projectStreamBytes(const ScheduleModule& s) {
    std::int64_t sum = 0;
    for (int i = 0; s.isSpot(i); ++i)
        sum += s.TabPRG[std::size_t(i)].anim.bytes.size();
    return sum;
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
    const QString pattern = TTranslator::Get(tUse);
    // Before the text table is filled there is nothing to fill in.
    if (pattern.isEmpty()) return {};
    return pattern.arg(megabytes(usedBytes)).arg(megabytes(budgetBytes));
}
