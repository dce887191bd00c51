/*
 * Tests the schedule list view's cell logic: row count and heights, selection and opening, painted
 * cells, frame strips, the spot picture exported as JPEG, and the spot info panel. The fixture
 * switches to Polish and owns a MainState whose Schedule gets spots through TabPRG_AddNew. Each
 * test then sets ListViewDG_Select (the expanded row) and TabPRG_Select (the edited row) before
 * painting or querying. Cells are painted into a magenta image so that any pixel the drawer skips
 * shows up.
 */
#include "project/core/ScheduleCells.h"
#include "base/core/TextTable.h"
#include "project/core/ScheduleGrid.h"
#include "project/core/SpotPanel.h"
#include "project/core/SpotPictures.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

class ScheduleCellsTest : public testing::Test {
protected:
    // Every expected label below is a Polish string, so each test depends on this language being
    // set first.
    void SetUp() override { TTranslator::InitializeLanguage(Polski); }

    // A spot whose frame f has every red LED at level f and the rest 0.
    int addAnimated(int frames, int x = 0, int y = 0) {
        const int n = sch().TabPRG_Count;
        EXPECT_TRUE(TabPRG_AddNew(st, stText, QStringLiteral("anim %1").arg(n)));
        tTabPRG& r = sch().TabPRG[n];
        const int w = x ? x : st.LedX, h = y ? y : st.LedY;
        if (x) {
            r.pLEDXY = {true, x, y};
        }
        // Each frame is w*h bytes at level f%16 followed by 2*w*h zero bytes, so 3*w*h bytes per
        // frame. On the fixture's 128 x 32 display that is 4096 + 8192 = 12288 bytes, and 7 frames
        // make 86016 bytes, shown as 84.00kb. Passing x also turns on pLEDXY, so the spot keeps
        // its own size.
        for (int f = 0; f < frames; ++f) {
            r.anim.bytes += QByteArray(w * h, char(f % 16));
            r.anim.bytes += QByteArray(2 * w * h, '\0');
        }
        r.size_anim = r.anim.bytes.size();
        return n;
    }

    // A parameter spot has no frame bytes; Param set and PlayAnim cleared are what later tests use
    // to tell it apart from animated spots.
    int addParameter() {
        const int n = sch().TabPRG_Count;
        EXPECT_TRUE(TabPRG_AddNew(st, stParam, QStringLiteral("param %1").arg(n)));
        tTabPRG& r = sch().TabPRG[n];
        r.Param = true;
        r.PlayAnim = false;
        return n;
    }

    // The cell rectangle starts at 0,0, so every pixel the tests check is relative to the cell.
    QImage paintCell(int column, int row, QSize size) {
        QImage img(size, QImage::Format_RGB32);
        img.fill(Qt::magenta);
        QPainter p(&img);
        ListViewDGDrawCell(p, st, column, row, QRect(QPoint(0, 0), size));
        return img;
    }

    ScheduleModule& sch() { return st.Schedule; }
    MainState st;
};

// A default QRect is null, which means the whole image; both bounds are included because bottom()
// and right() are the last pixels.
bool hasColour(const QImage& img, QRgb c, QRect area = {}) {
    if (area.isNull()) area = img.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (img.pixel(x, y) == c) return true;
    return false;
}

} // namespace

// With no spots the table still shows one waiting row, but it cannot be selected and resizing
// reports no change.
TEST_F(ScheduleCellsTest, WaitingRowBeforeTheFirstProject) {
    ASSERT_EQ(sch().ListViewDG_Select, -1);
    EXPECT_EQ(ListViewDGRowCount(sch()), 1);
    EXPECT_FALSE(ListViewDGSelectCell(sch(), 0));
    EXPECT_FALSE(ListViewDG_Resize(sch()));
    EXPECT_EQ(sch().ListViewDG_Select, -1);

    const QImage number = paintCell(0, 0, QSize(32, 18));
    const QImage text = paintCell(1, 0, QSize(250, 18));
    EXPECT_FALSE(hasColour(number, qRgb(255, 0, 255))) << "cell left unpainted";
    EXPECT_EQ(number.pixel(1, 1), kGridColour.rgb());
    EXPECT_TRUE(hasColour(number, qRgb(0, 0, 0)));     // "-" in black
    EXPECT_TRUE(hasColour(text, qRgb(255, 255, 255))); // the waiting text in white
    // White in the left 40 pixels would mean the waiting text starts at the edge instead of being
    // centred.
    EXPECT_FALSE(hasColour(text, qRgb(255, 255, 255), QRect(0, 0, 40, 18))) << "text not centred";
}

