/*
 * Generates text motion tracks. lineTrack walks a straight line one point per pixel of its longer
 * side. TextMotion's generators combine such lines, held points and per-point colours into the
 * TextTrack, and write derived end points back into the settings record. build dispatches on the
 * opening; most generators build their own part first, then _AnimSecondHalf appends the closing's
 * exit from the last point. Each generator checks kMaxTrackPoints before growing the track and
 * sets overflow_ instead of passing it.
 */
#include "editors/core/TextTrack.h"

#include "base/core/QuestionPort.h"
#include "base/core/TextTable.h"
#include "editors/core/RenderLimits.h"
#include "editors/core/TextEffectCatalogue.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

bool fits32(std::int64_t v) {
    return v >= kInt32Min && v <= kInt32Max;
}

// nearbyint under the default rounding mode rounds halves to even: 2.5 gives 2, and 3.5 gives 4.
std::int64_t roundEven(double v) {
    return std::int64_t(std::nearbyint(v));
}

// Linear interpolation of one channel; for example, from 0 to 255 at t 0.5 gives 127.5, which
// rounds to 128.
int mixChannel(int from, int to, double t) {
    return int(std::nearbyint(from + (to - from) * t));
}

TColor mixColor(TColor from, TColor to, double t) {
    return makeColor(mixChannel(colorRed(from), colorRed(to), t),
                     mixChannel(colorGreen(from), colorGreen(to), t),
                     mixChannel(colorBlue(from), colorBlue(to), t));
}

} // namespace

// A negative k is ignored. Growing fills the new slots with the reset colours, so the points
// between the old end and k keep the defaults.
void TextTrack::setColors(std::int64_t k, TColor font, TColor back) {
    if (k < 0) return;
    if (std::int64_t(FColor.size()) <= k) {
        FColor.resize(std::size_t(k) + 1, resetFont);
        BColor.resize(std::size_t(k) + 1, resetBack);
    }
    FColor[std::size_t(k)] = font;
    BColor[std::size_t(k)] = back;
}

std::vector<QPoint> lineTrack(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                              bool& overflow) {
    std::vector<QPoint> line;
    if (!fits32(x1) || !fits32(y1) || !fits32(x2) || !fits32(y2)) {
        overflow = true;
        return line;
    }
    // The line is always walked towards growing coordinates, so both deltas are non-negative; the
    // swap back afterwards restores the caller's direction.
    const bool revX = x2 < x1;
    const bool revY = y2 < y1;
    if (revX) std::swap(x1, x2);
    if (revY) std::swap(y1, y2);
    const std::int64_t dx = x2 - x1;
    const std::int64_t dy = y2 - y1;
    // A longer side of d pixels yields d+1 points; for example, (0,0) to (5,2) gives six points.
    if (std::max(dx, dy) + 1 > kMaxTrackPoints) {
        overflow = true;
        return line;
    }
    line.reserve(std::size_t(std::max(dx, dy) + 1));
    // Steps along the longer axis with a fractional slope on the other. For example, (0,0) to
    // (5,2) has s 0.4, so y runs 0, 0.4, 0.8, 1.2, 1.6, 2.0 and rounds to 0, 0, 1, 1, 2, 2.
    if (dx > dy) {
        const double s = double(dy) / double(dx);
        double y = double(y1);
        for (std::int64_t x = x1; x <= x2; ++x) {
            line.emplace_back(int(x), int(roundEven(y)));
            y += s;
        }
    } else {
        // dy is 0 here only when dx is 0 too, so s adds nothing and the single point is the start.
        const double s = dy == 0 ? double(dx) : double(dx) / double(dy);
        double x = double(x1);
        for (std::int64_t y = y1; y <= y2; ++y) {
            line.emplace_back(int(roundEven(x)), int(y));
            x += s;
        }
    }
    // Each coordinate runs back on its own, so the line goes from the caller's first point.
    const std::size_t n = line.size();
    // Example: (0,2) to (2,0) is walked as (0,0), (1,1), (2,2), and swapping only the Y
    // coordinates gives (0,2), (1,1), (2,0).
    for (std::size_t i = 0; i < n / 2; ++i) {
        QPoint& a = line[i];
        QPoint& b = line[n - 1 - i];
        if (revX) {
            const int t = a.x();
            a.setX(b.x());
            b.setX(t);
        }
        if (revY) {
            const int t = a.y();
            a.setY(b.y());
            b.setY(t);
        }
    }
    return line;
}

