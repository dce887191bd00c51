// Morph shapes (DefineMorphShape 1 and 2): a start and an end shape with the same edges and
// styles, drawn at a ratio placed with them (0 the start, 65535 the end), every point, colour,
// width and matrix taken proportionally between the two.
#pragma once

#include "media/core/SwfShape.h"

#include <vector>

namespace swf {

struct MorphGeometry {
    ShapeGeometry start; // the start shape, its styles holding the start values
    std::vector<FillStyle> endFills;
    std::vector<LineStyle> endLines;
    std::vector<Edge> endEdges; // paired with start.edges by position
};

// version 1 or 2; data is the tag's body after the character id.
bool readMorphShape(QByteArrayView data, int version, MorphGeometry& m, EdgeBudget& budget);

// The shape at ratio t (0..1).
struct MorphFrame {
    std::vector<Edge> edges;
    std::vector<FillStyle> fills;
    std::vector<LineStyle> lines;
};
MorphFrame morphAt(const MorphGeometry& m, double t);

} // namespace swf
