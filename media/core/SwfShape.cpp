/*
 * Reads a shape's style arrays and edge records from a bit stream into a ShapeGeometry, then turns
 * that geometry into painter paths. Styles get numbers that run over the whole shape, so each
 * group of styles owns a slice of those numbers and a slice of the edges. chainEdges works on that
 * geometry: for each group and style it records which edges to take, in what direction and where
 * outlines begin. buildPaths then replays those steps over an edge list, either the shape's own or
 * a morph's edges at one ratio, to build one QPainterPath per layer. glyphPath skips styles and
 * joins the edges in record order.
 */
#include "media/core/SwfShape.h"

#include <algorithm>
#include <unordered_map>

namespace swf {
namespace {

// The clamp keeps every pen position inside int range, since 2^30 is below INT_MAX, so QPoint can
// hold it. Sums of two clamped values plus a delta of at most 17 bits still fit in int64.
constexpr std::int64_t kCoordinateBound = std::int64_t(1) << 30;

int clampCoordinate(std::int64_t v) {
    return int(std::clamp(v, -kCoordinateBound, kCoordinateBound));
}

// A spread code above Repeat (3) becomes Pad, and interpolation code 1 selects linear RGB. A 4-bit
// count allows at most 15 stops. The result is the reader's state, so a short read reports
// failure.
bool readGradient(BitReader& r, int version, bool focal, Gradient& g) {
    g.spread = int(r.ub(2));
    if (g.spread > Gradient::Repeat) g.spread = Gradient::Pad;
    g.linearRgb = r.ub(2) == 1;
    const int n = int(r.ub(4));
    g.stops.resize(std::size_t(n));
    for (Gradient::Stop& s : g.stops) {
        s.ratio = r.u8();
        s.color = version >= 3 ? readRgba(r) : readRgb(r);
    }
    if (focal) g.focal = std::clamp(r.fixed8(), -1.0, 1.0);
    return r.ok();
}

// Type 0x10 is linear, 0x12 radial and 0x13 focal. Bitmaps repeat for 0x40 and 0x42 and are smooth
// for 0x40 and 0x41. Any other type fails the reader, so the caller stops reading.
bool readFillStyle(BitReader& r, int version, FillStyle& f) {
    const int type = r.u8();
    switch (type) {
    case 0x00:
        f.kind = FillStyle::Solid;
        f.color = version >= 3 ? readRgba(r) : readRgb(r);
        break;
    case 0x10:
    case 0x12:
    case 0x13:
        f.kind = type == 0x10 ? FillStyle::Linear : type == 0x12 ? FillStyle::Radial : FillStyle::Focal;
        f.matrix = readMatrix(r);
        if (!readGradient(r, version, type == 0x13, f.gradient)) return false;
        break;
    case 0x40:
    case 0x41:
    case 0x42:
    case 0x43:
        f.kind = FillStyle::Bitmap;
        f.bitmapId = r.u16();
        f.matrix = readMatrix(r);
        f.repeat = type == 0x40 || type == 0x42;
        f.smooth = type == 0x40 || type == 0x41;
        break;
    default:
        r.fail();
    }
    return r.ok();
}

// Code 1 gives a flat cap and 2 a square cap. Both 0 and 3 give a round cap.
Qt::PenCapStyle capOf(std::uint32_t v) {
    return v == 1 ? Qt::FlatCap : v == 2 ? Qt::SquareCap : Qt::RoundCap;
}

// Before version 4 a line style holds only a width and a colour, which is RGBA from version 3. In
// version 4 the flag bits come first, then a miter limit only for miter joins, then either a fill
// style or an RGBA colour.
bool readLineStyle(BitReader& r, int version, LineStyle& l) {
    l.width = r.u16();
    if (version < 4) {
        l.color = version >= 3 ? readRgba(r) : readRgb(r);
        return r.ok();
    }
    l.cap = capOf(r.ub(2));
    const std::uint32_t join = r.ub(2);
    l.join = join == 1 ? Qt::BevelJoin : join == 2 ? Qt::MiterJoin : Qt::RoundJoin;
    l.hasFill = r.ub(1);
    l.noHScale = r.ub(1);
    l.noVScale = r.ub(1);
    r.ub(1); // pixel hinting: the display's pixels are far coarser
    r.ub(5);
    l.noClose = r.ub(1);
    r.ub(2); // the end cap: one cap per pen here, the start cap stands for both
    // The limit is a 16-bit value over 256, so 768 gives 3.0. Anything below 1 is raised to 1.
    if (join == 2) l.miterLimit = std::max(1.0, r.u16() / 256.0);
    if (l.hasFill)
        return readFillStyle(r, version, l.fill);
    l.color = readRgba(r);
    return r.ok();
}

// When extended, a count byte of 0xff is followed by a 16-bit count. Otherwise 0xff simply means
// 255 styles.
int styleCount(BitReader& r, bool extended) {
    int n = r.u8();
    if (n == 0xff && extended) n = r.u16();
    return n;
}

} // namespace

bool readFillStyles(BitReader& r, int version, std::vector<FillStyle>& out) {
    // Fill counts use the extended form from version 2 on. On failure, styles already appended
    // stay in out.
    const int n = styleCount(r, version >= 2);
    for (int i = 0; i < n && r.ok(); ++i) {
        FillStyle f;
        if (!readFillStyle(r, version, f)) return false;
        out.push_back(std::move(f));
    }
    return r.ok();
}

bool readLineStyles(BitReader& r, int version, std::vector<LineStyle>& out) {
    // Line style counts are always read in the extended form here, whatever the version.
    const int n = styleCount(r, true);
    for (int i = 0; i < n && r.ok(); ++i) {
        LineStyle l;
        if (!readLineStyle(r, version, l)) return false;
        out.push_back(std::move(l));
    }
    return r.ok();
}

bool readShapeWithStyle(BitReader& r, int version, ShapeGeometry& g, EdgeBudget& budget) {
    StyleGroup first;
    // The numbers are global and 1-based: if g already holds 3 fills, this group's first fill is
    // style 4. The group is pushed before its records are read, so fillOf and lineOf resolve
    // against it.
    first.firstFill = int(g.fills.size()) + 1;
    first.firstLine = int(g.lines.size()) + 1;
    if (!readFillStyles(r, version, g.fills) || !readLineStyles(r, version, g.lines)) return false;
    first.fillCount = int(g.fills.size()) + 1 - first.firstFill;
    first.lineCount = int(g.lines.size()) + 1 - first.firstLine;
    first.firstEdge = g.edges.size();
    g.groups.push_back(first);
    return readShapeRecords(r, version, g, budget, true);
}

bool readShapeRecords(BitReader& r, int version, ShapeGeometry& g, EdgeBudget& budget, bool allowNewStyles) {
    // When g has no group yet (glyphs, morphs), one group is made that covers every style g
    // already holds, starting at style 1 and edge 0.
    if (g.groups.empty()) {
        StyleGroup all;
        all.fillCount = int(g.fills.size());
        all.lineCount = int(g.lines.size());
        g.groups.push_back(all);
    }
    r.align();
    int fillBits = int(r.ub(4));
    int lineBits = int(r.ub(4));
    std::int64_t x = 0, y = 0;
    int fill0 = 0, fill1 = 0, line = 0;
    // A style number outside the current group draws nothing.
    const auto fillOf = [&](std::uint32_t local) {
        // Only the last group is consulted, so after a new style array the earlier styles can no
        // longer be reached. For example, with firstFill 4 and fillCount 2, local 2 maps to 5 and
        // local 3 maps to 0.
        const StyleGroup& gr = g.groups.back();
        return local >= 1 && int(local) <= gr.fillCount ? gr.firstFill + int(local) - 1 : 0;
    };
    const auto lineOf = [&](std::uint32_t local) {
        const StyleGroup& gr = g.groups.back();
        return local >= 1 && int(local) <= gr.lineCount ? gr.firstLine + int(local) - 1 : 0;
    };
    while (r.ok()) {
        // A leading 0 bit marks a style-change record, or the end record when all five flags are
        // zero. A leading 1 bit marks an edge.
        if (r.ub(1) == 0) {
            const std::uint32_t flags = r.ub(5);
            if (flags == 0) break; // the end record
            if (flags & 0x01) {
                const int n = int(r.ub(5));
                x = r.sb(n);
                y = r.sb(n);
            }
            if (flags & 0x02) fill0 = fillOf(r.ub(fillBits));
            if (flags & 0x04) fill1 = fillOf(r.ub(fillBits));
            if (flags & 0x08) line = lineOf(r.ub(lineBits));
            // Old style numbers belong to the previous group, so all three current styles reset to
            // none. The index bit widths are then read again for the new group.
            if (flags & 0x10) {
                if (!allowNewStyles) {
                    r.fail();
                    break;
                }
                StyleGroup gr;
                gr.firstFill = int(g.fills.size()) + 1;
                gr.firstLine = int(g.lines.size()) + 1;
                // Every false result from the style readers leaves the reader failed, so this
                // break makes the function return false.
                if (!readFillStyles(r, version, g.fills) || !readLineStyles(r, version, g.lines)) break;
                gr.fillCount = int(g.fills.size()) + 1 - gr.firstFill;
                gr.lineCount = int(g.lines.size()) + 1 - gr.firstLine;
                gr.firstEdge = g.edges.size();
                g.groups.push_back(gr);
                fill0 = fill1 = line = 0;
                fillBits = int(r.ub(4));
                lineBits = int(r.ub(4));
            }
            continue;
        }
        // Each edge record uses up budget, even an edge that is dropped later. Running out fails
        // the whole read.
        if (--budget.left < 0) {
            r.fail();
            break;
        }
        Edge e;
        e.from = QPoint(int(x), int(y));
        e.fill0 = fill0;
        e.fill1 = fill1;
        e.line = line;
        const bool straight = r.ub(1);
        // The 4-bit field plus 2 gives deltas of 2 to 17 bits.
        const int n = int(r.ub(4)) + 2;
        if (straight) {
            std::int64_t dx = 0, dy = 0;
            // A general line carries both deltas. Otherwise the next bit chooses a vertical move
            // (dy only) or a horizontal one (dx only).
            if (r.ub(1)) {
                dx = r.sb(n);
                dy = r.sb(n);
            } else if (r.ub(1)) {
                dy = r.sb(n);
            } else {
                dx = r.sb(n);
            }
            x = clampCoordinate(x + dx);
            y = clampCoordinate(y + dy);
            e.to = QPoint(int(x), int(y));
            // For a straight edge the control point equals its end point.
            e.ctrl = e.to;
        } else {
            // The control point is relative to the pen, and the anchor is relative to the control
            // point. From (0,0) with deltas (10,0) then (0,10), ctrl is (10,0) and to is (10,10).
            const std::int64_t cx = clampCoordinate(x + r.sb(n));
            const std::int64_t cy = clampCoordinate(y + r.sb(n));
            x = clampCoordinate(cx + r.sb(n));
            y = clampCoordinate(cy + r.sb(n));
            e.curve = true;
            e.ctrl = QPoint(int(cx), int(cy));
            e.to = QPoint(int(x), int(y));
        }
        // An edge whose read ran short is not kept.
        if (r.ok()) g.edges.push_back(e);
    }
    r.align();
    return r.ok();
}

namespace {

// x fills the high 32 bits and y the low 32, so distinct points always get distinct keys.
std::uint64_t pointKey(const QPoint& p) {
    return std::uint64_t(std::uint32_t(p.x())) << 32 | std::uint32_t(p.y());
}

// The edges of one fill style chained into outlines.
void chainFill(const ShapeGeometry& g, int style, std::size_t begin, std::size_t end, ShapeTopology::Layer& layer) {
    // Edges that carry the style on the fill1 side are taken as they are, and fill0 edges are
    // turned round. That way the style always lies on the same side of the walk. An edge with the
    // style on both sides appears twice, once each way.
    struct Directed {
        std::uint32_t edge;
        bool reversed;
    };
    std::vector<Directed> list;
    for (std::size_t i = begin; i < end; ++i) {
        const Edge& e = g.edges[i];
        if (e.fill1 == style) list.push_back({std::uint32_t(i), false});
        if (e.fill0 == style) list.push_back({std::uint32_t(i), true});
    }
    const auto fromOf = [&](const Directed& d) { return d.reversed ? g.edges[d.edge].to : g.edges[d.edge].from; };
    const auto toOf = [&](const Directed& d) { return d.reversed ? g.edges[d.edge].from : g.edges[d.edge].to; };
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> starting;
    starting.reserve(list.size());
    // Filled back to front so the earliest edge is taken first (outlines usually follow the
    // file's order).
    for (std::size_t i = list.size(); i-- > 0;) starting[pointKey(fromOf(list[i]))].push_back(std::uint32_t(i));
    std::vector<char> used(list.size(), 0);
    // The walk is greedy. It starts at the first unused directed edge and keeps taking an unused
    // edge that starts where the last one ended. It stops back at the origin, or at a dead end,
    // which leaves an open outline.
    for (std::size_t first = 0; first < list.size(); ++first) {
        if (used[first]) continue;
        const QPoint origin = fromOf(list[first]);
        std::size_t cur = first;
        bool start = true;
        while (true) {
            used[cur] = 1;
            layer.steps.push_back({list[cur].edge, list[cur].reversed, start});
            start = false;
            const QPoint end = toOf(list[cur]);
            if (end == origin) break;
            auto it = starting.find(pointKey(end));
            if (it == starting.end()) break;
            std::vector<std::uint32_t>& cands = it->second;
            while (!cands.empty() && used[cands.back()]) cands.pop_back();
            if (cands.empty()) break;
            cur = cands.back();
            cands.pop_back();
        }
    }
}

// Line edges keep their record order. A new run starts whenever an edge does not begin where the
// previous edge of the same style ended.
void chainLine(const ShapeGeometry& g, int style, std::size_t begin, std::size_t end, ShapeTopology::Layer& layer) {
    bool havePrev = false;
    QPoint last;
    for (std::size_t i = begin; i < end; ++i) {
        const Edge& e = g.edges[i];
        if (e.line != style) {
            continue;
        }
        const bool start = !havePrev || e.from != last;
        layer.steps.push_back({std::uint32_t(i), false, start});
        havePrev = true;
        last = e.to;
    }
}

} // namespace

ShapeTopology chainEdges(const ShapeGeometry& g) {
    ShapeTopology t;
    for (std::size_t gi = 0; gi < g.groups.size(); ++gi) {
        const StyleGroup& gr = g.groups[gi];
        const std::size_t begin = gr.firstEdge;
        // A group's edges run up to the next group's first edge, or to the end for the last group.
        const std::size_t end = gi + 1 < g.groups.size() ? g.groups[gi + 1].firstEdge : g.edges.size();
        for (int s = gr.firstFill; s < gr.firstFill + gr.fillCount; ++s) {
            ShapeTopology::Layer layer{s, false, false, {}};
            chainFill(g, s, begin, end, layer);
            if (!layer.steps.empty()) t.layers.push_back(std::move(layer));
        }
        for (int s = gr.firstLine; s < gr.firstLine + gr.lineCount; ++s) {
            // Within a group, fill layers come before line layers, and styles with no edges make
            // no layer.
            ShapeTopology::Layer layer{s, true, !g.lines[std::size_t(s - 1)].noClose, {}};
            chainLine(g, s, begin, end, layer);
            if (!layer.steps.empty()) t.layers.push_back(std::move(layer));
        }
    }
    return t;
}

ShapePaths buildPaths(const ShapeTopology& t, const std::vector<Edge>& edges, bool windingFill) {
    ShapePaths out;
    out.layers.reserve(t.layers.size());
    for (const ShapeTopology::Layer& l : t.layers) {
        QPainterPath p;
        p.setFillRule(windingFill ? Qt::WindingFill : Qt::OddEvenFill);
        QPointF runStart;
        for (const ShapeTopology::Step& s : l.steps) {
            // Steps whose edge index lies outside the given list are skipped.
            if (s.edge >= edges.size()) continue;
            const Edge& e = edges[s.edge];
            const QPoint from = s.reversed ? e.to : e.from;
            const QPoint to = s.reversed ? e.from : e.to;
            if (s.start) {
                // A line run that ends at its start is closed before the next moveTo, so it gets a
                // join instead of caps. The elementCount check keeps a bare moveTo from being
                // closed.
                if (l.line && l.closeAtEnds && p.elementCount() > 1 && p.currentPosition() == runStart)
                    p.closeSubpath();
                p.moveTo(from);
                runStart = from;
            } else if (p.currentPosition() != QPointF(from)) {
                // Only a morph's points can part where its start shape's edges meet.
                p.lineTo(from);
            }
            if (e.curve)
                p.quadTo(e.ctrl, to);
            else
                p.lineTo(to);
        }
        if (l.line && l.closeAtEnds && p.elementCount() > 1 && p.currentPosition() == runStart) p.closeSubpath();
        // The element count summed over all layers stands for the drawing cost.
        out.elements += p.elementCount();
        out.layers.push_back({l.style, l.line, std::move(p)});
    }
    return out;
}

// Every edge is taken in record order, whatever its style or group. A new subpath starts wherever
// an edge does not begin at the previous end.
QPainterPath glyphPath(const ShapeGeometry& g) {
    QPainterPath p;
    p.setFillRule(Qt::OddEvenFill);
    bool first = true;
    QPoint at;
    for (const Edge& e : g.edges) {
        if (first || e.from != at) p.moveTo(e.from);
        first = false;
        if (e.curve)
            p.quadTo(e.ctrl, e.to);
        else
            p.lineTo(e.to);
        at = e.to;
    }
    return p;
}

} // namespace swf
