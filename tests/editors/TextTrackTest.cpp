#include "TextTestSupport.h"
#include "tests/support/ScriptedQuestions.h"

#include "base/core/TextTable.h"
#include "editors/core/RenderLimits.h"
#include "editors/core/TextEffectCatalogue.h"
#include "editors/core/TextTrack.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<QPoint> pts(std::initializer_list<std::pair<int, int>> l) {
    std::vector<QPoint> v;
    for (auto [x, y] : l)
        v.emplace_back(x, y);
    return v;
}

// One generator run over a settings record.
struct Motion {
    tDefText def;
    MotionContext ctx;
    TextTrack t;
    ScriptedQuestions questions;
    bool overflow = false;
    bool raised = false;

    Motion() {
        ctx.LedX = 128;
        ctx.LedY = 32;
        ctx.questions = &questions;
        def.FontColor = makeColor(255, 255, 0);
        def.BackColor = makeColor(0, 0, 64);
    }
    const std::vector<QPoint>& build(int opening, int closing) {
        def.OpenEffect = opening;
        def.CloseEffect = closing;
        t.resetColors(def.FontColor, def.BackColor);
        TextMotion m(def, t, ctx);
        m.build(opening);
        overflow = m.overflow();
        raised = m.intervalRaised();
        return t.Track;
    }
    void start(int x, int y) {
        def.sX[0] = x;
        def.sY[0] = y;
    }
};

} // namespace

TEST(TrackLine, RunsFromTheFirstPointWithHalvesToEven) {
    struct Case {
        int x1, y1, x2, y2;
        std::vector<QPoint> expected;
    };
    const Case cases[] = {
        // Only X runs back: the Y values are those of the ascending line.
        {10, 0, 0, 5,
         pts({{10, 0}, {9, 0}, {8, 1}, {7, 2}, {6, 2}, {5, 2}, {4, 3}, {3, 4}, {2, 4}, {1, 4}, {0, 5}})},
        {0, 5, 10, 0,
         pts({{0, 5}, {1, 4}, {2, 4}, {3, 4}, {4, 3}, {5, 2}, {6, 2}, {7, 2}, {8, 1}, {9, 0}, {10, 0}})},
        {0, 0, 2, 6, pts({{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 5}, {2, 6}})},
        {3, 3, 3, 3, pts({{3, 3}})},
        {5, 2, 5, -1, pts({{5, 2}, {5, 1}, {5, 0}, {5, -1}})},
    };
    for (const Case& c : cases) {
        bool overflow = false;
        EXPECT_EQ(lineTrack(c.x1, c.y1, c.x2, c.y2, overflow), c.expected) << c.x1 << "," << c.y1;
        EXPECT_FALSE(overflow);
    }
}

TEST(TrackLine, RefusesLinesBeyondTheBound) {
    bool overflow = false;
    EXPECT_TRUE(lineTrack(0, 0, kMaxTrackPoints, 0, overflow).empty());
    EXPECT_TRUE(overflow);
    overflow = false;
    EXPECT_TRUE(lineTrack(0, 0, std::int64_t(1) << 32, 0, overflow).empty());
    EXPECT_TRUE(overflow);
    overflow = false;
    EXPECT_EQ(lineTrack(0, 0, kMaxTrackPoints - 1, 0, overflow).size(), std::size_t(kMaxTrackPoints));
    EXPECT_FALSE(overflow);
}

TEST(TrackMotion, LeftWithItsOwnClosingContinuesAlongItsLine) {
    Motion m;
    m.ctx.W = 40;
    m.start(134, 10);
    const auto& t = m.build(oeLeft, ceLeft);
    // The line 134 -> -46 has 181 points; the track holds 0..89 and 90..178.
    ASSERT_EQ(t.size(), 179u);
    for (std::size_t k = 0; k < t.size(); ++k)
        ASSERT_EQ(t[k], QPoint(134 - int(k), 10)) << k;
    EXPECT_EQ(m.def.eX[0], -46);
    EXPECT_EQ(m.def.eY[0], 10);
}

TEST(TrackMotion, PauseHoldsAtTheCentredMidpoint) {
    Motion m;
    m.ctx.W = 40;
    m.start(134, 10);
    m.def.Interval = 2;
    const auto& t = m.build(oeLeft, ceVanish);
    ASSERT_EQ(t.size(), 139u); // 90 first-half points and 49 copies of the midpoint
    EXPECT_EQ(t[89], QPoint(45, 10));
    for (std::size_t k = 90; k < t.size(); ++k)
        ASSERT_EQ(t[k], QPoint(44, 10)) << k; // (128 - 40) / 2
}

