/*
 * Builds and plays the moving border pattern. The two fills write a colour sequence into a
 * FramePattern sized for the display. borderWalk lists the edge LED indexes clockwise from the
 * top-left, and paintWalk or InsertRamkaFrames lay the pattern along that walk from a running
 * index. advanceIndex moves the index by the step each frame, wrapping between 0 and frameBound,
 * so the preview and the burn-in share one movement rule. Helpers also draw the width samples and
 * a strip of the pattern.
 */
#include "project/core/MovingFrame.h"

#include "frames/core/LedLevels.h"

#include <QPainter>

#include <algorithm>
#include <cstring>

namespace {

// Where the fills stop starting new runs.
std::int64_t fillLimit(int ledX, int ledY) {
    // The indexes the walk reaches go up to frameBound + borderLength - 1 = 4(x + y) - 6, which
    // stays below this limit. For 16 x 8 the limit is 4 * 24 + 32 = 128.
    return 4 * (std::int64_t(ledX) + ledY) + 32;
}

bool hasLeds(int ledX, int ledY) {
    return ledX > 0 && ledY > 0;
}

} // namespace

int patternCapacity(int ledX, int ledY) {
    if (!hasLeds(ledX, ledY)) return 0;
    // The two extra bands leave room for the last alternating run, which starts below the limit
    // and can write up to 2 * band - 1 entries past its start.
    return int(fillLimit(ledX, ledY) + 2 * kMaxFrameBand);
}

FramePattern blackPattern(int ledX, int ledY) {
    FramePattern p;
    p.FPix.assign(std::size_t(patternCapacity(ledX, ledY)), TPix{});
    return p;
}

TPix patternColour(const QColor& c) {
    // Keeps the high four bits and sets the low four, so 200 (0xC8) becomes 207 (0xCF).
    const auto f = [](int v) { return std::uint8_t((v & 240) | 15); };
    return {f(c.red()), f(c.green()), f(c.blue())};
}

FramePattern Make_FPix(int ledX, int ledY, const QColor& a, const QColor& b, int band) {
    FramePattern p = blackPattern(ledX, ledY);
    if (p.FPix.empty()) return p;
    // A band of 0 or less would never move on.
    band = std::clamp(band, 1, kMaxFrameBand);
    const TPix A = patternColour(a), B = patternColour(b);
    const std::int64_t limit = fillLimit(ledX, ledY);
    // Alternating runs: with band 2, entries 0-1 get A, 2-3 get B, 4-5 get A, and so on.
    for (std::int64_t j = 0; j < limit; j += 2 * band) {
        for (int k = 0; k < band; ++k) {
            p.set(j + k, A);
            p.set(j + band + k, B);
        }
    }
    return p;
}

FramePattern Make_FGrayPix(int ledX, int ledY, const QColor& a, const QColor& b) {
    FramePattern p = blackPattern(ledX, ledY);
    if (p.FPix.empty()) return p;
    const TPix A = patternColour(a), B = patternColour(b);
    // Both colours end in 15, so the difference is a multiple of 16 and each step exact.
    const int step[3] = {(A.R - B.R) / 16, (A.G - B.G) / 16, (A.B - B.B) / 16};
    int value[3] = {A.R, A.G, A.B};
    const std::int64_t limit = fillLimit(ledX, ledY);
    std::int64_t j = 0;
    // Each 32-entry cycle moves from A toward B in 16 equal steps, reaching B at the 16th, then
    // returns to A at the 32nd. With A.R = 255 and B.R = 15 the step is 15 and the first entry is
    // 240.
    while (j < limit) {
        for (int half = 0; half < 2; ++half) {
            const int sign = half == 0 ? -1 : 1;
            for (int k = 0; k < 16; ++k, ++j) {
                for (int c = 0; c < 3; ++c)
                    value[c] += sign * step[c];
                p.set(j, TPix{std::uint8_t(value[0]), std::uint8_t(value[1]), std::uint8_t(value[2])});
            }
        }
    }
    return p;
}

