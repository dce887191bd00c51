/*
 * Checks that the announced animation sizes of the first count rows are summed in 64 bits,
 * skipping inactive rows, both over a plain array of rows and over the schedule's own table.
 * AnimBodySizes reports a count and a sum through its out-parameters, while GetAllAnimSizes
 * returns the sum alone.
 */
#include "project/core/AnimSizes.h"
#include "project/core/Schedule.h"

#include <gtest/gtest.h>

#include <array>

namespace {
struct Row {
    struct {
        bool active = false;
        std::int32_t AnimSize = 0;
    } pSize;
};
} // namespace

TEST(AnimSizes, CountsAnnouncedSizesOfTheUsedRowsIn64Bits) {
    std::array<Row, 5> rows{};
    rows[0].pSize = {true, 2'000'000'000};
    rows[1].pSize = {false, 999};
    rows[2].pSize = {true, 2'000'000'000};
    rows[3].pSize = {true, 5}; // past the count
    int cnt = -1;
    std::int64_t siz = -1;
    AnimBodySizes(rows, 3, cnt, siz);
    EXPECT_EQ(cnt, 2);
    // Two rows of 2'000'000'000 give 4'000'000'000, past the int32 range, so the sum has to be
    // kept in 64 bits.
    EXPECT_EQ(siz, 4'000'000'000LL);
    EXPECT_EQ(GetAllAnimSizes(rows, 4), 4'000'000'005LL);
    // A count of 100 over five rows reads only the five, and the fifth row's default inactive size
    // adds nothing.
    EXPECT_EQ(GetAllAnimSizes(rows, 100), 4'000'000'005LL);
    AnimBodySizes(rows, -1, cnt, siz);
    EXPECT_EQ(cnt, 0);
    EXPECT_EQ(siz, 0);
}

TEST(AnimSizes, OverTheSchedulesOwnTable) {
    ScheduleModule s;
    s.TabPRG[0].pSize = {true, 122880};
    s.TabPRG[2].pSize = {true, 30720};
    s.TabPRG[256].pSize = {true, 1}; // not a spot
    int cnt = 0;
    std::int64_t siz = 0;
    AnimBodySizes(s.TabPRG, 3, cnt, siz);
    EXPECT_EQ(cnt, 2);
    EXPECT_EQ(siz, 153600);
}
