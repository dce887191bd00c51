/*
 * Paints the schedule grid. ListViewDGDrawCell picks a cell's look from the selection and the row
 * height. The selected row's second column is drawn in full by CreateViewCell: an animated spot's
 * middle frame and figures, or a parameter spot's icon, labels, colour sample and frame strips.
 * Each cell routine saves the painter, clips to its cell and restores it afterwards. Sizes use
 * Box's left/top/right/bottom edges. The parameter icons are painted once into a static array and
 * reused for every cell.
 */
#include "project/core/ScheduleCells.h"

#include "base/core/ByteCountText.h"
#include "base/core/TextTable.h"
#include "frames/core/FrameBitmap.h"
#include "frames/core/FramePacking.h"
#include "frames/core/LedLevels.h"
#include "project/core/MovingFrame.h"
#include "project/core/ScheduleGrid.h"

#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Splits 0xRRGGBB into its channels: 0x303030 gives 48, 48, 48.
QColor rgb(int hex) {
    return QColor((hex >> 16) & 0xFF, (hex >> 8) & 0xFF, hex & 0xFF);
}

// Darkest to lightest for edge rings 1 to 4, so the ring next to the box is the darkest.
const std::array<QColor, 4> kEdgeColours{rgb(0x101010), rgb(0x404040), rgb(0x606060), rgb(0x707070)};

void fill(QPainter& p, const Box& b, const QColor& c) {
    // A box with no width or height draws nothing.
    if (b.R > b.L && b.B > b.T) p.fillRect(b.rect(), c);
}

// Four one-pixel rectangles k = 1..4 pixels inside (inward) or outside the box.
void edges(QPainter& p, const Box& b, bool inward) {
    for (int k = 1; k <= 4; ++k) {
        const int d = inward ? k : -k;
        outlineBox(p, Box{b.L + d, b.T + d, b.R - d, b.B - d}, kEdgeColours[std::size_t(k - 1)]);
    }
}

// A level of a parameter colour as the grid shows it (16 x level, within a byte).
int shown(int level) {
    // Level 15 gives 240; 16 and above stop at 255.
    return std::min(255, 16 * level);
}

QString spotNumber(int r) {
    return QString::number(r + 1);
}

void drawAnimatedSpot(QPainter& p, const MainState& st, const tTabPRG& spot, const Box& c) {
    const FrameStream frames = spotFrames(spot, st);
    const std::int64_t count = frames.frameCount();
    const Box pic = Box::of(spotPictureBox(spot, st, c.rect()));
    if (count > 0) {
        QImage img;
        // Shows the middle frame: with 10 frames, frame 5.
        ExtractBitmapFromStream(frames, img, frames.height, frames.width, count / 2);
        p.drawImage(pic.rect(), img);
    } else {
        // Without frames the picture box shows text 2 instead.
        TextOutS(p, TTranslator::Get(2), pic, cellFont(CellFont::Verdana, 13), Qt::white, Qt::black);
    }
    edges(p, pic, false);

    const QFont f = cellFont(CellFont::Verdana, 10, true);
    const QColor outline = rgb(0x303030);
    const SpotCellLines lines = spotCellLines(spot, st);
    // Three figure lines, 14 pixels apart, below the picture.
    DoTextOutline(p, c.L + 8, c.T + 80, lines.frames, f, Qt::white, outline);
    DoTextOutline(p, c.L + 8, c.T + 94, lines.duration, f, Qt::white, outline);
    DoTextOutline(p, c.L + 8, c.T + 108, lines.size, f, Qt::white, outline);
}

