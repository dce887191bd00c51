/*
 * Builds the spot panel's information for the selected schedule row and draws its film-strip
 * cells. Both go through spotFrames, so the geometry matches the grid's. CreateInfoSpot returns a
 * default, hidden SpotInfo when no spot is selected. Otherwise it sets offerFrameDownload before
 * deciding whether to fill the text lines and strip. dgDrawCell paints, for strip column c, the
 * frame filmStripFrame picks.
 */
#include "project/core/SpotPanel.h"

#include "base/core/TextTable.h"
#include "frames/core/FrameBitmap.h"
#include "frames/core/LedLevels.h"
#include "project/core/ScheduleGrid.h"

#include <QPainter>
#include <QRect>

SpotInfo CreateInfoSpot(const MainState& st) {
    SpotInfo info;
    const ScheduleModule& s = st.Schedule;
    if (!s.isSpot(s.TabPRG_Select)) return info;
    info.row = s.TabPRG_Select;
    const tTabPRG& spot = s.TabPRG[std::size_t(info.row)];
    const FrameStream frames = spotFrames(spot, st);
    const std::int64_t count = frames.frameCount();
    // Set even when the panel stays hidden: an animated spot with no frame bytes on an online
    // display is offered a download.
    info.offerFrameDownload = spot.PlayAnim && spot.anim.bytes.isEmpty() && st.LEDOnline;
    if (!spot.PlayAnim || count == 0) return info;

    const QString two = QStringLiteral("  ");
    info.lSpot[0] = TTranslator::Get(660) + two + spot.pname;
    // lSpot[3] is left empty.
    info.lSpot[1] = TTranslator::Get(661) + two + QString::number(count) + QStringLiteral(" 25/[s]");
    info.lSpot[2] = TTranslator::Get(662) + two + durationText(count) + QStringLiteral(" [s]");
    info.lSpot[4] = TTranslator::Get(622) + two +
                    QStringLiteral("%1x%2 ").arg(spot.pLEDXY.X).arg(spot.pLEDXY.Y) + QStringLiteral(" ") +
                    TTranslator::Get(663);
    info.visible = true;
    // The strip is sized from the same frames geometry that dgDrawCell later decodes.
    info.strip = CreateTimeShiftAnims(count, frames.width, frames.height);
    return info;
}

void dgDrawCell(QPainter& p, const MainState& st, int row, int c, const QRect& rect) {
    if (!st.Schedule.isSpot(row) || c < 0) return;
    const tTabPRG& spot = st.Schedule.TabPRG[std::size_t(row)];
    const FrameStream frames = spotFrames(spot, st);
    if (!spot.PlayAnim || frames.isEmpty()) return;
    QImage img;
    ExtractBitmapFromStream(frames, img, frames.height, frames.width, filmStripFrame(c));
    // Inset by one pixel on each side, so the cell's border stays visible.
    p.drawImage(rect.adjusted(1, 1, -1, -1), img);
}
