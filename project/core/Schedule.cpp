/*
 * Keeps the spot table in ScheduleModule in order as spots are added, deleted, swapped and
 * cleared, and tells the windows through the module's hooks. Rows change places by swapping whole
 * rows, so a deleted spot travels to the end of the spots and is emptied there. Adding, deleting
 * and moving end with CreateTreeViewList. It re-decodes each spot's script, rebuilds its report
 * from scratch and then refreshes the text editor's target list, so the grid and that list follow
 * the change.
 */
#include "project/core/Schedule.h"

#include "base/core/Hook.h"
#include "base/core/TextTable.h"
#include "project/core/DecodeCommand.h"
#include "project/core/MainState.h"

#include <algorithm>
#include <utility>

namespace {

// Row 256 passes too: the table has one row beyond the last possible spot, and the row helpers
// accept it though it never holds a spot.
bool isRow(int row) {
    return row >= 0 && row < kTableRows;
}

// What every kind of emptying shares: the script, report, frames and decoded settings go;
// names, types and the parameter flag are each caller's own business.
void emptyContents(tTabPRG& r) {
    r.fname.clear();
    r.numer = 0;
    r.size_list.fill(0);
    r.size_view.fill(0);
    r.list.clear();
    r.view.clear();
    r.size_anim = 0;
    r.anim = FrameStream{};
    r.EndProgram = false;
    r.PlayAnim = false;
    r.clearSettings();
}

} // namespace

QString scheduleFullText() { return TTranslator::Get(1204); }

bool TabPRG_AddNew(MainState& st, int typ, const QString& name) {
    ScheduleModule& s = st.Schedule;
    // The new spot always goes into row TabPRG_Count, the first row after the last spot, and
    // becomes the selection. With 256 spots nothing changes.
    if (s.TabPRG_Count >= kMaxSpots) return false;
    const int row = s.TabPRG_Count;
    s.TabPRG_Select = row;
    s.TabPRG_Count += 1;
    tTabPRG& r = s.TabPRG[row];
    emptyContents(r);
    r.pname = cutSpotName(name);
    r.Param = false;
    r.SpotType = std::uint8_t(typ);
    r.ParamType = ptTime;
    // Only text, picture and animation spots get a play script here. CreateInfoAnm also sets
    // PlayAnim, which puts them in the text editor's target list.
    if (typ == stText || typ == stObrazek || typ == stAnim) CreateInfoAnm(st, name, row);
    // A parameter spot's script is written by its editor.
    CreateTreeViewList(st);
    r.SpotType = std::uint8_t(typ);
    return true;
}

void CreateInfoAnm(MainState& st, const QString& name, int row) {
    if (!isRow(row)) return;
    tTabPRG& r = st.Schedule.TabPRG[row];
    r.PlayAnim = true;
    // The spot plays at the full display size, and playScript gets the same size, so the script
    // and pLEDXY agree.
    r.pLEDXY = {true, st.LedX, st.LedY};
    r.list = playScript(name, 0, st.LedX, st.LedY);
}

bool TabPrg_Delete(MainState& st, int row) {
    ScheduleModule& s = st.Schedule;
    if (!s.isSpot(row)) return false;
    // The deleted spot travels to the first row after the last spot and is emptied there; a
    // full table has no such row, so there it stops at the last one.
    const int end = std::min<int>(s.TabPRG_Count, kMaxSpots - 1);
    // Example with 3 spots, deleting row 0: swaps 0-1, 1-2 and 2-3 leave spots 1 and 2 in rows 0
    // and 1 and the deleted one in row 3, which ClearTab empties.
    for (int i = row; i < end; ++i)
        CopyTab2Tab(st, i, i + 1);
    ClearTab(st, end);
    s.TabPRG_Count -= 1;
    // The selection moves one row up whichever row was deleted, staying at 0 at the top. With no
    // spot left it becomes -1, and the grid is sent -1 too.
    s.TabPRG_Select = s.TabPRG_Count > 0 ? std::max(s.TabPRG_Select - 1, 0) : -1;
    s.ListViewDG_Select = s.TabPRG_Select;
    CreateTreeViewList(st);
    call(s.hooks.selectGridRow, std::min(row, s.TabPRG_Count - 1));
    return true;
}

