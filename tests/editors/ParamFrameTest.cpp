/*
 * Checks how a frame record (two-colour or multi-colour border, its width or per-channel steps,
 * and its movement) is written as FRAME, FRAMEGRAY and FRAMEMOVE script lines and read back
 * through TDecodeCommand and frameFieldsFromRow, with out-of-range values clamped. It also checks
 * the LED patterns built from a record, and the border walk and FrameCursor that move them.
 * FrameControls edits the same record through its Ports: a colour dialog, a redraw hook and the
 * preview. All worked counts assume a 128 x 32 display.
 */
#include "editors/core/ParamFrameControls.h"
#include "editors/core/ParamFramePattern.h"

#include "base/core/TextTable.h"
#include "project/core/DecodeCommand.h"
#include "project/core/MainState.h"
#include "project/core/SpotRow.h"

#include <gtest/gtest.h>

using namespace param;

namespace {

// Builds a two-colour record on the RGB 4096 defaults; step is the band width that FRAME carries
// as its first number.
param::tDefText twoColour(int step, TColor a, TColor b, int move) {
    param::tDefText d = defaultRecord(ltRGB4096);
    d.RamkaTyp = RamkaDual;
    d.RamkaStep = step;
    d.RamkaColorA = a;
    d.RamkaColorB = b;
    d.RamkaMove = move;
    return d;
}

// Builds a multi-colour record whose three per-channel steps go out as the three numbers of
// FRAMEGRAY.
param::tDefText multiColour(int r, int g, int b, int move) {
    param::tDefText d = defaultRecord(ltRGB4096);
    d.RamkaTyp = RamkaGray;
    d.RamkaRStep = r;
    d.RamkaGStep = g;
    d.RamkaBStep = b;
    d.RamkaMove = move;
    return d;
}

// The record's frame lines through the script decoder and back into a fresh record.
param::tDefText throughScript(const param::tDefText& d) {
    tTabPRG row;
    // The frame lines sit between other script lines, so the round trip also shows that they are
    // picked out of a mixed row.
    row.list = QStringList{QStringLiteral("NAME=x")} + frameScriptLines(d) + QStringList{QStringLiteral("SIZE=0")};
    // Decoding works on the row in place, so frameFieldsFromRow reads the same row afterwards.
    TDecodeCommand().DecodeListCommand(row);
    param::tDefText back = defaultRecord(ltRGB4096);
    frameFieldsFromRow(row, back);
    return back;
}

// Index of the last non-black entry, or -1 when the whole pattern is black.
int lastFilled(const FramePattern& p) {
    for (int i = int(p.FPix.size()) - 1; i >= 0; --i)
        if (p.at(i) != TPix{}) return i;
    return -1;
}

} // namespace

// Colours go out as their top four bits (255 -> 15, 128 -> 8, 0 -> 0), so the yellow and blue pair
// becomes 15 15 0 0 0 8.
TEST(ParamFramePattern, ScriptLines) {
    // Yellow and blue 128, width 2, moving 1.
    EXPECT_EQ(frameScriptLines(twoColour(2, makeColor(255, 255, 0), makeColor(0, 0, 128), 1)),
              (QStringList{QStringLiteral("FRAME=2 15 15 0 0 0 8"), QStringLiteral("FRAMEMOVE=1")}));
    // A negative movement is written with its sign.
    EXPECT_EQ(frameScriptLines(multiColour(1, 2, 3, -4)),
              (QStringList{QStringLiteral("FRAMEGRAY=1 2 3"), QStringLiteral("FRAMEMOVE=-4")}));
    // RamkaOFF on its own, or combined with a kind flag, gives no frame lines at all.
    param::tDefText off = twoColour(2, 0, 0, 1);
    off.RamkaTyp = RamkaOFF;
    EXPECT_TRUE(frameScriptLines(off).isEmpty());
    off.RamkaTyp = RamkaOFF | RamkaGray;
    EXPECT_TRUE(frameScriptLines(off).isEmpty());
}

