// A parameter spot's script, written from the editor's record and read back into it.
//
// The display renders the spot from these lines (the spot has no frames):
//   NAME=<spot name>
//   DATE=v | TIME=v | DATE=v + TIME=v | TEMP=v | NAMEDAY=v | SUNSDAY=v | TEXT=<text number>
//   POSITION=x y
//   COLOR=r g b br bg bb        (4-bit levels of the text and background colours)
//   MOVES=dx dy
//   [FRAME=... | FRAMEGRAY=...] FRAMEMOVE=m   (only while the frame is on)
//   SIZE=0
// where v = FPS div 25 + 1. Reading takes the row's decoded records (the script decoder has
// run) and brings every value into the range its control offers.
#pragma once

#include "editors/core/ParamSettings.h"

#include <QStringList>

struct tTabPRG;

namespace param {

// The longest "NAME=" line the script carries.
inline constexpr int kMaxNameLine = 252;

// The value after "DATE=" .. "SUNSDAY=": the spot's length in whole seconds, plus one.
std::int32_t paramLineValue(const tDefText& d);

// The script's lines for a spot named pname (EncodeTaDefText2TabPRG).
QStringList scriptLines(const tDefText& d, const QString& pname);

// The record of a stored spot (DecodeTabPRG2DefText): the depth's defaults with the row's
// decoded records laid over them. The label's font fields are kept from `font`, since the
// editor draws every kind in its one label font.
tDefText recordFromRow(const tTabPRG& row, TLedType type, const tDefText& font);

// The kind a row's records name: date 0, time 1, both 2, temperature 3, name days 4, sun
// times 5, stored text 6 (later tests win).
std::int32_t parameterOfRow(const tTabPRG& row);

} // namespace param