// Appends one point unless the track is already at its bound.
void TextMotion::MakePointTrack(int x, int y) {
    if (t_.Track_count() >= kMaxTrackPoints) {
        overflow_ = true;
        return;
    }
    t_.Track.emplace_back(x, y);
}

void TextMotion::appendRepeated(QPoint p, std::int64_t times) {
    if (times <= 0) return;
    if (t_.Track_count() + times > kMaxTrackPoints) {
        overflow_ = true;
        return;
    }
    t_.Track.insert(t_.Track.end(), std::size_t(times), p);
}

void TextMotion::MakeTrack(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
    // Replaces the track. When the line cannot be made, the track holds the start clamped into the
    // int range, so it is never empty.
    t_.Track = lineTrack(x1, y1, x2, y2, overflow_);
    if (t_.Track.empty())
        t_.Track.emplace_back(int(std::clamp(x1, kInt32Min, kInt32Max)),
                              int(std::clamp(y1, kInt32Min, kInt32Max)));
}

// A zero step is written back into the settings as 1. A negative step is returned as 1 but stays
// stored as it was.
int TextMotion::stepOf(std::int32_t& param) {
    if (param == 0) param = 1;
    // A negative step would walk the line backwards from its start.
    return param < 1 ? 1 : param;
}

// The first half samples every a-th point up to the middle; a 21-point line with step 2 has h 10
// and takes points 0, 2, 4, 6 and 8.
void TextMotion::_MakeAnimMove() {
    const std::vector<QPoint> p = lineTrack(def_.sX[0], def_.sY[0], def_.eX[0], def_.eY[0], overflow_);
    const std::int64_t n = std::int64_t(p.size());
    if (n < 1) {
        t_.Track.assign(1, start());
        return;
    }
    const int a = stepOf(def_.oeParam);
    const std::int64_t h = n / 2;
    const std::int64_t firstHalf = h / a;
    std::vector<QPoint> q;
    q.reserve(std::size_t(firstHalf));
    for (std::int64_t k = 0; k < firstHalf; ++k)
        q.push_back(p[std::size_t(k * a)]);
    if (def_.Interval > 0) {
        // The middle point is held for 25 points per Interval unit minus one; for example,
        // Interval 2 adds 49 copies of p[h].
        const std::int64_t hold = 25 * std::int64_t(def_.Interval) - 1;
        if (std::int64_t(q.size()) + hold > kMaxTrackPoints) {
            overflow_ = true;
            t_.Track.assign(1, p[0]);
            return;
        }
        q.insert(q.end(), std::size_t(hold), p[std::size_t(h)]);
    }
    // A matching direction, or oeFromStart with ceToEnd, continues along the same line from the
    // middle with the closing's step.
    if (sameDirection(def_.OpenEffect, def_.CloseEffect) ||
        (def_.OpenEffect == oeFromStart && def_.CloseEffect == ceToEnd)) {
        const int cs = stepOf(def_.ceParam);
        const std::int64_t secondHalf = h / cs;
        // With a 21-point line, h 10 and step 3, secondHalf is 3, so the points are 10, 13 and 16,
        // and p[20] is not reached.
        for (std::int64_t k = 0; k < secondHalf; ++k)
            q.push_back(p[std::size_t(h + k * cs)]);
        // The second half's first point stands for the last first-half point.
        if (!q.empty()) q.pop_back();
    }
    // A first half too short for its step leaves no point: an exit then starts from S
    // without a frame of its own there, and with nothing after it the track stays empty.
    t_.Track = std::move(q);
}

QPoint TextMotion::lastPoint() const {
    return t_.Track.empty() ? start() : t_.Track.back();
}

// Appends the exit line from the last point, sampled every cs-th point. Its first point equals
// that last point, so the position shows twice in a row. If lineTrack failed, r is empty and
// nothing is appended.
void TextMotion::_MakeHalfAnimMove(std::int64_t x, std::int64_t y) {
    const QPoint last = lastPoint();
    const std::vector<QPoint> r = lineTrack(last.x(), last.y(), x, y, overflow_);
    const int cs = stepOf(def_.ceParam);
    const std::int64_t m = std::int64_t(r.size());
    const std::int64_t count = m / cs;
    if (t_.Track_count() + count > kMaxTrackPoints) {
        overflow_ = true;
        return;
    }
    for (std::int64_t k = 0; k < count; ++k)
        t_.Track.push_back(r[std::size_t(k * cs)]);
}

