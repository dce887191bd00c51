/*
 * Checks the effect tables that fillEffectTables builds and the TextEffectChooser that drives the
 * editor's effect controls from them. CatalogueTest compares the opening and closing rows against
 * expected text ids, parameter lists, defaults and flags, and checks which closings
 * fillUsableClosings allows after each opening. ChooserTest selects items in the controls and
 * calls the matching change handler, as the operator does. It then checks the tDefText record and
 * the controls' visibility, captions and values. TTranslator is global, so both fixtures reload
 * Polish before and after each test.
 */
#include "FakeTextRasteriser.h"

#include "base/core/TextTable.h"
#include "editors/core/TextEffectCatalogue.h"
#include "editors/core/TextEffectChooser.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Expected contents of one TListaNode: text ids of its name and parameter caption, the parameter
// items, the default item's index and the flags.
struct EffectRow {
    int number;
    int nameId;
    int captionId;
    std::vector<std::pair<const char*, int>> items; // empty: no list
    int defaultItem;
    int flags;
};

// Each item pairs the label shown in the list with the value stored in the record.
const std::vector<std::pair<const char*, int>> kSteps = {{"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}, {"5", 5},
                                                         {"6", 6}, {"7", 7}, {"8", 8}, {"9", 9}, {"10", 10}};
// Values are frames at 25 a second: 3 s = 75, 1/2 s = 12.5 stored as 12.
const std::vector<std::pair<const char*, int>> kFade = {
    {"3 s", 75}, {"2 s", 50}, {"1 s", 25}, {"1/2 s", 12}, {"1/4 s", 6}};
// Frame counts: 1 s = 25 down to 1/25 s = 1.
const std::vector<std::pair<const char*, int>> kRows = {
    {"1 s", 25}, {"2/3 s", 17}, {"1/2 s", 12}, {"1/3 s", 9}, {"1/6 s", 4}, {"1/12 s", 2}, {"1/25 s", 1}};
// Labels are fractions falling from 1 to 1/10 while the stored values rise from 1 to 10.
const std::vector<std::pair<const char*, int>> kSlide = {{"1", 1},    {"9/10", 2}, {"4/5", 3}, {"7/10", 4},
                                                         {"6/10", 5}, {"1/2", 6},  {"2/5", 7}, {"3/10", 8},
                                                         {"1/5", 9},  {"1/10", 10}};

// ParamBool must be true only when the row has a list. A row without one is checked for its single
// placeholder item instead of its default.
void expectRow(const TListaNode& n, const EffectRow& r) {
    SCOPED_TRACE(r.number);
    EXPECT_EQ(n.Val, r.number);
    EXPECT_EQ(n.Nazwa, TTranslator::Get(r.nameId));
    EXPECT_EQ(n.ParamName, TTranslator::Get(r.captionId));
    EXPECT_EQ(n.Flags, r.flags);
    EXPECT_EQ(n.ParamBool, !r.items.empty());
    if (r.items.empty()) {
        // A row without a list still holds one item "1" = 1.
        EXPECT_EQ(n.ParamCount, 1);
        EXPECT_EQ(n.sParam[0], QStringLiteral("1"));
        EXPECT_EQ(n.vParam[0], 1);
        return;
    }
    // The count is asserted so the loop never reads past the row's items.
    ASSERT_EQ(n.ParamCount, int(r.items.size()));
    for (std::size_t i = 0; i < r.items.size(); ++i) {
        EXPECT_EQ(n.sParam[i], QString::fromLatin1(r.items[i].first)) << i;
        EXPECT_EQ(n.vParam[i], r.items[i].second) << i;
    }
    EXPECT_EQ(n.ParamDefault, r.defaultItem);
}

class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        TTranslator::InitializeLanguage(Polski);
        fillEffectTables(t);
    }
    // An overlay in a ChooserTest changes global texts; reloading Polish keeps it from reaching
    // other tests.
    void TearDown() override { TTranslator::InitializeLanguage(Polski); }
    TextEffectTables t;
};

} // namespace

