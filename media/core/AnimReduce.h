// The animation editor's reduction of a picture to the display (its own RGB2PICX, not the
// text editor's): a box average at the display's size, then the colour depth's levels.
//
// For a target pixel (x, y) the box starts at column Round(x * Ws / Wt) and row
// Round(y * Hs / Ht) (halves to even) and is nx by ny pixels, nx being how often Wt / Ws must
// be added to 0 to reach 1 (about Ws / Wt rounded up), ny likewise. Pixels outside the
// source do not count, and a box that would start beyond the source's last column or row
// starts on it, so every box holds at least one pixel (a source smaller than half the
// display repeats its edge instead of dividing by zero). Each channel is the box's mean,
// rounded halves to even. Then by colour depth: RGB 4096 floors each channel to a multiple
// of 16; RG 64 floors red and green to a multiple of 8 and drops blue; R 8 takes the grey
// 0.299 R + 0.587 G + 0.114 B of the means, rounded, floors it to a multiple of 8 into red
// and drops green and blue.
//
// A source of the display's own size (every frame source gives one) is copied pixel for
// pixel, so reducing a frame costs one pass over the display's pixels.
#pragma once

#include "frames/core/LedType.h"

#include <QImage>
#include <QRect>

#include <cstddef>
#include <cstdint>

namespace anim {

// Rows of pixels with the red, green and blue bytes at fixed offsets in each pixel.
struct PixelRows {
    const std::uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0;
    int bytesPerPixel = 3;
    int r = 0, g = 1, b = 2;
};

// The rows of an RGB888 or 32-bit RGB picture (a null view for other formats).
PixelRows rowsOf(const QImage& img);
// Rows of 0xAARRGGBB words in native byte order.
PixelRows wordRows(const std::uint8_t* data, int width, int height, std::ptrdiff_t stride);

// Box means of src at Wt x Ht into RGB888 rows dst (dstStride bytes apart); with a region,
// only the target pixels in it (the others are left as they are).
void boxAverage(const PixelRows& src, std::uint8_t* dst, int Wt, int Ht, std::ptrdiff_t dstStride);
void boxAverage(const PixelRows& src, std::uint8_t* dst, int Wt, int Ht, std::ptrdiff_t dstStride,
                const QRect& region);
// The target pixels whose boxes take in any pixel of `source` (in the source's pixels) when a
// Ws x Hs picture is averaged to Wt x Ht: what changes when only that part of the source did.
QRect boxesOver(const QRect& source, int Ws, int Hs, int Wt, int Ht);

// The colour depth's levels applied in place to RGB888 means.
void reduceLevels(std::uint8_t* rgb, int width, int height, std::ptrdiff_t stride, TLedType type);

// source reduced into target, which keeps its size (LedX x LedY), is cleared black first
// and becomes RGB888. Sources of other formats are converted first.
void RGB2PICX(const QImage& source, QImage& target, TLedType type);

// One LED frame from a reduced picture of the frame's size: the red, green and blue planes
// of width x height level bytes (RGB 4096: channel >> 4; RG 64: red and green >> 5, blue 0;
// R 8: red >> 5, green and blue 0).
void writeLedFrame(const QImage& reduced, TLedType type, std::uint8_t* frame);

} // namespace anim