void TextMotion::_AnimSecondHalf() {
    // A matching direction already ran on along its own line in _MakeAnimMove, so no exit is
    // added.
    if (sameDirection(def_.OpenEffect, def_.CloseEffect)) return;
    const QPoint last = lastPoint();
    const std::int64_t x = last.x(), y = last.y();
    switch (def_.CloseEffect) {
    case ceLeft:
        // Beyond the left edge by the text's width plus 6 pixels.
        _MakeHalfAnimMove(-std::int64_t(ctx_.W) - 6, y);
        break;
    // Out by the text's width beyond the window's right edge, and the 6 pixels on top.
    case ceRight:
        _MakeHalfAnimMove(std::int64_t(ctx_.LedX) + ctx_.W + 6, y);
        break;
    case ceUp:
        _MakeHalfAnimMove(x, -std::int64_t(ctx_.H) - 6);
        break;
    case ceDown:
        // At LedY+6 the text's top lies 6 rows below the window.
        _MakeHalfAnimMove(x, std::int64_t(ctx_.LedY) + 6);
        break;
    case ceToEnd:
        // The end fields' values are written into the settings before the line is drawn to them.
        def_.eX[0] = ctx_.endFieldX;
        def_.eY[0] = ctx_.endFieldY;
        _MakeHalfAnimMove(def_.eX[0], def_.eY[0]);
        break;
    default:
        break; // "Zniknij od razu", "Zamrożenie": the text ends with its track
    }
}

void TextMotion::MakeAnimLeft() {
    // The end X mirrors the start across the window; for example, LedX 128, W 40 and a start of
    // 100 give an end of -12.
    const std::int64_t ex = std::int64_t(ctx_.LedX) - def_.sX[0] - ctx_.W;
    if (!fits32(ex)) {
        overflow_ = true;
        t_.Track.assign(1, start());
        return;
    }
    def_.eX[0] = std::int32_t(ex);
    def_.eY[0] = def_.sY[0];
    _MakeAnimMove();
    _AnimSecondHalf();
}

// The same end formula: the start mirrored across the window's vertical centre line.
void TextMotion::MakeAnimRight() {
    MakeAnimLeft();
}

void TextMotion::MakeAnimToUp() {
    def_.eX[0] = def_.sX[0];
    // At -H-1 a text box of height H ends at row -2, wholly above the window.
    def_.eY[0] = -ctx_.H - 1;
    _MakeAnimMove();
    _AnimSecondHalf();
}

void TextMotion::MakeAnimToDown() {
    def_.eX[0] = def_.sX[0];
    // At LedY+1 the text's top lies below the last row.
    def_.eY[0] = ctx_.LedY + 1;
    _MakeAnimMove();
    _AnimSecondHalf();
}

void TextMotion::MakeAnimShowNow() {
    def_.eX[0] = def_.sX[0];
    def_.eY[0] = def_.sY[0];
    t_.Track.assign(1, start());
    // Together with the first point, max(25*Interval, 1) points hold the start: Interval 0 gives
    // one point, and Interval 3 gives 75.
    appendRepeated(start(), std::max<std::int64_t>(25 * std::int64_t(def_.Interval), 1) - 1);
    _AnimSecondHalf();
}

void TextMotion::requirePause(int seconds, int instructionId) {
    // Only a zero interval is replaced. A dialog appears only when a question port exists, but the
    // interval is raised and flagged either way.
    if (def_.Interval != 0) return;
    if (ctx_.questions) {
        ask::TaskDialog d;
        d.name = QStringLiteral("tdMessageInterval");
        d.title = TTranslator::Get(132);
        d.instruction = TTranslator::Get(instructionId);
        d.content = TTranslator::Get(842) + QLatin1Char(' ') + TTranslator::Get(842);
        d.commonButtons = ask::cbOk;
        ctx_.questions->task(d);
    }
    def_.Interval = seconds;
    intervalRaised_ = true;
}

