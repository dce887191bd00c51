// A text shaped and drawn once, kept as LED levels, and placed into each frame as pixels.
//
// Over a background of one colour (black, or the spot's background colour) a text drawn at
// an integer point gives the same pixels wherever it stands, so a motion effect need not
// wrap and draw the text again for every frame: the stamp is drawn once at the size of the
// area the per-frame drawing would touch, and each frame copies the part of it the display
// shows. A 2,000-character credits roll then costs about what copying its frames costs.
// Over a target's frames the pixels under the text differ from frame to frame, but each
// differs only in its level: a blend stamp keeps, for every pixel the text touches, the level
// it leaves over each level beneath, found by drawing the text once over every level.
#pragma once

#include "editors/core/TextSettings.h"
#include "frames/core/LedLevels.h"
#include "frames/core/LedType.h"

#include <QByteArray>
#include <QPoint>
#include <QStringView>

#include <cstdint>
#include <vector>

class TextRasteriser;

class TextStamp {
public:
    // The biggest stamp made (pixels, and a side); larger texts are drawn per frame.
    static constexpr std::int64_t kMaxPixels = std::int64_t(32) << 20;
    static constexpr int kMaxSide = 16384;

    // The text wrapped at width and clipped to width x height, as drawWrapped draws it.
    static TextStamp wrapped(const TextRasteriser& r, QStringView text, int width, int height, TColor colour,
                             TColor background, TLedType type);
    // One line as drawRun draws it at its origin, over the box it changes (inkBox).
    static TextStamp line(const TextRasteriser& r, QStringView text, TColor colour, TColor background,
                          TLedType type);

    // False when the text was too large to stamp (draw it per frame instead).
    bool valid() const { return w_ > 0 && h_ > 0; }

    // Copies the stamp into a frame of ledX x ledY levels with the text's origin at `at`
    // (the point drawWrapped or drawRun would be given); the rest of the frame is untouched.
    void put(char* frame, int ledX, int ledY, QPoint at) const;

private:
    QByteArray levels_; // three planes of w_ x h_
    int w_ = 0;
    int h_ = 0;
    QPoint offset_; // the stamp's top-left corner relative to the text's origin
};

// A line drawn over pictures of levels (as frameToImage shows a frame by `rule`) and turned
// back into levels, without drawing it: the text's glyphs blend each colour channel with the
// one beneath alone, so the level a pixel gets depends only on the level it had there, and a
// table per touched pixel and plane holds it for every level of the depth. Built from the
// text drawn once over a uniform picture of each level; the frames it is put into hold levels
// within their depth (as copyLevels leaves them).
class TextBlendStamp {
public:
    // Larger lines are drawn per frame: the tables take 48 bytes a touched pixel.
    static constexpr std::int64_t kMaxPixels = std::int64_t(1) << 18;

    static TextBlendStamp line(const TextRasteriser& r, QStringView text, TColor colour, TLedType type,
                               LevelRule rule);

    bool valid() const { return valid_; }

    // The text with its origin at `at` into a frame of ledX x ledY levels.
    void put(char* frame, int ledX, int ledY, QPoint at) const;

private:
    // Touched pixels side by side in a row, relative to the text's origin.
    struct Run {
        int y = 0;
        int x = 0;
        int n = 0;
        std::size_t at = 0; // the first pixel's tables
    };
    bool valid_ = false;
    int levels_ = 16; // levels of a plane of the depth
    int planes_ = 3;  // planes the depth carries (the others stay 0)
    std::vector<Run> runs_;
    // Per touched pixel, per plane, the level it leaves over each level.
    std::vector<std::uint8_t> tables_;
};
