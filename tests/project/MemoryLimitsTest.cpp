// The memory the budget is drawn from: the tightest of the machine's memory, the control
// group's limit (v1 and v2, the group and its parents) and the address-space limit, read
// through a seam; and the budget under a lowered limit refusing before the limit is reached.
#include "project/core/ProjectBudget.h"

#include <QMap>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Byte units for the limits below.
constexpr std::int64_t MiB = std::int64_t(1) << 20;
constexpr std::int64_t GiB = std::int64_t(1) << 30;

// A mount table whose /sys/fs/cgroup is a cgroup2 mount, so cgroup v2 files are read beneath it.
const QByteArray kV2Mount =
    "24 29 0:22 / /proc rw,nosuid - proc proc rw\n"
    "29 23 0:26 / /sys/fs/cgroup rw,nosuid,nodev,noexec,relatime shared:4 - cgroup2 cgroup2 rw,nsdelegate\n";
// A v1 layout: a tmpfs at /sys/fs/cgroup with the cpu and memory controllers and an empty cgroup2
// hierarchy mounted beneath it.
const QByteArray kV1Mount = "31 22 0:28 / /sys/fs/cgroup rw,relatime - tmpfs tmpfs rw,mode=755\n"
                            "32 31 0:29 / /sys/fs/cgroup/cpu rw,relatime - cgroup cgroup rw,cpu\n"
                            "35 31 0:32 / /sys/fs/cgroup/memory rw,relatime - cgroup cgroup rw,memory\n"
                            "41 31 0:38 / /sys/fs/cgroup/unified rw,relatime - cgroup2 cgroup2 rw\n";

// A fake machine: its physical memory, an address-space limit where 0 means none, and file
// contents by path.
struct Machine {
    std::int64_t physical = 16 * GiB;
    std::int64_t addressLimit = 0;
    QMap<QString, QByteArray> files;

    // Each lambda captures its value by copy, so the seam stays usable after the Machine is gone.
    // A path not in files reads as absent, like a missing file.
    MemorySeam seam() const {
        MemorySeam s;
        s.physicalBytes = [p = physical] { return p; };
        s.addressSpaceLimit = [a = addressLimit] { return a; };
        s.readFile = [f = files](const QString& path) -> std::optional<QByteArray> {
            if (!f.contains(path)) return std::nullopt;
            return f.value(path);
        };
        return s;
    }
};

// Installs the machine's seam for its own lifetime and puts back the system seam on destruction.
// This also happens when an ASSERT leaves the test early, so later tests read the real limits.
class SeamGuard {
public:
    explicit SeamGuard(const Machine& m) { setMemorySeamForTest(m.seam()); }
    ~SeamGuard() { setMemorySeamForTest(std::nullopt); }
};

} // namespace

TEST(MemoryLimits, EachKindOfLimitIsRead) {
    // statm counts pages, so the mapped size has to be given in the real page size.
    const std::int64_t page = sysconf(_SC_PAGE_SIZE);
    const struct Case {
        const char* name;
        Machine machine;
        MemoryLimits expected;
    } cases[] = {
        {"v2: the group's parent is the tightest",
         {16 * GiB, 0,
          {{"/proc/self/cgroup", "0::/user.slice/user-1000.slice/session-2.scope\n"},
           {"/proc/self/mountinfo", kV2Mount},
           {"/sys/fs/cgroup/user.slice/user-1000.slice/session-2.scope/memory.max", "max\n"},
           {"/sys/fs/cgroup/user.slice/user-1000.slice/memory.max", "4294967296\n"},
           {"/sys/fs/cgroup/user.slice/memory.max", "8589934592\n"}}},
         {16 * GiB, 4 * GiB, 0}},
        {"v2 in a container: the namespace's root holds the limit",
         {16 * GiB, 0,
          {{"/proc/self/cgroup", "0::/\n"},
           {"/proc/self/mountinfo", kV2Mount},
           {"/sys/fs/cgroup/memory.max", "536870912\n"}}},
         {16 * GiB, 512 * MiB, 0}},
        {"v2 without a mount table: the usual place",
         {16 * GiB, 0,
          {{"/proc/self/cgroup", "0::/app.slice\n"}, {"/sys/fs/cgroup/app.slice/memory.max", "1073741824"}}},
         {16 * GiB, GiB, 0}},
        {"v1 beside an empty v2 hierarchy, unlimited above",
         {16 * GiB, 0,
          {{"/proc/self/cgroup", "9:name=systemd:/\n4:memory:/process_api/abc\n1:cpu:/\n0::/\n"},
           {"/proc/self/mountinfo", kV1Mount},
           {"/sys/fs/cgroup/memory/process_api/abc/memory.limit_in_bytes", "2147483648\n"},
           {"/sys/fs/cgroup/memory/process_api/memory.limit_in_bytes", "9223372036854771712\n"},
           {"/sys/fs/cgroup/memory/memory.limit_in_bytes", "9223372036854771712\n"}}},
         {16 * GiB, 2 * GiB, 0}},
        {"v1 mounted from inside the group (a container)",
         {16 * GiB, 0,
          {{"/proc/self/cgroup", "4:cpu,memory:/docker/abc\n"},
           {"/proc/self/mountinfo",
            "35 31 0:32 /docker/abc /sys/fs/cgroup/memory ro,relatime - cgroup cgroup rw,cpu,memory\n"},
           {"/sys/fs/cgroup/memory/memory.limit_in_bytes", "1073741824\n"}}},
         {16 * GiB, GiB, 0}},
        {"no limit anywhere, and what is not a number is none",
         {8 * GiB, 0,
          {{"/proc/self/cgroup", "0::/a\n"},
           {"/proc/self/mountinfo", kV2Mount},
           {"/sys/fs/cgroup/a/memory.max", "lots\n"},
           {"/sys/fs/cgroup/memory.max", "-5\n"}}},
         {8 * GiB, 0, 0}},
        {"address space: the limit less what is mapped",
         {16 * GiB, 3 * GiB, {{"/proc/self/statm", QByteArray::number(GiB / page) + " 100 50 10 0 20 0\n"}}},
         {16 * GiB, 0, 2 * GiB}},
        {"address space mostly used: an eighth of the limit at least",
         {16 * GiB, GiB, {{"/proc/self/statm", QByteArray::number(GiB / page) + " 1 1 1 0 1 0\n"}}},
         {16 * GiB, 0, GiB / 8}},
    };
    // The cgroup limit is the smallest one found walking from the process's group up through its
    // parents: 4 GiB beats 8 GiB, and the session's "max" counts as none. A group path of "/", or
    // a v1 mount rooted at the group itself, reads the limit at the mount point. Text that is not
    // a number, or is negative, counts as none. Address space is the limit less the mapped size, 3
    // GiB - 1 GiB = 2 GiB, but never below an eighth of the limit: 1 GiB fully mapped gives 128
    // MiB.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MemoryLimits l = readMemoryLimits(c.machine.seam());
        EXPECT_EQ(l.physical, c.expected.physical);
        EXPECT_EQ(l.cgroup, c.expected.cgroup);
        EXPECT_EQ(l.addressSpace, c.expected.addressSpace);
    }
}

