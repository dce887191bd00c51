// The picture spot's motion paths and the animation they make, against worked examples.
#include "editors/core/PictureTrack.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int kLedX = 128, kLedY = 32;
constexpr std::int64_t kBudget = 100'000;

std::vector<QPoint> corners(const std::vector<TrackRect>& rects) {
    std::vector<QPoint> out;
    for (const TrackRect& r : rects)
        out.push_back(r.topLeft());
    return out;
}

std::vector<int> ys(const std::vector<TrackRect>& rects) {
    std::vector<int> out;
    for (const TrackRect& r : rects)
        out.push_back(r.Top);
    return out;
}

std::vector<TrackRect> animate(int opening, int pause, int closing, QPoint s, QPoint e, int floor = 32) {
    PictureAnimationSettings p;
    p.opening = opening;
    p.pauseSeconds = pause;
    p.closing = closing;
    p.start = s;
    p.end = e;
    p.floor = floor;
    const PictureAnimation a = MakeObrazekAnimation(p, kLedX, kLedY, kBudget);
    EXPECT_FALSE(a.overBudget);
    return a.rects;
}

// "Opadanie" from y = 16 over a picture twice as high as the display.
const std::vector<int> kFallFrom16 = {17, 19, 22, 26, 31, 27, 24, 22, 21, 21, 22, 24, 27,
                                      31, 28, 26, 25, 25, 26, 28, 31, 29, 28, 28, 29, 31};

} // namespace

TEST(PictureTrackTest, ALineRoundsItsRunningSumAndRunsFromStartToEnd) {
    PictureTrackBuilder b(kLedX, kLedY, kBudget);
    b.MakeTrack(QPoint(0, 0), QPoint(3, 9));
    const std::vector<QPoint> forward = {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4},
                                         {2, 5}, {2, 6}, {2, 7}, {3, 8}, {3, 9}};
    EXPECT_EQ(corners(b.Track), forward);
    EXPECT_EQ(b.Track[4], (TrackRect{1, 4, 1 + kLedX, 4 + kLedY}));

    b.MakeTrack(QPoint(3, 9), QPoint(0, 0));
    const std::vector<QPoint> backward(forward.rbegin(), forward.rend());
    EXPECT_EQ(corners(b.Track), backward);

    // Each axis turns round on its own: down-left.
    b.MakeTrack(QPoint(3, 0), QPoint(0, 9));
    EXPECT_EQ(b.Track.front().topLeft(), QPoint(3, 0));
    EXPECT_EQ(b.Track.back().topLeft(), QPoint(0, 9));
    EXPECT_EQ(b.Track[2].topLeft(), QPoint(2, 2));

    // Flat lines step one pixel a frame; halves of the slope round to even.
    b.MakeTrack(QPoint(0, 0), QPoint(4, 2));
    EXPECT_EQ(corners(b.Track), (std::vector<QPoint>{{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 2}}));

    b.MakeTrack(QPoint(5, 5), QPoint(5, 5));
    EXPECT_EQ(corners(b.Track), (std::vector<QPoint>{{5, 5}, {5, 5}}));
}

TEST(PictureTrackTest, TheReversedLineKeepsItsUnshownFirstEntry) {
    PictureTrackBuilder b(kLedX, kLedY, kBudget);
    b.MakeTrackFlip(QPoint(0, 0), QPoint(3, 0));
    EXPECT_EQ(corners(b.Track), (std::vector<QPoint>{{0, 0}, {3, 0}, {2, 0}, {1, 0}}));
}

TEST(PictureTrackTest, LinesThereAndBackWithAndWithoutAPause) {
    PictureTrackBuilder b(kLedX, kLedY, kBudget);
    b.MakeTrack(QPoint(0, 0), QPoint(10, 0));
    b.MakeObrazekTrack();
    b.MakeTrackFlip(QPoint(0, 0), QPoint(10, 0));
    b.MakeObrazekTrack();
    const auto& there = b.ObrazekTrack;
    ASSERT_EQ(there.size(), 20u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(there[std::size_t(i)].topLeft(), QPoint(i + 1, 0));
        EXPECT_EQ(there[std::size_t(10 + i)].topLeft(), QPoint(10 - i, 0));
    }
    // As a spot those 20 frames are under a second: the window stands at the start instead.
    const auto shortSpot = animate(ppLine, 0, ppLineBack, QPoint(0, 0), QPoint(10, 0));
    ASSERT_EQ(shortSpot.size(), 26u);
    EXPECT_EQ(shortSpot.back().topLeft(), QPoint(0, 0));

    const auto paused = animate(ppLine, 1, ppLineBack, QPoint(0, 0), QPoint(10, 0));
    ASSERT_EQ(paused.size(), 45u);
    for (int i = 10; i < 35; ++i)
        EXPECT_EQ(paused[std::size_t(i)].topLeft(), QPoint(10, 0)) << i;
    EXPECT_EQ(paused[35].topLeft(), QPoint(10, 0));
    EXPECT_EQ(paused.back().topLeft(), QPoint(1, 0));

    // "10 sekund" is 250 frames of the last place.
    EXPECT_EQ(animate(ppLine, 10, ppLineBack, QPoint(0, 0), QPoint(10, 0)).size(), 270u);
}

