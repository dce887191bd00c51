// Static text: glyph outlines of the three font tags (a glyph with a hole among them), and the
// text records' fonts, heights, advances, offsets and colours.
#include "tests/media/SwfTestSupport.h"

#include <functional>

using namespace swftest;
using swfw::Records;
using swfw::TextRecord;

namespace {

constexpr int T = 20;

using Glyph = std::function<void(Records&)>;

// "O": a square with a square hole (em units, the baseline at y = 0, up is negative); "I": a bar.
std::vector<Glyph> glyphs(int em) {
    const auto u = [em](int v) { return v * em / 1024; };
    return {
        [u](Records& r) {
            r.change(1, -1, -1);
            r.rect(0, u(-1024), u(1024), 0);
            r.rect(u(256), u(-768), u(768), u(-256));
        },
        [u](Records& r) {
            r.change(1, -1, -1);
            r.rect(0, u(-1024), u(256), 0);
        },
    };
}

QByteArray textMovie(int fontVersion, int textVersion, QColor first, QColor second) {
    swfw::Movie m = movie();
    m.add(swfw::defineFont(1, fontVersion, glyphs(fontVersion == 3 ? 20480 : 1024)));
    TextRecord a;
    a.font = 1;
    a.height = 16 * T;
    a.color = first;
    a.x = 10 * T;
    a.y = 24 * T;
    a.glyphs = {{0, 20 * T}, {1, 10 * T}, {0, 20 * T}};
    TextRecord b; // smaller, blue, further right; x runs on from the first record
    b.font = 1;
    b.height = 8 * T;
    b.color = second;
    b.y = 31 * T;
    b.glyphs = {{1, 6 * T}, {1, 6 * T}};
    m.add(swfw::defineText(2, textVersion, QTransform(), {a, b}));
    m.add(swfw::place(2, 1)).frame();
    return m.fws();
}

TEST(SwfText, GlyphsTakeTheirFontHeightAdvanceAndColour) {
    struct Case {
        int font, text;
        QColor first, second;
        QColor shownFirst, shownSecond; // over black
    };
    const Case cases[] = {
        {1, 1, Qt::white, Qt::blue, Qt::white, Qt::blue},
        {2, 1, Qt::white, Qt::blue, Qt::white, Qt::blue},
        {3, 2, QColor(255, 255, 255, 255), QColor(0, 0, 255, 128), Qt::white, QColor(0, 0, 128)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font);
        const QImage img = frameOf(textMovie(c.font, c.text, c.first, c.second));
        // "O" at x 10 .. 26, y 8 .. 24, its hole 14 .. 22 x 12 .. 20.
        EXPECT_TRUE(showsAt(img, 11, 9, c.shownFirst));
        EXPECT_TRUE(showsAt(img, 25, 23, c.shownFirst));
        EXPECT_TRUE(showsAt(img, 18, 16, Qt::black)); // the hole
        EXPECT_TRUE(showsAt(img, 9, 16, Qt::black));
        // "I" at x 30 .. 34 after the advance of 20; "O" again at 40.
        EXPECT_TRUE(showsAt(img, 31, 16, c.shownFirst));
        EXPECT_TRUE(showsAt(img, 36, 16, Qt::black));
        EXPECT_TRUE(showsAt(img, 41, 16, c.shownFirst));
        EXPECT_TRUE(showsAt(img, 48, 16, Qt::black));
        // The second record: 8 high on the baseline at 31, from x = 60 (10 + 20 + 10 + 20).
        EXPECT_TRUE(showsAt(img, 60, 27, c.shownSecond));
        EXPECT_TRUE(showsAt(img, 62, 27, Qt::black));
        EXPECT_TRUE(showsAt(img, 66, 27, c.shownSecond));
        EXPECT_TRUE(showsAt(img, 60, 22, Qt::black));
    }
}

TEST(SwfText, TheTextMatrixPlacesTheWholeText) {
    swfw::Movie m = movie();
    m.add(swfw::defineFont(1, 2, glyphs(1024)));
    TextRecord a;
    a.font = 1;
    a.height = 8 * T;
    a.color = Qt::green;
    a.glyphs = {{1, 0}};
    m.add(swfw::defineText(2, 1, QTransform::fromScale(2, 2) * swfw::at(50, 20), {a}));
    m.add(swfw::place(2, 1)).frame();
    const QImage img = frameOf(m.fws());
    // The bar: 2 x 8 pixels scaled to 4 x 16, its baseline at y = 20.
    EXPECT_TRUE(showsAt(img, 51, 6, Qt::green));
    EXPECT_TRUE(showsAt(img, 53, 19, Qt::green));
    EXPECT_TRUE(showsAt(img, 55, 10, Qt::black));
    EXPECT_TRUE(showsAt(img, 51, 21, Qt::black));
}

TEST(SwfText, GlyphIndicesOutsideTheFontAreSkipped) {
    swfw::Movie m = movie();
    m.add(swfw::defineFont(1, 2, glyphs(1024)));
    TextRecord a;
    a.font = 1;
    a.height = 8 * T;
    a.color = Qt::red;
    a.glyphs = {{9, 10 * T}, {1, 0}};
    TextRecord b;
    b.font = 5; // no such font
    b.height = 8 * T;
    b.glyphs = {{0, 0}};
    m.add(swfw::defineText(2, 1, swfw::at(0, 10), {a, b}));
    m.add(swfw::place(2, 1)).frame();
    const QImage img = frameOf(m.fws());
    EXPECT_TRUE(showsAt(img, 11, 6, Qt::red));
    EXPECT_TRUE(showsAt(img, 2, 6, Qt::black));
}

} // namespace
