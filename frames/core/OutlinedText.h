// Outlined text as the schedule grid and the spot pictures draw it: the text in an outline
// colour at the eight positions one pixel around, then in its own colour on top.
//
// Fonts are concrete installed families with pixel sizes, so the pictures sent to the
// display do not depend on the machine's DPI: sizes given in points are taken at 96 DPI.
#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRect>
#include <QString>

// Families standing in for the ones the grid was designed with.
inline const QString kNarrowFamily = QStringLiteral("Liberation Sans"); // narrowed, for "Arial Narrow"
inline constexpr int kNarrowStretch = 82;
inline const QString kVerdanaFamily = QStringLiteral("DejaVu Sans"); // for "Verdana"
inline const QString kDefaultFamily = QStringLiteral("DejaVu Sans"); // a picture's default font

enum class CellFont { Narrow, Verdana, Default };

// A font of the given point size (pixel size = Round(points * 96 / 72)).
QFont cellFont(CellFont kind, int points, bool bold = false);

// Edges of a rectangle as the grid's geometry uses them: right and bottom are exclusive.
struct Box {
    int L = 0, T = 0, R = 0, B = 0;
    static Box of(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
    QRect rect() const { return QRect(L, T, R - L, B - T); }
};

// Text whose top-left corner is at (x, y).
void DoTextOutline(QPainter& p, int x, int y, const QString& text, const QFont& font, const QColor& colour,
                   const QColor& outline);

// Centred in box.
void TextOutS(QPainter& p, const QString& text, const Box& box, const QFont& font, const QColor& colour,
              const QColor& outline);

// At box's left edge, centred vertically.
void TextOutSY(QPainter& p, const QString& text, const Box& box, const QFont& font, const QColor& colour,
               const QColor& outline);