TEST(TrackMotion, ExitsLeaveByTheirSide) {
    struct Case {
        int closing;
        QPoint last;
        std::size_t count;
    };
    // "W lewo" step 1 without pause ends its first half at x 45 (90 points); the exit
    // repeats that point once and runs to its end.
    const Case cases[] = {
        {ceRight, QPoint(174, 10), 90 + 130}, // LedX + W + 6, not LedX + 6
        {ceUp, QPoint(45, -14), 90 + 25},     // -H - 6
        {ceDown, QPoint(45, 38), 90 + 29},    // LedY + 6
        {ceVanish, QPoint(45, 10), 90},
        {ceFreeze, QPoint(45, 10), 90}, // the text ends with its track, no frozen frames
    };
    for (const Case& c : cases) {
        Motion m;
        m.ctx.W = 40;
        m.ctx.H = 8;
        m.start(134, 10);
        const auto& t = m.build(oeLeft, c.closing);
        SCOPED_TRACE(c.closing);
        ASSERT_EQ(t.size(), c.count);
        EXPECT_EQ(t.back(), c.last);
        if (c.count > 90) {
            EXPECT_EQ(t[90], t[89]); // the exit starts by repeating the last point
        }
    }
}

TEST(TrackMotion, ExitStepSamplesEveryNthPoint) {
    Motion m;
    m.start(10, 10);
    m.ctx.endFieldX = 20;
    m.ctx.endFieldY = 10;
    m.def.ceParam = 3;
    const auto& t = m.build(oeShowNow, ceToEnd);
    // S once, then 11 div 3 points of the 11-point line 10..20: 10, 13, 16 (short of the end).
    EXPECT_EQ(t, pts({{10, 10}, {10, 10}, {13, 10}, {16, 10}}));
    EXPECT_EQ(m.def.eX[0], 20);
}

TEST(TrackMotion, ShowNowHoldsForThePause) {
    Motion m;
    m.start(7, 3);
    EXPECT_EQ(m.build(oeShowNow, ceVanish), pts({{7, 3}}));
    m.def.Interval = 2;
    EXPECT_EQ(m.build(oeShowNow, ceVanish).size(), 50u);
}

TEST(TrackMotion, BlinkAlternatesVisibleAndHiddenPhases) {
    Motion m;
    m.start(5, 6);
    m.def.oeParam = 3;
    m.def.Interval = 1;
    const auto& t = m.build(oeBlink, ceVanish);
    ASSERT_EQ(t.size(), 26u);
    for (std::size_t k = 0; k < 25; ++k) {
        const bool visible = (k / 3) % 2 == 0;
        EXPECT_EQ(t[k], visible ? QPoint(5, 6) : QPoint(0, 34)) << k;
    }
    EXPECT_EQ(t[24], QPoint(5, 6));
    EXPECT_EQ(t[25], QPoint(5, 6));
    EXPECT_TRUE(m.questions.asked().empty());
}

TEST(TrackMotion, BlinkWithoutPauseAsksOnceAndUsesOneSecond) {
    Motion m;
    m.start(5, 6);
    m.questions.answerTask(ask::Ok);
    EXPECT_EQ(m.build(oeBlink, ceVanish).size(), 26u);
    EXPECT_TRUE(m.raised);
    EXPECT_EQ(m.def.Interval, 1);
    ASSERT_EQ(m.questions.asked().size(), 1u);
    const ask::TaskDialog& d = m.questions.asked()[0].task;
    EXPECT_EQ(d.name, QStringLiteral("tdMessageInterval"));
    EXPECT_EQ(d.title, TTranslator::Get(132));
    EXPECT_EQ(d.instruction, TTranslator::Get(204));
    EXPECT_EQ(d.content, TTranslator::Get(842) + QStringLiteral(" ") + TTranslator::Get(842));
    EXPECT_EQ(d.commonButtons, unsigned(ask::cbOk));
    // The pause is now set: the second rendering asks nothing.
    EXPECT_EQ(m.build(oeBlink, ceVanish).size(), 26u);
    EXPECT_FALSE(m.raised);
    EXPECT_EQ(m.questions.asked().size(), 1u);
}

