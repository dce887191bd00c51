// One schedule row (a spot): its names, type, spot script, readable report, LED frame stream
// and the script's decoded settings.
//
// A row is a value: copying or swapping rows moves their script, report and frames with
// them. The project file stores a row field by field in 1192 bytes; the text fields keep
// the lengths that layout gives them (measured in Windows-1250 bytes).
#pragma once

#include "frames/core/FrameStream.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

// Spot types as the row and the project file store them.
inline constexpr std::uint8_t stNone = 0;
inline constexpr std::uint8_t stText = 200;
inline constexpr std::uint8_t stObrazek = 201; // picture
inline constexpr std::uint8_t stAnim = 202;
inline constexpr std::uint8_t stParam = 203;

constexpr bool isSpotType(int t) {
    return t >= stText && t <= stParam;
}

// Kinds of parameter spot.
enum TParamType : std::uint8_t { ptDate = 0, ptTime, ptDateTime, ptTemp, ptNameDay, ptSunDay, ptText };

// Field lengths of the stored row.
inline constexpr int kFileNameLength = 250;
inline constexpr int kSpotNameLength = 247;
inline constexpr int kParamTextLength = 250;
inline constexpr int kScriptLines = 32; // per script and per report

struct tFPS {
    bool active = false;
    std::int32_t FPS = 0;
    bool operator==(const tFPS&) const = default;
};

// Display time of a date, time, temperature, name-day or sun-time parameter.
struct tParamFrames {
    bool active = false;
    std::int32_t Frames = 0;
    bool operator==(const tParamFrames&) const = default;
};
using tDATE = tParamFrames;
using tTIME = tParamFrames;
using tTEMP = tParamFrames;
using tNAMEDAY = tParamFrames;
using tSUNSDAY = tParamFrames;

struct tKOLOR {
    bool active = false;
    std::uint8_t R = 0, G = 0, B = 0;    // text
    std::uint8_t bR = 0, bG = 0, bB = 0; // background
    bool operator==(const tKOLOR&) const = default;
};

struct tFRAME {
    bool active = false;
    std::int32_t Step = 0;
    std::uint8_t R = 0, G = 0, B = 0, bR = 0, bG = 0, bB = 0; // the frame's two colours
    bool operator==(const tFRAME&) const = default;
};

struct tFRAMEGRAY {
    bool active = false;
    std::int32_t StepR = 0, StepG = 0, StepB = 0;
    bool operator==(const tFRAMEGRAY&) const = default;
};

struct tFRAMEMOVE {
    bool active = false;
    std::int32_t Move = 0;
    bool operator==(const tFRAMEMOVE&) const = default;
};

struct tMOVES {
    bool active = false;
    std::int32_t MoveX = 0, MoveY = 0;
    bool operator==(const tMOVES&) const = default;
};

struct tPOSITION {
    bool active = false;
    std::int32_t PosX = 0, PosY = 0;
    bool operator==(const tPOSITION&) const = default;
};

struct tLIGHT {
    bool active = false;
    std::int32_t Light = 0;
    bool operator==(const tLIGHT&) const = default;
};

struct tTEXT {
    bool active = false;
    std::int32_t EprText = 0; // number of a text kept in the display
    QString str;              // that text, up to kParamTextLength bytes
    bool operator==(const tTEXT&) const = default;
};

struct tSIZES {
    bool active = false;
    std::int32_t AnimSize = 0; // bytes of the unpacked frame stream
    bool operator==(const tSIZES&) const = default;
};

struct tLEDXY {
    bool active = false;
    std::int32_t X = 0, Y = 0; // display size the spot was made for
    bool operator==(const tLEDXY&) const = default;
};

struct tTabPRG {
    QString fname; // script file on the display, after a fetch
    QString pname; // spot name, up to kSpotNameLength bytes
    std::uint8_t ParamType = ptDate;
    std::uint8_t SpotType = stNone;
    bool Param = false; // rendered by the display itself
    std::int32_t numer = 0;
    std::array<std::int32_t, kScriptLines> size_list{};
    QStringList list; // the spot script
    std::array<std::int32_t, kScriptLines> size_view{};
    QStringList view; // its readable report
    std::int32_t size_anim = 0;
    FrameStream anim; // empty for a parameter spot
    bool EndProgram = false;
    bool PlayAnim = false;

    // Decoded script settings.
    tFPS pFPS;
    tDATE pDate;
    tTIME pTime;
    tTEMP pTemp;
    tNAMEDAY pNameDay;
    tSUNSDAY pSunsDay;
    tKOLOR pColor;
    tFRAME pFrame;
    tFRAMEGRAY pFrameGray;
    tFRAMEMOVE pFrameMove;
    tMOVES pMoves;
    tPOSITION pPosition;
    tLIGHT pLight;
    tTEXT pText;
    tSIZES pSize;
    tLEDXY pLEDXY;

    // Field by field, the frame stream by its bytes and geometry.
    bool operator==(const tTabPRG& o) const;

    // Every sub-record back to inactive and zero.
    void clearSettings();
};

// A spot name as a row can hold it.
QString cutSpotName(const QString& name);

// The five script lines of a spot with frames: "PLAY", "NAME=" (the name cut as a row holds
// it), "SIZE=" (the stream's bytes), "LEDX=", "LEDY=".
QStringList playScript(const QString& name, std::int64_t size, int ledX, int ledY);

// An editor's frames into a row: the stream and its size, PlayAnim, the display size the
// frames are for and the five script lines. The decoded settings are left to the decoder.
void setSpotFrames(tTabPRG& row, const FrameStream& stream, int ledX, int ledY);