void drawParameterSpot(QPainter& p, const tTabPRG& spot, const Box& c) {
    const int k = parameterKind(spot);
    p.drawImage(QPoint(c.L + 8, c.T + 40), parameterKindIcon(k));

    const QFont f = cellFont(CellFont::Narrow, 10, true);
    const QColor outline = rgb(0x303030);
    DoTextOutline(p, c.L + 88, c.T + 40, TTranslator::Get(714 + k), f, Qt::white, outline);
    DoTextOutline(p, c.L + 88, c.T + 68, TTranslator::Get(721) + QStringLiteral(":"), f, Qt::white, outline);
    DoTextOutline(p, c.L + 88, c.T + 104,
                  TTranslator::Get(723) + QStringLiteral(":      ") + TTranslator::Get(724), f, Qt::white,
                  outline);

    // The sample shows text 722 in the spot's text colour on its background colour, both scaled
    // from levels by shown.
    const tKOLOR& col = spot.pColor;
    const QColor background(shown(col.bR), shown(col.bG), shown(col.bB));
    const QColor text(shown(col.R), shown(col.G), shown(col.B));
    const Box sample{c.L + 138, c.T + 64, c.L + 234, c.T + 88};
    fill(p, sample, background);
    TextOutS(p, TTranslator::Get(722), sample, cellFont(CellFont::Narrow, 13, true), text, background);

    Box last = sample;
    // Each active strip is a 96 by 24 box placed 12 pixels below the previous one, grey strip
    // first. last ends as the lowest box, which is the sample itself when neither strip is active.
    const auto strip = [&](auto paint) {
        const Box b{c.L + 138, last.B + 12, c.L + 138 + 96, last.B + 12 + 24};
        fill(p, b, Qt::black);
        paint(b);
        last = b;
    };
    if (spot.pFrameGray.active) strip([&](const Box& b) { RamkaListViewDrawGray(p, spot.pFrameGray, b); });
    if (spot.pFrame.active) strip([&](const Box& b) { RamkaListViewDrawDual(p, spot.pFrame, b); });

    edges(p, last, false);
    edges(p, sample, false);
    // The icon's frame, 64 by 90 from the icon's corner.
    edges(p, Box{c.L + 8, c.T + 40, c.L + 72, c.T + 130}, false);
}

void drawIcon(QPainter& p, int k) {
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(0, 0, kParamIconWidth, kParamIconHeight, rgb(0x202020));
    p.setPen(QPen(rgb(0xF0C040), 3));
    p.setBrush(Qt::NoBrush);
    const QPointF mid(32, 45);
    const auto calendar = [&](QRectF r) {
        p.drawRect(r);
        p.fillRect(QRectF(r.left(), r.top(), r.width(), r.height() / 4), rgb(0xF0C040));
        for (int i = 1; i < 3; ++i)
            p.drawLine(QPointF(r.left() + 4, r.top() + r.height() * (i + 1) / 4),
                       QPointF(r.right() - 4, r.top() + r.height() * (i + 1) / 4));
    };
    const auto clock = [&](QPointF c, double rad) {
        p.drawEllipse(c, rad, rad);
        p.drawLine(c, c + QPointF(0, -rad * 0.7));
        p.drawLine(c, c + QPointF(rad * 0.5, 0));
    };
    // Kinds 0 to 5 get their own drawing; any other kind gets four lines of alternating length.
    switch (k) {
    case 0:
        calendar(QRectF(12, 25, 40, 40));
        break;
    case 1:
        clock(mid, 20);
        break;
    case 2:
        calendar(QRectF(8, 12, 34, 34));
        clock(QPointF(40, 62), 15);
        break;
    case 3:
        p.drawRoundedRect(QRectF(27, 15, 10, 45), 5, 5);
        p.setBrush(rgb(0xF0C040));
        p.drawEllipse(QPointF(32, 66), 9, 9);
        break;
    case 4:
        p.drawEllipse(QPointF(32, 30), 10, 10);
        // Qt arc angles are in sixteenths of a degree, so 0 to 180*16 is the upper half of the
        // ellipse.
        p.drawArc(QRectF(14, 45, 36, 40), 0, 180 * 16);
        break;
    case 5:
        p.drawArc(QRectF(14, 34, 36, 36), 0, 180 * 16);
        p.drawLine(QPointF(6, 52), QPointF(58, 52));
        // Five rays at 20, 55, 90, 125 and 160 degrees, each from radius 24 to 30 about (32, 52),
        // the height of the horizontal line.
        for (int a = 20; a <= 160; a += 35) {
            const double r = a * M_PI / 180;
            p.drawLine(mid + QPointF(24 * std::cos(r), 7 - 24 * std::sin(r)),
                       mid + QPointF(30 * std::cos(r), 7 - 30 * std::sin(r)));
        }
        break;
    default:
        for (int i = 0; i < 4; ++i)
            p.drawLine(QPointF(12, 25 + 12 * i), QPointF(i % 2 ? 40 : 52, 25 + 12 * i));
        break;
    }
}

} // namespace