// Credits parameter labels are fractions and counts, with values ten times the number shown;
// default index 3 is "1" = 10.
TEST_F(CatalogueTest, OpeningsHoldTheirNamesParametersDefaultsAndFlags) {
    const std::vector<std::pair<const char*, int>> credits = {{"1/3", 3}, {"1/2", 5}, {"2/3", 7}, {"1", 10},
                                                              {"2", 20},  {"3", 30},  {"4", 40},  {"5", 50},
                                                              {"7", 70},  {"10", 100}};
    const EffectRow rows[] = {
        {0, 501, 503, kSteps, 0, 0x32}, {1, 502, 503, kSteps, 0, 0x32},  {2, 504, 503, kSteps, 0, 0x31},
        {3, 505, 503, kSteps, 0, 0x31}, {4, 506, 507, {}, 0, 0x3F},      {5, 508, 509, kSteps, 0, 0x23},
        {6, 510, 509, kSteps, 0, 0x23}, {7, 511, 503, kSteps, 0, 0x3F},  {8, 512, 503, credits, 3, 0x00},
        {9, 513, 503, {}, 0, 0x00},     {10, 514, 515, kFade, 2, 0x33},  {11, 516, 515, kRows, 6, 0x33},
        {12, 517, 515, kRows, 6, 0x33}, {13, 518, 503, kSlide, 5, 0x33}, {14, 519, 503, kSlide, 5, 0x33},
    };
    for (const EffectRow& r : rows)
        expectRow(t.ListaOpen[std::size_t(r.number)], r);
    // An empty name after row 14 shows there are exactly 15 openings, the count ChooserTest finds
    // in its list.
    EXPECT_TRUE(t.ListaOpen[15].Nazwa.isEmpty());
}

// Closings 4 and 5 have no parameter list; fade-type closings 7 to 11 reuse the opening lists and
// defaults.
TEST_F(CatalogueTest, ClosingsHoldTheirNamesParametersDefaultsAndFlags) {
    const EffectRow rows[] = {
        {0, 501, 503, kSteps, 0, 0x02}, {1, 502, 503, kSteps, 0, 0x02},  {2, 504, 503, kSteps, 0, 0x01},
        {3, 505, 503, kSteps, 0, 0x01}, {4, 520, 507, {}, 0, 0x00},      {5, 521, 507, {}, 0, 0x00},
        {6, 522, 503, kSteps, 0, 0x0F}, {7, 523, 515, kFade, 2, 0x20},   {8, 524, 515, kRows, 6, 0x20},
        {9, 525, 515, kRows, 6, 0x20},  {10, 526, 503, kSlide, 5, 0x20}, {11, 527, 503, kSlide, 5, 0x20},
    };
    for (const EffectRow& r : rows)
        expectRow(t.ListaClose[std::size_t(r.number)], r);
    // There are exactly 12 closings, 0 to 11.
    EXPECT_TRUE(t.ListaClose[12].Nazwa.isEmpty());
}

// fillUsableClosings writes the allowed closings into UsableListaClose in order and sets
// UsableCount. Credits openings 8 and 9 allow none and clear their ListaClose flag.
TEST_F(CatalogueTest, EachOpeningAllowsItsClosingsWithItsDefault) {
    // opening -> allowed closings, default closing number
    struct Allowed {
        int opening;
        std::vector<int> closings;
        int defaultClosing;
    };
    const std::vector<int> motion = {0, 1, 2, 3, 4, 5, 6};
    const std::vector<int> fades = {7, 8, 9, 10, 11};
    const Allowed cases[] = {{0, motion, 0}, {1, motion, 1},  {2, motion, 2}, {3, motion, 3},
                             {4, motion, 4}, {5, motion, 4},  {6, motion, 4}, {7, motion, 6},
                             {8, {}, -1},    {9, {}, -1},     {10, fades, 7}, {11, fades, 8},
                             {12, fades, 9}, {13, fades, 10}, {14, fades, 11}};
    for (const Allowed& a : cases) {
        SCOPED_TRACE(a.opening);
        fillUsableClosings(t, a.opening);
        const TListaNode& o = t.ListaOpen[std::size_t(a.opening)];
        EXPECT_EQ(o.ListaClose, !a.closings.empty());
        ASSERT_EQ(t.UsableCount, int(a.closings.size()));
        for (std::size_t j = 0; j < a.closings.size(); ++j) {
            EXPECT_EQ(t.UsableListaClose[j].Val, a.closings[j]);
            EXPECT_EQ(t.UsableListaClose[j].Nazwa, t.ListaClose[std::size_t(a.closings[j])].Nazwa);
        }
        if (!a.closings.empty()) {
            // CloseDefault is a position in the usable list, not a closing number: after opening
            // 11 position 1 holds closing 8.
            EXPECT_EQ(t.UsableListaClose[std::size_t(o.CloseDefault)].Val, a.defaultClosing);
        }
    }
}