// Accumulates each channel's step and bounces it between 0 and 31. Past 31 the output clamps to 31
// and the step reverses; below 0 it clamps to 0 and reverses. The value is scaled by 8 with the
// low bits cleared, so step 10 gives 80, 160, 240, 240, 240, 160.
std::vector<TPix> colourCycle(std::int64_t stepR, std::int64_t stepG, std::int64_t stepB, int count) {
    std::vector<TPix> out;
    if (count <= 0) return out;
    out.reserve(std::size_t(count));
    const std::int64_t steps[3] = {stepR, stepG, stepB};
    std::int64_t acc[3] = {0, 0, 0};
    std::int64_t s[3] = {stepR, stepG, stepB};
    for (int i = 0; i < count; ++i) {
        std::uint8_t v[3];
        for (int c = 0; c < 3; ++c) {
            acc[c] += s[c];
            std::int64_t value = acc[c];
            if (acc[c] > 31) {
                s[c] = -steps[c];
                value = 31;
            }
            if (acc[c] < 0) {
                s[c] = steps[c];
                value = 0;
            }
            v[c] = std::uint8_t((value * 8) & 240);
        }
        out.push_back(TPix{v[0], v[1], v[2]});
    }
    return out;
}

std::vector<QImage> twoColourSamples(const QColor& a, const QColor& b) {
    std::vector<QImage> samples;
    // One sample per width item: item j draws runs of 4j + 1 pixels alternating a and b in a
    // 4-pixel stripe, so item 1 uses 5-pixel runs.
    for (int j = 1; j <= kWidthItems; ++j) {
        QImage img(kSampleWidth, kSampleHeight, QImage::Format_RGB32);
        img.fill(Qt::black);
        QPainter p(&img);
        const int run = 4 * j + 1;
        const int top = kSampleHeight / 2 - 1;
        int x = 0;
        for (int pair = 0; pair < kSampleWidth / (2 * j) + 1 && x < kSampleWidth; ++pair) {
            p.fillRect(x, top, run, 4, a);
            p.fillRect(x + run, top, run, 4, b);
            x += 2 * run;
        }
        p.end();
        samples.push_back(std::move(img));
    }
    return samples;
}

QImage patternStrip(const FramePattern& p, int width, int height, std::optional<TLedType> depth) {
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter painter(&img);
    // Each entry becomes a 3 x 3 square, so a 300-wide strip shows entries 0 to 99. ltRG64 drops
    // blue and ltR8 drops green as well.
    for (int j = 0; j <= (width - 1) / 3; ++j) {
        const TPix c = p.at(j);
        QColor colour(c.R, c.G, c.B);
        if (depth == ltRG64) colour = QColor(c.R, c.G, 0);
        if (depth == ltR8) colour = QColor(c.R, 0, 0);
        painter.fillRect(3 * j, height / 2 - 1, 3, 3, colour);
    }
    return img;
}

// Each edge LED is counted once: 8 x 4 gives 2 * 8 + 2 * 4 - 4 = 20.
int borderLength(int ledX, int ledY) {
    return hasLeds(ledX, ledY) ? 2 * ledX + 2 * ledY - 4 : 0;
}

// The highest index the movement reaches before wrapping; 8 x 4 gives 23.
int frameBound(int ledX, int ledY) {
    return hasLeds(ledX, ledY) ? 2 * ledX + 2 * ledY - 1 : 0;
}

// A backward step starts at the bound so it counts down.
int startIndex(int step, int bound) {
    return step < 0 ? bound : 0;
}

// Wraps to the opposite end rather than by modulo. Step -2 from 1 lands on bound, step 3 from
// bound - 1 lands on 0, and a zero step stays put.
int advanceIndex(int index, int step, int bound) {
    const std::int64_t next = std::int64_t(index) + step;
    if (step < 0 && next < 0) return bound;
    if (step > 0 && next > bound) return 0;
    return int(next);
}