SpotCellLines spotCellLines(const tTabPRG& spot, const MainState& st) {
    const FrameStream frames = spotFrames(spot, st);
    const std::int64_t count = frames.frameCount();
    SpotCellLines l;
    l.frames = TTranslator::Get(711) + QStringLiteral(": ") + QString::number(count);
    l.duration = TTranslator::Get(712) + QStringLiteral(": ") + durationText(count) + QStringLiteral(" [s]");
    // With frames, the size is the packed stream's size as StopniowanieBajtow formats it. Without
    // frames it is the raw byte count as a plain number.
    l.size = TTranslator::Get(713) + QStringLiteral(": ") +
             (count > 0 ? StopniowanieBajtow(
                              packedStreamSize(frames.type, frames.bytes.size(), frames.width, frames.height))
                        : QString::number(frames.bytes.size()));
    return l;
}

QRect spotPictureBox(const tTabPRG& spot, const MainState& st, const QRect& cell) {
    const FrameStream frames = spotFrames(spot, st);
    const Box c = Box::of(cell);
    // A display without height has no shape to keep: the box is only its margin.
    const int width = frames.height > 0 ? int(std::nearbyint(32.0 / frames.height * frames.width)) + 8 : 8;
    // The width is capped at the cell width less 20 and never goes negative. The box is 40 pixels
    // high at (8, 38) inside the cell.
    return QRect(c.L + 8, c.T + 38, std::max(0, std::min(width, c.R - c.L - 20)), 40);
}

void outlineBox(QPainter& p, const Box& b, const QColor& colour) {
    if (b.R <= b.L || b.B <= b.T) return;
    // Top, bottom, left and right sides, each one pixel thick and inside the box.
    fill(p, Box{b.L, b.T, b.R, b.T + 1}, colour);
    fill(p, Box{b.L, b.B - 1, b.R, b.B}, colour);
    fill(p, Box{b.L, b.T, b.L + 1, b.B}, colour);
    fill(p, Box{b.R - 1, b.T, b.R, b.B}, colour);
}

const QImage& parameterKindIcon(int k) {
    // Built on the first call and kept from then on; each of the 7 images is painted once by
    // drawIcon.
    static const std::array<QImage, 7> icons = [] {
        std::array<QImage, 7> a;
        for (int i = 0; i < 7; ++i) {
            a[std::size_t(i)] = QImage(kParamIconWidth, kParamIconHeight, QImage::Format_RGB32);
            QPainter p(&a[std::size_t(i)]);
            drawIcon(p, i);
        }
        return a;
    }();
    // Out-of-range kinds are clamped, so below 0 gives icon 0 and above 6 gives icon 6.
    return icons[std::size_t(std::clamp(k, 0, 6))];
}

void RamkaListViewDrawGray(QPainter& p, const tFRAMEGRAY& frame, const Box& box) {
    const int y = box.T + (box.B - box.T) / 2;
    // One 2 x 2 block per two pixels of width along the box's middle row: a 96-pixel box gives 48
    // blocks in colourCycle's colours.
    const int blocks = (box.R - box.L) / 2;
    const std::vector<TPix> line = colourCycle(frame.StepR, frame.StepG, frame.StepB, blocks);
    for (int i = 0; i < blocks; ++i) {
        const TPix c = line[std::size_t(i)];
        p.fillRect(box.L + 2 * i, y, 2, 2, QColor(c.R, c.G, c.B));
    }
}

void RamkaListViewDrawDual(QPainter& p, const tFRAME& frame, const Box& box) {
    const int y = box.T + (box.B - box.T) / 2;
    const int blocks = (box.R - box.L) / 2;
    // Only the low four bits of each level count, scaled by 16 to 0..240.
    const QColor a((frame.R & 15) * 16, (frame.G & 15) * 16, (frame.B & 15) * 16);
    const QColor b((frame.bR & 15) * 16, (frame.bG & 15) * 16, (frame.bB & 15) * 16);
    // A negative step (no combo item chosen) draws runs of one block.
    const std::int64_t run = std::int64_t(std::max(frame.Step, 0)) + 1;
    for (int i = 0; i < blocks; ++i)
        p.fillRect(box.L + 2 * i, y, 2, 2, (i / run) % 2 == 0 ? a : b);
}