TEST_F(ScheduleCellsTest, RowHeightsSelectionAndOpening) {
    addAnimated(2);
    addAnimated(2);
    addParameter();
    sch().ListViewDG_Select = 0;
    sch().TabPRG_Select = 2;
    // Heights follow the row's role: the expanded row (ListViewDG_Select 0) is 140, a plain row is
    // 18, and the edited row (TabPRG_Select 2) is 30.
    EXPECT_EQ(ListViewDGRowCount(sch()), 3);
    EXPECT_EQ(ListViewDGRowHeight(sch(), 0), 140);
    EXPECT_EQ(ListViewDGRowHeight(sch(), 1), 18);
    EXPECT_EQ(ListViewDGRowHeight(sch(), 2), 30);

    EXPECT_TRUE(ListViewDGSelectCell(sch(), 1));
    EXPECT_EQ(sch().ListViewDG_Select, 1);
    EXPECT_FALSE(ListViewDGSelectCell(sch(), 3));
    // Opening copies the selected row into TabPRG_Select. Selecting row 3 failed above because
    // only rows 0 to 2 exist.
    EXPECT_TRUE(ListViewDGOpenRow(sch()));
    EXPECT_EQ(sch().TabPRG_Select, 1);

    // After a delete the expanded row is brought back inside the table.
    sch().ListViewDG_Select = 7;
    EXPECT_TRUE(ListViewDG_Resize(sch()));
    EXPECT_EQ(sch().ListViewDG_Select, 2);
}

TEST_F(ScheduleCellsTest, NormalAndEditedRows) {
    addAnimated(1);
    addAnimated(1);
    sch().ListViewDG_Select = 0;
    sch().TabPRG_Select = 1;
    // Row 1 is the edited row, so it is painted in blues with a lighter right and bottom edge. Its
    // text is drawn in a yellowish colour.
    const QImage edited0 = paintCell(0, 1, QSize(32, 30));
    EXPECT_EQ(edited0.pixel(2, 2), qRgb(0, 0, 0x90));
    EXPECT_EQ(edited0.pixel(30, 2), qRgb(0x40, 0x40, 0xF0));
    EXPECT_EQ(edited0.pixel(31, 29), qRgb(0x40, 0x40, 0xF0));
    const QImage edited1 = paintCell(1, 1, QSize(250, 30));
    EXPECT_EQ(edited1.pixel(2, 2), qRgb(0, 0, 0x40));
    EXPECT_TRUE(hasColour(edited1, qRgb(0xC0, 0xC0, 0x60)));

    // Once the edited row moves to 0, row 1 becomes plain: light grey with black text starting 5
    // pixels in.
    sch().TabPRG_Select = 0;
    const QImage normal1 = paintCell(1, 1, QSize(250, 18));
    EXPECT_EQ(normal1.pixel(2, 2), qRgb(0xE0, 0xE0, 0xE0));
    EXPECT_TRUE(hasColour(normal1, qRgb(0, 0, 0), QRect(5, 0, 60, 18)));
    EXPECT_FALSE(hasColour(normal1, qRgb(0, 0, 0), QRect(0, 0, 4, 18))) << "name starts 5 pixels in";
}

