// A small SWF writer for test fixtures and benchmarks: the bit-packed records, the tags the
// renderer reads, and whole movies stored ("FWS") or compressed ("CWS").
//
// It writes what the tests need and no more; coordinates are twips (20 to a pixel).
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QImageWriter>
#include <QTransform>

#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace swfw {

// Bytes with a most-significant-first bit cursor: bit_ is the next free bit in the last byte, and
// 0 means the next bit needs a fresh byte. The byte writers align first, so the unused bits of a
// partly written byte stay zero.
class Bits {
public:
    // Writes the low n bits of v, highest first, and appends a byte only when bit_ is 0. Example:
    // ub(5, 3) on an empty buffer gives one byte 0b10100000.
    void ub(std::uint32_t v, int n) {
        for (int i = n - 1; i >= 0; --i) {
            if (bit_ == 0) d_.append('\0');
            if ((v >> i) & 1u) d_[d_.size() - 1] = char(std::uint8_t(d_[d_.size() - 1]) | (0x80 >> bit_));
            bit_ = (bit_ + 1) % 8;
        }
    }
    // Masks a negative value to two's complement in n bits, so sb(-1, 3) writes 111. The n >= 32
    // branch avoids shifting 1u by 32, which C++ leaves undefined.
    void sb(std::int32_t v, int n) { ub(n >= 32 ? std::uint32_t(v) : std::uint32_t(v) & ((1u << n) - 1), n); }
    // 16.16 fixed point: 1.5 becomes 98304.
    void fb(double v, int n) { sb(std::int32_t(std::lround(v * 65536)), n); }
    // Only resets the cursor, so the next bit write starts a new byte.
    void align() { bit_ = 0; }
    void u8(int v) {
        align();
        d_.append(char(v));
    }
    // Little endian, as every SWF integer is.
    void u16(int v) {
        u8(v & 0xff);
        u8((v >> 8) & 0xff);
    }
    void u32(std::uint32_t v) {
        u16(int(v & 0xffff));
        u16(int(v >> 16));
    }
    void bytes(const QByteArray& b) {
        align();
        d_.append(b);
    }
    void string(const QByteArray& s) {
        bytes(s);
        u8(0);
    }
    QByteArray data() const { return d_; }

    // Bits a signed field needs for v.
    static int sbits(std::int64_t v) {
        // Smallest n with -2^(n-1) <= v < 2^(n-1): 0 and -1 need 1 bit, while 400 and -400 both
        // need 10 (range -512..511).
        int n = 1;
        while (v < -(std::int64_t(1) << (n - 1)) || v >= (std::int64_t(1) << (n - 1))) ++n;
        return n;
    }

private:
    QByteArray d_;
    int bit_ = 0;
};

// RECT: a 5-bit size, then xmin, xmax, ymin, ymax in that order. With nbits 0 the size is the
// smallest that fits all four; for a 128 x 32 stage, 2560 twips needs 13 bits. It is aligned on
// both sides so the following fields start on a byte.
inline void rect(Bits& b, int xmin, int xmax, int ymin, int ymax, int nbits = 0) {
    b.align();
    int n = nbits;
    if (n == 0)
        for (int v : {xmin, xmax, ymin, ymax}) n = std::max(n, Bits::sbits(v));
    b.ub(std::uint32_t(n), 5);
    for (int v : {xmin, xmax, ymin, ymax}) b.sb(v, n);
    b.align();
}

// MATRIX: the scale pair is written only when either scale differs from 1, and the rotate/skew
// pair only when either differs from 0. The translation always follows with its own size. Scale
// and skew are 16.16 fixed; the translation is rounded to whole twips.
inline void matrix(Bits& b, const QTransform& m) {
    b.align();
    const auto fixed = [](double v) { return std::int64_t(std::lround(v * 65536)); };
    if (m.m11() != 1 || m.m22() != 1) {
        b.ub(1, 1);
        // The size is taken from the fixed values, so a scale of 2 (131072) needs 19 bits.
        const int n = std::max(Bits::sbits(fixed(m.m11())), Bits::sbits(fixed(m.m22())));
        b.ub(std::uint32_t(n), 5);
        b.fb(m.m11(), n);
        b.fb(m.m22(), n);
    } else {
        b.ub(0, 1);
    }
    // Qt's m12 is written before m21.
    if (m.m12() != 0 || m.m21() != 0) {
        b.ub(1, 1);
        const int n = std::max(Bits::sbits(fixed(m.m12())), Bits::sbits(fixed(m.m21())));
        b.ub(std::uint32_t(n), 5);
        b.fb(m.m12(), n);
        b.fb(m.m21(), n);
    } else {
        b.ub(0, 1);
    }
    const int tx = int(std::lround(m.dx())), ty = int(std::lround(m.dy()));
    // A zero translation writes a size of 0, and the two sb calls then write no bits. An identity
    // matrix therefore packs into 7 bits, one byte after alignment.
    const int n = (tx == 0 && ty == 0) ? 0 : std::max(Bits::sbits(tx), Bits::sbits(ty));
    b.ub(std::uint32_t(n), 5);
    b.sb(tx, n);
    b.sb(ty, n);
    b.align();
}

