// A source of animation frames for the animation editor: an animated GIF, an FLV video or a
// SWF movie, opened once and then asked for its frames by number.
//
// A source is made by its kind's opener (one per format) from a file; openFrameSource picks
// the opener by the file's extension. Opening reads and checks the whole file (media files
// are outside input: every size and count is checked before it sizes a buffer), reporting
// progress and honouring a cancel: a GIF or a video is decoded up front at the display's
// size, a SWF movie is played through once and frame n drawn when asked for. Either way
// frame n depends only on n, never on which frames were asked for before. The editor then
// reduces frame n to the display's colour depth with anim::RGB2PICX (media/core/AnimReduce.h).
//
// Every opener applies the same guards before it decodes (the helpers below): a hard cap on
// the frame count (the smaller of maxFrames and what memoryBudget holds at the display's
// size) refused with a message, then the long-animation question above
// kLongAnimationFrames.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class FrameSource {
public:
    virtual ~FrameSource() = default;

    // Number of frames (at least 2 for a source the editor accepts).
    virtual int frameCount() const = 0;
    // The size the editor shows as the animation's own (AnimWidth x AnimHeight): a GIF's
    // logical screen; for a movie (SWF, FLV) the size it is rendered at, the display's.
    virtual QSize size() const = 0;
    // The source's own frames per second (the spot always plays at 25).
    virtual double frameRate() const = 0;
    // Frame n (0 <= n < frameCount(); others are clamped) at the display's size, as an RGB888
    // or RGB32 picture (other formats are converted by the reducer); null when it could not
    // be drawn, failure() then saying why.
    virtual QImage frame(int n) = 0;
    // Why the last frame asked for is missing (a movie's frame that draws too slowly); empty
    // when it is there. The editor stops the work that asked and says this once.
    virtual QString failure() const { return {}; }
};

// Above this many frames the operator is asked whether to load at all.
inline constexpr int kLongAnimationFrames = 4500;
// No source keeps more frames than this, whatever the memory (20 minutes at 25 a second).
inline constexpr int kMaxAnimFrames = 30'000;
// The largest picture a source may decode (a side and a pixel count); an LED sign is
// at most 256 wide, so this only stops files that would exhaust memory.
inline constexpr int kMaxSourceSide = 8192;
inline constexpr std::int64_t kMaxSourcePixels = std::int64_t(4096) * 4096;

// What an opener is told and may ask while it works.
struct FrameSourceOptions {
    QSize display;                 // LedX x LedY: the size frames are decoded at
    std::int64_t memoryBudget = 0; // bytes the kept frames may take; 0: only maxFrames bounds them
    int maxFrames = kMaxAnimFrames;             // hard cap; above it the file is refused with a message
    std::function<bool(int percent)> progress;  // false: the operator cancelled
    std::function<bool(int frames)> confirmLong; // the long-animation question; false: do not load
    // The refusal of `frames` frames over the cap, as the editor words it (in seconds, with
    // the project's memory); unset: the count of frames.
    std::function<QString(std::int64_t frames, int cap)> tooLongText;
};

// An opener's answer: a source, or why there is none. An empty message with no source means
// "nothing loaded" without a word (a cancelled load, a question answered No). A message with
// a source is a notice the operator is shown once (a movie's scripts not run, its damage).
struct FrameSourceResult {
    std::unique_ptr<FrameSource> source;
    QString message;
};

// The kinds, by the upper-cased extension (".GIF", ".FLV", ".SWF").
enum class FrameSourceKind { None, Gif, Flv, Swf };
FrameSourceKind frameSourceKind(const QString& path);

// Opens path with its kind's opener; an unknown extension is refused as unreadable.
FrameSourceResult openFrameSource(const QString& path, const FrameSourceOptions& options);

// --- What every opener shares ---

// The most frames a source may keep at the display's size.
int frameCap(const FrameSourceOptions& options);
// The guards before decoding `frames` frames: a refusal with its message above the cap, then
// the long-animation question (No: no source and no message). nullopt: go on.
std::optional<FrameSourceResult> checkFrameCount(const FrameSourceOptions& options, std::int64_t frames);
// done of total frames decoded, as percent; false when the operator cancelled.
bool reportProgress(const FrameSourceOptions& options, std::int64_t done, std::int64_t total);
// Refusals as the editor shows them.
FrameSourceResult unreadable();                          // text 7
FrameSourceResult unreadable(const QString& why);        // text 7 and a second line
FrameSourceResult tooLarge(int width, int height);       // beyond kMaxSourceSide / kMaxSourcePixels; no size: text 7
bool sizeAccepted(std::int64_t width, std::int64_t height);
