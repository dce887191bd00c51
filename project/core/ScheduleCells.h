// Painting of the schedule grid's cells, of the expanded spot picture (also the JPEG sent to
// the display) and of the small frame strips of parameter spots.
//
// Everything paints into a QPainter from the row and state it is given, so the same code
// draws the grid on screen, the display's pictures and the tests' pictures.
#pragma once

#include "frames/core/OutlinedText.h"
#include "project/core/MainState.h"

#include <QImage>
#include <QPainter>
#include <QRect>

inline const QColor kGridColour(0xD0, 0xD0, 0xD0);
inline constexpr int kParamIconWidth = 64;
inline constexpr int kParamIconHeight = 90;

// One grid cell (column 0 the number, 1 the spot) of grid row r in rect.
void ListViewDGDrawCell(QPainter& p, const MainState& st, int column, int r, const QRect& rect);

// The expanded picture of schedule row slot; its name is taken from row (callers pass the
// same number for both).
void CreateViewCell(QPainter& p, const MainState& st, int row, int slot, const QRect& rect);

// The three lines under an animated spot's picture: frame count, play time and the size
// the display stores (packed for its depth; the plain byte count when there is no frame).
struct SpotCellLines {
    QString frames, duration, size;
};
SpotCellLines spotCellLines(const tTabPRG& spot, const MainState& st);

// Left edge, top, width and height of an animated spot's picture in a cell (L, T, R, B).
QRect spotPictureBox(const tTabPRG& spot, const MainState& st, const QRect& cell);

// Picture k (0..6) of the parameter kinds (DG_Images).
const QImage& parameterKindIcon(int k);

// The strips of a parameter spot's frame settings, 2 x 2 blocks along the box's middle.
void RamkaListViewDrawGray(QPainter& p, const tFRAMEGRAY& frame, const Box& box);
void RamkaListViewDrawDual(QPainter& p, const tFRAME& frame, const Box& box);

// A one-pixel rectangle outline along box's edges.
void outlineBox(QPainter& p, const Box& box, const QColor& colour);
