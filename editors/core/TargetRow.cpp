/*
 * Checks the list index against both the list and its row table, and the row it gives with isSpot,
 * before falling back to the selected row.
 */
#include "editors/core/TargetRow.h"

int resolveTargetRow(const ScheduleModule& s) {
    const int item = s.cbWybranySpot_ItemIndex;
    if (item >= 0 && item < s.cbWybranySpot.size() && item < int(s.Tab_cbWybranySpot.size())) {
        const int row = s.Tab_cbWybranySpot[std::size_t(item)];
        if (s.isSpot(row)) return row;
    }
    return s.isSpot(s.TabPRG_Select) ? s.TabPRG_Select : -1;
}

QByteArray targetFrames(const ScheduleModule& s, int row) {
    return s.isSpot(row) ? s.TabPRG[std::size_t(row)].anim.bytes : QByteArray();
}