// Eleven pause items, 0 to 10 s; item 0 is text 1000, and item 10 is built as "10 sekund".
TEST_F(CatalogueTest, PauseItemsAreTheTextsOfTheSeconds) {
    ASSERT_EQ(kPauseItems, 11);
    EXPECT_EQ(pauseItemText(0), TTranslator::Get(1000));
    EXPECT_EQ(pauseItemText(10), QString::fromUtf8("10 sekund"));
}

// The editor's effect controls, driven as the operator drives them.
class ChooserTest : public ::testing::Test {
protected:
    // Selecting index 0 in each list and firing its handler starts the record on opening 0 with
    // its default closing, as after a user's first choices.
    void SetUp() override {
        TTranslator::InitializeLanguage(Polski);
        def.Text = QStringLiteral("Hello"); // 5 cells of 4 x 6: a box of 20 x 6
        chooser.setDisplay(128, 32);
        chooser.setRasteriser(&raster);
        chooser.fillPauseList();
        ui.cbTimAll.select(0);
        chooser.InitComboBox();
        ui.cbIN.select(0);
        ui.cbOUT.select(0);
        chooser.cbINChange();
        chooser.cbOUTChange();
    }
    void TearDown() override { TTranslator::InitializeLanguage(Polski); }

    // The handlers read the selection from the controls, so selecting first and then calling the
    // handler is the order they need.
    void chooseOpening(int i) {
        ui.cbIN.select(i);
        chooser.cbINChange();
    }
    // The argument is a position in the closing list now shown, not a closing number: after
    // fade-in position 3 is closing 10.
    void chooseClosing(int position) {
        ui.cbOUT.select(position);
        chooser.cbOUTChange();
    }

    tDefText def;
    TextEffectControls ui;
    FakeTextRasteriser raster{4, 6};
    TextEffectChooser chooser{def, ui};
};

// Opening 0 offers the seven motion closings, and both parameters take the first kSteps value, 1.
TEST_F(ChooserTest, ResetSelectsTheFirstOpeningAndItsClosing) {
    EXPECT_EQ(ui.cbIN.items.size(), 15);
    EXPECT_EQ(ui.cbIN.items[0], TTranslator::Get(501));
    EXPECT_EQ(ui.cbIN.itemIndex, 0);
    EXPECT_EQ(def.OpenEffect, 0);
    EXPECT_EQ(def.CloseEffect, 0);
    EXPECT_EQ(def.oeParam, 1);
    EXPECT_EQ(def.ceParam, 1);
    EXPECT_EQ(ui.cbOUT.items.size(), 7);
}

// Closing 3 is chosen first so the credits opening has a non-zero closing to reset. Reset it to 0
// and empty and hide every closing control.
TEST_F(ChooserTest, CreditsEmptyAndHideTheClosingList) {
    for (int credits : {8, 9}) {
        chooseClosing(3);
        chooseOpening(credits);
        SCOPED_TRACE(credits);
        EXPECT_TRUE(ui.cbOUT.items.isEmpty());
        EXPECT_FALSE(ui.cbOUT.visible);
        EXPECT_FALSE(ui.cbTimeOut.visible);
        EXPECT_FALSE(ui.LTimeOut.visible);
        EXPECT_FALSE(ui.lEfZam.visible);
        EXPECT_EQ(def.CloseEffect, 0);
        // cbOUTChange on the empty list reads no row.
        chooser.cbOUTChange();
        EXPECT_EQ(def.CloseEffect, 0);
    }
}

// Opening 4's default closing is 4, which shows only start fields. Closing 6 also shows the end
// fields, the start/end radio buttons with start checked, and MouseRight.
TEST_F(ChooserTest, ShowNowShowsEndFieldsOnlyWithToEndPosition) {
    chooseOpening(4);
    EXPECT_EQ(def.CloseEffect, 4); // "Zniknij od razu"
    EXPECT_TRUE(ui.eSX.visible);
    EXPECT_TRUE(ui.eSY.visible);
    EXPECT_EQ(ui.eSX.caption, TTranslator::Get(201));
    EXPECT_FALSE(ui.eEX.visible);
    EXPECT_FALSE(ui.eEY.visible);
    EXPECT_EQ(ui.eEX.caption, QStringLiteral(" "));
    EXPECT_FALSE(ui.LKoniec.visible);
    EXPECT_FALSE(ui.rbTextStartVisible);
    EXPECT_FALSE(ui.rbTextEndVisible);
    EXPECT_FALSE(ui.MouseRight);
    EXPECT_FALSE(ui.LTimeIn.visible); // no parameter list

    chooseClosing(6); // "Do pozycji końca"
    EXPECT_EQ(def.CloseEffect, 6);
    EXPECT_TRUE(ui.eEX.visible);
    EXPECT_TRUE(ui.eEY.visible);
    EXPECT_EQ(ui.eEY.caption, TTranslator::Get(202));
    EXPECT_TRUE(ui.LKoniec.visible);
    EXPECT_TRUE(ui.rbTextStartVisible);
    EXPECT_TRUE(ui.rbTextEndVisible);
    EXPECT_TRUE(ui.rbTextStartChecked);
    EXPECT_TRUE(ui.MouseRight);
    EXPECT_TRUE(ui.cbTimeOut.visible);
}

