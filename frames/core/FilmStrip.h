// Layout of the film strip under the spot panel: one cell for every tenth frame of the
// spot, scaled so that a frame is 40 pixels high.
#pragma once

#include <cstdint>

struct FilmStripLayout {
    double zoom = 0;   // screen pixels per LED
    int columns = 0;   // cells shown; 0 hides the strip
    int cellWidth = 0; // a frame plus one pixel on each side
    int cellHeight = 0;
    int stripHeight = 0; // room for the cells and a scroll bar
};

inline constexpr int kFilmStripFrameHeight = 40;
inline constexpr int kFilmStripStep = 10; // frames between two cells

// For a spot of frames frames of ledX x ledY. Fewer than 10 frames, or a size without
// LEDs, hide the strip. The last tenth never gets a cell of its own (100 frames show
// frames 0 to 80), as the strip always did.
FilmStripLayout CreateTimeShiftAnims(std::int64_t frames, int ledX, int ledY);

// The frame cell c shows.
inline std::int64_t filmStripFrame(int c) {
    return std::int64_t(c) * kFilmStripStep;
}
