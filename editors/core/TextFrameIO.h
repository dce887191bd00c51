// LED frames to pictures and back, for the text renderers.
//
// A frame is three planes (red, green, blue) of width x height levels. Pictures are
// QImage::Format_RGB32 of the same size. Levels become channels by the rules of LedLevels.h:
// the text over a spot reads its target as thumbnails do, the fades read it as the preview
// does (7, not 15, below a 3-bit level). Going back, a channel keeps its top 4 bits (RGB 4096)
// or 3 bits (RG 64, R 8), so every level maps back to itself. Planes a colour depth lacks are
// 0; an unknown depth gives black. Besides the whole-frame conversions, these work on an area
// of the frame and on levels directly, so a renderer converts only what the text touches.
#pragma once

#include "editors/core/TextSettings.h"
#include "frames/core/LedLevels.h"
#include "frames/core/LedType.h"

#include <QImage>
#include <QRect>

#include <cstdint>

// Fills image (made RGB32 of width x height when it is not) from one frame of levels.
void frameToImage(const char* frame, int width, int height, TLedType type, LevelRule rule, QImage& image);
// The same for the pixels of area only (clipped to the frame); image must already be
// RGB32 of the frame's size.
void frameToImage(const char* frame, TLedType type, LevelRule rule, QImage& image, const QRect& area);

// Writes image (RGB32, width x height of the frame) as one frame of levels.
void imageToFrame(const QImage& image, TLedType type, char* frame);
// The same for the pixels of area only.
void imageToFrame(const QImage& image, TLedType type, char* frame, const QRect& area);

// What a frame becomes on its way through a picture and back, without the picture: every
// level kept to the bits of its depth, the planes the depth lacks 0. `from` and `to` may be
// the same frame.
void copyLevels(const char* from, char* to, int width, int height, TLedType type);

// A frame of one colour, as imageToFrame would write a picture of it.
void fillLevels(char* to, int width, int height, TLedType type, TColor colour);

// The levels of one picture pixel.
struct PixelLevels {
    std::uint8_t r = 0, g = 0, b = 0;
};
PixelLevels levelsOf(std::uint8_t red, std::uint8_t green, std::uint8_t blue, TLedType type);

// A picture of one colour, RGB32.
QImage solidImage(int width, int height, TColor colour);
// Paints area (inside image, RGB32) in one colour.
void fillArea(QImage& image, const QRect& area, TColor colour);

// The picture pixel of a colour.
constexpr std::uint32_t pixelOf(TColor c) {
    return 0xFF000000u | (std::uint32_t(colorRed(c)) << 16) | (std::uint32_t(colorGreen(c)) << 8) |
           std::uint32_t(colorBlue(c));
}
