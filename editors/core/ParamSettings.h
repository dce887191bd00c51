// The parameter editor's settings record: what the operator chose for a parameter spot (the
// kind, its place and movement, colours, the moving frame). The display renders the spot
// itself from the script written from this record; the editor renders it only to preview.
// Its controls mirror the record and every change handler writes it back.
//
// The text editor has a record of the same name (editors/core/TextSettings.h); this one lives
// in namespace param.
#pragma once

#include "editors/core/TextSettings.h" // TColor
#include "frames/core/LedType.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>

namespace param {

// Kinds of parameter, as the type list numbers them.
enum : std::int32_t { ptDate = 0, ptTime, ptDateTime, ptTemp, ptNameDay, ptSunDay, ptText };
inline constexpr int kParamKinds = 7;
inline constexpr int kStoredTexts = 10; // "Tekst 1" .. "Tekst 10"

// The frame's kinds; bit 7 is set while the frame is switched off.
inline constexpr std::int32_t RamkaDual = 0;
inline constexpr std::int32_t RamkaGray = 1;
inline constexpr std::int32_t RamkaOFF = 128;

// The frame lists' ranges.
inline constexpr int kFrameSteps = 32; // "0,0" .. "15,5": item / 2 levels per LED
inline constexpr int kMaxRamkaStep = 16;
inline constexpr int kMaxRamkaMove = 16;

// The text and position ranges of the record.
inline constexpr int kMaxTextLength = 255;
inline constexpr int kMaxFontNameLength = 40;
inline constexpr int kPositionLimit = 2048;
// The standing time field, seconds.
inline constexpr int kMinSeconds = 1, kMaxSeconds = 60;

struct tDefText {
    QString Text;                      // the sample shown and rendered
    std::int32_t sX = 0, sY = 0;       // top-left corner on the display, LEDs
    std::int32_t stepX = 0, stepY = 0; // movement per frame: -1, 0 or 1
    std::int32_t FPS = 0;              // length in frames (25 a second)
    QString FontName;
    std::int32_t FontSize = 0;
    std::uint8_t FontStyle = 0;
    TColor FontColor = 0;
    bool UseBackColor = false; // kept in the record; this editor never uses it
    TColor BackColor = 0;
    std::int32_t TextHeight = 0, TextWidth = 0;
    // The frame (the display draws it from the script).
    TColor RamkaColorA = 0, RamkaColorB = 0;
    std::int32_t RamkaStep = 1; // width item + 1; bands of RamkaStep + 1 LEDs
    std::int32_t RamkaTyp = RamkaOFF;
    std::int32_t RamkaRStep = 0, RamkaGStep = 0, RamkaBStep = 0; // step list items 0..31
    std::int32_t RamkaMove = 1;                                  // pattern positions per frame
    std::int32_t Parametr = ptTime;
    std::int32_t TextNr = 0; // stored text 0..9

    bool frameOn() const { return RamkaTyp < RamkaOFF; }
};

// A colour byte's 4-bit level, as the script carries it, and a level read from a script (any
// number) as a colour byte.
inline int scriptLevel(int byte) {
    return (byte & 0xFF) >> 4;
}
inline int scriptLevelByte(int level) {
    return 16 * std::clamp(level, 0, 15);
}

// The record's start values for a colour depth: the reset and the decoding of a stored spot
// begin from these, and a change of colour depth takes its colours from them.
struct ParamDefaults {
    TColor FontColor, BackColor, RamkaColorA, RamkaColorB;
    std::int32_t RamkaRStep, RamkaGStep, RamkaBStep;
    // The green and blue step lists are offered for the depths that show those channels.
    bool greenStepShown, blueStepShown;
};
ParamDefaults paramDefaults(TLedType type);

// The record of a reset: the depth's defaults, frame off, everything else at rest.
tDefText defaultRecord(TLedType type);

} // namespace param