TEST(ParamFramePattern, LinesRoundTripThroughTheDecoder) {
    // Every colour channel here is a multiple of 16, so its four-bit value reads back as exactly
    // the same colour.
    const param::tDefText records[] = {
        twoColour(1, makeColor(240, 16, 0), makeColor(0, 0, 0), 1),
        twoColour(16, makeColor(16, 32, 48), makeColor(240, 240, 240), -16),
        twoColour(7, makeColor(128, 64, 0), makeColor(0, 128, 224), 0),
        multiColour(0, 31, 15, 16),
        multiColour(1, 2, 3, -1),
    };
    for (const param::tDefText& d : records) {
        const param::tDefText back = throughScript(d);
        // Names the failing record by its script lines.
        SCOPED_TRACE(frameScriptLines(d).join(u' ').toStdString());
        EXPECT_EQ(back.RamkaTyp, d.RamkaTyp);
        EXPECT_EQ(back.RamkaMove, d.RamkaMove);
        // Only the fields of the record's own kind are compared, since only those travel in its
        // lines.
        if (d.RamkaTyp == RamkaDual) {
            EXPECT_EQ(back.RamkaStep, d.RamkaStep);
            EXPECT_EQ(back.RamkaColorA, d.RamkaColorA);
            EXPECT_EQ(back.RamkaColorB, d.RamkaColorB);
        } else {
            EXPECT_EQ(back.RamkaRStep, d.RamkaRStep);
            EXPECT_EQ(back.RamkaGStep, d.RamkaGStep);
            EXPECT_EQ(back.RamkaBStep, d.RamkaBStep);
        }
        // Writing the decoded record again gives the same lines, so a second save does not drift.
        EXPECT_EQ(frameScriptLines(back), frameScriptLines(d));
    }
}

TEST(ParamFramePattern, StoredSpotsOpenWithValuesInRange) {
    tTabPRG row;
    // The FRAME line carries a width, colour channels and a movement outside their ranges.
    row.list = QStringList{QStringLiteral("FRAME=99 20 -3 7 300 15 0"), QStringLiteral("FRAMEMOVE=1000")};
    TDecodeCommand().DecodeListCommand(row);
    param::tDefText d = defaultRecord(ltRGB4096);
    frameFieldsFromRow(row, d);
    EXPECT_EQ(d.RamkaTyp, RamkaDual);
    // A width of 99 is clamped to kMaxRamkaStep.
    EXPECT_EQ(d.RamkaStep, kMaxRamkaStep);
    EXPECT_EQ(d.RamkaColorA, makeColor(240, 240, 112)); // 20 -> 15, -3 (byte 253) -> 15, 7
    EXPECT_EQ(d.RamkaColorB, makeColor(16 * 15, 240, 0)); // 300 (byte 44) -> 15
    EXPECT_EQ(d.RamkaMove, kMaxRamkaMove);

    // Both frames: the multi-colour one wins; its steps are list items.
    row.list << QStringLiteral("FRAMEGRAY=-5 40 7") << QStringLiteral("FRAMEMOVE=-99");
    // The row is decoded again after the append, and the same record d is overwritten.
    TDecodeCommand().DecodeListCommand(row);
    frameFieldsFromRow(row, d);
    EXPECT_EQ(d.RamkaTyp, RamkaGray);
    // -5 is clamped up to 0 and 40 down to kFrameSteps - 1.
    EXPECT_EQ(d.RamkaRStep, 0);
    EXPECT_EQ(d.RamkaGStep, kFrameSteps - 1);
    EXPECT_EQ(d.RamkaBStep, 7);
    // The row now holds two FRAMEMOVE lines; the result follows the later one, -99, clamped to
    // -kMaxRamkaMove.
    EXPECT_EQ(d.RamkaMove, -kMaxRamkaMove);

    // Without frame lines the frame stays off.
    tTabPRG plain;
    param::tDefText none = defaultRecord(ltRGB4096);
    // An empty row yields RamkaOFF.
    frameFieldsFromRow(plain, none);
    EXPECT_EQ(none.RamkaTyp, RamkaOFF);
}

TEST(ParamFramePattern, PatternsOnA128x32Display) {
    const FramePattern dual = Make_pFPix(128, 32, twoColour(1, makeColor(255, 0, 0), makeColor(0, 128, 0), 1));
    // The two-colour pattern's last non-black entry is 671 for this display.
    EXPECT_EQ(lastFilled(dual), 671);
    // Each entry is its colour with the low four bits set (0 -> 15, 128 -> 143, 255 stays 255);
    // entries 1 and 4 are colour A, entry 2 is colour B.
    EXPECT_EQ(dual.at(1), (TPix{255, 15, 15}));
    EXPECT_EQ(dual.at(2), (TPix{15, 143, 15}));
    EXPECT_EQ(dual.at(4), (TPix{255, 15, 15}));

    // 4 x 160 + 2 = 642 entries; with step 3 the accumulator runs 3, 6, .., 30, 33 (31), 30, ..
    const FramePattern gray = RamkaInitGray(128, 32, 3, 0, 31);
    // The first accumulator value is 3: red 3 x 8 = 24, masked with 240 to 16; green step 0 stays
    // 0; blue 31 x 8 = 248 -> 240.
    EXPECT_EQ(gray.at(0), (TPix{16, 0, 240}));
    EXPECT_EQ(gray.at(10).R, (31 * 8) & 240);
    EXPECT_EQ(gray.at(11).R, (30 * 8) & 240);
    EXPECT_EQ(gray.at(641).G, 0);
    // Entry 641, the last one made, is not black even though its green is 0.
    EXPECT_NE(gray.at(641), TPix{});
    EXPECT_EQ(gray.at(642), TPix{});
}

