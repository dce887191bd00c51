// Whole SWF fixture movies that more than one place needs: the media tests and the fuzz
// seeds (tests/fuzz/SwfSeeds.cpp) write the same bytes.
#pragma once

#include "tests/support/SwfWriter.h"

#include <functional>

namespace swfx {

// A 128 x 32 stage on black, two frames using each family of tags the player reads at once:
// a DefineShape4 with a bitmap fill, a mitred line and a curve, a lossless bitmap with alpha,
// a DefineFont3 glyph set in a DefineText2, a sprite of two frames, a mask, a removal.
inline swfw::Movie everyFamily() {
    swfw::Movie m(128, 32);
    m.add(swfw::setBackground(Qt::black));
    QImage bmp(3, 2, QImage::Format_ARGB32);
    bmp.fill(Qt::yellow);
    m.add(swfw::defineBitsLossless(3, bmp, 3, true));
    swfw::Line line;
    line.width = 40;
    line.color = Qt::white;
    line.join = 2;
    m.add(swfw::defineShape(1, 4, QRect(0, 0, 400, 400), {swfw::solid(Qt::red), swfw::bitmapFill(3, false, true)},
                            {line}, [](swfw::Records& r) {
                                r.change(1, 2, 1, QPoint(0, 0)).lineTo(400, 0).curveTo(400, 400, 0, 400).lineTo(0, 0);
                            }));
    m.add(swfw::defineFont(4, 3, std::vector<std::function<void(swfw::Records&)>>{[](swfw::Records& r) {
        r.change(1, -1, -1);
        r.rect(0, -20480, 10240, 0);
    }}));
    swfw::TextRecord t;
    t.font = 4;
    t.height = 200;
    t.color = Qt::cyan;
    t.glyphs = {{0, 100}, {0, 100}};
    m.add(swfw::defineText(5, 2, swfw::at(10, 20), {t}));
    m.add(swfw::defineSprite(6, 2, swfw::place(1, 1) + swfw::showFrame() + swfw::place(5, 2) + swfw::showFrame()));
    swfw::Place mask;
    mask.character = 1;
    mask.depth = 1;
    mask.matrix = QTransform();
    mask.clipDepth = 2;
    m.add(swfw::placeObject2(mask)).add(swfw::place(6, 2)).add(swfw::place(5, 3)).frame();
    m.add(swfw::removeObject2(3)).frame();
    return m;
}

// DefineMorphShape (version 1) or DefineMorphShape2 (2), id 5: from a red square at the
// left of a 128 x 32 stage to a blue bar at its right, by the ratio.
inline QByteArray morphRect(int version) {
    constexpr int T = 20;
    swfw::Bits b;
    b.u16(5);
    swfw::rect(b, 0, 128 * T, 0, 32 * T);
    swfw::rect(b, 0, 128 * T, 0, 32 * T);
    if (version == 2) {
        swfw::rect(b, 0, 128 * T, 0, 32 * T);
        swfw::rect(b, 0, 128 * T, 0, 32 * T);
        b.u8(0);
    }
    // The styles, then the start edges; the offset is patched once they are written.
    swfw::Bits s;
    s.u8(1);
    s.u8(0x00);
    swfw::rgba(s, Qt::red);
    swfw::rgba(s, Qt::blue);
    s.u8(0); // no lines
    {
        swfw::Records r(s, 1, 0);
        r.change(-1, 1, -1);
        r.rect(0, 0, 16 * T, 32 * T);
        r.end();
    }
    swfw::Bits e;
    {
        swfw::Records r(e, 0, 0);
        r.rect(96 * T, 0, 128 * T, 32 * T);
        r.end();
    }
    b.u32(std::uint32_t(s.data().size()));
    b.bytes(s.data());
    b.bytes(e.data());
    return swfw::tag(version == 2 ? 84 : 46, b.data(), true);
}

} // namespace swfx
