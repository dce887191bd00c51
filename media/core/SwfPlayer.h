// The display list of a SWF movie, played frame by frame without drawing.
//
// Each frame runs the movie's commands for it; every sprite on the stage plays its own
// timeline one frame per movie frame, from its first frame when placed, and loops as the
// player does: back at its first frame, objects placed later are removed and those placed in
// the first frame keep running (a sprite among them does not restart).
//
// A state is a plain value, so the frame source keeps copies of it to reach any frame from a
// near one. Objects beyond the instance bound (on the stage, or made in one step: sprites
// that replace themselves over and over make many and keep few), or sprites nested beyond the
// nesting bound, are refused and reported in the state; the step then stops.
#pragma once

#include "media/core/SwfMovie.h"

#include <cstdint>
#include <vector>

namespace swf {

struct Instance {
    int depth = 0;
    int character = 0;
    const Character* ch = nullptr; // nullptr: an id the movie does not define
    QTransform matrix;
    Cxform cxform;
    int ratio = 0;
    int clipDepth = 0;
    int placedFrame = 0; // the frame of its parent's timeline that created it
    // Sprites (and the movie itself): their own timeline's frame and display list.
    const Timeline* timeline = nullptr;
    int frame = -1;
    std::vector<Instance> children; // by depth
};

struct PlayState {
    Instance root;
    int frame = -1;         // the movie's frame shown; -1 before the first
    std::int64_t live = 0;    // objects on the stage, sprites' contents included
    std::int64_t created = 0; // objects made during the last step
    bool tooMany = false;     // an object was refused by the instance bound
    bool tooDeep = false;     // a sprite was refused by the nesting bound
    bool refused() const { return tooMany || tooDeep; }
};

class Player {
public:
    Player(const Movie& movie, const Limits& limits) : movie_(movie), limits_(limits) {}

    PlayState start() const;
    // To the movie's next frame.
    void advance(PlayState& s) const;

private:
    void tick(Instance& owner, PlayState& s, int nesting, bool loop) const;
    void runFrame(Instance& owner, int frame, bool rewinding, PlayState& s, int nesting) const;
    void run(Instance& owner, const Command& c, int frame, bool rewinding, PlayState& s, int nesting) const;
    void enter(Instance& inst, PlayState& s, int nesting) const;

    const Movie& movie_;
    const Limits& limits_;
};

} // namespace swf