TEST(TrackMotion, FlashSwapsTheColoursInItsHiddenPhase) {
    Motion m;
    m.start(5, 6);
    m.def.oeParam = 2;
    m.def.Interval = 1;
    const auto& t = m.build(oeFlash, ceVanish);
    ASSERT_EQ(t.size(), 26u);
    for (std::size_t k = 0; k < t.size(); ++k) {
        EXPECT_EQ(t[k], QPoint(5, 6));
        const bool visible = k == 25 || (k / 2) % 2 == 0;
        EXPECT_EQ(m.t.fontColor(std::int64_t(k)), visible ? m.def.FontColor : m.def.BackColor) << k;
        EXPECT_EQ(m.t.backColor(std::int64_t(k)), visible ? m.def.BackColor : m.def.FontColor) << k;
    }
}

TEST(TrackMotion, FlashToEndPositionRunsTheChosenExit) {
    // Opening 6 and closing 6 share a number but not an effect: the exit runs.
    Motion m;
    m.start(10, 5);
    m.def.Interval = 1;
    m.ctx.endFieldX = 40;
    m.ctx.endFieldY = 5;
    const auto& t = m.build(oeFlash, ceToEnd);
    ASSERT_EQ(t.size(), 26u + 31u);
    EXPECT_EQ(t[25], QPoint(10, 5));
    EXPECT_EQ(t[26], QPoint(10, 5));
    EXPECT_EQ(t.back(), QPoint(40, 5));
}

TEST(TrackMotion, FromStartRunsToTheEndPosition) {
    Motion m;
    m.start(0, 0);
    m.def.eX[0] = 20;
    m.def.eY[0] = 10;
    m.def.ceParam = 1;
    const auto& t = m.build(oeFromStart, ceToEnd);
    // 21-point line: first half points 0..9, second half 10..19, less its last point.
    ASSERT_EQ(t.size(), 19u);
    EXPECT_EQ(t.front(), QPoint(0, 0));
    EXPECT_EQ(t[10], QPoint(10, 5));
    EXPECT_EQ(t.back(), QPoint(18, 9));
    EXPECT_EQ(m.def.eX[0], 20); // its end stays the operator's
}

// Start equals end: a one-point line has no first half either, so only an exit shows it.
TEST(TrackMotion, AStandingLineShowsOnlyItsExit) {
    for (int closing : {ceToEnd, ceVanish, ceLeft}) {
        Motion m;
        m.start(12, 4);
        m.def.eX[0] = 12;
        m.def.eY[0] = 4;
        m.ctx.W = 10;
        const auto& t = m.build(oeFromStart, closing);
        SCOPED_TRACE(closing);
        if (closing == ceLeft) {
            ASSERT_EQ(t.size(), 29u);
            EXPECT_EQ(t.front(), QPoint(12, 4));
            EXPECT_EQ(t.back(), QPoint(-16, 4));
        } else {
            EXPECT_TRUE(t.empty());
        }
    }
}

