/*
 * Reads morph shape tags into a start shape plus separate end styles and edges, and produces the
 * shape at any ratio between them. readMorphShape splits each style pair: the start values go into
 * the start shape's own lists and the end values into parallel lists. The end edge records are
 * read from a second position in the tag, against the same edge budget. morphAt then pairs
 * everything by index and interpolates.
 */
#include "media/core/SwfMorph.h"

#include <algorithm>
#include <cmath>

namespace swf {
namespace {

// Morph styles come in start/end pairs; the start values go into the shape's own styles.
bool readMorphFill(BitReader& r, FillStyle& s, FillStyle& e) {
    // The type is read once, then start and end values alternate in tag order: both colours, both
    // matrices, then one count and that many start/end stop pairs. Types 0x12 and 0x13 both become
    // Radial; an unknown type fails the reader.
    const int type = r.u8();
    switch (type) {
    case 0x00:
        s.kind = e.kind = FillStyle::Solid;
        s.color = readRgba(r);
        e.color = readRgba(r);
        break;
    case 0x10:
    case 0x12:
    case 0x13: {
        s.kind = e.kind = type == 0x10 ? FillStyle::Linear : FillStyle::Radial;
        s.matrix = readMatrix(r);
        e.matrix = readMatrix(r);
        const int n = r.u8();
        for (int i = 0; i < n && r.ok(); ++i) {
            Gradient::Stop a, b;
            a.ratio = r.u8();
            a.color = readRgba(r);
            b.ratio = r.u8();
            b.color = readRgba(r);
            s.gradient.stops.push_back(a);
            e.gradient.stops.push_back(b);
        }
        break;
    }
    case 0x40:
    case 0x41:
    case 0x42:
    case 0x43:
        s.kind = e.kind = FillStyle::Bitmap;
        s.bitmapId = e.bitmapId = r.u16();
        s.matrix = readMatrix(r);
        e.matrix = readMatrix(r);
        s.repeat = e.repeat = type == 0x40 || type == 0x42;
        s.smooth = e.smooth = type == 0x40 || type == 0x41;
        break;
    default:
        r.fail();
    }
    return r.ok();
}

// Both widths come first; version 1 then has only the two colours. Version 2 reads its flag bits
// in a fixed order, skipping the unused ones; a cap or join code of 3 falls through to round.
bool readMorphLine(BitReader& r, int version, LineStyle& s, LineStyle& e) {
    s.width = r.u16();
    e.width = r.u16();
    if (version >= 2) {
        const std::uint32_t cap = r.ub(2);
        s.cap = cap == 1 ? Qt::FlatCap : cap == 2 ? Qt::SquareCap : Qt::RoundCap;
        const std::uint32_t join = r.ub(2);
        s.join = join == 1 ? Qt::BevelJoin : join == 2 ? Qt::MiterJoin : Qt::RoundJoin;
        s.hasFill = r.ub(1);
        s.noHScale = r.ub(1);
        s.noVScale = r.ub(1);
        r.ub(1);
        r.ub(5);
        s.noClose = r.ub(1);
        r.ub(2);
        // The miter limit is 8.8 fixed point, kept at 1 or more: 0x0180 gives 1.5, and 0x0080
        // (0.5) gives 1.
        if (join == 2) s.miterLimit = std::max(1.0, r.u16() / 256.0);
        const int endWidth = e.width;
        e = s;
        e.width = endWidth;
        // A line with a fill has no colours; returning here skips the two colour reads.
        if (s.hasFill) return readMorphFill(r, s.fill, e.fill);
    }
    s.color = readRgba(r);
    e.color = readRgba(r);
    return r.ok();
}

// Rounds halves away from zero: 10 to 20 at t = 0.25 is 12.5, stored as 13.
int lerpInt(int a, int b, double t) {
    return int(std::lround(a + (double(b) - a) * t));
}

std::uint8_t lerpByte(std::uint8_t a, std::uint8_t b, double t) {
    return std::uint8_t(std::clamp(lerpInt(a, b, t), 0, 255));
}

Rgba lerp(const Rgba& a, const Rgba& b, double t) {
    return {lerpByte(a.r, b.r, t), lerpByte(a.g, b.g, t), lerpByte(a.b, b.b, t), lerpByte(a.a, b.a, t)};
}

QPoint lerp(const QPoint& a, const QPoint& b, double t) {
    return {lerpInt(a.x(), b.x(), t), lerpInt(a.y(), b.y(), t)};
}

// Each of the six affine entries is interpolated on its own: a half turn from identity to minus
// identity is all zeros at t = 0.5.
QTransform lerp(const QTransform& a, const QTransform& b, double t) {
    const auto f = [t](double x, double y) { return x + (y - x) * t; };
    return QTransform(f(a.m11(), b.m11()), f(a.m12(), b.m12()), f(a.m21(), b.m21()), f(a.m22(), b.m22()),
                      f(a.dx(), b.dx()), f(a.dy(), b.dy()));
}

// Kind, bitmap id, repeat and smoothing stay the start's; stops pair by index, and start stops
// past the end's count keep their start values.
FillStyle lerp(const FillStyle& a, const FillStyle& b, double t) {
    FillStyle f = a;
    f.color = lerp(a.color, b.color, t);
    f.matrix = lerp(a.matrix, b.matrix, t);
    for (std::size_t i = 0; i < f.gradient.stops.size() && i < b.gradient.stops.size(); ++i) {
        f.gradient.stops[i].ratio = lerpInt(a.gradient.stops[i].ratio, b.gradient.stops[i].ratio, t);
        f.gradient.stops[i].color = lerp(a.gradient.stops[i].color, b.gradient.stops[i].color, t);
    }
    return f;
}

} // namespace

bool readMorphShape(QByteArrayView data, int version, MorphGeometry& m, EdgeBudget& budget) {
    BitReader r(data);
    readRect(r); // the start and end bounds
    readRect(r);
    if (version >= 2) {
        readRect(r);
        readRect(r);
        r.u8(); // stroke scaling hints
    }
    // The offset counts from just after this field, so endAt takes r.pos() right after reading it.
    const std::uint32_t offset = r.u32();
    const std::size_t endAt = r.pos() + offset;
    int count = r.u8();
    if (count == 0xff) count = r.u16();
    for (int i = 0; i < count && r.ok(); ++i) {
        FillStyle s, e;
        if (!readMorphFill(r, s, e)) return false;
        m.start.fills.push_back(std::move(s));
        m.endFills.push_back(std::move(e));
    }
    count = r.u8();
    if (count == 0xff) count = r.u16();
    for (int i = 0; i < count && r.ok(); ++i) {
        LineStyle s, e;
        if (!readMorphLine(r, version, s, e)) return false;
        m.start.lines.push_back(std::move(s));
        m.endLines.push_back(std::move(e));
    }
    if (!r.ok() || !readShapeRecords(r, 3, m.start, budget, false)) return false;
    // The end edges are where the offset says; a zero offset (written by some tools) means
    // right after the start edges.
    const std::size_t endPos = offset ? endAt : r.pos();
    if (endPos > std::size_t(data.size())) return false;
    BitReader er(data.sliced(qsizetype(endPos)));
    ShapeGeometry end;
    if (!readShapeRecords(er, 3, end, budget, false)) return false;
    m.endEdges = std::move(end.edges);
    return true;
}

// A start entry with no end counterpart is copied unchanged, and end entries past the start's
// count are never used, so the result always has the start's counts.
MorphFrame morphAt(const MorphGeometry& m, double t) {
    t = std::clamp(t, 0.0, 1.0);
    MorphFrame f;
    f.edges.reserve(m.start.edges.size());
    for (std::size_t i = 0; i < m.start.edges.size(); ++i) {
        const Edge& a = m.start.edges[i];
        if (i >= m.endEdges.size()) {
            f.edges.push_back(a);
            continue;
        }
        const Edge& b = m.endEdges[i];
        Edge e = a;
        e.from = lerp(a.from, b.from, t);
        e.to = lerp(a.to, b.to, t);
        // A straight edge paired with a curve becomes a curve through its midpoint.
        const QPoint ca = a.curve ? a.ctrl : (a.from + a.to) / 2;
        const QPoint cb = b.curve ? b.ctrl : (b.from + b.to) / 2;
        e.curve = a.curve || b.curve;
        // A straight start edge (0,0)-(100,0) has midpoint (50,0); paired with an end control of
        // (50,40), the control at t = 0.5 is (50,20). Two straight edges stay straight, with ctrl
        // set to the end point.
        e.ctrl = e.curve ? lerp(ca, cb, t) : e.to;
        f.edges.push_back(e);
    }
    f.fills.reserve(m.start.fills.size());
    for (std::size_t i = 0; i < m.start.fills.size(); ++i)
        f.fills.push_back(i < m.endFills.size() ? lerp(m.start.fills[i], m.endFills[i], t) : m.start.fills[i]);
    f.lines.reserve(m.start.lines.size());
    for (std::size_t i = 0; i < m.start.lines.size(); ++i) {
        LineStyle l = m.start.lines[i];
        if (i < m.endLines.size()) {
            const LineStyle& e = m.endLines[i];
            l.width = lerpInt(l.width, e.width, t);
            l.color = lerp(l.color, e.color, t);
            if (l.hasFill) l.fill = lerp(l.fill, e.fill, t);
        }
        f.lines.push_back(std::move(l));
    }
    return f;
}

} // namespace swf
