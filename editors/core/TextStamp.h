// A text shaped and drawn once, kept as LED levels, and placed into each frame as pixels.
//
// Over a background of one colour (black, or the spot's background colour) a text drawn at
// an integer point gives the same pixels wherever it stands, so a motion effect need not
// wrap and draw the text again for every frame: the stamp is drawn once at the size of the
// area the per-frame drawing would touch, and each frame copies the part of it the display
// shows. A 2,000-character credits roll then costs about what copying its frames costs.
// Over a target's frames the pixels under the text differ from frame to frame; those
// renderings still draw per frame.
#pragma once

#include "editors/core/TextSettings.h"
#include "frames/core/LedType.h"

#include <QByteArray>
#include <QPoint>
#include <QStringView>

class TextRasteriser;

class TextStamp {
public:
    // The biggest stamp made (pixels, and a side); larger texts are drawn per frame.
    static constexpr std::int64_t kMaxPixels = std::int64_t(32) << 20;
    static constexpr int kMaxSide = 16384;

    // The text wrapped at width and clipped to width x height, as drawWrapped draws it.
    static TextStamp wrapped(const TextRasteriser& r, QStringView text, int width, int height, TColor colour,
                             TColor background, TLedType type);
    // One line with the room lineArea gives it, as drawRun draws it at its origin.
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