// A colour transform: multipliers (256 = 1) and additions per red, green, blue, alpha.
struct Cx {
    // 256 is a factor of 1, so a default Cx leaves colours unchanged.
    int mul[4] = {256, 256, 256, 256};
    int add[4] = {0, 0, 0, 0};
};

// CXFORMWITHALPHA when alpha is set, otherwise CXFORM with three channels. Both flags are always
// set, so every multiplier and addition is written, all in one 4-bit size of at least 1.
inline void cxform(Bits& b, const Cx& c, bool alpha) {
    b.align();
    const int channels = alpha ? 4 : 3;
    int n = 1;
    // The default multiplier 256 alone already needs 10 bits.
    for (int i = 0; i < channels; ++i) n = std::max({n, Bits::sbits(c.mul[i]), Bits::sbits(c.add[i])});
    b.ub(1, 1); // additions
    b.ub(1, 1); // multipliers
    b.ub(std::uint32_t(n), 4);
    for (int i = 0; i < channels; ++i) b.sb(c.mul[i], n);
    for (int i = 0; i < channels; ++i) b.sb(c.add[i], n);
    b.align();
}

inline void rgb(Bits& b, const QColor& c) {
    b.u8(c.red());
    b.u8(c.green());
    b.u8(c.blue());
}

inline void rgba(Bits& b, const QColor& c) {
    rgb(b, c);
    b.u8(c.alpha());
}

// Colours carry alpha from shape version 3 on.
inline void colour(Bits& b, const QColor& c, int version) {
    if (version >= 3)
        rgba(b, c);
    else
        rgb(b, c);
}

// Tag header: the code goes in the top 10 bits and the length in the low 6. A length of 63 or
// more, or longForm, writes 0x3f followed by a 32-bit length. Example: showFrame is code 1 with an
// empty body, so the header is 0x0040, written 40 00.
inline QByteArray tag(int code, const QByteArray& body, bool longForm = false) {
    Bits b;
    // 0x3f in the short field itself means long form, so a body of exactly 63 bytes takes the long
    // form.
    if (body.size() < 0x3f && !longForm) {
        b.u16(code << 6 | int(body.size()));
    } else {
        b.u16(code << 6 | 0x3f);
        b.u32(std::uint32_t(body.size()));
    }
    b.bytes(body);
    return b.data();
}

inline QByteArray showFrame() {
    return tag(1, {});
}

inline QByteArray endTag() {
    return tag(0, {});
}

inline QByteArray setBackground(const QColor& c) {
    Bits b;
    rgb(b, c);
    return tag(9, b.data());
}

// ---- Shapes

struct Fill {
    int type = 0x00; // 0x00 solid, 0x10 linear, 0x12 radial, 0x13 focal, 0x40..0x43 bitmap
    QColor color;
    QTransform matrix;
    std::vector<std::pair<int, QColor>> stops;
    // Both are 2-bit fields in a gradient.
    int spread = 0, interpolation = 0;
    // Written as 8.8 fixed only for type 0x13.
    double focal = 0;
    int bitmap = 0;
};

inline Fill solid(const QColor& c) {
    Fill f;
    f.color = c;
    return f;
}

struct Line {
    // Twips: 20 is one pixel.
    int width = 20;
    QColor color;
    int startCap = 0, join = 0, endCap = 0;
    // Written as 8.8 fixed only when join is 2, so 3 becomes 768.
    double miter = 3;
    bool noClose = false;
    std::optional<Fill> fill;
};

