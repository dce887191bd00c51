#include "editors/core/ParamPath.h"

#include <algorithm>

namespace param {

bool textOnDisplay(int x, int y, int textWidth, int textHeight, int ledX, int ledY) {
    // An empty text still takes one LED's place, so it is seen to arrive and to leave.
    const std::int64_t w = std::max(textWidth, 1), h = std::max(textHeight, 1);
    return x < ledX && std::int64_t(x) + w > 0 && y < ledY && std::int64_t(y) + h > 0;
}

std::vector<QPoint> CreatePath(const PathInput& in, int ledX, int ledY) {
    std::vector<QPoint> track;
    if (!in.moving) {
        track.assign(std::size_t(std::clamp(in.frames + 1, 1, kMaxPathPoints)), QPoint(in.sX, in.sY));
        return track;
    }
    if (in.stepX == 0 && in.stepY == 0) return track;
    int x = in.sX, y = in.sY;
    const auto on = [&] { return textOnDisplay(x, y, in.textWidth, in.textHeight, ledX, ledY); };
    // Every append is counted: a way of kMaxPathPoints points or more is no path.
    const auto append = [&] {
        track.emplace_back(x, y);
        x += in.stepX;
        y += in.stepY;
        return int(track.size()) < kMaxPathPoints;
    };
    while (!on())
        if (!append()) return {};
    while (on())
        if (!append()) return {};
    track.emplace_back(x, y);
    if (int(track.size()) >= kMaxPathPoints) return {};
    return track;
}

} // namespace param