// Each row gives the expected visibility of the start fields, the start label, the closing caption
// and list, and the pause controls for one opening.
TEST_F(ChooserTest, VisibilityFollowsTheOpeningsFlags) {
    struct Case {
        int opening;
        bool sx, sy, start, closingCaption, closingList, pause;
    };
    const Case cases[] = {
        {0, false, true, true, true, true, true},      {2, true, false, true, true, true, true},
        {5, true, true, true, false, true, true},      {6, true, true, true, false, true, true},
        {8, false, false, false, false, false, false}, {10, true, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opening);
        chooseOpening(c.opening);
        EXPECT_EQ(ui.eSX.visible, c.sx);
        EXPECT_EQ(ui.eSY.visible, c.sy);
        EXPECT_EQ(ui.LStart.visible, c.start);
        EXPECT_EQ(ui.lEfZam.visible, c.closingCaption);
        EXPECT_EQ(ui.cbOUT.visible, c.closingList);
        EXPECT_EQ(ui.cbTimAll.visible, c.pause);
        EXPECT_EQ(ui.LabTimAll.visible, c.pause);
    }
}

// Opening 11 defaults to kRows item 6, "1/25 s", stored as 1 frame per row.
TEST_F(ChooserTest, UncoverFromBottomSelectsOneFramePerRow) {
    chooseOpening(11);
    EXPECT_EQ(ui.cbTimeIn.itemIndex, 6);
    EXPECT_EQ(ui.cbTimeIn.items.at(6), QStringLiteral("1/25 s"));
    EXPECT_EQ(def.oeParam, 1);
    EXPECT_EQ(ui.LTimeIn.text, TTranslator::Get(515));
}

// After fade-in the list holds closings 7 to 11 with names 523 to 527. The opening takes kFade's
// default "1 s" = 25. Closing 10 takes kSlide's default item 5, and closing 7 takes kFade's
// default 25 again.
TEST_F(ChooserTest, FadeInOffersTheFadeClosingsAtPositionsZeroToFour) {
    chooseOpening(10);
    ASSERT_EQ(ui.cbOUT.items.size(), 5);
    for (int j = 0; j < 5; ++j)
        EXPECT_EQ(ui.cbOUT.items[j], TTranslator::Get(523 + j)) << j;
    EXPECT_EQ(def.oeParam, 25);
    EXPECT_EQ(def.CloseEffect, 7);
    chooseClosing(3);
    EXPECT_EQ(def.CloseEffect, 10);
    EXPECT_EQ(def.ceParam, 6); // "1/2"
    chooseClosing(0);
    EXPECT_EQ(def.CloseEffect, 7);
    EXPECT_EQ(def.ceParam, 25);
}

// Credits item 1 stores 5. Closing 6's kSteps item 9 stores 10.
TEST_F(ChooserTest, ParameterChoicesAreStoredAsValues) {
    chooseOpening(8);
    ui.cbTimeIn.select(1); // "1/2"
    chooser.cbTimeInChange();
    EXPECT_EQ(def.oeParam, 5);
    chooseOpening(0);
    chooseClosing(6);
    ui.cbTimeOut.select(9);
    chooser.cbTimeOutChange();
    EXPECT_EQ(def.ceParam, 10);
}

// Pause index 3 is stored as 3 and is not touched by later opening changes.
TEST_F(ChooserTest, PauseSurvivesEffectChanges) {
    ui.cbTimAll.select(3);
    chooser.cbTimAllChange();
    EXPECT_EQ(def.Interval, 3);
    chooseOpening(5);
    chooseOpening(12);
    EXPECT_EQ(def.Interval, 3);
}

