// The text editor's hidden test player: plays the current opening's track straight into
// the preview, one point per 40 ms tick, each point in its own text and background colour.
// The window owns the timer and hands each picture on to the preview; this holds the track
// and draws the pictures.
#pragma once

#include "editors/core/TextRenderContext.h"
#include "editors/core/TextSettings.h"
#include "editors/core/TextTrack.h"

#include <QImage>

class TextTestPlayer {
public:
    // The button: builds the track of the current opening (0-9 as rendered, without the two
    // extra frames of the directions; 10 a fade in and out of the text colour) and starts
    // the player, or stops it when it runs. Returns whether it runs now.
    bool toggle(tDefText& def, const TextRenderContext& ctx);

    // One tick: the picture of the current point (LedX x LedY, RGB32) into bmp; false, with
    // the player stopped and back at the first point, after the last point.
    bool tick(const tDefText& def, const TextRenderContext& ctx, QImage& bmp);

    bool running() const { return running_; }
    const TextTrack& track() const { return track_; }

private:
    TextTrack track_;
    bool running_ = false;
};
