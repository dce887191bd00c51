// The motion of a text spot: a track of text positions, one per frame in which the text is
// drawn, with the text and background colour of each point, and the generators that build
// it for the openings 0-9 and the exits of the closings 0-6.
//
// Points are the text's top-left corner relative to the LED window (outside the window is
// normal). The track grows as needed up to kMaxTrackPoints; a generator that would pass it
// stops and says so (overflow()). A motion whose first half is too short for its step and
// that has nothing after it has no point at all: the text then gets no frame.
#pragma once

#include "editors/core/TextSettings.h"

#include <QPoint>

#include <cstdint>
#include <vector>

namespace ask {
class QuestionPort;
}

struct TextTrack {
    std::vector<QPoint> Track;
    // Colours of the points; a point past their end has the colours of the last reset.
    std::vector<TColor> FColor, BColor;
    TColor resetFont = 0;
    TColor resetBack = 0;
    std::int64_t Step = 0; // the test player's current point

    std::int64_t Track_count() const { return std::int64_t(Track.size()); }
    // A point past the end is the last point, as if the rest of the track were filled with it
    // (the origin while the track is empty).
    QPoint at(std::int64_t k) const {
        if (Track.empty()) return QPoint();
        return Track[std::size_t(k < 0 ? 0 : (k >= Track_count() ? Track_count() - 1 : k))];
    }
    TColor fontColor(std::int64_t k) const {
        return k >= 0 && k < std::int64_t(FColor.size()) ? FColor[std::size_t(k)] : resetFont;
    }
    TColor backColor(std::int64_t k) const {
        return k >= 0 && k < std::int64_t(BColor.size()) ? BColor[std::size_t(k)] : resetBack;
    }
    // Every point's colours become font and back.
    void resetColors(TColor font, TColor back) {
        resetFont = font;
        resetBack = back;
        FColor.clear();
        BColor.clear();
    }
    void setColors(std::int64_t k, TColor font, TColor back);
};

// What the generators read besides the settings record.
struct MotionContext {
    int LedX = 128;
    int LedY = 32;
    int W = 0;         // the text box's width
    int H = 0;         // and height
    int textLines = 0; // lines of the text wrapped at LedX
    int endFieldX = 0; // the end position fields' values
    int endFieldY = 0;
    ask::QuestionPort* questions = nullptr; // asks for a blink duration; none: not asked
};

// The straight line from (x1, y1) to (x2, y2), one point per pixel of its longer side.
// Empty, with overflow set, when it would hold more than kMaxTrackPoints or leave the
// 32-bit range.
std::vector<QPoint> lineTrack(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                              bool& overflow);

class TextMotion {
public:
    TextMotion(tDefText& def, TextTrack& track, const MotionContext& ctx) : def_(def), t_(track), ctx_(ctx) {}

    // Builds the track of opening `opening` (0-9; 10 builds the test player's fade); false
    // for an opening that has no track. The track may be empty (see above).
    bool build(int opening);

    // True when a generator stopped at the track's bound.
    bool overflow() const { return overflow_; }
    // True when the blink or flash raised a missing pause to one second (the editor's pause
    // list then shows item 1).
    bool intervalRaised() const { return intervalRaised_; }

    void MakePointTrack(int x, int y);
    void MakeTrack(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2);
    void _MakeAnimMove();
    void _MakeHalfAnimMove(std::int64_t x, std::int64_t y);
    void _AnimSecondHalf();

    void MakeAnimLeft();
    void MakeAnimRight();
    void MakeAnimToUp();
    void MakeAnimToDown();
    void MakeAnimShowNow();
    void MakeAnimBlink();
    void MakeRaziDerer();
    void MakeAnimPositions();
    void MakeAnimEndingUp();
    void MakeAnimEndingUpJump();
    void MakeAnimRiseFalling();

private:
    QPoint start() const { return QPoint(def_.sX[0], def_.sY[0]); }
    // The last point of the track, or S while it holds none.
    QPoint lastPoint() const;
    void appendRepeated(QPoint p, std::int64_t times);
    // Asks for a pause of at least `seconds` when none is set (blink, flash, test fade).
    void requirePause(int seconds, int instructionId);
    void blinkPattern(bool flash);
    int stepOf(std::int32_t& param);

    tDefText& def_;
    TextTrack& t_;
    MotionContext ctx_;
    bool overflow_ = false;
    bool intervalRaised_ = false;
};

// Closing c continues opening o's own line (rather than adding an exit) only for the four
// directions, where both tables number the same move alike.
constexpr bool sameDirection(int o, int c) {
    return o == c && o >= 0 && o <= 3;
}