namespace {
bool moveSpot(MainState& st, int row, int to) {
    ScheduleModule& s = st.Schedule;
    // Both rows must be spots, so up from row 0 or down from the last spot returns false. The move
    // is a swap, so the neighbour takes the old place.
    if (!s.isSpot(row) || !s.isSpot(to)) return false;
    CopyTab2Tab(st, row, to);
    CreateTreeViewList(st);
    s.TabPRG_Select = to;
    call(s.hooks.selectGridRow, to);
    call(s.hooks.resizeGrid);
    return true;
}
} // namespace

bool TabPRG_Up(MainState& st, int row) {
    return st.Schedule.isSpot(row) && moveSpot(st, row, row - 1);
}
bool TabPRG_Down(MainState& st, int row) {
    return st.Schedule.isSpot(row) && moveSpot(st, row, row + 1);
}

void CopyTab2Tab(MainState& st, int a, int b) {
    // Swaps rather than copies, so row b's old contents end up in row a. Both rows must lie in
    // 0..256 and differ.
    if (!isRow(a) || !isRow(b) || a == b) return;
    std::swap(st.Schedule.TabPRG[a], st.Schedule.TabPRG[b]);
}

void ClearTab(MainState& st, int row) {
    if (!isRow(row)) return;
    tTabPRG& r = st.Schedule.TabPRG[row];
    emptyContents(r);
    r.Param = false;
    // An emptied row keeps its name but becomes stNone.
    r.ParamType = ptText;
    r.SpotType = stNone;
}

void TabPRG_AllClear(MainState& st, int typ, const QString& name) {
    ScheduleModule& s = st.Schedule;
    // Every spot row gets the same name and type, and row 256 is left as it is. TabPRG_AddNew then
    // refills row 0 as the only spot, so the project ends with one selected spot.
    for (int i = 0; i < kMaxSpots; ++i) {
        tTabPRG& r = s.TabPRG[i];
        emptyContents(r);
        r.pname = cutSpotName(name);
        r.Param = false;
        r.ParamType = ptText;
        r.SpotType = std::uint8_t(typ);
    }
    s.TabPRG_Select = 0;
    s.TabPRG_Count = 0;
    TabPRG_AddNew(st, typ, name);
    call(s.hooks.selectGridRow, 0);
    Refresh_cbWybranySpot(st);
    call(s.hooks.clearSpotPanel);
}

void ProgramClearAll(MainState& st) {
    ScheduleModule& s = st.Schedule;
    const ScheduleHooks& h = s.hooks;
    call(h.showPage, SchedulePage::Schedule);
    TabPRG_AllClear(st, stText, defaultSpotName(1, stText));
    call(h.enableEditorButtons, true);
    st.Edycja = false;
    // The label font follows the display height: a 48-row display gives 48*20/30 = 32.
    call(h.setTextLabelFontSize, st.LedY * 20 / 30);
    call(h.resizePreview);
    if (tTabPRG* r = s.selected()) r->Param = false;
    call(h.showPage, SchedulePage::Text);
    call(h.showFreshProject, freshProjectView(st.LedX, st.LedY));
    s.TabPRG_Select = 0;
    s.ListViewDG_Select = 0;
    call(h.selectGridRow, 0);
    call(h.resizeGrid);
    call(h.disableDisplayMenu);
    call(h.updateAllForms);
    call(h.uncheckAutoRefresh);
    call(h.showNoDisplay);
    st.LEDOnline = false;
    st.LedHDD = false;
}