// Types 0x10..0x13 write a matrix, spread, interpolation, stop count and stops. Every other
// non-solid type is written as a bitmap fill: id, then matrix.
inline void fillStyle(Bits& b, const Fill& f, int version) {
    b.u8(f.type);
    if (f.type == 0x00) {
        colour(b, f.color, version);
    } else if (f.type >= 0x10 && f.type <= 0x13) {
        matrix(b, f.matrix);
        b.ub(std::uint32_t(f.spread), 2);
        b.ub(std::uint32_t(f.interpolation), 2);
        // The count is a 4-bit field.
        b.ub(std::uint32_t(f.stops.size()), 4);
        for (const auto& [ratio, c] : f.stops) {
            b.u8(ratio);
            colour(b, c, version);
        }
        // 8.8 signed: a focal of -0.5 gives -128, masked to 0xff80.
        if (f.type == 0x13) b.u16(int(std::lround(f.focal * 256)) & 0xffff);
    } else {
        b.u16(f.bitmap);
        matrix(b, f.matrix);
    }
}

inline void styleArrays(Bits& b, const std::vector<Fill>& fills, const std::vector<Line>& lines, int version) {
    // A count of 0xff or more takes the extended form: an 0xff byte, then a 16-bit count.
    if (fills.size() >= 0xff) {
        b.u8(0xff);
        b.u16(int(fills.size()));
    } else {
        b.u8(int(fills.size()));
    }
    for (const Fill& f : fills) fillStyle(b, f, version);
    b.u8(int(lines.size()));
    for (const Line& l : lines) {
        b.u16(l.width);
        // Shapes 1..3 use a plain LINESTYLE, width then colour; version 4 uses LINESTYLE2.
        if (version < 4) {
            colour(b, l.color, version);
            continue;
        }
        // LINESTYLE2 packs 16 bits in format order: start cap, join, has-fill, the
        // horizontal-scale, vertical-scale and pixel-hinting flags (always zero here), 5 reserved
        // bits, no-close, end cap.
        b.ub(std::uint32_t(l.startCap), 2);
        b.ub(std::uint32_t(l.join), 2);
        b.ub(l.fill ? 1 : 0, 1);
        b.ub(0, 1);
        b.ub(0, 1);
        b.ub(0, 1);
        b.ub(0, 5);
        b.ub(l.noClose ? 1 : 0, 1);
        b.ub(std::uint32_t(l.endCap), 2);
        if (l.join == 2) b.u16(int(std::lround(l.miter * 256)));
        // Without a fill, the colour is RGBA, as every LINESTYLE2 colour is.
        if (l.fill)
            fillStyle(b, *l.fill, version);
        else
            rgba(b, l.color);
    }
}