// For a 20 x 6 box on 128 x 32, centred is ((128 - 20) / 2, (32 - 6) / 2) = (54, 13). Right starts
// at 134, 6 past the edge; left at -26, 6 short of it; below at 34; above at -10. Only opening 7
// shows the ShaderS control.
TEST_F(ChooserTest, PresetsPlaceTheTextOnTheSideItComesFrom) {
    // Box of "Hello": 20 x 6 with 4 x 6 cells; display 128 x 32.
    struct Case {
        int opening;
        int x, y;
        int width, height;
        bool wrap;
    };
    const Case cases[] = {
        {0, 134, 13, 20, 6, false},                           // right of the window
        {1, -26, 13, 20, 6, false},                           // left of it
        {2, 54, 34, 20, 6, false},                            // below it
        {3, 54, -10, 20, 6, false},                           // above it
        {4, 54, 13, 20, 6, false},                            // centred
        {7, 134, 13, 20, 6, false}, {8, 0, 34, 128, 6, true}, // credits: full width, wrapped height
        {9, 0, 34, 128, 6, true},   {13, 54, 13, 20, 6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opening);
        chooseOpening(c.opening);
        EXPECT_EQ(def.sX[0], c.x);
        EXPECT_EQ(def.sY[0], c.y);
        EXPECT_EQ(ui.eSX.value, c.x);
        EXPECT_EQ(ui.eSY.value, c.y);
        EXPECT_EQ(ui.TextLabel.left, c.x);
        EXPECT_EQ(ui.TextLabel.top, c.y);
        EXPECT_EQ(def.TextWidth, c.width);
        EXPECT_EQ(def.TextHeight, c.height);
        EXPECT_EQ(def.TextWrap, c.wrap);
        EXPECT_EQ(def.TextAutoSize, !c.wrap);
        EXPECT_EQ(def.TextAlignment, c.wrap ? taCenter : taLeftJustify);
        EXPECT_EQ(def.OpenEffect, c.opening);
        EXPECT_EQ(ui.ShaderSVisible, c.opening == 7);
    }
}

// The 156 px run is wider than 128, so it wraps to two lines of 6 px cells.
TEST_F(ChooserTest, CreditsBoxTakesTheHeightOfTheWrappedText) {
    def.Text = QStringLiteral("one two three four five six seven eight"); // 39 cells: 156 px
    chooseOpening(8);
    EXPECT_EQ(def.TextHeight, 12); // two lines at 128 px
    EXPECT_EQ(def.TextWidth, 128);
}

// The overlay replaces three texts. languageChanged must rebuild the effect lists with the new
// names and keep every selected index and parameter label. It must leave the record untouched.
// Pause item 2 now reads the overlaid text 1002.
TEST_F(ChooserTest, LanguageChangeRebuildsTheListsAndKeepsTheChoices) {
    ui.cbTimAll.select(2);
    chooser.cbTimAllChange();
    chooseOpening(1);
    ui.cbOUT.select(3);
    chooser.cbOUTChange();
    ui.cbTimeIn.select(2);
    chooser.cbTimeInChange();
    const tDefText before = def;
    const QStringList parameters = ui.cbTimeIn.items;
    // Asserted so the checks below never run against lists that were not translated.
    ASSERT_EQ(TTranslator::overlay("501\tTo the left\n1002\t2 seconds\n503\tStep\n"), 3);
    chooser.languageChanged();
    EXPECT_EQ(ui.cbIN.items.at(0), QStringLiteral("To the left"));
    EXPECT_EQ(ui.cbIN.itemIndex, 1);
    EXPECT_EQ(ui.cbOUT.items.at(0), QStringLiteral("To the left"));
    EXPECT_EQ(ui.cbOUT.itemIndex, 3);
    EXPECT_EQ(ui.cbTimeIn.items, parameters);
    EXPECT_EQ(ui.cbTimeIn.itemIndex, 2);
    EXPECT_EQ(ui.LTimeIn.text, QStringLiteral("Step"));
    // Nothing was applied anew: the record still says what the lists show.
    EXPECT_EQ(def.OpenEffect, before.OpenEffect);
    EXPECT_EQ(def.CloseEffect, before.CloseEffect);
    EXPECT_EQ(def.oeParam, before.oeParam);
    EXPECT_EQ(def.ceParam, before.ceParam);
    // The pause list shows the pause in effect, which the language does not change.
    EXPECT_EQ(ui.cbTimAll.items.at(2), QStringLiteral("2 seconds"));
    EXPECT_EQ(ui.cbTimAll.itemIndex, 2);
    EXPECT_EQ(def.Interval, 2);
}