TEST_F(ScheduleCellsTest, ExpandedAnimatedSpotShowsItsMiddleFrame) {
    // Thumbnails map LED level L to 16L + 15, so level 3 gives 63 and level 0 gives 15. With 7
    // frames the middle one is 7 / 2 = 3.
    const int r = addAnimated(7); // middle frame 3: red level 3 -> 63 in thumbnails
    sch().ListViewDG_Select = r;
    const QRect cell(0, 0, 280, 140);
    const QRect box = spotPictureBox(sch().TabPRG[r], st, cell);
    EXPECT_EQ(box, QRect(8, 38, 136, 40)); // 128 x 32: LedX + 8 by 40

    // The box spans x 8 to 143, so the bevel is checked one pixel outside it, at 7 and 144.
    const QImage img = paintCell(1, r, cell.size());
    EXPECT_EQ(img.pixel(270, 3), qRgb(0, 0, 0));            // the band
    EXPECT_EQ(img.pixel(100, 130), qRgb(0x80, 0x80, 0x80)); // the body
    EXPECT_EQ(img.pixel(1, 60), qRgb(0x10, 0x10, 0x10));    // inner edge 1 pixel in
    EXPECT_EQ(img.pixel(4, 60), qRgb(0x70, 0x70, 0x70));
    EXPECT_EQ(img.pixel(76, 58), qRgb(63, 15, 15));      // frame 3, stretched
    EXPECT_EQ(img.pixel(7, 58), qRgb(0x10, 0x10, 0x10)); // bevel 1 pixel outside the box
    EXPECT_EQ(img.pixel(144, 58), qRgb(0x10, 0x10, 0x10));
    EXPECT_EQ(img.pixel(147, 58), qRgb(0x70, 0x70, 0x70));

    const SpotCellLines l = spotCellLines(sch().TabPRG[r], st);
    EXPECT_EQ(l.frames, QStringLiteral("Liczba klatek: 7"));
    // At 25 frames per second, 7 frames last 0.28 s, shown rounded as 0:00.3.
    EXPECT_EQ(l.duration, QStringLiteral("Czas trwania: 0:00.3 [s]"));
    EXPECT_EQ(l.size, QString::fromUtf8("Wielkość animacji: 84.00kb"));
}

TEST_F(ScheduleCellsTest, PictureBoxAndSizeLineFollowTheDisplay) {
    st.LedX = 256;
    st.LedY = 32;
    st.LedType = ltRG64;
    // A spot with no frames is used both for the width limit and later for the empty text lines.
    const int wide = addAnimated(0);
    // 256 + 8 is wider than a 200-pixel cell allows.
    EXPECT_EQ(spotPictureBox(sch().TabPRG[wide], st, QRect(0, 0, 200, 140)).width(), 180);

    st.LedX = 128;
    st.LedType = ltRG64;
    // 4 frames of 12288 bytes make 49152 raw bytes. For ltRG64 the size line reports a quarter of
    // that, 12288 bytes = 12.00kb.
    const int rg = addAnimated(4); // 49152 bytes, 12288 packed
    EXPECT_EQ(sch().TabPRG[rg].anim.bytes.size(), 49152);
    EXPECT_EQ(spotCellLines(sch().TabPRG[rg], st).size, QString::fromUtf8("Wielkość animacji: 12.00kb"));

    const SpotCellLines empty = spotCellLines(sch().TabPRG[wide], st);
    EXPECT_EQ(empty.frames, QStringLiteral("Liczba klatek: 0"));
    EXPECT_EQ(empty.duration, QStringLiteral("Czas trwania: 0:00.0 [s]"));
    // With zero bytes the size line shows a bare 0, without the kb unit.
    EXPECT_EQ(empty.size, QString::fromUtf8("Wielkość animacji: 0"));

    // A display without size divides by nothing.
    st.LedX = st.LedY = 0;
    sch().TabPRG[rg].pLEDXY.active = false;
    EXPECT_EQ(spotFrameCount(sch().TabPRG[rg], st), 0);
    EXPECT_EQ(spotPictureBox(sch().TabPRG[rg], st, QRect(0, 0, 280, 140)).width(), 8);
    sch().ListViewDG_Select = rg;
    // This paint has no assertion; it only checks that an expanded row with a zero-sized display
    // can be drawn.
    paintCell(1, rg, QSize(280, 140));
}

TEST_F(ScheduleCellsTest, SpotsOwnSizeDecidesItsFrames) {
    // Made for 64 x 16 while the display is 128 x 32: 8 frames, not 2.
    const int r = addAnimated(8, 64, 16);
    // The spot's own size sets the frame length: 3 * 64 * 16 = 3072 bytes, so 24576 / 3072 = 8
    // frames. Using the 128 x 32 display instead gives 24576 / 12288 = 2.
    EXPECT_EQ(spotFrameCount(sch().TabPRG[r], st), 8);
    sch().TabPRG[r].pLEDXY.active = false;
    EXPECT_EQ(spotFrameCount(sch().TabPRG[r], st), 2);
}

