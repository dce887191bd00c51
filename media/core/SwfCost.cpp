#include "media/core/SwfCost.h"

#include "media/core/SwfMovie.h"
#include "media/core/SwfPlayer.h"
#include "media/core/SwfRenderer.h"

#include <algorithm>
#include <cmath>

namespace swf {
namespace {

// Deeper than any movie the player accepts; only guards the recursion.
constexpr int kNesting = 256;
// Units of the model (about a microsecond), measured on Qt 6.4's raster engine with
// antialiasing. A fill costs by its elements and the length of its edges in the picture; a
// hairline or a line of a pixel is drawn by a cheaper stroker; a wider line costs about the
// same per element whatever its width (its outline and joins are made element by element),
// more for a curve, and by its length.
constexpr double kPerElement = 0.5;
constexpr double kLinesPerCurve = 4; // a curve is flattened into about this many lines
constexpr double kPerEdgePixel = 1;  // a pixel of edge inside the picture
constexpr double kThinPerElement = 0.2;
constexpr double kThinPerPixel = 0.02;
constexpr double kWidePerElement = 10;
constexpr double kWidePerCurve = 40;
constexpr double kWidePerPixel = 0.7;
constexpr double kPerObject = 1;
constexpr double kGradientPixel = 0.01;
constexpr double kBitmapPixel = 0.05;
// A mask draws into two layers of the display's size.
constexpr double kMask = 1000;

// The largest factor the transform stretches a length by (its larger singular value).
double stretch(const QTransform& t) {
    const double a = t.m11(), b = t.m12(), c = t.m21(), d = t.m22();
    const double f = a * a + b * b + c * c + d * d, det = a * d - b * c;
    return std::sqrt(std::max(0.0, (f + std::sqrt(std::max(0.0, f * f - 4 * det * det))) / 2));
}

LayerCost measure(const QPainterPath& p) {
    LayerCost c;
    c.elements = p.elementCount();
    c.bounds = p.controlPointRect();
    QPointF at;
    for (int i = 0; i < p.elementCount(); ++i) {
        const QPainterPath::Element e = p.elementAt(i);
        const QPointF to(e.x, e.y);
        if (e.type == QPainterPath::CurveToElement) ++c.curves;
        if (e.type != QPainterPath::MoveToElement) c.length += std::hypot(to.x() - at.x(), to.y() - at.y());
        at = to;
    }
    return c;
}

LayerCost::Sampling samplingOf(const FillStyle& f) {
    switch (f.kind) {
    case FillStyle::Solid:
        return LayerCost::Flat;
    case FillStyle::Bitmap:
        return LayerCost::Bitmap;
    default:
        return LayerCost::Gradient;
    }
}

} // namespace

std::vector<LayerCost> layerCosts(const ShapePaths& paths, const std::vector<FillStyle>& fills,
                                  const std::vector<LineStyle>& lines) {
    std::vector<LayerCost> out;
    out.reserve(paths.layers.size());
    for (const ShapePaths::Layer& l : paths.layers) {
        LayerCost c = measure(l.path);
        c.line = l.line;
        const std::size_t i = std::size_t(std::max(l.style, 1) - 1);
        if (l.line && i < lines.size()) {
            const LineStyle& s = lines[i];
            c.width = s.width;
            c.fixedWidth = s.noHScale || s.noVScale;
            c.sampling = s.hasFill ? samplingOf(s.fill) : LayerCost::Flat;
        } else if (!l.line && i < fills.size()) {
            c.sampling = samplingOf(fills[i]);
        }
        out.push_back(c);
    }
    return out;
}

LayerCost fillCost(const QPainterPath& path) {
    return measure(path);
}

void coverBoth(std::vector<LayerCost>& a, const std::vector<LayerCost>& b) {
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        LayerCost& x = a[i];
        const LayerCost& y = b[i];
        x.elements = std::max(x.elements, y.elements);
        x.curves = std::max(x.curves, y.curves);
        x.length = std::max(x.length, y.length);
        x.bounds |= y.bounds;
        x.width = std::max(x.width, y.width);
        x.sampling = std::max(x.sampling, y.sampling);
    }
}

FrameCost::FrameCost(const Movie& movie, QSize display)
    : stage_(Renderer::stageTransform(movie, display, &scale_)), display_(QPointF(0, 0), QSizeF(display)) {}

std::int64_t FrameCost::operator()(const PlayState& s) const {
    return std::int64_t(std::min(list(s.root.children, stage_, 0), 9e15));
}

double FrameCost::list(const std::vector<Instance>& children, const QTransform& world, int nesting) const {
    if (nesting > kNesting) return 0;
    double n = 0;
    for (const Instance& c : children) {
        n += kPerObject;
        if (c.clipDepth > 0) n += kMask;
        if (!c.ch) continue;
        const QTransform w = c.matrix * world;
        for (const LayerCost& l : c.ch->drawn)
            n += layer(l, w);
        n += list(c.children, w, nesting + 1);
    }
    return n;
}

double FrameCost::layer(const LayerCost& l, const QTransform& world) const {
    const double lines = double(l.elements) + double(l.curves) * (kLinesPerCurve - 1);
    // Half a pixel round the bounds, so a straight line along an axis still has an area.
    const QRectF device = world.mapRect(l.bounds).adjusted(-0.5, -0.5, 0.5, 0.5);
    const QRectF seen = device & display_;
    // The part of the edges inside the display, spread over the bounds as far as is known:
    // the larger share along either axis.
    const double share =
        seen.isEmpty()
            ? 0
            : std::clamp(std::max(seen.width() / device.width(), seen.height() / device.height()), 0.0, 1.0);
    const double length = l.length * stretch(world) * share;
    const double sampled = seen.width() * seen.height();
    double cost = 0;
    if (l.sampling == LayerCost::Gradient) cost += sampled * kGradientPixel;
    if (l.sampling == LayerCost::Bitmap) cost += sampled * kBitmapPixel;
    if (!l.line) return cost + lines * kPerElement + length * kPerEdgePixel;
    // The pen as the renderer sets it.
    const double width =
        l.width == 0 ? 1 : std::clamp(l.width * (l.fixedWidth ? scale_ : stretch(world)), 1.0, 4096.0);
    if (width <= 1.5) return cost + lines * kThinPerElement + length * kThinPerPixel;
    return cost + double(l.elements) * kWidePerElement + double(l.curves) * kWidePerCurve +
           length * kWidePerPixel;
}

} // namespace swf
