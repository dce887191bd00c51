/*
 * Builds fonts sized in pixels and draws outlined text. cellFont turns points into pixels at 96
 * DPI. DoTextOutline paints nine passes between save and restore. TextOutS and TextOutSY work out
 * a top-left corner from a Box and then hand over to DoTextOutline.
 */
#include "frames/core/OutlinedText.h"

#include <QFontMetrics>

#include <cmath>

QFont cellFont(CellFont kind, int points, bool bold) {
    QFont f(kind == CellFont::Narrow    ? kNarrowFamily
            : kind == CellFont::Verdana ? kVerdanaFamily
                                        : kDefaultFamily);
    // Example: 9 points gives 9 * 96 / 72 = 12 pixels, and 7 points gives 9.33, which becomes 9.
    // The max keeps zero or negative sizes at a 1-pixel font.
    f.setPixelSize(std::max(1, int(std::nearbyint(points * 96.0 / 72.0))));
    f.setBold(bold);
    if (kind == CellFont::Narrow) f.setStretch(kNarrowStretch);
    // Without merging, missing glyphs are not taken from other families, so the drawn text depends
    // only on the named family.
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

void DoTextOutline(QPainter& p, int x, int y, const QString& text, const QFont& font, const QColor& colour,
                   const QColor& outline) {
    p.save();
    p.setFont(font);
    // drawText takes a baseline point, so the top-left y is moved down by the font's ascent.
    const int baseline = y + QFontMetrics(font).ascent();
    p.setPen(outline);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx != 0 || dy != 0) p.drawText(QPoint(x + dx, baseline + dy), text);
    p.setPen(colour);
    p.drawText(QPoint(x, baseline), text);
    p.restore();
}

namespace {
int middleY(const QString& text, const Box& box, const QFont& font) {
    Q_UNUSED(text);
    // Example: T = 0, B = 20 and a line height of 14 give 10 - 7 = 3. Both halves are integer
    // divisions.
    return (box.B - box.T) / 2 + box.T - QFontMetrics(font).height() / 2;
}
} // namespace

void TextOutS(QPainter& p, const QString& text, const Box& box, const QFont& font, const QColor& colour,
              const QColor& outline) {
    // The same centring uses the advance width. Text wider than the box gets an x left of box.L.
    const int x = (box.R - box.L) / 2 + box.L - QFontMetrics(font).horizontalAdvance(text) / 2;
    DoTextOutline(p, x, middleY(text, box, font), text, font, colour, outline);
}

void TextOutSY(QPainter& p, const QString& text, const Box& box, const QFont& font, const QColor& colour,
               const QColor& outline) {
    DoTextOutline(p, box.L, middleY(text, box, font), text, font, colour, outline);
}