void TextMotion::blinkPattern(bool flash) {
    def_.eX[0] = def_.sX[0];
    def_.eY[0] = def_.sY[0];
    requirePause(1, 204);
    const int a = stepOf(def_.oeParam);
    const QPoint s = start();
    const QPoint hidden(0, ctx_.LedY + 2); // wholly below the window
    // n points of 25 per Interval unit, followed by one more start point.
    const std::int64_t n = 25 * std::int64_t(std::max(def_.Interval, 0));
    t_.Track.clear();
    if (n + 1 > kMaxTrackPoints) {
        overflow_ = true;
        t_.Track.push_back(s);
        return;
    }
    t_.Track.reserve(std::size_t(n + 1));
    std::int64_t counter = 0;
    bool visible = true;
    // Visibility toggles every a points: with a of 5, points 0-4 are visible, 5-9 are hidden, and
    // so on.
    for (std::int64_t k = 0; k < n; ++k) {
        if (counter == a) {
            visible = !visible;
            counter = 0;
        }
        // Flash keeps the text in place and swaps its colours while hidden; blink moves it below
        // the window instead.
        if (flash) {
            t_.Track.push_back(s);
            if (visible)
                t_.setColors(k, def_.FontColor, def_.BackColor);
            else
                t_.setColors(k, def_.BackColor, def_.FontColor); // the text in the background colour
        } else {
            t_.Track.push_back(visible ? s : hidden);
        }
        ++counter;
    }
    // A final visible point at the start, so that the exit begins there.
    t_.Track.push_back(s);
    _AnimSecondHalf();
}

void TextMotion::MakeAnimBlink() {
    blinkPattern(false);
}

void TextMotion::MakeRaziDerer() {
    blinkPattern(true);
}

void TextMotion::MakeAnimPositions() {
    _MakeAnimMove();
    // With ceToEnd, the exit would only repeat the start-to-end line, so it is skipped.
    if (def_.CloseEffect != ceToEnd) _AnimSecondHalf();
}

void TextMotion::MakeAnimEndingUp() {
    def_.eX[0] = def_.sX[0];
    // The end lies TextHeight above the window, so the whole text rolls out.
    def_.eY[0] = -def_.TextHeight;
    const QPoint e(def_.eX[0], def_.eY[0]);
    const std::vector<QPoint> p = lineTrack(def_.sX[0], def_.sY[0], e.x(), e.y(), overflow_);
    const std::int64_t n = std::int64_t(p.size());
    t_.Track.clear();
    if (n < 1) {
        t_.Track.push_back(start());
        return;
    }
    const int a = stepOf(def_.oeParam); // tenths of a pixel per frame
    // oeParam counts tenths of a pixel per frame; a 50-point line at 5 gives 100 frames, each
    // advancing half a point.
    const std::int64_t frames = n * 10 / a;
    if (frames + 4 > kMaxTrackPoints) {
        overflow_ = true;
        t_.Track.push_back(p[0]);
        return;
    }
    t_.Track.reserve(std::size_t(frames + 4));
    const double inc = double(a) / 10.0;
    double acc = 0;
    std::int64_t j = 0;
    for (std::int64_t k = 0; k < frames; ++k) {
        acc += inc;
        t_.Track.push_back(p[std::size_t(j)]);
        // j is the index used by the next frame, rounded to even and held at the last point, so
        // the first frame shows p[0].
        j = std::min(roundEven(acc), n - 1);
    }
    // Four frames at the end point close the roll.
    t_.Track.insert(t_.Track.end(), 4, e);
}