// Shape records with absolute coordinates; the writer keeps the pen.
class Records {
public:
    // Starts a SHAPE with its fill and line index widths. Later change calls write style indices
    // in those widths, so the defaults of 4 allow indices up to 15.
    Records(Bits& b, int fillBits = 4, int lineBits = 4) : b_(b), fillBits_(fillBits), lineBits_(lineBits) {
        b_.align();
        b_.ub(std::uint32_t(fillBits), 4);
        b_.ub(std::uint32_t(lineBits), 4);
    }
    // A style change; -1 leaves a style as it is, a move is absolute.
    Records& change(int fill0, int fill1, int line, std::optional<QPoint> move = std::nullopt) {
        // A 0 type bit marks a non-edge record. The five flags follow in format order: new styles,
        // line, fill1, fill0, move.
        b_.ub(0, 1);
        b_.ub(0, 1); // new styles
        b_.ub(line >= 0, 1);
        b_.ub(fill1 >= 0, 1);
        b_.ub(fill0 >= 0, 1);
        b_.ub(move.has_value(), 1);
        if (move) {
            // Move deltas in the format are absolute, so the pen simply becomes the target point.
            const int n = std::max(Bits::sbits(move->x()), Bits::sbits(move->y()));
            b_.ub(std::uint32_t(n), 5);
            b_.sb(move->x(), n);
            b_.sb(move->y(), n);
            pen_ = *move;
        }
        // Fill0, then fill1, then line, each in the current width.
        if (fill0 >= 0) b_.ub(std::uint32_t(fill0), fillBits_);
        if (fill1 >= 0) b_.ub(std::uint32_t(fill1), fillBits_);
        if (line >= 0) b_.ub(std::uint32_t(line), lineBits_);
        return *this;
    }
    Records& moveTo(int x, int y) { return change(-1, -1, -1, QPoint(x, y)); }
    // New style arrays (DefineShape2 and later); styles start at 0 after it.
    Records& newStyles(const std::vector<Fill>& fills, const std::vector<Line>& lines, int version, int fillBits = 4,
                       int lineBits = 4) {
        // A non-edge record with only the new-styles flag set; the four 0 bits clear the line,
        // fill1, fill0 and move flags.
        b_.ub(0, 1);
        b_.ub(1, 1);
        b_.ub(0, 4);
        // styleArrays starts with u8, which aligns, so the arrays begin on a byte as the format
        // requires. The new index widths follow them.
        styleArrays(b_, fills, lines, version);
        fillBits_ = fillBits;
        lineBits_ = lineBits;
        b_.ub(std::uint32_t(fillBits), 4);
        b_.ub(std::uint32_t(lineBits), 4);
        return *this;
    }
    Records& lineTo(int x, int y) {
        // Edge record: type 1 and straight 1, then NumBits minus 2 in 4 bits, then either a
        // general line or an axis line. Example: from (0,0) to (400,0), dx needs 10 bits, so 8 is
        // stored, then the general flag 0, the vertical flag 0, and 400 in 10 bits.
        const int dx = x - pen_.x(), dy = y - pen_.y();
        b_.ub(1, 1);
        b_.ub(1, 1);
        // At least 2, because the field stores n - 2.
        const int n = std::max({2, Bits::sbits(dx), Bits::sbits(dy)});
        b_.ub(std::uint32_t(n - 2), 4);
        // A zero-length edge takes the axis branch as a vertical line with delta 0.
        if (dx != 0 && dy != 0) {
            b_.ub(1, 1);
            b_.sb(dx, n);
            b_.sb(dy, n);
        } else {
            b_.ub(0, 1);
            b_.ub(dx == 0, 1); // vertical
            b_.sb(dx == 0 ? dy : dx, n);
        }
        pen_ = QPoint(x, y);
        return *this;
    }
    Records& curveTo(int cx, int cy, int x, int y) {
        // The control delta is taken from the pen and the anchor delta from the control, all four
        // in one width. From (400,0) with control (400,400) and anchor (0,400), the deltas are 0,
        // 400, -400, 0, giving 10 bits.
        const int v[4] = {cx - pen_.x(), cy - pen_.y(), x - cx, y - cy};
        b_.ub(1, 1);
        b_.ub(0, 1);
        int n = 2;
        for (int d : v) n = std::max(n, Bits::sbits(d));
        b_.ub(std::uint32_t(n - 2), 4);
        for (int d : v) b_.sb(d, n);
        pen_ = QPoint(x, y);
        return *this;
    }
    // A closed rectangle from the pen's start, clockwise on screen.
    Records& rect(int x0, int y0, int x1, int y1) {
        // The move is a style-change record that leaves fill and line styles as they were set
        // before.
        moveTo(x0, y0);
        return lineTo(x1, y0).lineTo(x1, y1).lineTo(x0, y1).lineTo(x0, y0);
    }
    void end() {
        // End record: a 0 type bit and five 0 flags; the alignment then pads the last byte.
        b_.ub(0, 1);
        b_.ub(0, 5);
        b_.align();
    }

private:
    Bits& b_;
    int fillBits_, lineBits_;
    QPoint pen_;
};

// A whole DefineShape (version 1..4) whose records the callback writes.
template <class F>
QByteArray defineShape(int id, int version, QRect boundsTwips, const std::vector<Fill>& fills,
                       const std::vector<Line>& lines, F records, bool windingRule = false) {
    // A SHAPEWITHSTYLE body after the id and bounds. Version 4 repeats the bounds as edge bounds
    // and adds a flags byte, where 0x04 sets the fill winding rule.
    Bits b;
    b.u16(id);
    // QRect::right() and bottom() are left + width - 1 and top + height - 1, so QRect(0, 0, 400,
    // 400) gives bounds ending at 399 twips.
    rect(b, boundsTwips.left(), boundsTwips.right(), boundsTwips.top(), boundsTwips.bottom());
    if (version == 4) {
        rect(b, boundsTwips.left(), boundsTwips.right(), boundsTwips.top(), boundsTwips.bottom());
        b.u8(windingRule ? 0x04 : 0);
    }
    styleArrays(b, fills, lines, version);
    // Records uses its default widths of 4 fill and 4 line bits.
    Records r(b);
    records(r);
    r.end();
    // Tag codes 2, 22, 32 and 83; any version other than 1..3 gets 83.
    const int code = version == 1 ? 2 : version == 2 ? 22 : version == 3 ? 32 : 83;
    return tag(code, b.data(), true);
}

