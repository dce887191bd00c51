// A SWF movie read into memory: its characters (shapes, morph shapes, sprites, fonts and
// texts, bitmaps, video streams; a button is kept as a sprite of its up state) by id, and the
// timelines of the movie and of its sprites as lists of display-list commands per frame.
//
// Reading checks every tag against bounds of its own and the limits given (characters, edges,
// bitmap pixels, time); a tag that does not parse defines nothing and is counted as damage, so
// the rest of the movie still plays. ActionScript is never run: its tags only set hasScripts.
#pragma once

#include "media/core/SwfBitmap.h"
#include "media/core/SwfBits.h"
#include "media/core/SwfContainer.h"
#include "media/core/SwfCost.h"
#include "media/core/SwfMorph.h"
#include "media/core/SwfShape.h"
#include "media/core/SwfText.h"
#include "media/core/SwfVideo.h"

#include <QImage>
#include <QTransform>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

namespace swf {

// What a movie may take; above any of them it is refused with a message.
struct Limits {
    std::int64_t maxBodyBytes = std::int64_t(256) << 20; // uncompressed
    int maxFrames = 65535;                               // of the movie's own timeline
    int maxCharacters = 16384;                           // definitions
    int maxInstances = 10000;                            // objects on the stage at once
    int maxNesting = 32;                                 // sprites inside sprites
    std::int64_t maxEdges = 4'000'000;                   // edges and glyphs of all definitions
    std::int64_t maxBitmapPixels = std::int64_t(64) << 20; // all decoded bitmaps together
    std::int64_t maxFrameCost = 250'000; // drawing one frame (SwfCost.h: about a microsecond each)
    int frameTimeMs = 450;               // drawing one frame, measured: the movie stops beyond
    std::int64_t timeLimitMs = 60'000;                   // reading and checking the movie
};

// One PlaceObject (1, 2 or 3) or RemoveObject (1 or 2).
struct Command {
    bool remove = false;
    int depth = 0;
    bool move = false;
    bool hasCharacter = false;
    int character = 0;
    std::optional<QTransform> matrix;
    std::optional<Cxform> cxform;
    std::optional<int> ratio;
    std::optional<int> clipDepth;
};

struct Timeline {
    std::vector<std::vector<Command>> frames; // the commands of each frame, in order
};

struct Character {
    enum class Kind { Shape, Morph, Sprite, Text, Font, Bitmap, Video };
    explicit Character(Kind k) : kind(k) {}
    virtual ~Character() = default;
    const Kind kind;
    std::vector<LayerCost> drawn; // what drawing it costs (filled in when read)
};

struct ShapeChar final : Character {
    ShapeChar() : Character(Kind::Shape) {}
    ShapeGeometry geometry;
    ShapePaths paths;
};

struct MorphChar final : Character {
    MorphChar() : Character(Kind::Morph) {}
    MorphGeometry geometry;
    ShapeTopology topology;
};

struct SpriteChar final : Character {
    SpriteChar() : Character(Kind::Sprite) {}
    Timeline timeline;
};

struct FontChar final : Character {
    FontChar() : Character(Kind::Font) {}
    Font font;
};

struct TextChar final : Character {
    TextChar() : Character(Kind::Text) {}
    Text text;
};

struct BitmapChar final : Character {
    BitmapChar() : Character(Kind::Bitmap) {}
    QImage image; // premultiplied ARGB

    // The picture halved `level` times (made on first use), so a smoothed fill drawn much
    // smaller than its bitmap averages what a display pixel covers, as the player's mipmaps do.
    // Frames drawn on several threads ask for it at once.
    const QImage& halved(int level) const;

private:
    mutable std::mutex halving_;
    mutable std::deque<QImage> halves_; // a deque: references to the halves stay valid
};

struct VideoChar final : Character {
    VideoChar() : Character(Kind::Video) {}
    std::unique_ptr<VideoStream> stream;
    bool smoothing = false;
};

struct Movie {
    QByteArray body; // the tags' bytes: video packets point into it
    MovieHeader header;
    int frameCount = 0; // the frames the movie shows
    Timeline root;
    std::unordered_map<int, std::unique_ptr<Character>> characters;
    std::optional<Rgba> background;
    bool hasScripts = false;
    bool truncated = false;
    int damaged = 0;             // tags that did not parse, bitmaps that did not decode
    bool undecodableVideo = false;

    const Character* find(int id) const {
        const auto it = characters.find(id);
        return it == characters.end() ? nullptr : it->second.get();
    }
};

struct MovieLoad {
    enum class Status { Ok, Damaged, TooManyCharacters, TooComplex, TooManyPixels, TimeLimit, Cancelled };
    Status status = Status::Ok;
    std::unique_ptr<Movie> movie;
};

// Checks the clock; false once the movie's time is up.
using Deadline = std::function<bool()>;
// progress: 0..100 over the reading; false cancels.
MovieLoad loadMovie(Container&& container, const Limits& limits, const Deadline& inTime,
                    const std::function<bool(int)>& progress);

} // namespace swf