TEST(MemoryLimits, TheTightestLimitSetsTheBudget) {
    // tightest is the smallest non-zero limit, or 0 when all three are 0.
    EXPECT_EQ((MemoryLimits{16 * GiB, 4 * GiB, 2 * GiB}.tightest()), 2 * GiB);
    EXPECT_EQ((MemoryLimits{16 * GiB, 0, 0}.tightest()), 16 * GiB);
    EXPECT_EQ((MemoryLimits{0, 3 * GiB, 0}.tightest()), 3 * GiB);
    EXPECT_EQ((MemoryLimits{}.tightest()), 0);

    Machine m;
    m.files = {{"/proc/self/cgroup", "0::/session.scope\n"},
               {"/proc/self/mountinfo", kV2Mount},
               {"/sys/fs/cgroup/session.scope/memory.max", "1073741824\n"}};
    {
        const SeamGuard seam(m);
        EXPECT_EQ(machineMemoryBytes(), GiB);
        // The budget is half the tightest limit: 1 GiB gives 512 MiB.
        EXPECT_EQ(projectBudget(), GiB / 2);
    }
    // Back on the machine's own limits; the physical memory is always told on Linux.
    EXPECT_GT(readMemoryLimits(systemMemorySeam()).physical, 0);
    EXPECT_GT(projectBudget(), 0);
}

// Under a cgroup limit of 256 MiB nothing the budget lets in comes near the limit: a stream
// made beside the project and what it holds, an open alone or beside the open project.
TEST(MemoryLimits, UnderALoweredLimitTheBudgetRefusesBeforeTheLimit) {
    constexpr std::int64_t limit = 256 * MiB;
    Machine m;
    m.files = {{"/proc/self/cgroup", "0::/app\n"},
               {"/proc/self/mountinfo", kV2Mount},
               {"/sys/fs/cgroup/app/memory.max", QByteArray::number(limit)}};
    const SeamGuard seam(m);
    const std::int64_t budget = projectBudget();
    // A 256 MiB limit gives a 128 MiB budget.
    ASSERT_EQ(budget, limit / 2);

    // A 1024 x 512 frame at three bytes per LED is 1572864 bytes, so 1000 frames far exceed the
    // budget. Every request is refused, and each refusal reports the largest frame count that
    // still fits.
    constexpr std::int64_t frame = 1024 * 512 * 3;
    for (const std::int64_t project : {std::int64_t(0), 40 * MiB, 100 * MiB, budget}) {
        for (const std::int64_t held : {std::int64_t(0), 30 * MiB}) {
            SCOPED_TRACE(testing::Message() << project << " held " << held);
            const BudgetVerdict v = checkBudget(project, BudgetRequest{frame, 1000, held});
            EXPECT_FALSE(v.ok);
            // Once the project and the held bytes fill the budget, no frame fits; otherwise
            // maxFrames frames stay within it.
            if (project + held >= budget) {
                EXPECT_EQ(v.maxFrames, 0);
            } else {
                EXPECT_LE(project + held + v.maxFrames * frame, budget);
            }
            // Asking again for exactly maxFrames is accepted, unless that count is 0.
            EXPECT_TRUE(checkBudget(project, BudgetRequest{frame, v.maxFrames, held}).ok || v.maxFrames == 0);
        }
        // The largest project that may be opened beside this one, and its peak.
        const std::int64_t most = openStreamLimit(project);
        EXPECT_EQ(openFit(project, most), OpenFit::Fits);
        EXPECT_NE(openFit(project, most + 1), OpenFit::Fits);
        EXPECT_LT(project + openPeakBytes(most), limit);
    }
    EXPECT_EQ(openFit(0, budget), OpenFit::Fits);
    // With half the budget open there is no room beside it, but a full-budget project fits once
    // the current one is closed; one byte over the budget never fits.
    EXPECT_EQ(openFit(budget / 2, budget), OpenFit::AfterClosing);
    EXPECT_EQ(openFit(0, budget + 1), OpenFit::Never);
    EXPECT_LT(openPeakBytes(budget), limit);
}
