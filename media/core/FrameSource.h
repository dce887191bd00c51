// A source of animation frames for the animation editor: an animated GIF, an FLV video or a
// SWF movie, opened once and then asked for its frames by number.
//
// A source is made by its kind's opener (one per format) from a file. Opening reads and checks
// the whole file (media files are outside input: every size and count is checked before it
// sizes a buffer) and may decode every frame up front, reporting progress and honouring a
// cancel. The editor then grabs frame n and reduces it to the display with RGB2PICX
// (frames/core/BoxResample.h); frame n depends only on n, never on which frames were asked
// for before.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class FrameSource {
public:
    virtual ~FrameSource() = default;

    // Number of frames (at least 2 for a source the editor accepts).
    virtual int frameCount() const = 0;
    // The size the editor shows as the animation's own (AnimWidth x AnimHeight).
    virtual QSize size() const = 0;
    // The source's own frames per second (the spot always plays at 25).
    virtual double frameRate() const = 0;
    // Frame n (0 <= n < frameCount()) as an RGB32 picture. Sources that render at the display's
    // size (SWF, FLV) give a picture of that size; a GIF gives its own.
    virtual QImage frame(int n) = 0;
};

// What an opener is told and may ask while it works.
struct FrameSourceOptions {
    QSize display;                              // LedX x LedY
    std::int64_t memoryBudget = 0;              // bytes the decoded frames may take; 0: no decoding up front
    int maxFrames = 0;                          // hard cap; above it the file is refused with a message
    std::function<bool(int percent)> progress;  // false: the operator cancelled
    std::function<bool(int frames)> confirmLong;  // the long-animation question; false: do not load
};

// An opener's answer: a source, or why there is none. An empty message with no source means
// "nothing loaded" without a word (a cancelled load, a question answered No).
struct FrameSourceResult {
    std::unique_ptr<FrameSource> source;
    QString message;
};