TEST_F(ScheduleCellsTest, ParameterKinds) {
    struct Case {
        bool date, time, temp, nameDay, suns, text;
        int kind;
    };
    // Expected kinds: none or date alone give 0, time 1, date plus time 2, plus temperature 3,
    // name day alone 4, sun times alone 5, and every flag set gives 6.
    const Case cases[] = {
        {false, false, false, false, false, false, 0}, {true, false, false, false, false, false, 0},
        {false, true, false, false, false, false, 1},  {true, true, false, false, false, false, 2},
        {true, true, true, false, false, false, 3},    {false, false, false, true, false, false, 4},
        {false, false, false, false, true, false, 5},  {true, true, true, true, true, true, 6},
    };
    for (const Case& c : cases) {
        tTabPRG r;
        r.pDate.active = c.date;
        r.pTime.active = c.time;
        r.pTemp.active = c.temp;
        r.pNameDay.active = c.nameDay;
        r.pSunsDay.active = c.suns;
        r.pText.active = c.text;
        EXPECT_EQ(parameterKind(r), c.kind);
    }
}

TEST_F(ScheduleCellsTest, ExpandedParameterSpot) {
    const int r = addParameter();
    tTabPRG& row = sch().TabPRG[r];
    row.pColor = {true, 15, 15, 0, 0, 0, 8};
    row.pFrame = {true, 0, 15, 0, 0, 0, 15, 0};
    sch().ListViewDG_Select = r;
    const QImage img = paintCell(1, r, QSize(280, 140));
    EXPECT_EQ(img.pixel(140, 66), qRgb(0, 0, 128));                         // sample background
    EXPECT_TRUE(hasColour(img, qRgb(240, 240, 0), QRect(138, 64, 96, 24))); // "Przykład"
    // The kind-0 icon appears shifted by (8, 40) inside the cell, so its pixel (12, 10) lands at
    // (20, 50).
    EXPECT_EQ(img.pixel(20, 50), parameterKindIcon(0).pixel(12, 10));       // the kind's picture
    // The two-colour strip below the sample: 12 pixels under it, 24 high, blocks on row 12.
    EXPECT_EQ(img.pixel(140, 101), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(138, 112), qRgb(240, 0, 0));
    EXPECT_EQ(img.pixel(140, 112), qRgb(0, 240, 0));
    EXPECT_EQ(img.pixel(137, 101), qRgb(0x10, 0x10, 0x10)); // bevel of the last box
}

TEST(FrameStrips, ColourCyclingStrip) {
    QImage img(24, 4, QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    RamkaListViewDrawGray(p, tFRAMEGRAY{true, 8, 0, 16}, Box{0, 0, 24, 4});
    p.end();
    // Twelve 2-pixel blocks; each is sampled in its right column on the bottom row. Red rises and
    // falls with a period of 12 blocks, and blue repeats every 6 blocks.
    const int red[] = {64, 128, 192, 240, 192, 128, 64, 0, 0, 0, 64, 128};
    const int blue[] = {128, 240, 128, 0, 0, 0, 128, 240, 128, 0, 0, 0};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(img.pixel(2 * i + 1, 3), qRgb(red[i], 0, blue[i])) << "block " << i;
        EXPECT_EQ(img.pixel(2 * i, 1), qRgb(0, 0, 0)) << "above the middle";
    }
    // Steps of any size end and stay in range.
    QImage big(8, 4, QImage::Format_RGB32);
    QPainter q(&big);
    // Nothing is asserted here; the test only needs the call to return.
    RamkaListViewDrawGray(q, tFRAMEGRAY{true, 2000000000, -2000000000, 0}, Box{0, 0, 8, 4});
}

TEST(FrameStrips, TwoColourStripRuns) {
    struct Case {
        int step;
        const char* pattern; // A or B per block
    };
    // Levels map to 16L here (15 gives 240, 8 gives 128), so block A is (240, 0, 16) and block B
    // is (0, 128, 0). A step of 0 or -1 alternates every block, a step of 2 gives runs of 3, and
    // 100 keeps A throughout.
    for (const Case c :
         {Case{0, "ABABABAB"}, Case{-1, "ABABABAB"}, Case{2, "AAABBBAA"}, Case{100, "AAAAAAAA"}}) {
        QImage img(16, 2, QImage::Format_RGB32);
        img.fill(Qt::black);
        QPainter p(&img);
        // Levels above 15 keep their low four bits: 17 -> 1 -> 16.
        RamkaListViewDrawDual(p, tFRAME{true, c.step, 15, 0, 17, 0, 8, 0}, Box{0, 0, 16, 2});
        p.end();
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(img.pixel(2 * i, 1), c.pattern[i] == 'A' ? qRgb(240, 0, 16) : qRgb(0, 128, 0))
                << "step " << c.step << " block " << i;
    }
}

