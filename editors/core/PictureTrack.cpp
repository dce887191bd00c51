/*
 * Builds the list of window rectangles for a picture spot's animation. Each path generator clears
 * Track and fills it through MakePointTrack. MakeObrazekTrack then appends all but entry 0 to
 * ObrazekTrack. MakeObrazekAnimation runs the opening path, the pause and the closing path in that
 * order on one builder. Every append first asks room, which compares a size with the budget and
 * sets overBudget_ for good once it is passed. The animation therefore stops growing at the budget
 * and the flag stays set.
 */
#include "editors/core/PictureTrack.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

std::int64_t roundEven(double v) {
    // nearbyint rounds in the current mode; in the default mode halves go to the even neighbour,
    // so 2.5 gives 2 and 3.5 gives 4.
    return std::int64_t(std::nearbyint(v));
}

} // namespace

PictureTrackBuilder::PictureTrackBuilder(int ledX, int ledY, std::int64_t maxRects)
    : ledX_(ledX), ledY_(ledY), maxRects_(std::size_t(std::max<std::int64_t>(maxRects, 0))) {}

bool PictureTrackBuilder::room(std::size_t size) {
    // A path holds its unshown entry 0 besides the budget's rectangles.
    if (size <= maxRects_) return true;
    // The flag is never cleared, so it reports any refusal made during the builder's life.
    overBudget_ = true;
    return false;
}

void PictureTrackBuilder::MakePointTrack(int x, int y) {
    if (!room(Track.size())) return;
    Track.push_back(TrackRect{x, y, x + ledX_, y + ledY_});
}

void PictureTrackBuilder::reverseFromOne() {
    if (Track.size() > 1) std::reverse(Track.begin() + 1, Track.end());
}

void PictureTrackBuilder::MakeTrack(QPoint s, QPoint e) {
    Track.clear();
    if (s == e) {
        MakePointTrack(s.x(), s.y());
        // Two copies, so the path still contributes one shown rectangle once entry 0 is dropped.
        MakePointTrack(s.x(), s.y());
        return;
    }
    const std::int64_t x1 = std::min(s.x(), e.x()), x2 = std::max(s.x(), e.x());
    const std::int64_t y1 = std::min(s.y(), e.y()), y2 = std::max(s.y(), e.y());
    const std::int64_t dx = x2 - x1, dy = y2 - y1;
    const std::int64_t count = std::max(dx, dy) + 1;
    // Checked before the vectors are reserved, so a huge line is refused without allocating; count
    // - 1 is its number of shown entries.
    if (!room(std::size_t(count - 1))) return;
    std::vector<std::int32_t> xs, ys;
    xs.reserve(std::size_t(count));
    ys.reserve(std::size_t(count));
    // The slope is added up step by step, so each point is rounded from the running sum.
    if (dx > dy) {
        // Example: s = (0, 0), e = (4, 2) gives dx 4 > dy 2 and step 0.5. The running sums 0, 0.5,
        // 1, 1.5, 2 round to y 0, 0, 1, 2, 2.
        const double step = double(dy) / double(dx);
        double v = double(y1);
        for (std::int64_t x = x1; x <= x2; ++x) {
            xs.push_back(std::int32_t(x));
            ys.push_back(std::int32_t(roundEven(v)));
            v += step;
        }
    } else {
        // Equal spans take this branch with a step of exactly 1, giving a plain diagonal.
        const double step = double(dx) / double(dy);
        double v = double(x1);
        for (std::int64_t y = y1; y <= y2; ++y) {
            xs.push_back(std::int32_t(roundEven(v)));
            ys.push_back(std::int32_t(y));
            v += step;
        }
    }
    // Made from the smaller corner; each axis turned round on its own, so it runs s to e.
    if (e.x() < s.x()) std::reverse(xs.begin(), xs.end());
    if (e.y() < s.y()) std::reverse(ys.begin(), ys.end());
    Track.reserve(xs.size());
    for (std::size_t i = 0; i < xs.size(); ++i)
        MakePointTrack(xs[i], ys[i]);
}

void PictureTrackBuilder::MakeTrackFlip(QPoint s, QPoint e) {
    MakeTrack(s, e);
    reverseFromOne();
}

void PictureTrackBuilder::MakeCircle(QPoint s, double step, double radius) {
    Track.clear();
    // A zero, negative or NaN step would never reach 2 pi, so it yields an empty path.
    if (!(step > 0)) return;
    double a = 0;
    do {
        // Angle 0 puts the first point radius below s, since y grows downward. With step 0.01 the
        // angle runs 0 .. 6.28, about 629 points.
        MakePointTrack(s.x() + int(roundEven(std::sin(a) * radius)), s.y() + int(roundEven(std::cos(a) * radius)));
        a += step;
    } while (a <= 2 * std::numbers::pi && !overBudget_);
}

void PictureTrackBuilder::MakeCircleFlip(QPoint s, double step, double radius) {
    MakeCircle(s, step, radius);
    reverseFromOne();
}

