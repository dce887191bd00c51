// The moving frame of a parameter spot: its two patterns, its place on the border of the
// parameter preview, its script lines and its reading from a stored spot. The display draws
// the frame itself from the lines; the editor draws it only into its preview.
//
// The record (param::tDefText's Ramka fields) is the one source: the patterns, the preview
// and the script are all made from it.
#pragma once

#include "editors/core/ParamSettings.h"
#include "project/core/MovingFrame.h"

#include <QStringList>

#include <vector>

struct tTabPRG;

namespace param {

TColor toColor(const QColor& c);
QColor toQColor(TColor c);

// The two-colour pattern (Make_pFPix): bands of RamkaStep + 1 LEDs in RamkaColorA and
// RamkaColorB, built as the frame tool builds its own.
FramePattern Make_pFPix(int ledX, int ledY, const tDefText& d);

// The multi-colour pattern (RamkaInitGray): 4 x (X + Y) + 2 entries whose red, green and blue
// rise and fall each by its own step (item / 2 levels per LED).
FramePattern RamkaInitGray(int ledX, int ledY, int stepR, int stepG, int stepB);

// The pattern of the record's kind (black when the frame is off).
FramePattern framePattern(int ledX, int ledY, const tDefText& d);

// The LEDs in the order the parameter preview lays entries on them: the top row left to
// right, the right column downwards without its corners, the bottom row right to left, the
// left column upwards without its corners.
std::vector<int> paramBorderWalk(int ledX, int ledY);

// Where the pattern starts on each preview frame: p is the first entry laid, and advance
// moves it by RamkaMove after every frame, whether the frame is on or off.
struct FrameCursor {
    explicit FrameCursor(int ledX, int ledY) : m(2 * (ledX + ledY) - 1) {}
    int p = 0;
    int q = 0;
    int m;
    void advance(int move);
};

// The frame lines of the script: "FRAME=" or "FRAMEGRAY=", then "FRAMEMOVE="; none while the
// frame is off.
QStringList frameScriptLines(const tDefText& d);

// The frame fields of a stored spot's decoded records: pFrame gives the two-colour frame,
// pFrameGray (which wins) the multi-colour one, pFrameMove the movement; without either frame
// record the frame stays off. Every value is brought into its list's range.
void frameFieldsFromRow(const tTabPRG& row, tDefText& d);

} // namespace param
