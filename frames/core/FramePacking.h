// The packed frame forms the display files ("%0.3d.ANM") carry for red-green and red-only
// displays, and their inverses.
//
// RG 64 puts four LEDs' red and green levels (3 bits each) into one 24-bit word, R 8 eight
// LEDs' red levels; words are written most significant byte first. RGB 4096 displays take
// the stream unchanged. A frame whose LED count is not a whole number of groups gets its
// last group padded with level 0 (and unpacking drops the padding), so no LED is lost and
// no read runs past a frame.
//
// Whole-stream functions read from the start of their input, ignore a trailing partial
// frame and return a new buffer: one pass over the input, no allocation per frame.
#pragma once

#include "frames/core/FrameStream.h"
#include "frames/core/LedType.h"

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>

inline constexpr int kRG64Group = 4;
inline constexpr int kR8Group = 8;

// Bytes of one packed frame of width x height LEDs; 0 for a size without LEDs or an
// unknown depth.
std::int64_t packedFrameSize(TLedType type, int ledX, int ledY);

// Bytes of a stream of streamBytes as the display stores it (whole frames only).
std::int64_t packedStreamSize(TLedType type, std::int64_t streamBytes, int ledX, int ledY);

// One frame; frame holds three planes of leds bytes, out has packedFrameSize bytes.
void packFrameRG64(const std::uint8_t* frame, std::int64_t leds, std::uint8_t* out);
void unpackFrameRG64(const std::uint8_t* packed, std::int64_t leds, std::uint8_t* frame);
void packFrameR8(const std::uint8_t* frame, std::int64_t leds, std::uint8_t* out);
void unpackFrameR8(const std::uint8_t* packed, std::int64_t leds, std::uint8_t* frame);

QByteArray ConvertRGB4096_2_RG64(QByteArrayView sRGB, int ledX, int ledY);
QByteArray ConvertRG64_2_RGB4096(QByteArrayView sRG, int ledX, int ledY);
QByteArray ConvertRGB4096_2_R8(QByteArrayView sRGB, int ledX, int ledY);
QByteArray ConvertR8_2_RGB4096(QByteArrayView sR, int ledX, int ledY);

// The stream in the form its colour depth sends; empty for an unknown depth.
QByteArray packForDisplay(const FrameStream& s);

// A fetched display file back as a stream of the given geometry and depth.
FrameStream unpackFromDisplay(QByteArrayView packed, int ledX, int ledY, TLedType type);
