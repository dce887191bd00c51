// The motion paths of a picture spot. The display is a window of LedX x LedY onto a picture;
// a path is the list of the window's rectangles on the picture, one per frame at 25 frames a
// second, and the animation is an opening path, a pause and a closing path in a row.
//
// Each generator fills Track with the path's points in order; entry 0 is where the path
// starts and is never shown, so a path contributes entries 1 on (MakeObrazekTrack). Rounding
// halves to even, as the position arithmetic of the whole program does.
//
// The tables grow as needed but never beyond the frame budget given to the builder: a path
// that would pass it stops there and the builder reports it (overBudget), so a far-off
// position or a huge picture is refused with a message instead of exhausting memory.
#pragma once

#include <QPoint>

#include <cstdint>
#include <vector>

// A window rectangle: left, top, right = left + LedX, bottom = top + LedY.
struct TrackRect {
    std::int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    QPoint topLeft() const { return QPoint(Left, Top); }
    bool operator==(const TrackRect&) const = default;
};

// The motion paths as the lists give them (texts 1020..1027); the closing list adds "Koniec".
enum PicturePath : int {
    ppLine = 0,       // "Po linii Start->Koniec"
    ppLineBack,       // "Po linii Koniec->Start"
    ppCircleRight,    // "Po obwodzie koła w prawo"
    ppCircleLeft,     // "Po obwodzie koła w lewo"
    ppFall,           // "Opadanie"
    ppFallFlip,       // "Odwrocone opadanie"
    ppRise,           // "Podskakiwanie"
    ppRiseFlip,       // "Odwrócone podskakiwanie"
    ppEnd,            // "Koniec": no closing path
};
inline constexpr int kPicturePaths = 8;

// What the circle and fall paths are drawn with.
inline constexpr double kCircleStep = 0.01;
inline constexpr double kCircleRadius = 100;
inline constexpr double kBounceKeep = 0.8;

class PictureTrackBuilder {
public:
    // maxRects: the most rectangles the whole animation may hold.
    PictureTrackBuilder(int ledX, int ledY, std::int64_t maxRects);

    std::vector<TrackRect> Track;        // one path
    std::vector<TrackRect> ObrazekTrack; // the animation, one rectangle per frame

    // A table would have passed the budget; what it holds is then incomplete.
    bool overBudget() const { return overBudget_; }

    void MakePointTrack(int x, int y);

    // A straight line from s to e: max(|dx|, |dy|) + 1 points (two copies of s when s = e).
    void MakeTrack(QPoint s, QPoint e);
    // The same line's points from the last back to the second; entry 0 stays s's.
    void MakeTrackFlip(QPoint s, QPoint e);
    // Round s, starting `radius` below it and first towards larger x, while the angle is at
    // most 2 pi.
    void MakeCircle(QPoint s, double step, double radius);
    void MakeCircleFlip(QPoint s, double step, double radius);
    // Falling straight down from s with bounces on the floor h (the lowest window top that
    // keeps the window in the picture), each rebound keeping `keep` of the speed, until a
    // rebound is slower than 3 pixels a frame. Empty when s lies at or below the floor.
    void MakePingPong(QPoint s, double keep, int h);
    // The same motion upside down: every point at h - y.
    void MakePingPongFlip(QPoint s, double keep, int h);
    // The fall backwards: the last point first, back to the second.
    void MakePingPongRising(QPoint s, double keep, int h);
    void MakePingPongRisingFlip(QPoint s, double keep, int h);

    // Path `path` (0..7) with its arguments; any other value generates nothing.
    void MakePath(int path, QPoint s, QPoint e, int h);

    // Appends Track's entries 1 on to the animation.
    void MakeObrazekTrack();
    // n copies of the animation's last rectangle, or of the rectangle at `start` when it has none.
    void MakeObrazekStop(int n, QPoint start);

private:
    // The fall's points (the y of each).
    std::vector<int> fall(int y0, double keep, int h);
    bool room(std::size_t size);
    void reverseFromOne();

    int ledX_, ledY_;
    std::size_t maxRects_;
    bool overBudget_ = false;
};

// What the animation is made of: the lists' items and the fields' positions.
struct PictureAnimationSettings {
    int opening = ppLine; // cbIN
    int pauseSeconds = 0; // cbTimAll
    int closing = ppLineBack; // cbOUT, ppEnd for none
    QPoint start, end;    // top-left corners of the window on the picture
    int floor = 0;        // the picture's height - LedY
};

struct PictureAnimation {
    std::vector<TrackRect> rects;
    bool overBudget = false;
};

// The whole animation, at least 26 rectangles: a shorter one becomes the window at the start
// for 26 frames.
PictureAnimation MakeObrazekAnimation(const PictureAnimationSettings& p, int ledX, int ledY,
                                      std::int64_t maxRects);
