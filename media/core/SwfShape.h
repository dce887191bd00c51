// Shapes of a SWF movie: fill and line styles, the edge records, and the painter paths they
// become.
//
// A shape is a planar map: every edge carries the fill on each of its sides (fill0, fill1)
// and a line style. To fill a style its edges are gathered (turned round where the style lies
// on the other side), chained end to end into closed outlines and filled with the even-odd
// rule, as the player does (DefineShape4 may ask for the non-zero rule). A new style array
// inside the records starts a group drawn above the ones before it; in each group the fills
// are drawn first, then the lines.
//
// The chaining depends only on which edges meet, so a morph shape chains once and places the
// points anew for each ratio.
#pragma once

#include "media/core/SwfBits.h"

#include <QPainterPath>
#include <QPoint>
#include <QTransform>

#include <cstdint>
#include <vector>

namespace swf {

struct Gradient {
    enum Spread { Pad = 0, Reflect = 1, Repeat = 2 };
    struct Stop {
        int ratio = 0; // 0..255
        Rgba color;
    };
    int spread = Pad;
    bool linearRgb = false;
    double focal = 0; // -1..1 along the gradient's x axis
    std::vector<Stop> stops;
};

struct FillStyle {
    enum Kind { Solid, Linear, Radial, Focal, Bitmap };
    Kind kind = Solid;
    Rgba color;
    QTransform matrix; // gradient or bitmap space to shape space
    Gradient gradient;
    int bitmapId = 0;
    bool repeat = true;
    bool smooth = true;
};

struct LineStyle {
    int width = 20; // twips; 0 draws a hairline
    Rgba color;
    bool hasFill = false;
    FillStyle fill;
    Qt::PenCapStyle cap = Qt::RoundCap;
    Qt::PenJoinStyle join = Qt::RoundJoin;
    double miterLimit = 3;
    bool noHScale = false, noVScale = false, noClose = false;
};

// Styles are numbered over the whole shape (1-based; 0 is none), groups one after another.
struct Edge {
    QPoint from, ctrl, to;
    bool curve = false;
    int fill0 = 0, fill1 = 0, line = 0;
};

struct StyleGroup {
    int firstFill = 1, fillCount = 0; // fill styles firstFill .. firstFill + fillCount - 1
    int firstLine = 1, lineCount = 0;
    std::size_t firstEdge = 0;        // the group's edges start here
};

struct ShapeGeometry {
    std::vector<FillStyle> fills; // fills[i - 1] is style i
    std::vector<LineStyle> lines;
    std::vector<Edge> edges;
    std::vector<StyleGroup> groups;
    bool windingFill = false;
};

// A bound on the edges one shape may hold, lowered by every shape read, so a movie cannot
// make the renderer hold more than its limit.
struct EdgeBudget {
    std::int64_t left = 0;
};

// The format version of the shape tags: 1 for DefineShape, ... 4 for DefineShape4 (it decides
// RGB or RGBA colours, extended counts and the second line style form).
bool readFillStyles(BitReader& r, int version, std::vector<FillStyle>& out);
bool readLineStyles(BitReader& r, int version, std::vector<LineStyle>& out);
// SHAPEWITHSTYLE: style arrays, then the records.
bool readShapeWithStyle(BitReader& r, int version, ShapeGeometry& g, EdgeBudget& budget);
// The records alone, with the style arrays g already holds (morph shapes, glyphs).
bool readShapeRecords(BitReader& r, int version, ShapeGeometry& g, EdgeBudget& budget, bool allowNewStyles);

// The outlines of every style, as references to edges, made once per shape.
struct ShapeTopology {
    struct Step {
        std::uint32_t edge;
        bool reversed;
        bool start; // a new outline starts with this edge
    };
    struct Layer {
        int style; // fill or line style number
        bool line;
        bool closeAtEnds; // lines: a run that comes back to its start is joined, not capped
        std::vector<Step> steps;
    };
    std::vector<Layer> layers; // in drawing order
};
ShapeTopology chainEdges(const ShapeGeometry& g);

struct ShapePaths {
    struct Layer {
        int style;
        bool line;
        QPainterPath path;
    };
    std::vector<Layer> layers;
    std::int64_t elements = 0; // the drawing cost
};
// The paths of a topology over edges (the shape's own, or a morph's for one ratio).
ShapePaths buildPaths(const ShapeTopology& t, const std::vector<Edge>& edges, bool windingFill);

// A glyph: its records in order, every outline closed, filled even-odd.
QPainterPath glyphPath(const ShapeGeometry& g);

} // namespace swf