// Each side stops one short of its far corner, so the next side starts there.
std::vector<int> borderWalk(int ledX, int ledY) {
    std::vector<int> w;
    if (!hasLeds(ledX, ledY)) return w;
    w.reserve(std::size_t(std::max(borderLength(ledX, ledY), 0)));
    const auto at = [&](int x, int y) { w.push_back(y * ledX + x); };
    for (int x = 0; x <= ledX - 2; ++x)
        at(x, 0);
    for (int y = 0; y <= ledY - 2; ++y)
        at(ledX - 1, y);
    for (int x = ledX - 1; x >= 1; --x)
        at(x, ledY - 1);
    for (int y = ledY - 1; y >= 1; --y)
        at(0, y);
    return w;
}

void paintWalk(QImage& picture, const std::vector<int>& walk, const FramePattern& p, std::int64_t start) {
    if (picture.isNull()) return;
    // Converted so every scan line can be written as 32-bit pixels.
    if (picture.format() != QImage::Format_RGB32) picture = picture.convertToFormat(QImage::Format_RGB32);
    const int w = picture.width(), h = picture.height();
    for (std::size_t k = 0; k < walk.size(); ++k) {
        // Indexes are split by the picture's own width; rows below the picture are skipped.
        const int x = walk[k] % w, y = walk[k] / w;
        if (y >= h) continue;
        const TPix c = p.at(start + std::int64_t(k));
        reinterpret_cast<QRgb*>(picture.scanLine(y))[x] = qRgb(c.R, c.G, c.B);
    }
}

MovingFramePreview::MovingFramePreview(FramePattern pattern, std::vector<int> walk, int step, int bound)
    : FPix(std::move(pattern)), PlayViewStep(step), PlayViewFrame(startIndex(step, bound)), PlayViewCount(bound),
      walk_(std::move(walk)) {}

bool MovingFramePreview::tick(PreviewTick& t) {
    // The walk was made for this picture's width; a picture of another size shows nothing.
    if (!t.picture.isNull() && std::int64_t(t.picture.width()) * t.picture.height() >= std::int64_t(walk_.size()))
        paintWalk(t.picture, walk_, FPix, PlayViewFrame);
    t.labels = true;
    t.frame = PlayViewFrame;
    t.last = PlayViewCount;
    PlayViewFrame = advanceIndex(PlayViewFrame, PlayViewStep, PlayViewCount);
    // With step 0 the index never changes, so this reports that nothing moves.
    return PlayViewStep != 0;
}

void playMovingFrame(PreviewController& preview, const FramePattern& pattern, int ledX, int ledY, int step) {
    preview.start(std::make_unique<MovingFramePreview>(pattern, borderWalk(ledX, ledY), step,
                                                       frameBound(ledX, ledY)));
}

void InsertRamkaFrames(FrameStream& spot, const FramePattern& pattern, int step, int& index) {
    // Each frame holds three planes of plane bytes: red, then green, then blue.
    const std::int64_t plane = spot.planeSize();
    const std::int64_t frames = spot.frameCount();
    if (frames == 0) return;
    const std::vector<int> walk = borderWalk(spot.width, spot.height);
    const int bound = frameBound(spot.width, spot.height);
    // Only the border changes: a level shown as a 24-bit colour and read back is the level
    // again, so the other LEDs need no round trip.
    const TLedType type = spot.type;
    const bool rgb = type == ltRGB4096;
    const bool green = type == ltRGB4096 || type == ltRG64;
    char* bytes = spot.bytes.data();
    for (std::int64_t f = 0; f < frames; ++f) {
        char* red = bytes + f * 3 * plane;
        char* grn = red + plane;
        char* blu = grn + plane;
        // Channels the depth lacks are zeroed across the whole frame, not only on the border.
        if (!green) std::memset(grn, 0, std::size_t(plane));
        if (!rgb) std::memset(blu, 0, std::size_t(plane));
        for (std::size_t k = 0; k < walk.size(); ++k) {
            const TPix c = pattern.at(std::int64_t(index) + std::int64_t(k));
            const int led = walk[k];
            red[led] = char(levelOfChannel(type, c.R));
            if (green) grn[led] = char(levelOfChannel(type, c.G));
            if (rgb) blu[led] = char(levelOfChannel(type, c.B));
        }
        // index is passed by reference, so a following call continues the movement where this one
        // stopped.
        index = advanceIndex(index, step, bound);
    }
}
