/*
 * Sizes the film strip's cells from the LED grid and sets its cell count from the frame count.
 */
#include "frames/core/FilmStrip.h"

#include <algorithm>
#include <cmath>

FilmStripLayout CreateTimeShiftAnims(std::int64_t frames, int ledX, int ledY) {
    FilmStripLayout l;
    if (ledX <= 0 || ledY <= 0) return l;
    l.zoom = double(kFilmStripFrameHeight) / ledY;
    l.cellWidth = int(std::nearbyint(ledX * l.zoom)) + 2;
    l.cellHeight = int(std::nearbyint(ledY * l.zoom)) + 2;
    l.stripHeight = int(std::nearbyint(ledY * l.zoom)) + 25;
    const std::int64_t tenths = frames / kFilmStripStep;
    // Tenths are counted by integer division: 15 frames give 1 tenth and one cell, while 100
    // frames give 10 tenths and nine cells.
    if (tenths >= 1) l.columns = int(std::max<std::int64_t>(tenths - 1, 1));
    return l;
}
