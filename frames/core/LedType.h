// The display's colour depth and the sizes the program offers.
#pragma once

#include <array>
#include <cstdint>

enum TLedType : std::uint8_t { ltRGB4096 = 0, ltRG64 = 1, ltR8 = 2 };

constexpr bool isValidLedType(int t) { return t >= ltRGB4096 && t <= ltR8; }

// Widths and heights of the new-project dialog.
inline constexpr std::array<int, 15> kOfferedWidths{32, 48, 64, 80, 96, 112, 128, 144, 160, 176, 192, 208, 224, 240, 256};
inline constexpr std::array<int, 16> kOfferedHeights{8, 16, 24, 32, 40, 48, 56, 64, 72, 80, 88, 96, 104, 112, 120, 128};

// The display's size when nothing else is known.
inline constexpr int kDefaultLedX = 128;
inline constexpr int kDefaultLedY = 32;

// The packed forms take LEDs in groups of 8 (R 8) and 4 (RG 64).
inline constexpr int kPackGroup = 8;