// A shape of one filled rectangle (pixels), fill style 1 on the right of its edges.
inline QByteArray rectShape(int id, QRect px, const Fill& f, int version = 3) {
    // Pixels times 20 give twips.
    const QRect t(px.x() * 20, px.y() * 20, px.width() * 20, px.height() * 20);
    return defineShape(id, version, t, {f}, {}, [&](Records& r) {
        // Fill0 is cleared and the line style is left unset; the final lineTo closes the outline
        // at its start.
        r.change(0, 1, -1, t.topLeft());
        r.lineTo(t.x() + t.width(), t.y()).lineTo(t.x() + t.width(), t.y() + t.height()).lineTo(t.x(), t.y() + t.height());
        r.lineTo(t.x(), t.y());
    });
}

// ---- The display list

struct Place {
    int depth = 1;
    int character = -1; // -1: none
    bool move = false;
    std::optional<QTransform> matrix;
    std::optional<Cx> cx;
    std::optional<int> ratio;
    std::optional<int> clipDepth;
    QByteArray name;
};

// Flags in PlaceObject2 bit order, then the fields in that same order. Code 70 (PlaceObject3)
// takes a second flags byte, written as zero. Example: place(5, 3) has a character and a matrix,
// so the flags are 0x06.
inline QByteArray placeObject2(const Place& p, int code = 26) {
    Bits b;
    int flags = (p.move ? 0x01 : 0) | (p.character >= 0 ? 0x02 : 0) | (p.matrix ? 0x04 : 0) | (p.cx ? 0x08 : 0) |
                (p.ratio ? 0x10 : 0) | (!p.name.isEmpty() ? 0x20 : 0) | (p.clipDepth ? 0x40 : 0);
    b.u8(flags);
    if (code == 70) b.u8(0);
    b.u16(p.depth);
    if (p.character >= 0) b.u16(p.character);
    if (p.matrix) matrix(b, *p.matrix);
    if (p.cx) cxform(b, *p.cx, true);
    // A ratio, as morph shapes use.
    if (p.ratio) b.u16(*p.ratio);
    if (!p.name.isEmpty()) b.string(p.name);
    if (p.clipDepth) b.u16(*p.clipDepth);
    // tag() switches to the long form on its own once the body reaches 63 bytes.
    return tag(code, b.data());
}

inline QByteArray place(int character, int depth, const QTransform& m = QTransform()) {
    Place p;
    p.character = character;
    p.depth = depth;
    // The matrix is always written, even an identity one, which takes one byte.
    p.matrix = m;
    return placeObject2(p);
}

// PlaceObject (code 4): character, depth, matrix, and an optional CXFORM without alpha.
inline QByteArray placeObject1(int character, int depth, const QTransform& m, const std::optional<Cx>& cx = {}) {
    Bits b;
    b.u16(character);
    b.u16(depth);
    matrix(b, m);
    if (cx) cxform(b, *cx, false);
    return tag(4, b.data());
}

inline QByteArray moveTo(int depth, const QTransform& m) {
    Place p;
    p.depth = depth;
    // A move with no character changes the object already at that depth.
    p.move = true;
    p.matrix = m;
    return placeObject2(p);
}

inline QByteArray removeObject2(int depth) {
    Bits b;
    b.u16(depth);
    return tag(28, b.data());
}

inline QByteArray removeObject1(int character, int depth) {
    Bits b;
    b.u16(character);
    b.u16(depth);
    return tag(5, b.data());
}

// Pixels to a twips translation.
inline QTransform at(double x, double y) {
    return QTransform::fromTranslate(x * 20, y * 20);
}

// The inner tags are followed by an End tag. frameCount is written as given, not counted from the
// tags.
inline QByteArray defineSprite(int id, int frameCount, const QByteArray& tags) {
    Bits b;
    b.u16(id);
    b.u16(frameCount);
    b.bytes(tags);
    b.bytes(endTag());
    return tag(39, b.data(), true);
}

// A DefineButton2 of records (character, depth, state bits: 1 up, 2 over, 4 down, 8 hit),
// with or without an action.
struct ButtonRecord {
    int character, depth, states;
    QTransform matrix;
};

// DefineButton2: id, a flags byte of 0, the action offset, the records each with a matrix and an
// identity cxform, then a 0 terminator.
inline QByteArray defineButton2(int id, const std::vector<ButtonRecord>& records, bool withAction) {
    Bits b;
    b.u16(id);
    b.u8(0);
    Bits rec;
    for (const ButtonRecord& r : records) {
        rec.u8(r.states);
        rec.u16(r.character);
        rec.u16(r.depth);
        matrix(rec, r.matrix);
        cxform(rec, Cx(), true);
    }
    rec.u8(0);
    // The offset counts from the offset field itself, hence the 2 extra bytes; 0 means no actions.
    b.u16(withAction ? int(rec.data().size()) + 2 : 0);
    b.bytes(rec.data());
    if (withAction) b.bytes(QByteArray("\x00\x00\x08\x00\x07\x00", 6)); // on release: stop
    return tag(34, b.data(), true);
}