void TextMotion::MakeAnimEndingUpJump() {
    const int lines = std::max(ctx_.textLines, 0);
    // An empty text has no lines: it rolls through without stops.
    const int lh = lines > 0 ? def_.TextHeight / lines : 0;
    def_.eX[0] = def_.sX[0];
    def_.eY[0] = -def_.TextHeight;
    const QPoint e(def_.eX[0], def_.eY[0]);
    const std::vector<QPoint> p = lineTrack(def_.sX[0], def_.sY[0], e.x(), e.y(), overflow_);
    t_.Track.clear();
    const std::int64_t n = std::int64_t(p.size());
    if (n < 1) {
        t_.Track.push_back(start());
        return;
    }
    // Only turns a zero oeParam into 1 in the settings; the speed here stays a quarter frame per
    // point.
    stepOf(def_.oeParam);
    // Frames: a quarter per point, 38 per stop, 100 at the end.
    if (n / 4 + std::int64_t(lines) * 38 + 102 > kMaxTrackPoints) {
        overflow_ = true;
        t_.Track.push_back(p[0]);
        return;
    }
    std::vector<QPoint> out;
    std::vector<bool> written;
    // Puts pt at frame round(at), growing out as needed and marking that frame written. A later
    // write to the same frame replaces the earlier point.
    auto write = [&](double at, QPoint pt) {
        const std::int64_t i = std::max<std::int64_t>(roundEven(at), 0);
        if (std::int64_t(out.size()) <= i) {
            out.resize(std::size_t(i) + 1);
            written.resize(std::size_t(i) + 1, false);
        }
        out[std::size_t(i)] = pt;
        written[std::size_t(i)] = true;
    };
    double pos = 0;
    int line = 1;
    for (std::int64_t j = 0; j < n; ++j) {
        const QPoint pt = p[std::size_t(j)];
        write(pos, pt);
        // The track Y at which line `line` is vertically centred in the window.
        const std::int64_t stop = ctx_.LedY / 2 - lh / 2 - std::int64_t(line - 1) * lh;
        // At a stop the position is snapped to a whole frame, and the point fills 38 frames: 37
        // from the loop and one at the frame the loop reaches.
        if (line <= lines && pt.y() == stop) {
            pos = std::nearbyint(pos);
            for (int k = 0; k < 37; ++k) {
                write(pos, pt);
                pos += 1;
            }
            write(pos, pt);
            ++line;
        }
        pos += 0.25;
    }
    // 100 frames at the end point, of which the count below trims 90.
    for (int k = 0; k < 100; ++k) {
        write(pos, e);
        pos += 1;
    }
    // pos now lies 100 frames past the first end frame, so round(pos-90) keeps about 10 end
    // frames. The clamp keeps at least one frame and no more than were written.
    const std::int64_t count = std::clamp<std::int64_t>(roundEven(pos - 90), 1, std::int64_t(out.size()));
    out.resize(std::size_t(count));
    // Positions halfway between two frames round to the even one, so some frames get no
    // point: each shows the point before it, never the window's corner.
    for (std::size_t i = 1; i < out.size(); ++i)
        if (!written[i]) out[i] = out[i - 1];
    t_.Track = std::move(out);
}

void TextMotion::MakeAnimRiseFalling() {
    def_.eX[0] = def_.sX[0];
    def_.eY[0] = def_.sY[0];
    requirePause(2, 203);
    // A zero Interval was raised to 2 above, giving 50 points; a negative one leaves a single
    // point.
    const std::int64_t n = std::max<std::int64_t>(25 * std::int64_t(def_.Interval), 1);
    t_.Track.assign(1, start());
    appendRepeated(start(), n - 1);
    // From the background colour at the first point to the text colour at point ramp - 1,
    // and back over the last points.
    const int ramp = def_.oeParam == 0 ? 25 : std::max(def_.oeParam, 1);
    const std::int64_t count = t_.Track_count();
    for (std::int64_t k = 0; k < count && ramp > 1; ++k) {
        // edge is the distance to the nearer end. With ramp 25, point 12 gets t 0.5, halfway
        // between the background and text colours, and points with edge 24 or more keep the
        // defaults.
        const std::int64_t edge = std::min(k, count - 1 - k);
        if (edge >= ramp - 1) continue;
        t_.setColors(k, mixColor(def_.BackColor, def_.FontColor, double(edge) / (ramp - 1)), def_.BackColor);
    }
}

bool TextMotion::build(int opening) {
    // Clears both flags so that each build reports only its own overflow and pause change.
    overflow_ = false;
    intervalRaised_ = false;
    switch (opening) {
    case oeLeft:
        MakeAnimLeft();
        break;
    case oeRight:
        MakeAnimRight();
        break;
    case oeUp:
        MakeAnimToUp();
        break;
    case oeDown:
        MakeAnimToDown();
        break;
    case oeShowNow:
        MakeAnimShowNow();
        break;
    case oeBlink:
        MakeAnimBlink();
        break;
    case oeFlash:
        MakeRaziDerer();
        break;
    case oeFromStart:
        MakeAnimPositions();
        break;
    case oeCredits:
        MakeAnimEndingUp();
        break;
    case oeCreditsJump:
        MakeAnimEndingUpJump();
        break;
    case oeFadeIn:
        MakeAnimRiseFalling();
        break;
    default:
        // Any other opening builds nothing and leaves the track as it was.
        return false;
    }
    return true;
}