// A line too short for its step has no first-half point (h div a = 0). Nothing then stands
// for it: an exit starts from S with its own first point, a pause holds the midpoint, a
// second half loses its first point as always, and with none of these the track is empty.
// The lines: display 4 x 8, box 2 x 7, step 10, each 18 or 19 points with P[9] = (1, 1).
TEST(TrackMotion, AnEmptyFirstHalfAddsNoFrame) {
    struct Case {
        const char* what;
        int opening, closing, ceParam, interval;
        QPoint s;
        std::size_t count;
        QPoint first, last; // when count > 0
    } cases[] = {
        {"left, vanish", oeLeft, ceVanish, 1, 0, {10, 1}, 0, {}, {}},
        {"left, freeze", oeLeft, ceFreeze, 1, 0, {10, 1}, 0, {}, {}},
        {"left, pause, freeze", oeLeft, ceFreeze, 1, 1, {10, 1}, 24, {1, 1}, {1, 1}},
        {"left, second half of one point", oeLeft, ceLeft, 5, 0, {10, 1}, 0, {}, {}},
        {"left, second half too short", oeLeft, ceLeft, 10, 0, {10, 1}, 0, {}, {}},
        {"left, pause, second half of one point", oeLeft, ceLeft, 5, 1, {10, 1}, 24, {1, 1}, {1, 1}},
        {"left, second half", oeLeft, ceLeft, 1, 0, {10, 1}, 8, {1, 1}, {-6, 1}},
        {"left, pause, second half", oeLeft, ceLeft, 1, 1, {10, 1}, 32, {1, 1}, {-6, 1}},
        {"left, exit up", oeLeft, ceUp, 1, 0, {10, 1}, 15, {10, 1}, {10, -13}},
        {"left, pause, exit up", oeLeft, ceUp, 1, 1, {10, 1}, 39, {1, 1}, {1, -13}},
        {"right, vanish", oeRight, ceVanish, 1, 0, {-8, 1}, 0, {}, {}},
        {"right, second half", oeRight, ceRight, 1, 0, {-8, 1}, 8, {1, 1}, {8, 1}},
        {"right, exit down", oeRight, ceDown, 1, 0, {-8, 1}, 14, {-8, 1}, {-8, 14}},
        {"up, vanish", oeUp, ceVanish, 1, 0, {1, 10}, 0, {}, {}},
        {"up, second half of one point", oeUp, ceUp, 5, 0, {1, 10}, 0, {}, {}},
        {"up, exit left", oeUp, ceLeft, 1, 0, {1, 10}, 10, {1, 10}, {-8, 10}},
        {"down, vanish", oeDown, ceVanish, 1, 0, {1, -8}, 0, {}, {}},
        {"down, pause, vanish", oeDown, ceVanish, 1, 1, {1, -8}, 24, {1, 1}, {1, 1}},
        {"down, second half of one point", oeDown, ceDown, 5, 0, {1, -8}, 0, {}, {}},
        {"from start, vanish", oeFromStart, ceVanish, 1, 0, {10, 1}, 0, {}, {}},
        {"from start, to end, one point", oeFromStart, ceToEnd, 5, 0, {10, 1}, 0, {}, {}},
        {"from start, to end", oeFromStart, ceToEnd, 1, 0, {10, 1}, 8, {1, 1}, {-6, 1}},
        {"from start, exit left", oeFromStart, ceLeft, 1, 0, {10, 1}, 19, {10, 1}, {-8, 1}},
        {"from start, pause, vanish", oeFromStart, ceVanish, 1, 1, {10, 1}, 24, {1, 1}, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Motion m;
        m.ctx.LedX = 4;
        m.ctx.LedY = 8;
        m.ctx.W = 2;
        m.ctx.H = 7;
        m.start(c.s.x(), c.s.y());
        m.def.eX[0] = -8; // the end of "Od pozycji startu"; the others set their own
        m.def.eY[0] = 1;
        m.ctx.endFieldX = -8;
        m.ctx.endFieldY = 1;
        m.def.oeParam = 10;
        m.def.ceParam = c.ceParam;
        m.def.Interval = c.interval;
        const auto& t = m.build(c.opening, c.closing);
        EXPECT_FALSE(m.overflow);
        ASSERT_EQ(t.size(), c.count);
        if (c.count > 0) {
            EXPECT_EQ(t.front(), c.first);
            EXPECT_EQ(t.back(), c.last);
        }
    }
}

TEST(TrackMotion, ZeroStepsBecomeOne) {
    Motion m;
    m.ctx.W = 40;
    m.start(134, 10);
    m.def.oeParam = 0;
    m.def.ceParam = 0;
    EXPECT_EQ(m.build(oeLeft, ceLeft).size(), 179u);
    EXPECT_EQ(m.def.oeParam, 1);
    EXPECT_EQ(m.def.ceParam, 1);
}

TEST(TrackCredits, RollUpAtTenthsOfAPixelPerFrame) {
    struct Case {
        int speed;
        std::vector<int> firstIndices; // line points of the first frames
        std::size_t count;             // frames including the four at the end
    };
    const Case cases[] = {
        {5, {0, 0, 1, 2, 2, 2, 3, 4, 4, 4, 5}, 82 + 4},
        {10, {0, 1, 2, 3, 4, 5}, 41 + 4},
        {20, {0, 2, 4, 6, 8}, 20 + 4},
    };
    for (const Case& c : cases) {
        Motion m;
        m.start(0, 34); // the credits preset: just below a 32-high window
        m.def.TextHeight = 6;
        m.def.oeParam = c.speed;
        const auto& t = m.build(oeCredits, 0);
        SCOPED_TRACE(c.speed);
        ASSERT_EQ(t.size(), c.count);
        for (std::size_t k = 0; k < c.firstIndices.size(); ++k)
            EXPECT_EQ(t[k], QPoint(0, 34 - c.firstIndices[k])) << k;
        for (std::size_t k = t.size() - 4; k < t.size(); ++k)
            EXPECT_EQ(t[k], QPoint(0, -6));
    }
}

TEST(TrackCredits, JumpsAdvanceThreeAndFiveAndRestAtEachLine) {
    Motion m;
    m.start(0, 34);
    m.def.TextHeight = 12;
    m.ctx.textLines = 2; // lines of 6: centred at track Y 13 and 7
    const auto& t = m.build(oeCreditsJump, 0);
    ASSERT_GT(t.size(), 10u);
    EXPECT_EQ(34 - t[0].y(), 2);
    for (std::size_t k = 1; k < 5; ++k)
        EXPECT_EQ(t[k - 1].y() - t[k].y(), k % 2 ? 3 : 5) << k;
    auto runAt = [&](int y) {
        int run = 0;
        for (const QPoint& p : t)
            run += p.y() == y;
        return run;
    };
    EXPECT_EQ(runAt(13), 37);
    EXPECT_EQ(runAt(7), 37);
    for (std::size_t k = t.size() - 10; k < t.size(); ++k)
        EXPECT_EQ(t[k], QPoint(0, -12)) << k;
    EXPECT_NE(t[t.size() - 11], QPoint(0, -12));
}

// Two 9-pixel lines on a 32 x 8 display: the roll's end lands on half positions, whose
// rounding leaves every other frame without a point. Those frames show the point before them,
// so the text only ever moves up and never comes back into the window once it has left.
TEST(TrackCredits, JumpsLeaveNoFrameWithoutItsPoint) {
    Motion m;
    m.ctx.LedX = 32;
    m.ctx.LedY = 8;
    m.start(0, 10);
    m.def.TextHeight = 18;
    m.ctx.textLines = 2;
    const auto& t = m.build(oeCreditsJump, 0);
    ASSERT_EQ(t.size(), 90u);
    for (std::size_t k = 1; k < t.size(); ++k) {
        ASSERT_EQ(t[k].x(), 0) << k;
        ASSERT_LE(t[k].y(), t[k - 1].y()) << k;
    }
    for (std::size_t k = 81; k <= 89 && k < t.size(); ++k)
        EXPECT_EQ(t[k], QPoint(0, -18)) << k;
    EXPECT_EQ(t.back(), QPoint(0, -18));
}

TEST(TrackCredits, EmptyTextRollsWithoutStops) {
    Motion m;
    m.start(0, 34);
    m.def.TextHeight = 0;
    m.ctx.textLines = 0;
    const auto& t = m.build(oeCreditsJump, 0);
    ASSERT_GT(t.size(), 10u);
    for (std::size_t k = 1; k + 10 < t.size(); ++k)
        ASSERT_LT(t[k].y(), t[k - 1].y()) << k; // always moving
}

TEST(TrackBounds, FarPositionsAndLongPausesStopAtTheBound) {
    {
        Motion m;
        m.ctx.W = 40;
        m.start(2'000'000'000, 10);
        EXPECT_FALSE(m.build(oeLeft, ceLeft).empty());
        EXPECT_TRUE(m.overflow);
    }
    {
        Motion m;
        m.start(0, 0);
        m.def.Interval = 100'000; // 2.5 million frames
        EXPECT_FALSE(m.build(oeShowNow, ceVanish).empty());
        EXPECT_TRUE(m.overflow);
    }
    {
        Motion m;
        m.start(0, 0);
        m.def.Interval = 100'000;
        m.build(oeFlash, ceVanish);
        EXPECT_TRUE(m.overflow);
    }
}

TEST(TrackTestPlayer, FadeHoldsTwoSecondsAndRampsTheColour) {
    Motion m;
    m.start(1, 2);
    m.def.oeParam = 0;
    m.questions.answerTask(ask::Ok);
    const auto& t = m.build(oeFadeIn, 7);
    ASSERT_EQ(t.size(), 50u);
    EXPECT_EQ(m.def.Interval, 2);
    ASSERT_EQ(m.questions.asked().size(), 1u);
    EXPECT_EQ(m.questions.asked()[0].task.instruction, TTranslator::Get(203));
    EXPECT_EQ(m.t.fontColor(0), m.def.BackColor);
    EXPECT_EQ(m.t.fontColor(49), m.def.BackColor);
    EXPECT_EQ(m.t.fontColor(25), m.def.FontColor);
    EXPECT_EQ(m.t.fontColor(24), m.def.FontColor);
    // Half way up the ramp.
    EXPECT_EQ(m.t.fontColor(12), makeColor(128, 128, 32));
}