TEST(PictureTrackTest, AShortAnimationIsTheStartFor26Frames) {
    // Start = end: the line gives one frame, too short; "Koniec" adds nothing.
    const auto still = animate(ppLine, 0, ppEnd, QPoint(7, 3), QPoint(7, 3));
    ASSERT_EQ(still.size(), 26u);
    for (const TrackRect& r : still)
        EXPECT_EQ(r, (TrackRect{7, 3, 7 + kLedX, 3 + kLedY}));

    // "Koniec" ends the animation with the pause.
    const auto ending = animate(ppLine, 2, ppEnd, QPoint(0, 0), QPoint(5, 0));
    ASSERT_EQ(ending.size(), 55u);
    EXPECT_EQ(ending.back().topLeft(), QPoint(5, 0));
}

TEST(PictureTrackTest, CirclesGo628FramesRoundTheStart) {
    const QPoint s(40, 50);
    const auto right = animate(ppCircleRight, 0, ppEnd, s, s);
    ASSERT_EQ(right.size(), 628u);
    EXPECT_EQ(right.front().topLeft(), QPoint(s.x() + 1, s.y() + 100));
    // A quarter turn on: 100 to the right of the start.
    EXPECT_EQ(right[156].topLeft(), QPoint(s.x() + 100, s.y() + 0));

    const auto left = animate(ppCircleLeft, 0, ppEnd, s, s);
    ASSERT_EQ(left.size(), 628u);
    for (std::size_t i = 0; i < 628; ++i)
        EXPECT_EQ(left[i], right[627 - i]);
}

TEST(PictureTrackTest, FallsBounceUntilTheReboundIsSlow) {
    PictureTrackBuilder b(kLedX, kLedY, kBudget);
    b.MakePingPong(QPoint(9, 16), kBounceKeep, 32);
    EXPECT_EQ(ys(b.Track), kFallFrom16);
    for (const TrackRect& r : b.Track)
        EXPECT_EQ(r.Left, 9);

    // The animation takes them from the second on.
    const auto fall = animate(ppFall, 0, ppEnd, QPoint(9, 16), QPoint(9, 16));
    EXPECT_EQ(ys(fall), std::vector<int>(kFallFrom16.begin() + 1, kFallFrom16.end()));

    // Upside down: at 32 - y.
    b.MakePingPongFlip(QPoint(9, 16), kBounceKeep, 32);
    ASSERT_EQ(b.Track.size(), kFallFrom16.size());
    for (std::size_t i = 0; i < kFallFrom16.size(); ++i)
        EXPECT_EQ(b.Track[i].Top, 32 - kFallFrom16[i]);

    // Rising: the fall backwards, from the last point to the second.
    const auto rise = animate(ppRise, 0, ppEnd, QPoint(9, 16), QPoint(9, 16));
    EXPECT_EQ(ys(rise), std::vector<int>(kFallFrom16.rbegin(), kFallFrom16.rend() - 1));
    const auto riseFlip = animate(ppRiseFlip, 0, ppEnd, QPoint(9, 16), QPoint(9, 16));
    ASSERT_EQ(riseFlip.size(), rise.size());
    for (std::size_t i = 0; i < rise.size(); ++i)
        EXPECT_EQ(riseFlip[i].Top, 32 - rise[i].Top);
}

TEST(PictureTrackTest, AFallFromTheFloorIsEmptyAndItsPauseShowsTheStart) {
    PictureTrackBuilder b(kLedX, kLedY, kBudget);
    b.MakePingPong(QPoint(0, 32), kBounceKeep, 32);
    EXPECT_TRUE(b.Track.empty());
    b.MakePingPong(QPoint(0, 40), kBounceKeep, 32);
    EXPECT_TRUE(b.Track.empty());

    // Nothing before the pause: the pause repeats the window at the start.
    const auto paused = animate(ppFall, 1, ppEnd, QPoint(4, 40), QPoint(0, 0));
    ASSERT_EQ(paused.size(), 25u);
    for (const TrackRect& r : paused)
        EXPECT_EQ(r.topLeft(), QPoint(4, 40));
}

TEST(PictureTrackTest, PathsThatWouldPassTheBudgetAreReported) {
    PictureTrackBuilder b(kLedX, kLedY, 1000);
    b.MakeTrack(QPoint(0, 0), QPoint(1000, 0)); // 1000 shown points fit
    EXPECT_FALSE(b.overBudget());
    b.MakeTrack(QPoint(0, 0), QPoint(1001, 0));
    EXPECT_TRUE(b.overBudget());
    EXPECT_TRUE(b.Track.empty()); // refused before a point is made

    PictureAnimationSettings p;
    p.opening = ppLine;
    p.closing = ppLineBack;
    p.pauseSeconds = 10;
    p.end = QPoint(400, 0);
    EXPECT_FALSE(MakeObrazekAnimation(p, kLedX, kLedY, 1050).overBudget);
    const PictureAnimation over = MakeObrazekAnimation(p, kLedX, kLedY, 1049);
    EXPECT_TRUE(over.overBudget);
    EXPECT_LE(over.rects.size(), 1049u);

    // A fall from far above the picture is long; it stops at the budget too.
    PictureTrackBuilder f(kLedX, kLedY, 50);
    f.MakePingPong(QPoint(0, -100000), kBounceKeep, 32);
    EXPECT_TRUE(f.overBudget());
    EXPECT_LE(f.Track.size(), 51u);
}