// Example: y0 = 0, h = 10, keep 0.8 records 1, 3, 6. Speed 4 then hits the floor and the rebound
// at -3.2 restarts from 6, recording 4, 3, 3, then 4, 6, 9 on the way down. A start at or below h
// records nothing, since its first step rebounds at -0.8 and stops.
std::vector<int> PictureTrackBuilder::fall(int y0, double keep, int h) {
    std::vector<int> points;
    std::int64_t y = y0;
    std::int64_t prev = 0;
    double v = 0; // pixels per frame, down positive
    bool stop = false;
    // Each rebound keeps less than all of the speed, so the loop ends; the budget ends it
    // sooner for a start far above the picture.
    do {
        // Each frame adds 1 to the speed as gravity; the branch below follows the previous frame's
        // direction.
        double w = v + 1;
        if (v >= 0) {
            if (y + roundEven(w) < h) {
                y += roundEven(w);
                points.push_back(int(y));
            } else {
                prev = y; // the floor
                y = h;
                w = -w * keep;
                // The floor position itself is never recorded; this rebound's speed decides
                // whether the fall ends.
                stop = w > -3;
            }
        } else {
            if (y + roundEven(w) < 0) {
                // Rising past the top pins y at 0 without recording a point.
                y = 0;
            } else if (prev > 0) {
                // The first rising frame starts again from the last point above the floor.
                y = prev;
                prev = 0;
                w = w - 1;
            } else {
                y += roundEven(w);
                points.push_back(int(y));
            }
        }
        v = w;
        // Stops once the list passes the budget, which also sets overBudget_.
        if (!room(points.size())) break;
    } while (!stop);
    return points;
}

void PictureTrackBuilder::MakePingPong(QPoint s, double keep, int h) {
    Track.clear();
    for (int y : fall(s.y(), keep, h))
        MakePointTrack(s.x(), y);
}

void PictureTrackBuilder::MakePingPongFlip(QPoint s, double keep, int h) {
    Track.clear();
    for (int y : fall(s.y(), keep, h))
        MakePointTrack(s.x(), h - y);
}

void PictureTrackBuilder::MakePingPongRising(QPoint s, double keep, int h) {
    MakePingPong(s, keep, h);
    reverseFromOne();
}

void PictureTrackBuilder::MakePingPongRisingFlip(QPoint s, double keep, int h) {
    // Entry 0 keeps the fall's own first point; the shown ones are upside down and backwards.
    const std::vector<int> ys = fall(s.y(), keep, h);
    Track.clear();
    for (std::size_t i = 0; i < ys.size(); ++i)
        MakePointTrack(s.x(), i == 0 ? ys[i] : h - ys[i]);
    reverseFromOne();
}

void PictureTrackBuilder::MakePath(int path, QPoint s, QPoint e, int h) {
    switch (path) {
    // The circle paths ignore e and h and use the fixed step and radius; the fall paths ignore e.
    case ppLine: MakeTrack(s, e); break;
    case ppLineBack: MakeTrackFlip(s, e); break;
    case ppCircleRight: MakeCircle(s, kCircleStep, kCircleRadius); break;
    case ppCircleLeft: MakeCircleFlip(s, kCircleStep, kCircleRadius); break;
    case ppFall: MakePingPong(s, kBounceKeep, h); break;
    case ppFallFlip: MakePingPongFlip(s, kBounceKeep, h); break;
    case ppRise: MakePingPongRising(s, kBounceKeep, h); break;
    case ppRiseFlip: MakePingPongRisingFlip(s, kBounceKeep, h); break;
    // ppEnd and any unknown value leave Track empty, so the following MakeObrazekTrack adds
    // nothing.
    default: Track.clear(); break;
    }
}

void PictureTrackBuilder::MakeObrazekTrack() {
    // Starting at 1 drops the path's entry 0, so a Track of one entry adds nothing.
    for (std::size_t i = 1; i < Track.size(); ++i) {
        // Asking for size + 1 keeps the animation at no more than maxRects_ rectangles.
        if (!room(ObrazekTrack.size() + 1)) return;
        ObrazekTrack.push_back(Track[i]);
    }
}

void PictureTrackBuilder::MakeObrazekStop(int n, QPoint start) {
    // After an empty opening there is no last rectangle: the pause shows the start.
    const TrackRect last = ObrazekTrack.empty()
                               ? TrackRect{start.x(), start.y(), start.x() + ledX_, start.y() + ledY_}
                               : ObrazekTrack.back();
    for (int i = 0; i < n; ++i) {
        if (!room(ObrazekTrack.size() + 1)) return;
        ObrazekTrack.push_back(last);
    }
}

PictureAnimation MakeObrazekAnimation(const PictureAnimationSettings& p, int ledX, int ledY,
                                      std::int64_t maxRects) {
    PictureTrackBuilder b(ledX, ledY, maxRects);
    // Every MakePath clears Track first, so the closing path never carries the opening's points.
    b.MakePath(p.opening, p.start, p.end, p.floor);
    b.MakeObrazekTrack();
    // The pause is 25 rectangles a second; a negative pause counts as none.
    b.MakeObrazekStop(std::max(p.pauseSeconds, 0) * 25, p.start);
    if (p.closing != ppEnd) {
        b.MakePath(p.closing, p.start, p.end, p.floor);
        b.MakeObrazekTrack();
    }
    // Example: 24 rectangles are replaced by 26 copies of the start window, while 25 are kept as
    // they are.
    if (b.ObrazekTrack.size() < 25) {
        b.ObrazekTrack.clear();
        b.MakeObrazekStop(26, p.start);
    }
    return PictureAnimation{std::move(b.ObrazekTrack), b.overBudget()};
}
