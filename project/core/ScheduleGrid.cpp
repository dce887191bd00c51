/*
 * Derives a spot's frame geometry, and the grid's row heights, row count and selection changes,
 * from the schedule state. spotFrames is the one place that chooses a spot's width and height, and
 * spotFrameCount goes through it. Two indices drive the grid: ListViewDG_Select is the expanded
 * row and is negative before the first project; TabPRG_Select is the spot open in an editor. The
 * functions that change them return false when they leave the state untouched.
 */
#include "project/core/ScheduleGrid.h"

#include <algorithm>

FrameStream spotFrames(const tTabPRG& row, const MainState& st) {
    FrameStream s = row.anim;
    // The spot's own size counts only when active and both sides are positive; a script giving
    // 0x16 falls back to the display's LedX by LedY.
    const bool own = row.pLEDXY.active && row.pLEDXY.X > 0 && row.pLEDXY.Y > 0;
    s.width = own ? row.pLEDXY.X : st.LedX;
    s.height = own ? row.pLEDXY.Y : st.LedY;
    s.type = st.LedType;
    return s;
}

std::int64_t spotFrameCount(const tTabPRG& row, const MainState& st) {
    return spotFrames(row, st).frameCount();
}

// When one row is both expanded and open in an editor, the expanded height wins.
int ListViewDGRowHeight(const ScheduleModule& s, int r) {
    if (r == s.ListViewDG_Select) return SpotHeight_Select;
    if (r == s.TabPRG_Select) return SpotHeight_Active;
    return SpotHeight_Normal;
}

int ListViewDGRowCount(const ScheduleModule& s) {
    if (s.ListViewDG_Select < 0) return 1;
    return std::clamp(s.TabPRG_Count, 0, kMaxSpots);
}

bool ListViewDG_Resize(ScheduleModule& s) {
    if (s.ListViewDG_Select < 0) return false;
    if (s.ListViewDG_Select > s.TabPRG_Count - 1) s.ListViewDG_Select = s.TabPRG_Count - 1;
    return true;
}

bool ListViewDGSelectCell(ScheduleModule& s, int row) {
    if (s.ListViewDG_Select < 0 || row < 0 || row >= s.TabPRG_Count) return false;
    s.ListViewDG_Select = row;
    return true;
}

bool ListViewDGOpenRow(ScheduleModule& s) {
    if (s.TabPRG_Count <= 0 || !s.isSpot(s.ListViewDG_Select)) return false;
    s.TabPRG_Select = s.ListViewDG_Select;
    return true;
}

// Each active flag overwrites the kind set before it, so a spot with date, time and temperature
// all active gets 3.
int parameterKind(const tTabPRG& row) {
    int k = 0;
    if (row.pDate.active) k = 0;
    if (row.pTime.active) k = 1;
    if (row.pDate.active && row.pTime.active) k = 2;
    if (row.pTemp.active) k = 3;
    if (row.pNameDay.active) k = 4;
    if (row.pSunsDay.active) k = 5;
    if (row.pText.active) k = 6;
    return k;
}
