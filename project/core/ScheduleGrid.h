// The schedule grid's state rules (ListViewDG): which row is expanded, row heights, what a
// click and a double click change, and the one rule for a spot's frame geometry that the
// grid, the film strip and the spot panel share.
#pragma once

#include "frames/core/FrameStream.h"
#include "project/core/MainState.h"

#include <cstdint>

inline constexpr int SpotHeight_Select = 140; // the expanded row
inline constexpr int SpotHeight_Active = 30;  // the row open in an editor
inline constexpr int SpotHeight_Normal = 18;
inline constexpr int kGridNumberColumnWidth = 32;

// The spot's frames with the geometry they were made for: the spot's own size when its
// script gives one ("LEDX=", "LEDY="), else the display's; always the display's depth.
FrameStream spotFrames(const tTabPRG& row, const MainState& st);

// Frames of the spot by that rule (0 for a size without LEDs).
std::int64_t spotFrameCount(const tTabPRG& row, const MainState& st);

// Height of grid row r.
int ListViewDGRowHeight(const ScheduleModule& s, int r);

// Rows the grid shows: one waiting row before the first project, else one per spot.
int ListViewDGRowCount(const ScheduleModule& s);

// ListViewDG_Resize's rule: false (nothing to do) before the first project; else the
// expanded row is brought inside the table.
bool ListViewDG_Resize(ScheduleModule& s);

// A click on a row: false (ignored) before the first project.
bool ListViewDGSelectCell(ScheduleModule& s, int row);

// The first step of a double click: the expanded row becomes the selected spot. False when
// there is nothing to open.
bool ListViewDGOpenRow(ScheduleModule& s);

// Parameter kind 0..6 of a parameter spot (date, time, both, temperature, name days, sun
// times, stored text); later tests win.
int parameterKind(const tTabPRG& row);
