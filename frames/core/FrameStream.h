// An LED frame stream: whole frames back to back, each three planes (red, green, blue) of
// width x height bytes, top row first, one colour level per byte, 25 frames a second.
//
// A stream is a value: its bytes together with the geometry and colour depth it was made
// for. Copies share the bytes until one of them changes (QByteArray), so handing a stream
// from an editor to the schedule, the preview or a transfer costs nothing.
#pragma once

#include "frames/core/LedType.h"

#include <QByteArray>

#include <cstdint>

inline constexpr int kFramesPerSecond = 25;
inline constexpr int kFrameMilliseconds = 40;

struct FrameStream {
    int width = 0;
    int height = 0;
    TLedType type = ltRGB4096;
    QByteArray bytes;

    std::int64_t planeSize() const { return width > 0 && height > 0 ? std::int64_t(width) * height : 0; }
    std::int64_t frameSize() const { return planeSize() * 3; }
    // A trailing partial frame is not a frame.
    std::int64_t frameCount() const { return frameSize() > 0 ? std::int64_t(bytes.size()) / frameSize() : 0; }
    bool isEmpty() const { return frameCount() == 0; }
};
