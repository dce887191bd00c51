// Bounds on what one text rendering may produce, so a far-off position or a long pause
// cannot exhaust memory. Above a bound the rendering is refused with a message; nothing is
// written.
#pragma once

#include <QString>

#include <cstdint>

// Points of a motion track (a point is a frame): more than five hours at 25 frames a second.
inline constexpr std::int64_t kMaxTrackPoints = 500'000;

// Bytes of one rendered frame stream. A schedule row records its stream's size in 32 bits,
// so a stream must stay well below 2 GiB anyway.
inline constexpr std::int64_t kMaxSpotBytes = std::int64_t(1) << 30;

// The refusal shown to the operator.
QString renderTooLongMessage();
