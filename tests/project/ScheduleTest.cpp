/*
 * Tests the schedule table functions directly, without dialogs: adding, deleting, moving, copying
 * and clearing rows, and building the target list and the decoded views from scripts. kMaxSpots
 * rows hold spots, and row 256 is a spare that adds and deletes leave unchanged. Each test checks
 * the count, the selection, whole rows compared field by field, and the grid hook calls recorded
 * by the fixture.
 */
#include "tests/project/ScheduleFixture.h"

#include <array>
#include <memory>

namespace {
QString u8(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

using ScheduleTable = ScheduleFixture;

TEST_F(ScheduleTable, AddNewWritesTheHeaderOfEachType) {
    struct Case {
        int typ;
        bool plays;
    };
    for (const Case c :
         {Case{stText, true}, Case{stObrazek, true}, Case{stAnim, true}, Case{stParam, false}}) {
        // Each case uses a fresh MainState with a 96x16 display, so the LED lines in the header
        // can be checked against those sizes.
        MainState s;
        s.LedX = 96;
        s.LedY = 16;
        // A row with leftovers from an earlier project is emptied.
        tTabPRG& r = s.Schedule.TabPRG[0];
        r.fname = QStringLiteral("001.PRG");
        r.numer = 7;
        r.size_list.fill(3);
        r.view = QStringList{QStringLiteral("old")};
        r.anim.bytes = QByteArray(10, 'x');
        r.size_anim = 10;
        r.EndProgram = true;
        r.Param = true;
        r.pColor.active = true;
        r.pText = {true, 3, QStringLiteral("stary")};

        ASSERT_TRUE(TabPRG_AddNew(s, c.typ, QStringLiteral("1 nowy")));
        EXPECT_EQ(s.Schedule.TabPRG_Count, 1);
        EXPECT_EQ(s.Schedule.TabPRG_Select, 0);

        // The expected row is a default row with only the name, the type and ptTime set. Playing
        // types also get the LED size, the PLAY header and two view lines. Every leftover above
        // must come back as its default value.
        tTabPRG want;
        want.pname = QStringLiteral("1 nowy");
        want.SpotType = std::uint8_t(c.typ);
        want.ParamType = ptTime;
        if (c.plays) {
            want.PlayAnim = true;
            want.pLEDXY = {true, 96, 16};
            want.list =
                QStringList{u8("PLAY"), u8("NAME=1 nowy"), u8("SIZE=0"), u8("LEDX=96"), u8("LEDY=16")};
            want.view = QStringList{u8("Odtwarzanie animacji"), u8("Ramek: 0, czas: 0:00.0")};
        }
        EXPECT_EQ(s.Schedule.TabPRG[0], want) << c.typ;
    }
}

// A 300-character name is cut to 247 characters, both in pname and in the NAME line of the script.
TEST_F(ScheduleTable, AddNewCutsTheName) {
    ASSERT_TRUE(TabPRG_AddNew(st, stText, QString(300, u'n')));
    EXPECT_EQ(row(0).pname, QString(247, u'n'));
    EXPECT_EQ(row(0).list.value(1), QStringLiteral("NAME=") + QString(247, u'n'));
}

// A refused add leaves the count at 256, the selection on row 255 and the spare row unchanged.
TEST_F(ScheduleTable, FullTableRefusesAnotherSpot) {
    for (int i = 0; i < kMaxSpots; ++i)
        ASSERT_TRUE(TabPRG_AddNew(st, stText, QStringLiteral("s%1").arg(i)));
    const tTabPRG spare = row(256);
    EXPECT_FALSE(TabPRG_AddNew(st, stObrazek, QStringLiteral("one too many")));
    EXPECT_EQ(sch().TabPRG_Count, 256);
    EXPECT_EQ(sch().TabPRG_Select, 255);
    EXPECT_EQ(row(255).pname, QStringLiteral("s255"));
    EXPECT_EQ(row(256), spare);
}

TEST_F(ScheduleTable, DeletingTheMiddleSpotMovesTheLaterOnesUp) {
    addSpots({stText, stObrazek, stAnim});
    const tTabPRG first = row(0), third = row(2);
    sch().TabPRG_Select = 1;
    // Deleting row 1 of 3 moves row 2 up together with everything it holds; the selection moves to
    // row 0, and the grid is last asked for row 1.
    ASSERT_TRUE(TabPrg_Delete(st, 1));
    EXPECT_EQ(sch().TabPRG_Count, 2);
    EXPECT_EQ(row(0), first);
    EXPECT_EQ(row(1), third); // frames, script and report came along
    EXPECT_EQ(sch().TabPRG_Select, 0);
    EXPECT_EQ(sch().ListViewDG_Select, 0);
    EXPECT_EQ(row(3).SpotType, stNone); // the deleted spot, emptied behind the last one
    EXPECT_TRUE(row(3).list.isEmpty());
    EXPECT_TRUE(row(3).anim.bytes.isEmpty());
    EXPECT_EQ(calls.back(), "grid 1");
}

// Deleting the selected last spot selects the new last spot, row 1, and empties row 2.
TEST_F(ScheduleTable, DeletingTheLastSpotSelectsTheNewLast) {
    addSpots({stText, stText, stText});
    sch().TabPRG_Select = 2;
    ASSERT_TRUE(TabPrg_Delete(st, 2));
    EXPECT_EQ(sch().TabPRG_Count, 2);
    EXPECT_EQ(sch().TabPRG_Select, 1);
    EXPECT_EQ(calls.back(), "grid 1");
    EXPECT_EQ(row(2).SpotType, stNone);
}

// Deleting the only spot leaves a count of 0, a selection of -1 and no selected row.
TEST_F(ScheduleTable, DeletingTheOnlySpotLeavesNoSelection) {
    addSpots({stText});
    ASSERT_TRUE(TabPrg_Delete(st, 0));
    EXPECT_EQ(sch().TabPRG_Count, 0);
    EXPECT_EQ(sch().TabPRG_Select, -1);
    EXPECT_EQ(sch().selected(), nullptr);
}

// In a full table, deleting row 0 or row 255 empties the row just past the new count and leaves
// the spare untouched, and each add refills the table. The final order shows s0 gone, s255 moved
// to row 254 and the second "again" in row 255.
TEST_F(ScheduleTable, DeletingFromAFullTableStaysInsideIt) {
    for (int i = 0; i < kMaxSpots; ++i)
        ASSERT_TRUE(TabPRG_AddNew(st, stText, QStringLiteral("s%1").arg(i)));
    const tTabPRG spare = row(256);
    for (int deleted : {0, 255}) {
        ASSERT_TRUE(TabPrg_Delete(st, deleted));
        EXPECT_EQ(row(sch().TabPRG_Count).SpotType, stNone) << deleted;
        EXPECT_EQ(row(256), spare) << deleted;
        ASSERT_TRUE(TabPRG_AddNew(st, stText, QStringLiteral("again")));
    }
    EXPECT_EQ(row(0).pname, QStringLiteral("s1"));
    EXPECT_EQ(row(254).pname, QStringLiteral("s255"));
    EXPECT_EQ(row(255).pname, QStringLiteral("again"));
}

TEST_F(ScheduleTable, RowArgumentsOutsideTheSpotsChangeNothing) {
    addSpots({stText, stParam, stObrazek});
    const auto before = std::make_unique<ScheduleModule>(sch());
    // Rows that are not spots: nothing to delete or move.
    for (int bad : {-1, 3, 255, 256, 257, -2147483647 - 1, 2147483647}) {
        // The extreme int values are included, and each call returns false with no change to the
        // table and no hook call.
        EXPECT_FALSE(TabPrg_Delete(st, bad)) << bad;
        EXPECT_FALSE(TabPRG_Up(st, bad)) << bad;
        EXPECT_FALSE(TabPRG_Down(st, bad)) << bad;
    }
    // Indexes outside the table.
    for (int bad : {-1, 257, -2147483647 - 1, 2147483647}) {
        // Row 256 is a valid index for these functions, so only indexes outside the whole table
        // are used here.
        CreateInfoAnm(st, QStringLiteral("x"), bad);
        CopyTab2Tab(st, bad, 0);
        CopyTab2Tab(st, 0, bad);
        ClearTab(st, bad);
        DecodeListCommand(st, bad);
        GoMakeRaportCommand(st, bad);
    }
    expectSameRows(*before);
    EXPECT_EQ(sch().TabPRG_Count, 3);
    EXPECT_EQ(sch().TabPRG_Select, 2);
    EXPECT_TRUE(calls.empty());
}

TEST_F(ScheduleTable, UpAndDownRestoreTheTable) {
    addSpots({stText, stParam, stObrazek, stAnim});
    row(1).list = QStringList{u8("NAME=p"), u8("TIME=250"), u8("POSITION=1 2"), u8("SIZE=0")};
    CreateTreeViewList(st);
    const auto before = std::make_unique<ScheduleModule>(sch());
    // Up on row 2 swaps it with row 1 and selects row 1, and Down on row 1 swaps them back, so the
    // table is restored and the grid was asked for rows 1 and then 2.
    ASSERT_TRUE(TabPRG_Up(st, 2));
    EXPECT_EQ(sch().TabPRG_Select, 1);
    EXPECT_EQ(row(1), before->TabPRG[2]);
    EXPECT_EQ(row(2), before->TabPRG[1]);
    ASSERT_TRUE(TabPRG_Down(st, 1));
    EXPECT_EQ(sch().TabPRG_Select, 2);
    expectSameRows(*before);
    EXPECT_EQ(calls, (std::vector<std::string>{"grid 1", "grid 2"}));
}

TEST_F(ScheduleTable, UpOnTheFirstAndDownOnTheLastDoNothing) {
    addSpots({stText, stObrazek});
    const auto before = std::make_unique<ScheduleModule>(sch());
    // Up on the first row and Down on the last row both return false and leave rows and selection
    // as they were.
    EXPECT_FALSE(TabPRG_Up(st, 0));
    EXPECT_FALSE(TabPRG_Down(st, 1));
    expectSameRows(*before);
    EXPECT_EQ(sch().TabPRG_Select, before->TabPRG_Select);
}

TEST_F(ScheduleTable, CopyTab2TabExchangesEverything) {
    addSpots({stText, stParam});
    row(1).pText = {true, 5, QStringLiteral("tekst")};
    row(1).numer = 9;
    row(1).fname = QStringLiteral("002.PRG");
    const tTabPRG a = row(0), b = row(1);
    // Every field, including pText, numer and fname, is exchanged between the two rows.
    CopyTab2Tab(st, 0, 1);
    EXPECT_EQ(row(0), b);
    EXPECT_EQ(row(1), a);
    // Copying a row onto itself leaves the row as it was.
    CopyTab2Tab(st, 1, 1);
    EXPECT_EQ(row(1), a);
}

TEST_F(ScheduleTable, ClearTabEmptiesTheRowButKeepsItsName) {
    addSpots({stAnim});
    row(0).pText = {true, 5, QStringLiteral("tekst")};
    row(0).fname = QStringLiteral("001.PRG");
    // Every field except pname returns to its default, with ParamType set to ptText rather than
    // the ptTime that an add gives.
    ClearTab(st, 0);
    tTabPRG want;
    want.pname = QStringLiteral("spot 0");
    want.ParamType = ptText;
    EXPECT_EQ(row(0), want);
    ClearTab(st, 256); // the spare row can be emptied too
    EXPECT_EQ(row(256).ParamType, ptText);
}

TEST_F(ScheduleTable, AllClearStartsAOneSpotSchedule) {
    addSpots({stText, stParam, stObrazek});
    sch().cbWybranySpot_ItemIndex = 1;
    // Row 0 gets a fresh header for the given type. Rows 1 to 255 become emptied rows holding only
    // that name and type with ptText. The target list holds only the new spot, and its remembered
    // index is reset.
    TabPRG_AllClear(st, stObrazek, QStringLiteral("1 start"));
    EXPECT_EQ(sch().TabPRG_Count, 1);
    EXPECT_EQ(sch().TabPRG_Select, 0);
    EXPECT_EQ(row(0).list.value(0), QStringLiteral("PLAY"));
    EXPECT_EQ(row(0).SpotType, stObrazek);
    EXPECT_EQ(row(0).ParamType, ptTime);
    for (int i = 1; i < kMaxSpots; ++i) {
        tTabPRG want;
        want.pname = QStringLiteral("1 start");
        want.SpotType = stObrazek;
        want.ParamType = ptText;
        ASSERT_EQ(row(i), want) << i;
    }
    EXPECT_EQ(sch().cbWybranySpot, QStringList{QStringLiteral("1 start")});
    EXPECT_EQ(sch().cbWybranySpot_ItemIndex, -1); // the remembered item is gone
    EXPECT_TRUE(called("grid 0"));
}

TEST_F(ScheduleTable, ProgramClearAllMakesAFreshOfflineProject) {
    addSpots({stText, stParam});
    st.LedY = 64;
    st.Edycja = st.LEDOnline = st.LedHDD = true;
    // The result is one default text spot with Edycja, LEDOnline and LedHDD cleared. The fresh
    // view keeps the LedY of 64, and the font is set to 42.
    ProgramClearAll(st);
    EXPECT_EQ(sch().TabPRG_Count, 1);
    EXPECT_EQ(sch().TabPRG_Select, 0);
    EXPECT_EQ(sch().ListViewDG_Select, 0);
    EXPECT_EQ(row(0).pname, u8("1 spot z tekstem"));
    EXPECT_EQ(row(0).SpotType, stText);
    EXPECT_FALSE(row(0).Param);
    EXPECT_FALSE(st.Edycja);
    EXPECT_FALSE(st.LEDOnline);
    EXPECT_FALSE(st.LedHDD);
    EXPECT_EQ(fresh.hostName, u8("Nowy projekt"));
    EXPECT_EQ(fresh.caption, u8("Pelorit - Nowy projekt"));
    EXPECT_EQ(fresh.address, u8("---"));
    EXPECT_EQ(fresh.ledY, 64);
    EXPECT_TRUE(called("font 42"));
    // The text page is the last page shown.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "page Schedule"), 1);
    EXPECT_LT(std::find(calls.begin(), calls.end(), "page Schedule"),
              std::find(calls.begin(), calls.end(), "page Text"));
}

TEST_F(ScheduleTable, ClearTabPRGKeepsCountTypesAndTheConnection) {
    addSpots({stText, stParam, stObrazek});
    row(1).Param = true;
    row(1).ParamType = ptNameDay;
    row(2).numer = 4;
    row(5).pname = QStringLiteral("beyond the count");
    row(5).SpotType = stAnim;
    st.Edycja = st.LEDOnline = true;
    st.FindedLED = QStringList{QStringLiteral("EHLO")};
    // Counted rows keep only SpotType, Param and ParamType. The selection becomes -1, the target
    // map becomes all zeros, LEDOnline stays on and FindedLED is emptied.
    Clear_tabPRG(st);
    EXPECT_EQ(sch().TabPRG_Count, 3);
    EXPECT_EQ(sch().TabPRG_Select, -1);
    const std::array<std::uint8_t, 3> types{stText, stParam, stObrazek};
    for (int i = 0; i < 3; ++i) {
        tTabPRG want;
        want.SpotType = types[i];
        want.ParamType = i == 1 ? ptNameDay : ptTime;
        want.Param = i == 1;
        EXPECT_EQ(row(i), want) << i;
    }
    // Beyond the count only the name is cleared; the type of row 5 stays stAnim.
    EXPECT_EQ(row(5).pname, QString());
    EXPECT_EQ(row(5).SpotType, stAnim);
    for (int i = 0; i < kMaxSpots; ++i)
        ASSERT_EQ(sch().Tab_cbWybranySpot[i], 0);
    EXPECT_FALSE(st.Edycja);
    EXPECT_TRUE(st.LEDOnline);
    EXPECT_TRUE(st.FindedLED.isEmpty());
    for (const char* hook : {"info header", "reset player", "reset transfer", "reset finder"})
        EXPECT_TRUE(called(hook)) << hook;
}

TEST_F(ScheduleTable, TargetListHoldsOnlySpotsWithFrames) {
    addSpots({stText, stParam, stObrazek});
    // Only spots with frames enter the target list, and Tab_cbWybranySpot maps each list item to
    // its row: item 1 is row 2. The map holds -1 past the last item.
    EXPECT_EQ(sch().cbWybranySpot, (QStringList{u8("spot 0"), u8("spot 2")}));
    EXPECT_EQ(sch().Tab_cbWybranySpot[0], 0);
    EXPECT_EQ(sch().Tab_cbWybranySpot[1], 2);
    for (int i = 2; i < kMaxSpots; ++i)
        ASSERT_EQ(sch().Tab_cbWybranySpot[i], -1) << i;

    // The chosen item stays chosen while it exists.
    int refreshed = 0;
    sch().hooks.targetSpotsChanged = [&] { ++refreshed; };
    sch().cbWybranySpot_ItemIndex = 1;
    // A refresh keeps item 1 chosen while it still exists and calls targetSpotsChanged once.
    // Deleting row 2 removes that item, so the index becomes -1.
    Refresh_cbWybranySpot(st);
    EXPECT_EQ(sch().cbWybranySpot_ItemIndex, 1);
    EXPECT_EQ(refreshed, 1);
    sch().TabPRG_Select = 2;
    ASSERT_TRUE(TabPrg_Delete(st, 2));
    EXPECT_EQ(sch().cbWybranySpot, QStringList{u8("spot 0")});
    EXPECT_EQ(sch().cbWybranySpot_ItemIndex, -1);
}

TEST_F(ScheduleTable, CreateTreeViewListFollowsTheScripts) {
    addSpots({stText, stParam});
    // SIZE is set to 25 frames' worth of bytes, which the view reports as "Ramek: 24, czas:
    // 0:01.0", and size_view is reset to zeros.
    row(0).list[2] = QStringLiteral("SIZE=%1").arg(st.LedX * st.LedY * 3 * 25);
    row(0).size_view.fill(9);
    // Decoding the parameter script copies its NAME into pname and sets Param. TIME=50 is shown as
    // "Ramek: 50, czas: 0:02".
    row(1).list = QStringList{u8("NAME=Zegar"), u8("TIME=50"), u8("SIZE=0")};
    row(2).list = QStringList{u8("ENDPROGRAM")}; // beyond the count: not decoded
    CreateTreeViewList(st);
    EXPECT_EQ(row(0).view, (QStringList{u8("Odtwarzanie animacji"), u8("Ramek: 24, czas: 0:01.0")}));
    EXPECT_EQ(row(0).size_view, (std::array<std::int32_t, kScriptLines>{}));
    EXPECT_EQ(row(1).pname, u8("Zegar"));
    EXPECT_TRUE(row(1).Param);
    EXPECT_EQ(row(1).view, (QStringList{u8("Wyświetl czas"), u8("     Ramek: 50, czas: 0:02")}));
    EXPECT_FALSE(row(2).EndProgram);
    EXPECT_TRUE(row(2).view.isEmpty());
}

TEST_F(ScheduleTable, DupaResetsTheEditingState) {
    addSpots({stText, stText});
    st.Edycja = true;
    // Besides clearing Edycja, dupa makes exactly these four hook calls in this order, with the
    // count given in the debug line.
    dupa(st);
    EXPECT_FALSE(st.Edycja);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"stop preview", "font 21", "debug TabPRG_Count=2", "clear debug"}));
}