TEST(ParamFramePattern, PreviewBorderAndItsMovement) {
    // The walk lists each border LED as y x 128 + x, clockwise from the top-left: 128 + 30 + 128 +
    // 30 = 316 entries.
    const std::vector<int> walk = paramBorderWalk(128, 32);
    ASSERT_EQ(walk.size(), 316u);
    EXPECT_EQ(walk[127], 127);            // the top row ends at its last LED
    EXPECT_EQ(walk[128], 128 + 127);      // then (127, 1)
    EXPECT_EQ(walk[128 + 30], 31 * 128 + 127); // the bottom row from its right end
    EXPECT_EQ(walk.back(), 128);          // (0, 1)

    // For this display the cursor's p reaches values up to 319.
    FrameCursor back(128, 32);
    EXPECT_EQ(back.p, 0);
    // Moving backwards, p counts down from 318 and is 0 after 319 steps in all.
    back.advance(-1);
    EXPECT_EQ(back.p, 318);
    for (int i = 0; i < 318; ++i)
        back.advance(-1);
    EXPECT_EQ(back.p, 0);   // q = -319 = -m
    back.advance(-1);
    EXPECT_EQ(back.p, 319); // q below -m starts again at 0
    FrameCursor forward(128, 32);
    // 64 steps of 5 add up to 320, which takes p back to 0.
    for (int i = 0; i < 64; ++i)
        forward.advance(5);
    EXPECT_EQ(forward.p, 0); // 320 > 319
    // A movement of 0 leaves p where it is.
    forward.advance(0);
    EXPECT_EQ(forward.p, 0);
}

// Gives FrameControls a 128 x 32 display, a preview driven by a manual timer, a colour dialog that
// returns chosen, and an update hook that counts its calls.
class ParamFrameControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Polish is loaded so that the preview caption built from string 844 matches the expected
        // text.
        TTranslator::InitializeLanguage(Polski);
        st.LedX = 128;
        st.LedY = 32;
        ports.preview = &preview;
        // When chosen is empty, a click leaves the record's colour unchanged, as the colour B
        // check shows.
        ports.chooseColour = [this](TColor) { return chosen; };
        ports.textFrameUpdate = [this] { ++updates; };
        d = defaultRecord(ltRGB4096);
    }
    MainState st;
    ManualPreviewTimer timer;
    // preview is declared after st and timer, so both exist when its constructor takes them.
    PreviewController preview{st, timer};
    FrameControls::Ports ports;
    param::tDefText d;
    std::optional<TColor> chosen;
    int updates = 0;
};

TEST_F(ParamFrameControlsTest, TickingKeepsTheKind) {
    FrameControls c(st, d, ports);
    // A default record starts with the frame off.
    EXPECT_FALSE(c.cbpShowRamka());
    c.cbpShowRamkaClick(true);
    EXPECT_EQ(d.RamkaTyp, RamkaDual);
    EXPECT_TRUE(c.gbRamkaDShown());
    EXPECT_TRUE(c.btnPokazRamkeShown());
    EXPECT_EQ(c.ImageListpRamka().size(), 16u);
    // rbpDualClick switches the kind to multi-colour, and rbpGrayClick later switches it back to
    // two-colour.
    c.rbpDualClick();
    EXPECT_EQ(d.RamkaTyp, RamkaGray);
    EXPECT_TRUE(c.gbRamkaGShown());
    EXPECT_FALSE(c.gbRamkaDShown());
    EXPECT_TRUE(c.ImagepRamkaShown());
    // Unticking adds RamkaOFF to the kind instead of replacing it, so ticking again restores
    // multi-colour.
    c.cbpShowRamkaClick(false);
    EXPECT_EQ(d.RamkaTyp, RamkaOFF | RamkaGray);
    EXPECT_FALSE(c.gbRamkaGShown());
    EXPECT_FALSE(c.btnPokazRamkeShown());
    EXPECT_TRUE(frameScriptLines(d).isEmpty());
    c.cbpShowRamkaClick(true);
    EXPECT_EQ(d.RamkaTyp, RamkaGray);
    c.rbpGrayClick();
    EXPECT_EQ(d.RamkaTyp, RamkaDual);
}