// ---- Bitmaps

// A zlib stream (qCompress puts a 4-byte length before one).
inline QByteArray zlib(const QByteArray& d) {
    // qCompress puts a 4-byte big-endian length first; dropping it leaves the zlib stream.
    return qCompress(d, 9).mid(4);
}

// format 3 (colour-mapped), 4 (15-bit, not with alpha) or 5 (32-bit); alpha: DefineBitsLossless2.
inline QByteArray defineBitsLossless(int id, const QImage& source, int format, bool alpha) {
    // ARGB32, so pixel() returns straight ARGB whatever the source format.
    const QImage img = source.convertToFormat(QImage::Format_ARGB32);
    Bits b;
    b.u16(id);
    b.u8(format);
    b.u16(img.width());
    b.u16(img.height());
    QByteArray px;
    // Colour-mapped: the palette is built in first-seen order, each pixel is a one-byte index, and
    // every row is padded to a multiple of 4.
    if (format == 3) {
        std::vector<QRgb> table;
        QByteArray indices;
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < img.width(); ++x) {
                const QRgb c = img.pixel(x, y);
                auto it = std::find(table.begin(), table.end(), c);
                if (it == table.end()) {
                    table.push_back(c);
                    it = table.end() - 1;
                }
                indices.append(char(it - table.begin()));
            }
            while (indices.size() % 4) indices.append('\0');
        }
        // The colour table size is stored minus one: the one-colour yellow bitmap writes 0.
        b.u8(int(table.size()) - 1);
        for (QRgb c : table) {
            // With alpha the palette entries are premultiplied RGBA; without it they are RGB.
            const QRgb p = alpha ? qPremultiply(c) : c;
            px.append(char(qRed(p))).append(char(qGreen(p))).append(char(qBlue(p)));
            if (alpha) px.append(char(qAlpha(p)));
        }
        px.append(indices);
    } else if (format == 4) {
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < img.width(); ++x) {
                const QRgb c = img.pixel(x, y);
                // 15-bit 0RRRRRGGGGGBBBBB, written big endian: yellow (255, 255, 0) gives 31<<10 |
                // 31<<5 = 0x7FE0.
                const int v = (qRed(c) >> 3) << 10 | (qGreen(c) >> 3) << 5 | (qBlue(c) >> 3);
                px.append(char(v >> 8)).append(char(v & 0xff));
            }
            while (px.size() % 4) px.append('\0');
        }
    } else {
        // Four bytes a pixel, so no row padding. The alpha byte comes first: premultiplied for the
        // alpha tag, and zero otherwise.
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb c = alpha ? qPremultiply(img.pixel(x, y)) : img.pixel(x, y);
                px.append(char(alpha ? qAlpha(c) : 0)).append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c)));
            }
    }
    b.bytes(zlib(px));
    // 36 is DefineBitsLossless2 and 20 is DefineBitsLossless.
    return tag(alpha ? 36 : 20, b.data(), true);
}

inline QByteArray jpegOf(const QImage& img, int quality = 100) {
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    QImageWriter w(&buf, "jpeg");
    w.setQuality(quality);
    // RGB32 drops any alpha before encoding.
    w.write(img.convertToFormat(QImage::Format_RGB32));
    return out;
}

// A JPEG split into its tables (quantisation and Huffman) and the rest, each a stream of its
// own, as DefineBits and JPEGTables store them.
inline std::pair<QByteArray, QByteArray> splitJpeg(const QByteArray& jpeg) {
    // Walks the marker segments after SOI. DQT (0xdb) and DHT (0xc4) go to the tables and the rest
    // to the image, until SOS (0xda), which goes to the image with every byte after it. Both
    // streams get an SOI, and the tables get an EOI.
    QByteArray tables("\xff\xd8", 2), image("\xff\xd8", 2);
    int i = 2;
    while (i + 4 <= jpeg.size()) {
        const int m = std::uint8_t(jpeg[i + 1]);
        // The segment length counts its own two bytes but not the marker, hence 2 + len.
        const int len = std::uint8_t(jpeg[i + 2]) << 8 | std::uint8_t(jpeg[i + 3]);
        if (m == 0xda) {
            image.append(jpeg.mid(i));
            break;
        }
        (m == 0xdb || m == 0xc4 ? tables : image).append(jpeg.mid(i, 2 + len));
        i += 2 + len;
    }
    tables.append("\xff\xd9", 2);
    return {tables, image};
}

