// The way a parameter's text takes over the display: one point (its top-left corner) per
// preview frame.
//
// Standing, the text stays at its position for the spot's length. Moving, it starts at its
// position and steps by (stepX, stepY) each frame: the points before it reaches the display,
// the points while any of it is on the display, and the first point after it has left. A
// text wider or taller than the display is on it while their rectangles meet, so it crosses
// all the way. A motion that can never meet the display, or a way that would take more than
// kMaxPathPoints points, has no path.
#pragma once

#include <QPoint>
#include <QSize>

#include <vector>

namespace param {

inline constexpr int kMaxPathPoints = 8000;

struct PathInput {
    int sX = 0, sY = 0;
    int stepX = 0, stepY = 0;
    int textWidth = 0, textHeight = 0;
    int frames = 0; // standing: the spot's length in frames
    bool moving = false;
};

// The points, or an empty path when there is none (moving only; standing always has one).
std::vector<QPoint> CreatePath(const PathInput& in, int ledX, int ledY);

// Whether the text's rectangle at (x, y) meets the display.
bool textOnDisplay(int x, int y, int textWidth, int textHeight, int ledX, int ledY);

} // namespace param
