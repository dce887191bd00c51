// Byte layout of the project file's body: the 440-byte header and the 1192-byte rows.
//
// Offsets are the stored format's own (it was once a packed record of a 32-bit program, so
// some fields sit behind alignment gaps). Everything is little-endian; a text field of n
// characters is a length byte and n bytes of Windows-1250 text. The gaps, the text tails
// and the three object-reference slots of a row carry nothing; this program writes zeros
// there and never reads them.
#pragma once

#include "base/core/ByteIO.h"

#include <cstddef>

namespace layout {

using bytes::Field;
using bytes::textFieldSize;

inline constexpr int kProjectVersion = 104;
inline constexpr std::size_t kHeaderSize = 440;
inline constexpr std::size_t kRowSize = 1192;
inline constexpr int kStoredRows = 256;
inline constexpr int kStoredLines = 32; // per script and per report

namespace header {
inline constexpr std::size_t Version = 0;
inline constexpr std::size_t LedX = 4;
inline constexpr std::size_t LedY = 8;
inline constexpr std::size_t VersionLed = 12;
inline constexpr std::size_t LedType = 16;
inline constexpr std::size_t Empty = 17;
inline constexpr std::size_t EmptyLength = 27;
inline constexpr std::size_t CPU_LED = 45;
inline constexpr std::size_t CPU_LEDLength = 32;
inline constexpr std::size_t HOSTIP = 78;
inline constexpr std::size_t LEDIP = 82;
inline constexpr std::size_t Port = 88;
inline constexpr std::size_t LEDIPStr = 92;
inline constexpr std::size_t LEDIPStrLength = 22;
inline constexpr std::size_t UserName = 115;
inline constexpr std::size_t UserNameLength = 32;
inline constexpr std::size_t Password = 148;
inline constexpr std::size_t PasswordLength = 32;
inline constexpr std::size_t MainPath = 181;
inline constexpr std::size_t MainPathLength = 249;
inline constexpr std::size_t Source = 431;
inline constexpr std::size_t SpotCount = 432;
inline constexpr std::size_t TabDirCount = 436;

static_assert(bytes::fieldsFit({{Version, 4},
                                {LedX, 4},
                                {LedY, 4},
                                {VersionLed, 4},
                                {LedType, 1},
                                {Empty, textFieldSize(EmptyLength)},
                                {CPU_LED, textFieldSize(CPU_LEDLength)},
                                {HOSTIP, 4},
                                {LEDIP, 4},
                                {Port, 4},
                                {LEDIPStr, textFieldSize(LEDIPStrLength)},
                                {UserName, textFieldSize(UserNameLength)},
                                {Password, textFieldSize(PasswordLength)},
                                {MainPath, textFieldSize(MainPathLength)},
                                {Source, 1},
                                {SpotCount, 4},
                                {TabDirCount, 4}},
                               kHeaderSize));
static_assert(TabDirCount + 4 == kHeaderSize);
} // namespace header

namespace row {
inline constexpr std::size_t fname = 0;
inline constexpr std::size_t fnameLength = 250;
inline constexpr std::size_t pname = 251;
inline constexpr std::size_t pnameLength = 247;
inline constexpr std::size_t ParamType = 499;
inline constexpr std::size_t SpotType = 500;
inline constexpr std::size_t Param = 501;
inline constexpr std::size_t numer = 504;
inline constexpr std::size_t size_list = 508; // 32 lengths
inline constexpr std::size_t list = 636;
inline constexpr std::size_t size_view = 640; // 32 lengths
inline constexpr std::size_t view = 768;
inline constexpr std::size_t size_anim = 772;
inline constexpr std::size_t anim = 776;
inline constexpr std::size_t EndProgram = 780;
inline constexpr std::size_t PlayAnim = 781;
inline constexpr std::size_t pFPS = 784;       // active, FPS at 4
inline constexpr std::size_t pDate = 792;      // active, Frames at 4
inline constexpr std::size_t pTime = 800;      // as pDate
inline constexpr std::size_t pTemp = 808;      // as pDate
inline constexpr std::size_t pNameDay = 816;   // as pDate
inline constexpr std::size_t pSunsDay = 824;   // as pDate
inline constexpr std::size_t pColor = 832;     // active, R G B bR bG bB at 1..6
inline constexpr std::size_t pFrame = 840;     // active, Step at 4, R G B bR bG bB at 8..13
inline constexpr std::size_t pFrameGray = 856; // active, StepR StepG StepB at 4, 8, 12
inline constexpr std::size_t pFrameMove = 872; // active, Move at 4
inline constexpr std::size_t pMoves = 880;     // active, MoveX MoveY at 4, 8
inline constexpr std::size_t pPosition = 892;  // active, PosX PosY at 4, 8
inline constexpr std::size_t pLight = 904;     // active, Light at 4
inline constexpr std::size_t pText = 912;      // active, EprText at 4, str at 8
inline constexpr std::size_t pTextStrLength = 250;
inline constexpr std::size_t pSize = 1172;  // active, AnimSize at 4
inline constexpr std::size_t pLEDXY = 1180; // active, X Y at 4, 8

inline constexpr std::size_t kLengths = 4 * kStoredLines;

static_assert(bytes::fieldsFit({{fname, textFieldSize(fnameLength)},
                                {pname, textFieldSize(pnameLength)},
                                {ParamType, 1},
                                {SpotType, 1},
                                {Param, 1},
                                {numer, 4},
                                {size_list, kLengths},
                                {list, 4},
                                {size_view, kLengths},
                                {view, 4},
                                {size_anim, 4},
                                {anim, 4},
                                {EndProgram, 1},
                                {PlayAnim, 1},
                                {pFPS, 8},
                                {pDate, 8},
                                {pTime, 8},
                                {pTemp, 8},
                                {pNameDay, 8},
                                {pSunsDay, 8},
                                {pColor, 7},
                                {pFrame, 16},
                                {pFrameGray, 16},
                                {pFrameMove, 8},
                                {pMoves, 12},
                                {pPosition, 12},
                                {pLight, 8},
                                {pText, 8 + textFieldSize(pTextStrLength) + 1},
                                {pSize, 8},
                                {pLEDXY, 12}},
                               kRowSize));
static_assert(pLEDXY + 12 == kRowSize);
} // namespace row

// Where the rows and the line texts begin.
inline constexpr std::size_t kRowsOffset = kHeaderSize;
inline constexpr std::size_t kLinesOffset = kHeaderSize + kStoredRows * kRowSize;
static_assert(kLinesOffset == 305592);

} // namespace layout