// The connection is the display link's: a fetch that starts here keeps it.
void Clear_tabPRG(MainState& st) {
    ScheduleModule& s = st.Schedule;
    // Names are cleared with the contents. SpotType, Param and ParamType keep what they held.
    for (int i = 0; i < kMaxSpots; ++i) {
        tTabPRG& r = s.TabPRG[i];
        emptyContents(r);
        r.pname.clear();
    }
    std::fill_n(s.Tab_cbWybranySpot.begin(), kMaxSpots, 0);
    call(s.hooks.createInfoHeader);
    s.TabPRG_Select = -1;
    call(s.hooks.resetPlayer);
    call(s.hooks.resetTransfer);
    st.FindedLED.clear();
    call(s.hooks.resetFinder);
    call(s.hooks.clearSpotPanel);
    st.Edycja = false;
}

void DecodeListCommand(MainState& st, int row) {
    if (!isRow(row)) return;
    TDecodeCommand d;
    d.DecodeListCommand(st.Schedule.TabPRG[row]);
}

void GoMakeRaportCommand(MainState& st, int row) {
    if (!isRow(row)) return;
    TDecodeCommand::GoMakeRaportCommand(st.Schedule.TabPRG[row], st.LedX, st.LedY);
}

void CreateTreeViewList(MainState& st) {
    ScheduleModule& s = st.Schedule;
    const int count = std::clamp<int>(s.TabPRG_Count, 0, kMaxSpots);
    for (int i = 0; i < count; ++i) {
        DecodeListCommand(st, i);
        // The report is built anew each time: view and its 32 lengths are emptied before
        // GoMakeRaportCommand writes them.
        s.TabPRG[i].view.clear();
        s.TabPRG[i].size_view.fill(0);
        GoMakeRaportCommand(st, i);
    }
    call(s.hooks.resizeGrid);
    Refresh_cbWybranySpot(st);
}

// Parameter spots are rendered by the display, so the text editor cannot draw over them.
void Refresh_cbWybranySpot(MainState& st) {
    ScheduleModule& s = st.Schedule;
    const int remembered = s.cbWybranySpot_ItemIndex;
    s.cbWybranySpot.clear();
    std::fill_n(s.Tab_cbWybranySpot.begin(), kMaxSpots, -1);
    const int count = std::clamp<int>(s.TabPRG_Count, 0, kMaxSpots);
    // Only PlayAnim rows become items, and Tab_cbWybranySpot maps an item index to its row, with
    // -1 elsewhere. Example: rows 0 and 2 animated and row 1 a parameter spot give two items and
    // the map 0, 2, -1, ...
    for (int i = 0; i < count; ++i) {
        if (!s.TabPRG[i].PlayAnim) continue;
        s.Tab_cbWybranySpot[s.cbWybranySpot.size()] = i;
        s.cbWybranySpot << s.TabPRG[i].pname;
    }
    // The previous item index survives only while it still names an item; otherwise nothing is
    // selected.
    s.cbWybranySpot_ItemIndex = remembered >= 0 && remembered < s.cbWybranySpot.size() ? remembered : -1;
    call(s.hooks.targetSpotsChanged);
}

void TreeViewSelect(MainState& st, int row) {
    call(st.Schedule.hooks.selectGridRow, row);
}

void dupa(MainState& st) {
    const ScheduleHooks& h = st.Schedule.hooks;
    call(h.stopPlayedAnimation);
    st.Edycja = false;
    call(h.setTextLabelFontSize, st.LedY * 20 / 30);
    call(h.debugLine, QStringLiteral("TabPRG_Count=%1").arg(st.Schedule.TabPRG_Count));
    call(h.clearDebugLines);
}

FreshProjectView freshProjectView(int ledX, int ledY) {
    const QString fresh = TTranslator::Get(606);
    return {fresh, QStringLiteral("Pelorit - ") + fresh, QStringLiteral("---"), ledX, ledY};
}
