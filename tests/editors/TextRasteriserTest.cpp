/*
 * Tests text layout and drawing: word wrapping and centring with a fake rasteriser that gives
 * every character a fixed cell, and, with the Qt rasteriser, point-to-pixel sizes, font family
 * fallback, smoothing and wrapped line counts. Two helpers read the output images back: the set of
 * colours used and the bounding box of the non-black pixels.
 */
#include "FakeTextRasteriser.h"

#include "editors/core/TextFrameIO.h"
#include "editors/core/TextRasteriser.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Collects every distinct colour in the image; masking with 0xFFFFFF drops the alpha byte, so pure
// black shows up as 0.
std::set<QRgb> colours(const QImage& img) {
    std::set<QRgb> s;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            s.insert(img.pixel(x, y) & 0xFFFFFF);
    return s;
}

// Returns the smallest rectangle holding every pixel that is not black; an image with no ink gives
// a null QRect.
QRect inked(const QImage& img) {
    QRect r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) & 0xFFFFFF) r |= QRect(x, y, 1, 1);
    return r;
}

} // namespace

TEST(TextWrap, BreaksBetweenWordsAndKeepsLongWordsWhole) {
    FakeTextRasteriser r(1, 1); // one pixel per character
    struct Case {
        const char* text;
        int width;
        QStringList lines;
    };
    // Each case gives the text, the box width in pixels and the expected lines. Since each
    // character is one pixel wide, the width is also a count of characters.
    const Case cases[] = {
        {"", 10, {}},
        {"abc", 10, {"abc"}},
        {"aa bb cc", 5, {"aa bb", "cc"}},
        {"aa bb cc", 4, {"aa", "bb", "cc"}},
        {"abcdefgh ij", 4, {"abcdefgh", "ij"}}, // a word wider than the box stays whole
        {"aa   bb", 4, {"aa", "bb"}},           // blanks at a break are dropped
        {"ab\r\ncd\nef", 10, {"ab", "cd", "ef"}},
        {"ab\r\n", 10, {"ab", ""}},
        {"  ab", 10, {"  ab"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(r.wrap(QString::fromLatin1(c.text), c.width), c.lines) << c.text;
        EXPECT_EQ(r.wrappedHeight(QString::fromLatin1(c.text), c.width), int(c.lines.size())) << c.text;
    }
}

TEST(TextWrap, CentresEachLineInItsBox) {
    FakeTextRasteriser r(2, 3);
    QImage img = solidImage(20, 10, 0);
    // Each character is 2 px wide and 3 px high, so the lines are 3 rows apart: the first starts
    // at y 1 and the second at y 4.
    r.drawWrapped(img, QPoint(0, 1), 10, 6, QStringLiteral("ab abcd"), makeColor(255, 0, 0));
    // "ab abcd" is 14 px: lines "ab" (4 px, x 3..6) and "abcd" (8 px, x 1..8).
    EXPECT_EQ(inked(img.copy(0, 1, 20, 3)), QRect(3, 0, 4, 3));
    EXPECT_EQ(inked(img.copy(0, 4, 20, 3)), QRect(1, 0, 8, 3));
    // Both lines together cover x 1..8 and y 1..6, the 6-pixel box height.
    EXPECT_EQ(inked(img), QRect(1, 1, 8, 6));
}

TEST(QtRasteriser, PointsBecomePixelsAtNinetySixDotsPerInch) {
    // 21 pt times 96 / 72 is 28 px, and 5 pt is 6.67 px, which rounds to 7. A size of 0 is raised
    // to at least 1 px.
    EXPECT_EQ(pixelSizeForPoints(21), 28);
    EXPECT_EQ(pixelSizeForPoints(13), 17);
    EXPECT_EQ(pixelSizeForPoints(5), 7);
    EXPECT_EQ(pixelSizeForPoints(0), 1);
    EXPECT_EQ(QtTextRasteriser::makeFont({QStringLiteral("DejaVu Sans"), 21, 0, true}).pixelSize(), 28);
}

TEST(QtRasteriser, MapsWindowsFamiliesToInstalledOnes) {
    EXPECT_EQ(installedFamily(QStringLiteral("DejaVu Sans")), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(installedFamily(QStringLiteral("Arial")), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(installedFamily(QStringLiteral("Times New Roman")), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(installedFamily(QStringLiteral("Verdana")), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(installedFamily(QStringLiteral("No Such Family 12")), QStringLiteral("DejaVu Sans"));
}

TEST(QtRasteriser, SmoothingOffGivesOnlyTheTextColour) {
    const TColor yellow = makeColor(255, 255, 0);
    // Every pixel without smoothing is either black or the text colour; smoothing adds blended
    // shades along the glyph edges.
    for (bool smooth : {false, true}) {
        QtTextRasteriser r({QStringLiteral("DejaVu Sans"), 12, fsBold, smooth});
        QImage img = solidImage(64, 24, 0);
        r.drawLine(img, QPoint(2, 3), QStringLiteral("Ąg0"), yellow);
        const auto cs = colours(img);
        SCOPED_TRACE(smooth);
        EXPECT_TRUE(cs.count(0xFFFF00));
        if (smooth) {
            EXPECT_GT(cs.size(), 2u);
        } else {
            EXPECT_EQ(cs, (std::set<QRgb>{0, 0xFFFF00}));
        }
        // Drawn at the origin: nothing above or left of it.
        const QRect box = inked(img);
        EXPECT_GE(box.left(), 2);
        EXPECT_GE(box.top(), 3);
        // The ink must stay within one line height below the origin and within the text's advance
        // to the right of it.
        EXPECT_LE(box.bottom(), 3 + r.lineHeight() - 1);
        EXPECT_LE(box.right(), 2 + r.advance(QStringLiteral("Ąg0")));
    }
}

TEST(QtRasteriser, WrappedLineCountOfAThreeLineText) {
    QtTextRasteriser r({QStringLiteral("Liberation Sans"), 10, 0, false});
    const QString word = QStringLiteral("Wwwwww");
    // This width is one pixel more than two words and a space, so no line holds three words. Five
    // words then wrap as 2, 2 and 1, which is 3 lines.
    const int w = r.advance(word + QStringLiteral(" ") + word) + 1; // two words fit, three do not
    const QString text = QStringList{word, word, word, word, word}.join(u' ');
    EXPECT_EQ(r.wrappedLineCount(text, w), 3);
    EXPECT_EQ(r.wrappedHeight(text, w), 3 * r.lineHeight());
}
