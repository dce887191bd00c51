// The box-filter resampler that turns a 24-bit picture into LED levels (RGB2PICX).
//
// Each destination pixel averages the block of source pixels that falls on it, scales the
// mean by a brightness percent, caps it at 255 and floors it to a multiple of a quantum
// (16 gives 0, 16, ..., 240, which callers shift right by 4 into levels 0..15).
#pragma once

#include <QImage>

#include <cstddef>
#include <cstdint>

struct RgbView {
    const std::uint8_t* data = nullptr; // RGB888 rows
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0;
};

struct RgbTarget {
    std::uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0;
};

// An empty source gives a black destination; a quantum of 0 leaves values unquantised.
void boxResampleRgb888(const RgbView& src, const RgbTarget& dst, std::uint8_t quantum, int percent);

// On pictures: bmpd keeps its size (the caller sets it) and becomes RGB888.
void RGB2PICX(const QImage& bmps, QImage& bmpd, std::uint8_t a, int c);
