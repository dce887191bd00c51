/*
 * Tests the moving frame: a border of two colours, or a transition between them, laid round a
 * spot's animation and shifted each frame. Make_FPix and Make_FGrayPix build a FramePattern of
 * colour entries, and borderWalk lists the border LEDs in order. startIndex, advanceIndex and
 * frameBound choose which pattern entry the walk starts at in each frame. FrameTool joins these to
 * the panel: its handlers keep the combo choices, image strips and pattern in step, and its
 * preview runs on a manual timer. btnSaveRamkaClick asks before burning the border into every
 * whole frame of the selected spot, and the fixture reaches the tool only through its Ports.
 */
#include "project/core/FrameTool.h"
#include "project/core/MovingFrame.h"

#include "base/core/TextTable.h"
#include "project/core/MainState.h"
#include "project/core/Schedule.h"
#include "tests/support/ScriptedQuestions.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// In patterns, red shows as (255, 15, 15) and green at 128 as (15, 143, 15).
const QColor kRed(255, 0, 0), kGreen128(0, 128, 0), kWhite(255, 255, 255);

// The sizes a display may have: the smallest of the new-project dialog, the usual one, the
// largest offered, odd shapes a loaded file may give, and the largest a file may give.
const std::pair<int, int> kSizes[] = {{32, 8}, {128, 32}, {256, 128}, {8, 1}, {1, 8}, {2, 4}, {1024, 1024}};

// Lists n successive indices from start, each the advanceIndex of the one before, so a test can
// read the walk at any step.
std::vector<int> indices(int start, int step, int bound, int n) {
    std::vector<int> out{start};
    while (int(out.size()) < n)
        out.push_back(advanceIndex(out.back(), step, bound));
    return out;
}

} // namespace

TEST(MovingFramePattern, SwatchColoursKeepTheirTopBits) {
    // Each channel keeps its top four bits and gets 15 in the low four: 200 = 0xC8 becomes 0xCF =
    // 207, 0 becomes 15, and 255 stays as it is.
    EXPECT_EQ(patternColour(QColor(200, 100, 50)), (TPix{207, 111, 63}));
    EXPECT_EQ(patternColour(QColor(0, 128, 255)), (TPix{15, 143, 255}));
}

TEST(MovingFramePattern, TwoColourRunsOfTheWidth) {
    // Width item "1": runs of 2 entries.
    const FramePattern p = Make_FPix(128, 32, kRed, kGreen128, 0 + 2);
    const TPix a{255, 15, 15}, b{15, 143, 15};
    const TPix expected[] = {a, a, b, b, a, a, b, b};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(p.at(i), expected[i]) << i;
    // Item "16": runs of 17.
    const FramePattern w = Make_FPix(128, 32, kRed, kGreen128, 15 + 2);
    EXPECT_EQ(w.at(16), a);
    EXPECT_EQ(w.at(17), b);
    EXPECT_EQ(w.at(33), b);
    EXPECT_EQ(w.at(34), a);
}

