// Colour levels of an LED frame and the 24-bit colours they are shown as.
//
// A level byte becomes a channel through a 256-entry table per plane, so a frame converts in
// one pass with no branch per pixel. Pixels are 0xffRRGGBB words (QImage::Format_RGB32), which
// take one store each and are the form Qt paints fastest. Two rules exist because thumbnails and
// the preview were always drawn differently: thumbnails set the low bits to 15, the
// preview and the GIF export to 7 (level 7 of RG 64 is 239 in one, 231 in the other).
#pragma once

#include "frames/core/LedType.h"

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>

enum class LevelRule {
    Thumbnail, // schedule cells, film strip, editors' spot pictures
    Preview,   // the player and the GIF export
};

struct LevelTables {
    std::array<std::uint8_t, 256> red{};
    std::array<std::uint8_t, 256> green{};
    std::array<std::uint8_t, 256> blue{};
    // The same values already in place in a 0xffRRGGBB word (the alpha byte in red).
    std::array<std::uint32_t, 256> red32{};
    std::array<std::uint32_t, 256> green32{};
    std::array<std::uint32_t, 256> blue32{};
};

// The tables of a colour depth; an unknown depth gives all-black tables.
const LevelTables& levelTables(TLedType type, LevelRule rule);

// The level of a 24-bit channel for a plane the depth carries (c shr 4 or c shr 5).
constexpr std::uint8_t levelOfChannel(TLedType type, std::uint8_t c) {
    return type == ltRGB4096 ? std::uint8_t(c >> 4) : std::uint8_t(c >> 5);
}

// One row of n levels per plane into n 0xffRRGGBB pixels, by the same rule as the tables but
// computed, so the loop runs over whole vectors of levels rather than looking each one up.
void levelsToRgb32Row(TLedType type, LevelRule rule, const std::uint8_t* red, const std::uint8_t* green,
                      const std::uint8_t* blue, std::uint32_t* out, int n);

// Converts one frame (three planes of width x height level bytes) into rows of 0xffRRGGBB
// pixels, dstStride bytes apart. Only the first min(width, dstWidth) columns and
// min(height, dstHeight) rows are written.
void frameToRgb32(const std::uint8_t* frame, int width, int height, const LevelTables& t, std::uint8_t* dst,
                  int dstWidth, int dstHeight, std::ptrdiff_t dstStride);

// Play time of n frames at 25 a second, in tenths of a second (halves to even).
std::int64_t durationTenths(std::int64_t frames);

// "m:ss.t", as the schedule, the panel and the preview show a play time.
QString durationText(std::int64_t frames);