TEST_F(ParamFrameControlsTest, ControlsWriteTheRecordThatTheScriptCarries) {
    FrameControls c(st, d, ports);
    c.cbpShowRamkaClick(true);
    // Width combo indexes are one less than the width: index 0 gives step 1.
    c.cbSzerokoscDualChange(0);
    EXPECT_EQ(d.RamkaStep, 1);
    EXPECT_TRUE(frameScriptLines(d).at(0).startsWith(QStringLiteral("FRAME=1 ")));
    // cbRamkaDualChange also moves the width combo, so both show index 5 and the width is 6.
    c.cbRamkaDualChange(5);
    EXPECT_EQ(c.cbSzerokoscDual(), 5);
    EXPECT_EQ(d.RamkaStep, 6);
    // Movement is the index minus 16: index 0 gives -16, and cbRuch shows the same index.
    c.cbRuchDualChange(0);
    EXPECT_EQ(d.RamkaMove, -16);
    EXPECT_EQ(c.cbRuch(), 0);

    chosen = makeColor(32, 160, 224);
    // The chosen colour goes to colour A and its swatch, and the update hook runs once.
    c.imageSRamkaDualClick();
    EXPECT_EQ(d.RamkaColorA, *chosen);
    EXPECT_EQ(c.swatchA(), *chosen);
    EXPECT_EQ(updates, 1);
    // The pattern is the record's.
    EXPECT_EQ(c.pFPix().at(0), (TPix{47, 175, 239}));
    EXPECT_EQ(c.captionA(), makeColor(116, 116, 116));
    chosen.reset();
    c.imageDRamkaDualClick();
    EXPECT_EQ(d.RamkaColorB, makeColor(0, 0, 128));

    c.rbpDualClick();
    c.cbStepRChange(-1); // an empty selection is the first item
    c.cbStepGChange(2);
    // 99 is clamped to 31, the highest step written.
    c.cbStepBChange(99);
    EXPECT_EQ(frameScriptLines(d).at(0), QStringLiteral("FRAMEGRAY=0 2 31"));
}

TEST_F(ParamFrameControlsTest, ResetAndColourDepth) {
    FrameControls c(st, d, ports);
    c.cbpShowRamkaClick(true);
    c.cbSzerokoscDualChange(9);
    // reset() unticks the frame and returns the width index to 0.
    c.reset();
    EXPECT_FALSE(c.cbpShowRamka());
    EXPECT_FALSE(c.btnPokazRamkeShown());
    EXPECT_EQ(c.cbSzerokoscDual(), 0);
    c.cbpShowRamkaClick(true);
    EXPECT_TRUE(c.gbRamkaDShown()); // two-colour is current after a reset

    // Two-colour depth drops blue: colour A stays yellow, colour B becomes 32, 32, 0 (written as 2
    // 2 0), and only the green step control is shown.
    c.applyDepth(ltRG64);
    EXPECT_EQ(d.RamkaColorA, makeColor(255, 255, 0));
    EXPECT_EQ(d.RamkaColorB, makeColor(32, 32, 0));
    EXPECT_EQ(frameScriptLines(d).at(0), QStringLiteral("FRAME=1 15 15 0 2 2 0"));
    EXPECT_TRUE(c.stepGShown());
    EXPECT_FALSE(c.stepBShown());
    // Red-only depth clears green from the colour, zeroes the green step and hides its control.
    c.applyDepth(ltR8);
    EXPECT_EQ(d.RamkaColorA, makeColor(255, 0, 0));
    EXPECT_EQ(d.RamkaGStep, 0);
    EXPECT_FALSE(c.stepGShown());
}

TEST_F(ParamFrameControlsTest, PlayShowsTheRecordsFrameAtItsSpeed) {
    FrameControls c(st, d, ports);
    // With the frame off, the play button starts nothing.
    c.btnPokazRamkeClick(); // off: nothing to show
    EXPECT_FALSE(preview.isRunning());
    c.cbpShowRamkaClick(true);
    // Index 14 gives a movement of -2.
    c.cbRuchDualChange(16 - 2); // -2
    c.btnPokazRamkeClick();
    ASSERT_TRUE(preview.isRunning());
    // Each tick moves the shown entry by the movement: 319, then 317, out of 319.
    timer.tick();
    EXPECT_EQ(preview.frameText(), TTranslator::Get(844) + QStringLiteral(": 319/319"));
    timer.tick();
    EXPECT_EQ(preview.frameText(), TTranslator::Get(844) + QStringLiteral(": 317/319"));
    // Entry 319 of yellow/blue bands of 2 (319 mod 4 = 3): blue.
    EXPECT_EQ(preview.picture().pixel(1, 0), qRgb(15, 15, 143));
}