inline QByteArray defineBits(int id, const QByteArray& imageWithoutTables) {
    Bits b;
    b.u16(id);
    b.bytes(imageWithoutTables);
    return tag(6, b.data(), true);
}

inline QByteArray jpegTables(const QByteArray& tables) {
    return tag(8, tables, true);
}

inline QByteArray defineBitsJpeg2(int id, const QByteArray& data) {
    Bits b;
    b.u16(id);
    b.bytes(data);
    return tag(21, b.data(), true);
}

inline QByteArray defineBitsJpeg3(int id, const QByteArray& jpeg, const QByteArray& alphaPlane) {
    Bits b;
    b.u16(id);
    // The 32-bit JPEG size tells the reader where the compressed alpha plane starts.
    b.u32(std::uint32_t(jpeg.size()));
    b.bytes(jpeg);
    b.bytes(zlib(alphaPlane));
    return tag(35, b.data(), true);
}

// A bitmap fill mapping bitmap pixels 1:1 to display pixels at (x, y).
inline Fill bitmapFill(int bitmap, bool repeat, bool smooth, QTransform m = QTransform::fromScale(20, 20)) {
    Fill f;
    // 0x40 repeating smoothed, 0x41 clipped smoothed, 0x42 repeating hard-edged, 0x43 clipped
    // hard-edged. The default scale of 20 makes one bitmap pixel 20 twips.
    f.type = repeat ? (smooth ? 0x40 : 0x42) : (smooth ? 0x41 : 0x43);
    f.bitmap = bitmap;
    f.matrix = m;
    return f;
}

// ---- Fonts and text

// DefineFont (version 1), DefineFont2 (2) or DefineFont3 (3) with glyph outlines the
// callbacks write in em units (1024, or 20480 for DefineFont3).
template <class F>
QByteArray defineFont(int id, int version, const std::vector<F>& glyphs) {
    std::vector<QByteArray> shapes;
    for (const F& g : glyphs) {
        Bits s;
        // Each glyph is its own SHAPE with 1 fill bit and 0 line bits, so glyph outlines can only
        // use fill index 0 or 1 and no line.
        Records r(s, 1, 0);
        g(r);
        r.end();
        shapes.push_back(s.data());
    }
    Bits b;
    if (version == 1) {
        b.u16(id);
        // DefineFont offsets count from the start of the offset table, so with n 16-bit entries
        // the first glyph starts at 2n.
        int offset = int(2 * glyphs.size());
        for (const QByteArray& s : shapes) {
            b.u16(offset);
            offset += int(s.size());
        }
        for (const QByteArray& s : shapes) b.bytes(s);
        return tag(10, b.data(), true);
    }
    b.u16(id);
    // Only the wide-offsets flag is set, so offsets are 32-bit and codes are one byte each.
    b.u8(0x08); // wide offsets
    b.u8(0);
    // The name length is 4, then the 4 bytes of "Test" with no terminator.
    b.u8(4);
    b.bytes("Test");
    b.u16(int(glyphs.size()));
    // The first glyph starts after n 32-bit offsets and the code-table offset: 4n + 4.
    std::uint32_t offset = std::uint32_t(4 * glyphs.size() + 4);
    for (const QByteArray& s : shapes) {
        b.u32(offset);
        offset += std::uint32_t(s.size());
    }
    b.u32(offset); // the code table
    for (const QByteArray& s : shapes) b.bytes(s);
    // Codes 'A', 'B', ... in glyph order.
    for (std::size_t i = 0; i < glyphs.size(); ++i) b.u8(int('A' + i));
    // 75 is DefineFont3 and 48 is DefineFont2.
    return tag(version == 3 ? 75 : 48, b.data(), true);
}

struct TextRecord {
    int font = -1;
    int height = 0;
    std::optional<QColor> color;
    std::optional<int> x, y;
    std::vector<std::pair<int, int>> glyphs; // index, advance (twips)
};

