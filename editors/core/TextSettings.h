// The text editor's settings record: what the operator chose for a text spot (text, font,
// colours, effects, positions, start frame). The editor's controls mirror it; the effect
// catalogue writes the effect fields and the renderers read all of it. The motion generators
// change a few fields as they go (end point, a step of 0 becomes 1, a missing blink pause
// becomes one second), so renderers take it by reference.
#pragma once

#include <QString>

#include <array>
#include <cstdint>

// A colour as the windows pass it: red in the low byte, then green, then blue.
using TColor = std::uint32_t;

constexpr TColor makeColor(int r, int g, int b) {
    return TColor(r & 0xFF) | (TColor(g & 0xFF) << 8) | (TColor(b & 0xFF) << 16);
}
constexpr int colorRed(TColor c) {
    return int(c & 0xFF);
}
constexpr int colorGreen(TColor c) {
    return int((c >> 8) & 0xFF);
}
constexpr int colorBlue(TColor c) {
    return int((c >> 16) & 0xFF);
}

// Font style bits.
inline constexpr std::uint8_t fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8;

// Text box alignment.
inline constexpr std::uint8_t taLeftJustify = 0, taRightJustify = 1, taCenter = 2;

struct tDefText {
    QString Text;
    // Only element 0 of the four position arrays is used.
    std::array<std::int32_t, 255> sX{}, sY{};
    std::array<std::int32_t, 255> eX{}, eY{};
    std::int32_t OpenEffect = 0;
    std::int32_t CloseEffect = 0;
    std::int32_t Interval = 0; // pause between opening and closing, whole seconds
    std::int32_t oeParam = 1;
    std::int32_t ceParam = 1;
    QString FontName;           // at most 40 characters
    std::int32_t FontSize = 10; // points
    std::uint8_t FontStyle = 0;
    TColor FontColor = makeColor(255, 255, 0);
    bool UseBackColor = false; // the text runs over BackColor instead of the target's frames
    TColor BackColor = 0;
    std::int32_t TextHeight = 0;
    std::int32_t TextWidth = 0;
    bool TextWrap = false;
    bool TextAutoSize = true;
    std::uint8_t TextAlignment = taLeftJustify;
    bool TextAlias = true;    // font smoothing
    std::int32_t OdRamki = 0; // frames of the target shown before the text is first drawn
};