void CreateViewCell(QPainter& p, const MainState& st, int row, int slot, const QRect& rect) {
    const ScheduleModule& s = st.Schedule;
    // row names the title and slot the spot drawn; either outside 0..256 draws nothing.
    if (slot < 0 || slot >= kTableRows || row < 0 || row >= kTableRows) return;
    const tTabPRG& spot = s.TabPRG[std::size_t(slot)];
    const Box c = Box::of(rect);
    p.save();
    p.setClipRect(rect);

    // A 30-pixel black title bar above a grey body with inward edge rings.
    fill(p, Box{c.L, c.T, c.R, c.T + 30}, Qt::black);
    DoTextOutline(p, c.L + 5, c.T + 5, QStringLiteral("Spot: ") + s.TabPRG[std::size_t(row)].pname,
                  cellFont(CellFont::Narrow, 12, true), Qt::white, rgb(0x303030));
    const Box body{c.L, c.T + 30, c.R, c.B};
    fill(p, body, rgb(0x808080));
    edges(p, body, true);

    // PlayAnim chooses the drawing: animated spots show frames and figures, the rest show their
    // parameter settings.
    if (spot.PlayAnim)
        drawAnimatedSpot(p, st, spot, c);
    else
        drawParameterSpot(p, spot, c);
    p.restore();
}

void ListViewDGDrawCell(QPainter& p, const MainState& st, int column, int r, const QRect& rect) {
    const ScheduleModule& s = st.Schedule;
    const Box c = Box::of(rect);
    p.save();
    p.setClipRect(rect);
    // With no grid selection every cell shows the placeholder: "-" in the number column and text
    // 710 elsewhere.
    if (s.ListViewDG_Select < 0) {
        fill(p, c, kGridColour);
        if (column == 0)
            TextOutS(p, QStringLiteral("-"), c, cellFont(CellFont::Default, 10), Qt::black, rgb(0xC0C0C0));
        else
            TextOutS(p, TTranslator::Get(710), c, cellFont(CellFont::Default, 10), Qt::white, Qt::black);
        p.restore();
        return;
    }
    // Rows outside 0..256 show an empty name.
    const QString pname = r >= 0 && r < kTableRows ? s.TabPRG[std::size_t(r)].pname : QString();
    // The selected row shows its number large and, in the second column, the whole spot view.
    if (r == s.ListViewDG_Select) {
        if (column == 0) {
            fill(p, c, rgb(0x303030));
            TextOutS(p, spotNumber(r), c, cellFont(CellFont::Default, 16), Qt::white, rgb(0x202020));
        } else {
            CreateViewCell(p, st, r, r, rect);
        }
    } else if (rect.height() > SpotHeight_Normal) {
        if (column == 0) {
            fill(p, c, kGridColour);
            fill(p, Box{c.L, c.T, c.R - 1, c.B}, rgb(0x000090));
            fill(p, Box{c.R - 2, c.T, c.R, c.B}, rgb(0x4040F0));
            TextOutS(p, spotNumber(r), c, cellFont(CellFont::Narrow, 12, true), rgb(0xB0B0B0), rgb(0x202020));
        } else {
            fill(p, c, rgb(0x000040));
            TextOutSY(p, TTranslator::Get(725) + QStringLiteral(": ") + pname, Box{c.L + 5, c.T, c.R, c.B},
                      cellFont(CellFont::Narrow, 12, true), rgb(0xC0C060), rgb(0x202000));
        }
    } else {
        // Rows of normal height show a plain number and name on light grey.
        if (column == 0) {
            fill(p, c, kGridColour);
            TextOutS(p, spotNumber(r), c, cellFont(CellFont::Verdana, 10), Qt::black, rgb(0xC0C0C0));
        } else {
            fill(p, c, rgb(0xE0E0E0));
            TextOutSY(p, pname, Box{c.L + 5, c.T, c.R, c.B}, cellFont(CellFont::Verdana, 9), Qt::black,
                      rgb(0xD0D0D0));
        }
    }
    p.restore();
}
