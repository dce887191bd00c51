/*
 * Reads the glyph outlines of a font tag and the glyph placements of a static text tag. readFont
 * turns the tag's offset table into a list of byte offsets; readGlyphs cuts the glyph table at
 * those offsets; readGlyph parses each slice as shape records into one outline. readText walks the
 * text records, carrying the font, height, colour and pen position from one record to the next.
 * Every glyph outline and every placed glyph draws on the same EdgeBudget.
 */
#include "media/core/SwfText.h"

#include <limits>

namespace swf {
namespace {

// Fonts of version 3 and above read their shape records at level 3, others at level 1. A glyph
// that fails to parse stops the whole font, so glyph indices always match outline positions.
bool readGlyph(QByteArrayView shape, int version, Font& font, EdgeBudget& budget) {
    BitReader r(shape);
    ShapeGeometry g;
    if (!readShapeRecords(r, version >= 3 ? 3 : 1, g, budget, false)) return false;
    font.glyphs.push_back(glyphPath(g));
    return true;
}

// Glyph i of an offset table spans from its offset to the next one (the last to end).
bool readGlyphs(QByteArrayView table, const std::vector<std::uint32_t>& offsets, std::size_t end, int version,
                Font& font, EdgeBudget& budget) {
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        const std::size_t from = offsets[i];
        const std::size_t to = i + 1 < offsets.size() ? offsets[i + 1] : end;
        // Offsets must not decrease and must stay inside the table. For example, offsets {8, 20}
        // with end 30 give slices [8, 20) and [20, 30).
        if (from > to || to > std::size_t(table.size())) return false;
        if (!readGlyph(table.sliced(qsizetype(from), qsizetype(to - from)), version, font, budget)) return false;
    }
    return true;
}

} // namespace

bool readFont(QByteArrayView data, int version, Font& font, EdgeBudget& budget) {
    font.emUnits = version >= 3 ? 1024 * 20 : 1024;
    if (version == 1) {
        if (data.isEmpty()) return true; // a font of no glyphs
        BitReader r(data);
        const std::uint16_t first = r.u16();
        // The first offset also sizes the table: it holds first / 2 two-byte entries, so first = 8
        // means 4 glyphs. An odd or zero value cannot describe such a table.
        if (!r.ok() || first % 2 || first == 0) return false;
        std::vector<std::uint32_t> offsets{first};
        for (int i = 1; i < first / 2; ++i) offsets.push_back(r.u16());
        return r.ok() && readGlyphs(data, offsets, std::size_t(data.size()), version, font, budget);
    }
    BitReader r(data);
    const std::uint8_t flags = r.u8();
    // Flag 0x08 selects 32-bit offsets, both for the glyphs and for the code table that follows
    // them.
    const bool wideOffsets = flags & 0x08;
    r.u8(); // language
    r.skip(r.u8()); // name
    const int count = r.u16();
    if (!r.ok()) return false;
    if (count == 0) return true;
    const std::size_t tableAt = r.pos();
    std::vector<std::uint32_t> offsets;
    offsets.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) offsets.push_back(wideOffsets ? r.u32() : r.u16());
    const std::uint32_t codeTable = wideOffsets ? r.u32() : r.u16();
    if (!r.ok()) return false;
    // Offsets count from the start of the offset table, so the slice starts there. The code
    // table's offset ends the last glyph.
    return readGlyphs(data.sliced(qsizetype(tableAt)), offsets, codeTable, version, font, budget);
}

bool readText(QByteArrayView data, int version, Text& text, EdgeBudget& budget) {
    BitReader r(data);
    readRect(r); // the bounds
    text.matrix = readMatrix(r);
    const int glyphBits = r.u8();
    const int advanceBits = r.u8();
    // A glyph index or advance wider than 32 bits is refused.
    if (!r.ok() || glyphBits > 32 || advanceBits > 32) return false;
    int font = 0, height = 0;
    Rgba color;
    double x = 0, y = 0;
    while (r.ok()) {
        const std::uint8_t flags = r.u8();
        if (flags == 0) break; // the end of the records
        // A nonzero record without its high bit set is not a style record.
        if (!(flags & 0x80)) return false;
        if (flags & 0x08) font = r.u16();
        if (flags & 0x04) color = version >= 2 ? readRgba(r) : readRgb(r);
        if (flags & 0x01) x = r.s16();
        if (flags & 0x02) y = r.s16();
        // The height shares flag 0x08 with the font id but follows the offsets in the record.
        if (flags & 0x08) height = r.u16();
        const int count = r.u8();
        for (int i = 0; i < count && r.ok(); ++i) {
            if (--budget.left < 0) return false;
            TextGlyph g;
            g.font = font;
            g.glyph = int(r.ub(glyphBits));
            g.x = x;
            g.y = y;
            g.height = height;
            g.color = color;
            // The advance moves the pen for the next glyph of this record and any later record
            // without a new x.
            x += r.sb(advanceBits);
            text.glyphs.push_back(g);
        }
        // Each record's glyph entries end on a byte boundary.
        r.align();
    }
    return r.ok();
}

} // namespace swf
