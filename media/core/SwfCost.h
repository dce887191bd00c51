// What drawing one frame of a movie costs, counted from what it draws at the display's size.
//
// Qt's raster engine spends its time along the outlines it fills: on every pixel of an edge
// inside the picture and on every element of a path, whatever its size (a curve is first cut
// into several lines). A line wider than a pixel is filled as its outline: twice its length,
// plus a round join or cap of pi times its width at every element. Gradient and bitmap fills
// add the pixels they are sampled at. So each layer a character draws keeps, in its own units,
// its elements, its curves, the length of its edges, its bounds, its pen and its kind of
// fill; a frame's cost takes every object on the stage through the transform it is drawn
// with and counts the length that falls inside the display, the pen's width in display
// pixels and the pixels sampled. A unit is about a microsecond of drawing on the machines
// this program was measured on, so a frame within Limits::maxFrameCost draws in a fraction of
// a second, however its paths are made (many small elements or few long ones, thin or wide).
#pragma once

#include "media/core/SwfShape.h"

#include <QRectF>
#include <QSize>
#include <QTransform>

#include <cstdint>
#include <vector>

namespace swf {

struct Movie;
struct Instance;
struct PlayState;

struct LayerCost {
    enum Sampling { Flat, Gradient, Bitmap };
    bool line = false;
    std::int64_t elements = 0;
    std::int64_t curves = 0;
    double length = 0;       // of its edges (a curve: its control polygon), character units
    QRectF bounds;           // character units
    double width = 0;        // a line's width in twips; 0 draws a hairline
    bool fixedWidth = false; // a line that keeps its width whatever the scale
    Sampling sampling = Flat;
};

// The layers of a shape's paths with the styles they are drawn in (1-based style numbers, as
// the layers give them).
std::vector<LayerCost> layerCosts(const ShapePaths& paths, const std::vector<FillStyle>& fills,
                                  const std::vector<LineStyle>& lines);
// A path filled flat, as a glyph is.
LayerCost fillCost(const QPainterPath& path);
// Each of b's layers grown to cover a's as well (a morph at either end).
void coverBoth(std::vector<LayerCost>& a, const std::vector<LayerCost>& b);

class FrameCost {
public:
    FrameCost(const Movie& movie, QSize display);

    // The cost of drawing state s.
    std::int64_t operator()(const PlayState& s) const;

private:
    double list(const std::vector<Instance>& children, const QTransform& world, int nesting) const;
    double layer(const LayerCost& l, const QTransform& world) const;

    QTransform stage_;
    double scale_ = 1; // display pixels per twip of the stage
    QRectF display_;
};

} // namespace swf