TEST_F(ScheduleCellsTest, SpotPictureForTheDisplay) {
    addAnimated(3);
    const int r = addAnimated(5);
    const int before = sch().ListViewDG_Select = 0;
    // The picture is the 32-pixel number column plus a 280 x 140 expanded cell, drawn for row r.
    // The expanded row is restored afterwards.
    const QImage pic = spotPicture(st, r);
    ASSERT_EQ(pic.size(), QSize(312, 140));
    EXPECT_EQ(pic.pixel(2, 2), qRgb(0x30, 0x30, 0x30));
    EXPECT_TRUE(hasColour(pic, qRgb(255, 255, 255), QRect(0, 50, 32, 40))); // "2"
    // Row index 1 is numbered 2, and 5 frames show middle frame 2, so red is 2 * 16 + 15 = 47.
    EXPECT_EQ(pic.pixel(32 + 76, 58), qRgb(2 * 16 + 15, 15, 15));           // frame 2 of 5
    EXPECT_EQ(sch().ListViewDG_Select, before);

    QImage jpeg;
    // CreateListViewSpot encodes the same 312 x 140 picture as JPEG bytes and returns nothing for
    // row -1.
    ASSERT_TRUE(jpeg.loadFromData(CreateListViewSpot(st, r), "JPEG"));
    EXPECT_EQ(jpeg.size(), QSize(312, 140));
    EXPECT_TRUE(CreateListViewSpot(st, -1).isEmpty());
}

TEST_F(ScheduleCellsTest, SpotPanelAndFilmStrip) {
    addParameter();
    const int r = addAnimated(100);
    sch().TabPRG_Select = r;
    SpotInfo info = CreateInfoSpot(st);
    EXPECT_TRUE(info.visible);
    EXPECT_EQ(info.row, r);
    EXPECT_EQ(info.lSpot[0], QStringLiteral("Nazwa:  anim 1"));
    // The parameter spot sits at index 0, so this spot is named "anim 1". At 25 frames per second,
    // 100 frames last 4.0 s.
    EXPECT_EQ(info.lSpot[1], QStringLiteral("Ramek:  100 25/[s]"));
    EXPECT_EQ(info.lSpot[2], QStringLiteral("Czas:  0:04.0 [s]"));
    EXPECT_EQ(info.lSpot[4], QString::fromUtf8("Rozdzielczość  128x32  pikseli"));
    EXPECT_TRUE(info.lSpot[3].isEmpty() && info.lSpot[5].isEmpty() && info.lSpot[7].isEmpty());
    EXPECT_EQ(info.strip.columns, 9);
    EXPECT_FALSE(info.offerFrameDownload);

    // Cell 1 shows frame 10 (red level 10), less one pixel on each side.
    QImage cell(info.strip.cellWidth, info.strip.cellHeight, QImage::Format_RGB32);
    cell.fill(Qt::blue);
    QPainter p(&cell);
    dgDrawCell(p, st, r, 1, cell.rect());
    p.end();
    EXPECT_EQ(cell.pixel(0, 0), qRgb(0, 0, 255));
    // The one-pixel margin keeps the blue fill at the corner. Level 10 maps to 10 * 16 + 15 = 175.
    EXPECT_EQ(cell.pixel(5, 5), qRgb(175, 15, 15));

    // Frames missing while a display is connected: the panel stays hidden, the download is offered.
    sch().TabPRG[r].anim.bytes.clear();
    st.LEDOnline = true;
    info = CreateInfoSpot(st);
    EXPECT_FALSE(info.visible);
    EXPECT_TRUE(info.offerFrameDownload);

    // A parameter spot has no frames, yet no download is offered, even with the display online.
    sch().TabPRG_Select = 0; // the parameter spot
    info = CreateInfoSpot(st);
    EXPECT_FALSE(info.visible);
    EXPECT_FALSE(info.offerFrameDownload);
}
