// The schedule: the project in memory, an ordered table of up to 256 spots that the display
// plays one after the other, and the operations that add, remove, move, rename and clear
// them.
//
// The table has 257 rows like the stored project; rows from TabPRG_Count on are not spots
// but keep whatever they hold (the project file writes rows 0..255 as they are). Every
// operation checks its row arguments, so a selection of -1 or a stale index changes nothing.
//
// The windows around the schedule (grid, editor pages, preview, text editor's target list)
// are reached through ScheduleHooks, which the main window fills in; an unset hook does
// nothing, so tests set only the ones they watch.
#pragma once

#include "project/core/SpotRow.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>

struct MainState;
namespace ask {
class QuestionPort;
struct TaskDialog;
}

inline constexpr int kMaxSpots = 256;
inline constexpr int kTableRows = 257;

enum class SchedulePage { Schedule, Text, Picture, Animation, Parameter };

// What a fresh project shows in the main window's header.
struct FreshProjectView {
    QString hostName; // the host-name label
    QString caption;  // the window caption
    QString address;  // the address label
    int ledX = 0, ledY = 0;
};

// A project that has no file and no display yet, in the current language.
FreshProjectView freshProjectView(int ledX, int ledY);

struct ScheduleHooks {
    std::function<void(int row)> selectGridRow; // the grid's current row
    std::function<void()> resizeGrid;
    std::function<void()> targetSpotsChanged; // cbWybranySpot was rebuilt
    std::function<void()> showTargetSpotImage;
    std::function<void()> stopPlayedAnimation;
    std::function<void(SchedulePage)> showPage;
    std::function<void(int row)> loadParameterEditor; // the parameter editor reads the row
    std::function<void(bool)> enableEditorButtons;
    std::function<void(bool)> enableSave; // the "Zapisz" menu item
    std::function<void()> newProject;     // the new-project command (it may be cancelled)
    std::function<void(const QString&)> debugLine;
    std::function<void()> clearDebugLines;
    std::function<void(int)> setTextLabelFontSize;
    std::function<void()> resizePreview;
    std::function<void(const FreshProjectView&)> showFreshProject;
    std::function<void()> disableDisplayMenu; // all but choosing a display
    std::function<void()> updateAllForms;
    std::function<void()> uncheckAutoRefresh;
    std::function<void()> clearSpotPanel;   // a project replaced: the spot panel shows no spot
    std::function<void()> showNoDisplay;    // the status panel gives way to its "not detected" text
    std::function<void()> resetPlayer;      // the preview player's counters
    std::function<void()> resetTransfer;    // the transfer counters
    std::function<void()> resetFinder;      // the display finder's state
    std::function<void()> createInfoHeader; // the project header from the current settings
};

struct ScheduleModule {
    std::array<tTabPRG, kTableRows> TabPRG;
    std::int32_t TabPRG_Count = 0;
    std::int32_t TabPRG_Select = -1; // the row the editors write into
    std::int32_t ListViewDG_Select = -1;

    // The text editor's target-spot list: its items, the selected item, and for each item
    // the TabPRG row it stands for.
    QStringList cbWybranySpot;
    int cbWybranySpot_ItemIndex = -1;
    std::array<std::int32_t, kTableRows> Tab_cbWybranySpot{};

    ScheduleHooks hooks;

    bool isSpot(int row) const { return row >= 0 && row < TabPRG_Count && row < kMaxSpots; }
    // The selected spot, or nullptr when none is selected.
    tTabPRG* selected() { return isSpot(TabPRG_Select) ? &TabPRG[TabPRG_Select] : nullptr; }
};

// The message shown when "+" meets a full table.
QString scheduleFullText();

// Table operations.
bool TabPRG_AddNew(MainState& st, int typ, const QString& name); // false: the table is full
bool TabPrg_Delete(MainState& st, int row);
bool TabPRG_Up(MainState& st, int row);   // false: nothing moved
bool TabPRG_Down(MainState& st, int row); // false: nothing moved
void CopyTab2Tab(MainState& st, int a, int b);
void ClearTab(MainState& st, int row);
void TabPRG_AllClear(MainState& st, int typ, const QString& name);
void ProgramClearAll(MainState& st);
void Clear_tabPRG(MainState& st);
void CreateInfoAnm(MainState& st, const QString& name, int row);
void CreateTreeViewList(MainState& st);
void Refresh_cbWybranySpot(MainState& st);
void TreeViewSelect(MainState& st, int row);
void dupa(MainState& st);

// Decoding one row of the table in place.
void DecodeListCommand(MainState& st, int row);
void GoMakeRaportCommand(MainState& st, int row);

// The spot script a name change leaves: only the "NAME=" line is replaced (or added after
// "PLAY", or first, when there is none), so a parameter spot keeps its own lines.
QStringList renamedScript(const QStringList& script, const QString& name);

// The characters a typed spot name may hold, as the operator is shown them.
QString allowedNameCharacters();
// The characters of name that the rename refuses, each once, in their order.
QString refusedNameCharacters(const QString& name);
// A name the program proposes, made acceptable to its own rename: letters with diacritics
// ("ą", "é", "ř", "ł") in their plain form, anything else it would refuse left out.
QString acceptableSpotName(const QString& proposed);
// The name a new spot gets: its number, a blank and its kind's text (602..605), acceptable
// to the rename in every language.
QString defaultSpotName(int number, int spotType);

// Questions.
// The input task dialog of both renames (the spot's and the display's): title, an input line
// preset with name, buttons 100 "Anuluj" and 101 "(#   OK   #)", the latter the default.
ask::TaskDialog dialogEditUser(const QString& title, const QString& name);
QString AskForName(MainState& st, ask::QuestionPort& q, const QString& name);
bool CheckIfEdited(MainState& st, ask::QuestionPort& q);

// The schedule's buttons. Those that act on a spot (up, down, delete, rename, play, GIF) act
// on the one the grid shows expanded: selectShownSpot makes it the selected spot first, so
// the grid never shows one spot while a button changes another.
void selectShownSpot(ScheduleModule& s);
void harmDodajClick(MainState& st, ask::QuestionPort& q);
void hamUsunClick(MainState& st, ask::QuestionPort& q);
void harmUpClick(MainState& st);
void harmDownClick(MainState& st);
void hamNazwaClick(MainState& st, ask::QuestionPort& q);
