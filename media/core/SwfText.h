// Fonts and static texts of a SWF movie: the glyph outlines of DefineFont 1, 2 and 3, and the
// glyphs that DefineText 1 and 2 place with their fonts, heights, advances and colours.
//
// A glyph is drawn from the font's outline at the record's height: the outline's em square is
// 1024 units (20 times finer in DefineFont3) and stands for that many twips of text height.
#pragma once

#include "media/core/SwfBits.h"
#include "media/core/SwfShape.h"

#include <QByteArrayView>
#include <QPainterPath>
#include <QTransform>

#include <vector>

namespace swf {

struct Font {
    std::vector<QPainterPath> glyphs;
    double emUnits = 1024;
};

// data: the tag's body after the font id. version 1, 2 or 3.
bool readFont(QByteArrayView data, int version, Font& font, EdgeBudget& budget);

struct TextGlyph {
    int font = 0;  // the font's character id
    int glyph = 0; // index into its outlines
    double x = 0, y = 0; // the glyph's origin on the baseline, twips of text space
    int height = 0;      // twips
    Rgba color;
};

struct Text {
    QTransform matrix;
    std::vector<TextGlyph> glyphs;
};

// data: the tag's body after the text id. version 1 (RGB) or 2 (RGBA). Each glyph takes one
// from the budget.
bool readText(QByteArrayView data, int version, Text& text, EdgeBudget& budget);

} // namespace swf
