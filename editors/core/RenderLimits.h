// Bounds on what one rendering may produce, so a far-off position or a long pause cannot
// exhaust memory. Above a bound the rendering is refused with a message; nothing is written.
#pragma once

#include "project/core/ProjectBudget.h"

#include <cstdint>

// Points of a motion track (a point is a frame): more than five hours at 25 frames a second.
inline constexpr std::int64_t kMaxTrackPoints = 500'000;

// Bytes of one rendered frame stream (the project's budget, ProjectBudget.h, bounds the sum).
inline constexpr std::int64_t kMaxSpotBytes = kMaxStreamBytes;
