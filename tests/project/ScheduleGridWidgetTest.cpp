/*
 * Checks the schedule grid and the spot panel as real, shown Qt widgets. Row counts and heights
 * are checked against the schedule's selection fields, painting is sampled from grabbed images,
 * and user actions are sent as direct slot calls or real events. The widgets read the MainState
 * they were built on, so tests change st.Schedule and then call ListViewDG_Resize, a click or
 * CreateInfoSpot to refresh them.
 */
#include "base/core/TextTable.h"
#include "project/core/ScheduleCells.h"
#include "project/core/ScheduleGrid.h"
#include "project/ui/ScheduleGrid.h"
#include "project/ui/SpotPanel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

class ScheduleGridWidgetTest : public testing::Test {
protected:
    void SetUp() override {
        TTranslator::InitializeLanguage(Polski);
        grid.resize(312, 400);
        grid.show();
    }

    void addSpots(int n, int frames) {
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(TabPRG_AddNew(st, stText, QStringLiteral("spot %1").arg(i + 1)));
            tTabPRG& r = st.Schedule.TabPRG[st.Schedule.TabPRG_Count - 1];
            r.anim.bytes = QByteArray(frames * st.LedX * st.LedY * 3, char(i + 1));
            r.size_anim = r.anim.bytes.size();
        }
        // The grid's shown row is set to the edited row, which is the last one added, before the
        // grid lays out its rows again.
        st.Schedule.ListViewDG_Select = st.Schedule.TabPRG_Select;
        grid.ListViewDG_Resize();
    }

    MainState st;
    ScheduleGrid grid{st};
};

} // namespace

TEST_F(ScheduleGridWidgetTest, WaitsForAProjectThenShowsTheSchedule) {
    // Before any spot exists the grid shows one placeholder row, and clicking it selects nothing.
    EXPECT_EQ(grid.rowCount(), 1);
    grid.cellClicked(0, 1);
    EXPECT_EQ(st.Schedule.ListViewDG_Select, -1);
    QImage waiting = grid.grab().toImage();
    EXPECT_EQ(waiting.pixel(2, 2), kGridColour.rgb());

    addSpots(12, 20);
    ASSERT_EQ(grid.rowCount(), 12);
    // The last spot is both edited and shown, so it gets SpotHeight_Select and the others get
    // SpotHeight_Normal. Column 0 is fixed at 32 pixels and column 1 fills the rest of the
    // viewport.
    EXPECT_EQ(grid.rowHeight(11), SpotHeight_Select);
    EXPECT_EQ(grid.rowHeight(0), SpotHeight_Normal);
    EXPECT_EQ(grid.columnWidth(0), 32);
    EXPECT_EQ(grid.columnWidth(1), grid.viewport()->width() - 32);

    grid.cellClicked(2, 1);
    EXPECT_EQ(st.Schedule.ListViewDG_Select, 2);
    EXPECT_EQ(grid.rowHeight(2), SpotHeight_Select);
    // After the click, row 2 is shown expanded, while row 11 is still the edited spot and gets
    // SpotHeight_Active.
    EXPECT_EQ(grid.rowHeight(11), SpotHeight_Active); // still the spot in the editor
    const QImage img = grid.grab().toImage();
    const int top = grid.rowViewportPosition(2);
    EXPECT_EQ(img.pixel(2, top + 2), qRgb(0x30, 0x30, 0x30));
    // Spot 3's frame bytes are all 3 (i + 1 for i = 2), and the pixel inside its frame is expected
    // to be 3*16+15 = 63 in each channel.
    EXPECT_EQ(img.pixel(60, top + 38 + 10), qRgb(3 * 16 + 15, 3 * 16 + 15, 3 * 16 + 15)); // level 3 frame
}

TEST_F(ScheduleGridWidgetTest, WheelIsConsumedAndDoubleClickOpens) {
    addSpots(30, 1);
    QCoreApplication::processEvents();
    // Events are processed first so that the layout and scroll range exist before the value 40 is
    // set.
    grid.verticalScrollBar()->setValue(40);
    ASSERT_EQ(grid.verticalScrollBar()->value(), 40);
    QWheelEvent wheel(QPointF(10, 10), grid.mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid.viewport(), &wheel);
    // The value is still 40 after a wheel step down, so the grid takes the wheel event without
    // scrolling.
    EXPECT_EQ(grid.verticalScrollBar()->value(), 40);

    std::vector<int> opened;
    QObject::connect(&grid, &ScheduleGrid::rowOpened, [&](int row) { opened.push_back(row); });
    // A click on row 4 followed by a double click emits rowOpened once for row 4, and row 4
    // becomes the edited spot.
    grid.cellClicked(4, 0);
    grid.ListViewDGDblClick();
    EXPECT_EQ(opened, std::vector<int>{4});
    EXPECT_EQ(st.Schedule.TabPRG_Select, 4);
    EXPECT_EQ(grid.rowHeight(4), SpotHeight_Select);
}

TEST(SpotPanelWidget, ShowsTheOpenSpotAndItsStrip) {
    TTranslator::InitializeLanguage(Polski);
    MainState st;
    ASSERT_TRUE(TabPRG_AddNew(st, stAnim, QStringLiteral("film")));
    tTabPRG& r = st.Schedule.TabPRG[0];
    SpotPanel panel(st);
    panel.resize(600, 200);
    panel.show();
    int downloads = 0;
    // The download hook is counted, and it fills 35 frames of 128x32 pixels at 3 bytes each.
    panel.downloadFrames = [&] {
        ++downloads;
        r.anim.bytes = QByteArray(35 * 128 * 32 * 3, '\x05'); // the download brings the frames
    };

    // With no frames and no display online the panel stays hidden and nothing is downloaded.
    panel.CreateInfoSpot(); // no frames, no display: nothing to show
    EXPECT_FALSE(panel.PanelSpotInfo->isVisible());
    EXPECT_EQ(downloads, 0);

    st.LEDOnline = true;
    // Online with no frames, the panel downloads once, shows 35 frames at 25 per second, and shows
    // the two-column strip.
    panel.CreateInfoSpot();
    EXPECT_EQ(downloads, 1);
    EXPECT_TRUE(panel.PanelSpotInfo->isVisible());
    EXPECT_EQ(panel.lSpot[1]->text(), QStringLiteral("Ramek:  35 25/[s]"));
    EXPECT_TRUE(panel.dg->isVisible());
    EXPECT_EQ(panel.dg->columnCount(), 2);
    EXPECT_EQ(panel.dg->columnWidth(0), 162);

    // With the frames cut to 9 and the display offline, nothing is downloaded; the panel is shown
    // and the strip is hidden.
    r.anim.bytes.truncate(9 * 128 * 32 * 3);
    st.LEDOnline = false;
    panel.CreateInfoSpot();
    EXPECT_TRUE(panel.PanelSpotInfo->isVisible());
    EXPECT_FALSE(panel.dg->isVisible()) << "9 frames have no strip";
}
