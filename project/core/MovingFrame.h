// The moving frame: a one-LED border round the display whose colour pattern travels round it
// from frame to frame. The pattern is a line of LED colours (FPix); the border shows a
// window of it that moves by a step per frame. The main window's frame tool previews it and
// burns it into a spot's frames; the parameter editor builds its own patterns from the same
// pieces and previews them here too.
//
// A pattern is sized from the display it is built for: the fills below and every window the
// walks read stay inside it, whatever size the display has; entries past the built part are
// black. Building one costs a few kilobytes at the largest display.
#pragma once

#include "frames/core/FrameStream.h"
#include "project/core/PreviewController.h"

#include <QColor>
#include <QImage>

#include <cstdint>
#include <optional>
#include <vector>

// One LED colour, three bytes.
struct TPix {
    std::uint8_t R = 0, G = 0, B = 0;
    bool operator==(const TPix&) const = default;
};

struct FramePattern {
    std::vector<TPix> FPix;

    // Black outside the line.
    TPix at(std::int64_t i) const {
        return i >= 0 && i < std::int64_t(FPix.size()) ? FPix[std::size_t(i)] : TPix{};
    }
    void set(std::int64_t i, TPix p) {
        if (i >= 0 && i < std::int64_t(FPix.size())) FPix[std::size_t(i)] = p;
    }
};

// The width lists: items "1" .. "16", giving bands of 2 .. 17 entries.
inline constexpr int kWidthItems = 16;
inline constexpr int kMaxFrameBand = kWidthItems + 1;

// Entries a pattern for the display holds: the longest fill (4 x (X + Y) + 32 rounded up to
// a whole pair of the widest bands) and the furthest entry a walk reads. 0 without LEDs.
int patternCapacity(int ledX, int ledY);

// An all-black pattern for the display.
FramePattern blackPattern(int ledX, int ledY);

// A swatch colour as it enters a pattern: each component's top four bits kept, the low four
// set ((c and 240) or 15).
TPix patternColour(const QColor& c);

// The two-colour pattern: band entries of a, then band of b, repeated while the next pair
// starts below 4 x (X + Y) + 32. The band is kept to 1 .. kMaxFrameBand.
FramePattern Make_FPix(int ledX, int ledY, const QColor& a, const QColor& b, int band);

// The transition pattern: 16 entries from a towards b (b reached at the 16th), 16 back to a,
// repeated while the next run of 32 starts below 4 x (X + Y) + 32.
FramePattern Make_FGrayPix(int ledX, int ledY, const QColor& a, const QColor& b);

// The colour-cycling line of the parameter frames and their grid strips: per channel an
// accumulator grows by the channel's step, turning down above 31 and up below 0; an entry's
// component is (clamped value x 8) and 240. count entries.
std::vector<TPix> colourCycle(std::int64_t stepR, std::int64_t stepG, std::int64_t stepB, int count);

// --- Pictures of a pattern ---
// Sample pictures of the picture list and the transition strip.
inline constexpr int kSampleWidth = 170, kSampleHeight = 30;
inline constexpr int kStripWidth = 169, kStripHeight = 37;

// The 16 samples of a two-colour frame: for width j (1..16) alternating runs of 4 j + 1
// pixels of a and b on the four middle rows of a black picture.
std::vector<QImage> twoColourSamples(const QColor& a, const QColor& b);

// The strip of a pattern: entry j as a 3 x 3 block at x = 3 j on the three middle rows of a
// black picture of the given size; colours masked to the planes the depth shows when one
// is given.
QImage patternStrip(const FramePattern& p, int width, int height, std::optional<TLedType> depth);

// --- The border ---
// LEDs of the border: 2 x X + 2 x Y - 4.
int borderLength(int ledX, int ledY);
// The index bound of a moving pattern: 2 x X + 2 x Y - 1 (PlayViewCount, PlayRamkaCount).
int frameBound(int ledX, int ledY);
// Where a pattern index starts for a step: the bound when it runs backwards, else 0.
int startIndex(int step, int bound);
// The index after one picture: index + step, wrapped to bound below 0 (step < 0) or to 0
// above bound (step > 0); a step of 0 stays.
int advanceIndex(int index, int step, int bound);

// The LEDs (y x X + x) in the order the frame tool's walk lays entries on them: the top row
// left to right without its last LED, the right column downwards without its last, the
// bottom row right to left without its first, the left column upwards without its top.
std::vector<int> borderWalk(int ledX, int ledY);

// Entries start, start + 1, ... of the pattern on the LEDs of walk, into a picture of the
// display (one pixel per LED, RGB32). LEDs outside the picture are skipped.
void paintWalk(QImage& picture, const std::vector<int>& walk, const FramePattern& p, std::int64_t start);

// --- The preview ---
// The frame alone on black, moving by step per picture; a step of 0 shows one still picture.
// The labels show the pattern index and its bound.
class MovingFramePreview final : public PreviewSession {
public:
    MovingFramePreview(FramePattern pattern, std::vector<int> walk, int step, int bound);
    bool tick(PreviewTick& t) override;

    FramePattern FPix;
    int PlayViewStep = 0;
    int PlayViewFrame = 0;
    int PlayViewCount = 0;

private:
    std::vector<int> walk_;
};

// Starts the preview of pattern on the display with the step (btnPlayRamkaClick).
void playMovingFrame(PreviewController& preview, const FramePattern& pattern, int ledX, int ledY, int step);

// --- The burn-in ---
// Lays the moving frame on every frame of spot, in place: the pattern starts at index and
// advances by step after every frame; index ends where the next frame would start. Border
// LEDs take the pattern's levels for the depth (c shr 4, or c shr 5 for the planes RG 64 and
// R 8 carry); planes the depth does not carry become 0; every other level is kept. Bytes of
// a partial frame at the end stay as they are. Only the stream's own bytes are written (a
// shared copy is detached first), one pass over the border and the unused planes per frame.
void InsertRamkaFrames(FrameStream& spot, const FramePattern& pattern, int step, int& index);