TEST(MovingFramePattern, FillsEndAfterAWholePairPastTheLimit) {
    // 4 x (128 + 32) + 32 = 672: a begun pair of bands is finished, nothing follows it.
    struct Case {
        int band, lastFilled;
    };
    // A pair of bands has 2 x band entries, and filling stops after the pair that reaches past
    // entry 671. Band 2 has pairs of 4 and ends exactly at 671; band 17 has pairs of 34 and ends
    // after 20 pairs at 679; band 5 has pairs of 10 and ends after 68 pairs at 679.
    for (const Case c : {Case{2, 671}, Case{17, 679}, Case{5, 679}}) {
        const FramePattern p = Make_FPix(128, 32, kRed, kWhite, c.band);
        EXPECT_NE(p.at(c.lastFilled), TPix{}) << "band " << c.band;
        EXPECT_EQ(p.at(c.lastFilled + 1), TPix{}) << "band " << c.band;
    }
    // A band below 1 (no width chosen) or above the list's is kept in range and ends.
    EXPECT_EQ(Make_FPix(128, 32, kRed, kWhite, -1).at(1), patternColour(kWhite));
    EXPECT_EQ(Make_FPix(128, 32, kRed, kWhite, 1'000'000'000).at(17), patternColour(kWhite));
}

TEST(MovingFramePattern, TransitionGoesToTheSecondColourAndBack) {
    const FramePattern p = Make_FGrayPix(128, 32, QColor(255, 255, 255), QColor(15, 15, 15));
    // From white, the red channel falls by 15 over 16 entries to 15; green then rises from 30 to
    // 255 over the next 16, and the pattern repeats every 32 entries.
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(p.at(k).R, 240 - 15 * k) << k;
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(p.at(16 + k).G, 30 + 15 * k) << k;
    EXPECT_EQ(p.at(32), p.at(0));
    // A colour pair that differs in one channel only keeps the other.
    const FramePattern q = Make_FGrayPix(64, 16, QColor(255, 0, 0), QColor(0, 0, 0));
    // Black reads as 15 in every channel, so red falls to 15 at entry 15 and is back at 255 by
    // entry 31, while green and blue stay at 15.
    EXPECT_EQ(q.at(15), (TPix{15, 15, 15}));
    EXPECT_EQ(q.at(31), (TPix{255, 15, 15}));
}

TEST(MovingFramePattern, EveryFillAndEveryWalkStaysInsideThePattern) {
    for (const auto& [x, y] : kSizes) {
        // The furthest entry a frame can read is frameBound plus borderLength - 1, which must stay
        // below the pattern's capacity for each size. Every fill also leaves the last entry empty.
        const int capacity = patternCapacity(x, y);
        const std::int64_t furthestRead = std::int64_t(frameBound(x, y)) + borderLength(x, y) - 1;
        EXPECT_LT(furthestRead, capacity) << x << "x" << y;
        for (int band = 1; band <= kMaxFrameBand; ++band) {
            const FramePattern p = Make_FPix(x, y, kRed, kWhite, band);
            ASSERT_EQ(int(p.FPix.size()), capacity);
            EXPECT_EQ(p.FPix.back(), TPix{}) << x << "x" << y << " band " << band;
        }
        const FramePattern g = Make_FGrayPix(x, y, kWhite, kRed);
        EXPECT_EQ(g.FPix.back(), TPix{}) << x << "x" << y;
    }
    // A display of width 0 gives an empty pattern.
    EXPECT_TRUE(Make_FPix(0, 32, kRed, kWhite, 2).FPix.empty());
}

TEST(MovingFrameBorder, WalkCoversTheBorderOnceInItsOrder) {
    const std::vector<int> w = borderWalk(128, 32);
    // 2 x (128 + 32) - 4 = 316 border LEDs. The walk goes along the top row left to right, down
    // the right column, along the bottom row right to left, and up the left column, ending at (0,
    // 1).
    ASSERT_EQ(w.size(), 316u);
    EXPECT_EQ(w[0], 0);                 // (0, 0)
    EXPECT_EQ(w[126], 126);             // (126, 0), the top row's last
    EXPECT_EQ(w[127], 127);             // (127, 0), the right column's first
    EXPECT_EQ(w[127 + 31], 31 * 128 + 127); // (127, 31), the bottom row's first
    EXPECT_EQ(w.back(), 128);           // (0, 1)
    for (const auto& [x, y] : kSizes) {
        const std::vector<int> walk = borderWalk(x, y);
        ASSERT_EQ(int(walk.size()), borderLength(x, y)) << x << "x" << y;
        // A display one LED high or wide is its own border: the walk passes it twice.
        const std::set<int> leds(walk.begin(), walk.end());
        if (x > 1 && y > 1) {
            EXPECT_EQ(leds.size(), walk.size()) << x << "x" << y;
        }
        for (int led : walk) {
            const int lx = led % x, ly = led / x;
            EXPECT_TRUE(lx == 0 || ly == 0 || lx == x - 1 || ly == y - 1) << x << "x" << y;
        }
    }
}

TEST(MovingFrameBorder, IndexAdvanceWrapsToTheBound) {
    // 128 x 32: bound 319.
    const int bound = frameBound(128, 32);
    // The bound is 2 x (128 + 32) - 1 = 319.
    ASSERT_EQ(bound, 319);
    // Step 5 starts at 0 and reaches 63 x 5 = 315; the next value, 320, is past the bound and
    // wraps to 0.
    const std::vector<int> forward = indices(startIndex(5, bound), 5, bound, 66);
    EXPECT_EQ(forward[63], 315);
    EXPECT_EQ(forward[64], 0);
    // A negative step starts at the bound, 319, and reaches 319 - 106 x 3 = 1; the next value, -2,
    // wraps back to the bound.
    const std::vector<int> back = indices(startIndex(-3, bound), -3, bound, 109);
    EXPECT_EQ(back[0], 319);
    EXPECT_EQ(back[106], 1);
    EXPECT_EQ(back[107], 319);
    EXPECT_EQ(advanceIndex(7, 0, bound), 7);
}

class MovingFrameToolTest : public ::testing::Test {
protected:
    // Sets up a 16 x 8 RGB 4096 display with Polish texts. The ports answer questions from a
    // script, feed the preview, count spot changes and return chosen as the picked colour, where
    // an empty chosen means the dialog was cancelled.
    void SetUp() override {
        TTranslator::InitializeLanguage(Polski);
        st.LedX = 16;
        st.LedY = 8;
        st.LedType = ltRGB4096;
        preview.SetNewSize();
        ports.questions = &questions;
        ports.preview = &preview;
        ports.spotChanged = [this] { ++spotChanges; };
        ports.chooseColour = [this](const QColor&) { return chosen; };
    }

    // A text spot of frames frames whose every level is `level`.
    tTabPRG& textSpot(int frames, char level = 3) {
        TabPRG_AllClear(st, stText, QStringLiteral("tekst"));
        tTabPRG& r = st.Schedule.TabPRG[0];
        // Each frame is 16 x 8 x 3 bytes, all set to level, and size_anim follows the stream's
        // size.
        r.anim = FrameStream{st.LedX, st.LedY, st.LedType, QByteArray(st.LedX * st.LedY * 3 * frames, level)};
        r.size_anim = std::int32_t(r.anim.bytes.size());
        st.Schedule.TabPRG_Select = 0;
        return r;
    }

    // The border LED (x, y)'s levels in frame f of bytes.
    TPix levels(const QByteArray& bytes, int f, int x, int y) const {
        // A frame holds three planes of LedX x LedY bytes, for red, green and blue, each stored
        // row by row.
        const int plane = st.LedX * st.LedY, base = f * 3 * plane + y * st.LedX + x;
        return TPix{std::uint8_t(bytes[base]), std::uint8_t(bytes[base + plane]),
                    std::uint8_t(bytes[base + 2 * plane])};
    }

    MainState st;
    ScriptedQuestions questions;
    ManualPreviewTimer timer;
    PreviewController preview{st, timer};
    FrameTool::Ports ports;
    std::optional<QColor> chosen;
    int spotChanges = 0;
};

TEST_F(MovingFrameToolTest, PreviewWalksThePatternRoundTheBorder) {
    FrameTool tool(st, ports);
    // kMoveItemOfOne + 1 chooses step 2.
    tool.cbRuchChange(kMoveItemOfOne + 1); // step 2
    tool.btnPlayRamkaClick();
    ASSERT_TRUE(preview.isRunning());
    timer.tick();
    // Bands of 2: (0,0) (1,0) colour 1, (2,0) (3,0) colour 2.
    EXPECT_EQ(preview.picture().pixel(0, 0), qRgb(255, 15, 15));
    EXPECT_EQ(preview.picture().pixel(2, 0), qRgb(15, 255, 15));
    EXPECT_EQ(preview.picture().pixel(5, 5), qRgb(0, 0, 0));
    // 2 x (16 + 8) - 1 = 47 is the bound that the frame counter shows.
    EXPECT_EQ(preview.frameText(), TTranslator::Get(844) + QStringLiteral(": 0/47"));
    timer.tick();
    // Moved by 2: the second band starts the border now.
    EXPECT_EQ(preview.picture().pixel(0, 0), qRgb(15, 255, 15));
    EXPECT_EQ(preview.frameText(), TTranslator::Get(844) + QStringLiteral(": 2/47"));
}

TEST_F(MovingFrameToolTest, StepZeroShowsOneStillPicture) {
    FrameTool tool(st, ports);
    tool.cbRuchChange(16); // "0"
    tool.btnPlayRamkaClick();
    timer.tick();
    // With step 0 every frame is the same, so the preview stops after the first tick.
    EXPECT_FALSE(preview.isRunning());
    EXPECT_EQ(preview.picture().pixel(0, 0), qRgb(255, 15, 15));
}

TEST_F(MovingFrameToolTest, PanelHandlersKeepTheListsTogether) {
    FrameTool tool(st, ports);
    EXPECT_EQ(tool.ImageListRamka.size(), 16u);
    EXPECT_EQ(tool.ImageListRamka[0].pixel(0, 15), qRgb(255, 0, 0));
    EXPECT_EQ(tool.ImageListRamka[0].pixel(5, 15), qRgb(0, 255, 0)); // runs of 5 for width 1
    EXPECT_EQ(tool.ImageListRamka[0].pixel(5, 13), qRgb(0, 0, 0));
    // Item 4 gives bands of 6: entries 0 to 5 are red and entry 6 starts the green.
    tool.cbRamkaChange(4);
    EXPECT_EQ(tool.cbSzerokosc, 4);
    EXPECT_EQ(tool.FPix.at(5), patternColour(kRed));
    EXPECT_EQ(tool.FPix.at(6), patternColour(QColor(0, 255, 0)));
    // The transition mode resets both combos to 0, hides the width lists and replaces the 16 band
    // images with one strip.
    tool.rbGrayClick();
    EXPECT_EQ(tool.cbSzerokosc, 0);
    EXPECT_EQ(tool.cbRamka, 0);
    EXPECT_FALSE(tool.widthListsShown());
    EXPECT_TRUE(tool.ImageRamkaShown());
    EXPECT_TRUE(tool.ImageListRamka.empty());
    EXPECT_EQ(tool.ImageRamka.size(), QSize(kStripWidth, kStripHeight));
    EXPECT_EQ(tool.ImageRamka.pixel(1, 18), qRgb(255 - 15, 15 + 15, 15)); // entry 0 of the transition
    // The strip shows what the depth shows.
    st.LedType = ltR8;
    tool.DrawRamkaImageList();
    EXPECT_EQ(tool.ImageRamka.pixel(1, 18), qRgb(240, 0, 0));
    tool.rbDOTClick();
    EXPECT_TRUE(tool.widthListsShown());

    chosen = QColor(0, 0, 160);
    // The chosen colour becomes the second colour. With band 2 (item 0 + 2), entry 2 starts the
    // second run, and 160 = 0xA0 shows as 0xAF = 175.
    tool.imageDRamkaClick();
    EXPECT_EQ(tool.imageDRamka, QColor(0, 0, 160));
    EXPECT_EQ(tool.FPix.at(2), (TPix{15, 15, 175}));
    chosen.reset(); // cancelled: the colour stays
    tool.imageSRamkaClick();
    EXPECT_EQ(tool.imageSRamka, kRed);
}

TEST_F(MovingFrameToolTest, CheckBoxNeedsASpotAndFillsItsFrameRecord) {
    FrameTool tool(st, ports);
    questions.answerMessage(ask::Ok);
    // Without a spot, ticking the box asks message 690 and leaves the box unticked.
    tool.cbShowRamkaClick(true);
    EXPECT_FALSE(tool.cbShowRamka);
    ASSERT_EQ(questions.asked().size(), 1u);
    EXPECT_EQ(questions.asked()[0].text, TTranslator::Get(690));

    tTabPRG& spot = textSpot(2);
    const QStringList script = spot.list;
    tool.cbRamkaChange(3);
    tool.setColours(QColor(255, 255, 0), QColor(32, 64, 128));
    tool.cbShowRamkaClick(true);
    EXPECT_TRUE(tool.gbRamkaShown());
    // The record keeps the item, 3, and the top four bits of each colour: 255 gives 15, 32 gives
    // 2, 64 gives 4 and 128 gives 8. The script list is left as it was.
    EXPECT_EQ(spot.pFrame, (tFRAME{true, 3, 15, 15, 0, 2, 4, 8}));
    EXPECT_EQ(spot.list, script);
    tool.cbShowRamkaClick(false);
    EXPECT_FALSE(spot.pFrame.active);
    EXPECT_FALSE(tool.gbRamkaShown());
}

TEST_F(MovingFrameToolTest, CheckBoxIsOfferedForSpotsWithFrames) {
    FrameTool tool(st, ports);
    EXPECT_TRUE(tool.checkBoxShown()); // no spot yet: ticking it explains why nothing happens
    textSpot(1);
    EXPECT_TRUE(tool.checkBoxShown());
    st.Schedule.TabPRG[0].Param = true;
    // A parameter spot hides the check box.
    EXPECT_FALSE(tool.checkBoxShown());
}

TEST_F(MovingFrameToolTest, BurnInLaysTheMovingBorderOnEveryFrame) {
    // Uses RG 64 depth, with three frames at level 2 followed by three trailing bytes.
    st.LedType = ltRG64;
    tTabPRG& spot = textSpot(3, 2);
    spot.anim.bytes.append("xyz"); // a partial frame at the end stays as it is
    const QByteArray before = spot.anim.bytes;
    FrameTool tool(st, ports);
    tool.cbShowRamkaClick(true);
    tool.setColours(kWhite, QColor(0, 0, 0));
    tool.cbRuchChange(kMoveItemOfOne + 2); // step 3
    questions.answerMessage(ask::Yes);
    questions.answerMessage(ask::Ok);
    // One Yes confirms the burn, and one Ok closes the report naming the spot and its 3 whole
    // frames. Afterwards the stream size is unchanged, Edycja is set, and spotChanged has run
    // once.
    tool.btnSaveRamkaClick();
    ASSERT_EQ(questions.asked().size(), 2u);
    EXPECT_EQ(questions.asked()[0].text, TTranslator::Get(691));
    EXPECT_EQ(questions.asked()[0].caption, TTranslator::Get(132));
    // Then what was done: the spot and its whole frames.
    EXPECT_EQ(questions.asked()[1].text, TTranslator::Get(1561).arg(spot.pname).arg(3));
    const QByteArray& after = spot.anim.bytes;
    ASSERT_EQ(after.size(), before.size());
    EXPECT_TRUE(after.endsWith("xyz"));
    EXPECT_TRUE(st.Edycja);
    EXPECT_EQ(spotChanges, 1);
    // White enters as (255, 255, 255): red 7, green 7, no blue on RG 64; black as 15s: 0.
    EXPECT_EQ(levels(after, 0, 0, 0), (TPix{7, 7, 0}));
    EXPECT_EQ(levels(after, 0, 2, 0), (TPix{0, 0, 0}));
    // Frame 1 starts 3 entries on: (0, 0) shows entry 3 (black), (1, 0) entry 4 (white).
    EXPECT_EQ(levels(after, 1, 0, 0), (TPix{0, 0, 0}));
    EXPECT_EQ(levels(after, 1, 1, 0), (TPix{7, 7, 0}));
    // Inside the border the frames are as they were, with the plane RG 64 lacks at 0.
    EXPECT_EQ(levels(after, 2, 5, 4), (TPix{2, 2, 0}));
    // Over three frames at step 3 the index moves 0, 3, 6 and ends at 9.
    EXPECT_EQ(tool.PlayRamkaFrame, 9);
}

TEST_F(MovingFrameToolTest, StepZeroBurnsTheSameBorderIntoEveryFrame) {
    textSpot(4, 1);
    FrameTool tool(st, ports);
    tool.cbShowRamkaClick(true);
    tool.cbRuchChange(16);
    questions.answerMessage(ask::Yes);
    questions.answerMessage(ask::Ok);
    tool.btnSaveRamkaClick();
    const QByteArray& b = st.Schedule.TabPRG[0].anim.bytes;
    const int frame = st.LedX * st.LedY * 3;
    // With step 0, frames 1 to 3 equal frame 0.
    for (int f = 1; f < 4; ++f)
        EXPECT_EQ(b.mid(f * frame, frame), b.mid(0, frame)) << f;
    // At RGB 4096, red is stored as level 15 in the red plane.
    EXPECT_EQ(levels(b, 0, 0, 0), (TPix{15, 0, 0}));
}

TEST_F(MovingFrameToolTest, BurnInRefusals) {
    struct Case {
        const char* what;
        std::function<void()> setUp;
        int text;
    };
    // Message 690 means no usable spot. Message 1290 means frames made for another display size: 8
    // x 16 in the record, or a 32 x 4 stream, against the 16 x 8 display.
    const Case cases[] = {
        {"no spot", [] {}, 690},
        {"parameter spot",
         [this] {
             TabPRG_AllClear(st, stParam, QStringLiteral("p"));
             st.Schedule.TabPRG[0].Param = true;
         },
         690},
        {"no frames", [this] { textSpot(0); }, 690},
        {"made for another display",
         [this] { textSpot(2).pLEDXY = tLEDXY{true, 8, 16}; }, 1290},
        {"frames of another size",
         [this] {
             tTabPRG& r = textSpot(2);
             r.pLEDXY.active = false;
             r.anim.width = 32;
             r.anim.height = 4;
         },
         1290},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh state, so one case's spot cannot reach the next.
        st = MainState{};
        st.LedX = 16;
        st.LedY = 8;
        c.setUp();
        questions.clear();
        FrameTool tool(st, ports);
        tool.cbShowRamka = true;
        const ScheduleModule before = st.Schedule;
        questions.answerMessage(ask::Ok);
        tool.btnSaveRamkaClick();
        ASSERT_EQ(questions.asked().size(), 1u);
        // Only the first 20 characters are compared, since the shown text may have arguments
        // filled in.
        EXPECT_TRUE(questions.asked()[0].text.startsWith(TTranslator::Get(c.text).left(20)));
        // A refusal leaves the row unchanged and Edycja false, and no case calls spotChanged.
        EXPECT_EQ(st.Schedule.TabPRG[0], before.TabPRG[0]);
        EXPECT_FALSE(st.Edycja);
    }
    EXPECT_EQ(spotChanges, 0);
}

TEST_F(MovingFrameToolTest, AnsweringNoLeavesTheSpot) {
    tTabPRG& spot = textSpot(2);
    const QByteArray before = spot.anim.bytes;
    FrameTool tool(st, ports);
    tool.cbShowRamkaClick(true);
    // Answering No ends the burn before any byte changes.
    questions.answerMessage(ask::No);
    tool.btnSaveRamkaClick();
    EXPECT_EQ(spot.anim.bytes, before);
    EXPECT_FALSE(st.Edycja);
}

TEST(MovingFrameBurnIn, LargestDisplayKeepsEveryWriteInside) {
    for (const auto& [x, y] : kSizes) {
        // Each size gets two frames of level 1, with band 17 and step -16 on RGB 4096.
        FrameStream s{x, y, ltRGB4096, QByteArray(x * y * 3 * 2, char(1))};
        const FramePattern p = Make_FPix(x, y, kRed, kWhite, 17);
        const int bound = frameBound(x, y);
        int index = startIndex(-16, bound);
        const QByteArray in = s.bytes;
        InsertRamkaFrames(s, p, -16, index);
        const QByteArray& out = s.bytes;
        EXPECT_EQ(in[0], char(1)); // a copy the stream shared is left as it was
        EXPECT_EQ(out.size(), in.size()) << x << "x" << y;
        // The walk starts at (0, 0) with the entry at the bound; the second frame one step on.
        const int second = advanceIndex(bound, -16, bound);
        // At RGB 4096 a frame byte holds the entry's channel shifted right by four. Frame 0 uses
        // the entry at the bound, where a negative step starts.
        EXPECT_EQ(out[0], char(p.at(bound).R >> 4)) << x << "x" << y;
        EXPECT_EQ(out[x * y * 3], char(p.at(second).R >> 4)) << x << "x" << y;
        // The index is left one advance past the last frame's, ready for further frames.
        EXPECT_EQ(index, advanceIndex(second, -16, bound)) << x << "x" << y;
    }
}
