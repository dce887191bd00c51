// Small helpers for the text effect tests: frames of known levels and reading levels back.
#pragma once

#include "editors/core/TextRenderContext.h"

#include <QByteArray>
#include <QPoint>

#include <cstdint>
#include <functional>
#include <ostream>

inline void PrintTo(const QPoint& p, std::ostream* os) {
    *os << "(" << p.x() << ", " << p.y() << ")";
}

namespace texttest {

enum Plane { Red = 0, Green = 1, Blue = 2 };

// A stream of `frames` frames whose every level is level(frame, plane, x, y).
inline QByteArray makeFrames(int frames, int w, int h, const std::function<int(int, int, int, int)>& level) {
    QByteArray b(qsizetype(std::int64_t(frames) * w * h * 3), '\0');
    for (int f = 0; f < frames; ++f)
        for (int p = 0; p < 3; ++p)
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    b[qsizetype(((std::int64_t(f) * 3 + p) * h + y) * w + x)] = char(level(f, p, x, y));
    return b;
}

// Frames that tell themselves apart: red level = frame mod 16, green 3, blue 1.
inline QByteArray numberedFrames(int frames, int w, int h) {
    return makeFrames(frames, w, h,
                      [](int f, int p, int, int) { return p == Red ? f % 16 : (p == Green ? 3 : 1); });
}

inline int level(const QByteArray& s, int w, int h, std::int64_t frame, int plane, int x, int y) {
    return std::uint8_t(s[qsizetype(((frame * 3 + plane) * h + y) * w + x)]);
}

inline std::int64_t frameCount(const QByteArray& s, int w, int h) {
    return s.size() / (std::int64_t(w) * h * 3);
}

// One frame's bytes.
inline QByteArray frameBytes(const QByteArray& s, int w, int h, std::int64_t frame) {
    const qsizetype fb = qsizetype(w) * h * 3;
    return s.mid(qsizetype(frame) * fb, fb);
}

} // namespace texttest