inline QByteArray defineText(int id, int version, const QTransform& m, const std::vector<TextRecord>& records,
                             int glyphBits = 4, int advanceBits = 14) {
    Bits b;
    b.u16(id);
    // The text bounds are fixed at 0..2000 twips whatever the records hold.
    rect(b, 0, 2000, 0, 2000);
    matrix(b, m);
    b.u8(glyphBits);
    b.u8(advanceBits);
    for (const TextRecord& r : records) {
        // 0x80 marks a style record; every record here is one style record followed by its glyphs.
        // The flags are font 0x08, colour 0x04, y 0x02, x 0x01.
        b.u8(0x80 | (r.font >= 0 ? 0x08 : 0) | (r.color ? 0x04 : 0) | (r.y ? 0x02 : 0) | (r.x ? 0x01 : 0));
        if (r.font >= 0) b.u16(r.font);
        if (r.color) {
            if (version >= 2)
                rgba(b, *r.color);
            else
                rgb(b, *r.color);
        }
        // The offsets are 16-bit signed; the mask keeps the two's complement of a negative value.
        if (r.x) b.u16(*r.x & 0xffff);
        if (r.y) b.u16(*r.y & 0xffff);
        // The height is written only together with a font id.
        if (r.font >= 0) b.u16(r.height);
        b.u8(int(r.glyphs.size()));
        for (const auto& [index, advance] : r.glyphs) {
            b.ub(std::uint32_t(index), glyphBits);
            b.sb(advance, advanceBits);
        }
        // Each record's glyph entries are padded to a byte.
        b.align();
    }
    b.u8(0);
    // 33 is DefineText2, whose colours are RGBA; 11 is DefineText.
    return tag(version >= 2 ? 33 : 11, b.data(), true);
}

// ---- Video

inline QByteArray defineVideoStream(int id, int frames, int w, int h, int codec, bool smoothing = false) {
    Bits b;
    b.u16(id);
    b.u16(frames);
    b.u16(w);
    b.u16(h);
    // One flag byte, where 1 turns on smoothing, then the codec id.
    b.u8(smoothing ? 1 : 0);
    b.u8(codec);
    return tag(60, b.data());
}

inline QByteArray videoFrame(int stream, int n, const QByteArray& data) {
    Bits b;
    b.u16(stream);
    b.u16(n);
    b.bytes(data);
    // Long form, since frame payloads are usually 63 bytes or more.
    return tag(61, b.data(), true);
}

// ---- Movies

class Movie {
public:
    // A stage of width x height pixels.
    explicit Movie(int width = 128, int height = 32, int version = 10, double rate = 25)
        : w_(width), h_(height), version_(version), rate_(rate) {}

    Movie& add(const QByteArray& tagBytes) {
        // Tags are kept in the order added. frames_ is not touched, so a showFrame added through
        // add is not counted.
        tags_.append(tagBytes);
        return *this;
    }
    Movie& frame() {
        tags_.append(showFrame());
        ++frames_;
        return *this;
    }
    // Overrides the header's frame count, which otherwise counts the frame() calls.
    void setFrameCount(int n) { declared_ = n; }
    void setStage(int xmin, int xmax, int ymin, int ymax, int nbits = 0) {
        // Overrides the stage rectangle and its bit width, which otherwise come from the pixel
        // size.
        stage_ = {xmin, xmax, ymin, ymax, nbits};
    }
    int frames() const { return frames_; }

    // Everything after the 8-byte header.
    QByteArray body(bool withEnd = true) const {
        Bits b;
        if (stage_)
            rect(b, stage_->xmin, stage_->xmax, stage_->ymin, stage_->ymax, stage_->nbits);
        else
            rect(b, 0, w_ * 20, 0, h_ * 20);
        // 8.8 frame rate, little endian: 25 gives 6400, written as 00 19.
        const int fixed = int(std::lround(rate_ * 256));
        b.u8(fixed & 0xff);
        b.u8(fixed >> 8);
        // declared_ of -1 means use frames_.
        b.u16(declared_ >= 0 ? declared_ : frames_);
        b.bytes(tags_);
        if (withEnd) b.bytes(endTag());
        return b.data();
    }
    // The header's length counts the 8-byte header plus the uncompressed body, for both
    // signatures.
    QByteArray fws() const { return header("FWS", body()) + body(); }
    // Only the body is compressed; the 8-byte header stays plain.
    QByteArray cws() const { return header("CWS", body()) + zlib(body()); }

private:
    QByteArray header(const char* sig, const QByteArray& body) const {
        Bits b;
        b.bytes(QByteArray(sig, 3));
        b.u8(version_);
        // Signature, version byte, then the 32-bit little-endian total length.
        b.u32(std::uint32_t(body.size() + 8));
        return b.data();
    }
    struct Stage {
        int xmin, xmax, ymin, ymax, nbits;
    };
    int w_, h_, version_;
    double rate_;
    QByteArray tags_;
    int frames_ = 0;
    int declared_ = -1;
    std::optional<Stage> stage_;
};

} // namespace swfw
