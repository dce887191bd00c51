// The one way text becomes pixels, for every text renderer, the text measures and the
// editor's on-screen box.
//
// Drawing is on 32-bit RGB images (QImage::Format_RGB32) at integer origins, with a
// transparent background: only the glyphs' pixels change. Word wrapping is our own (greedy,
// between words, a word wider than the box stays whole on its line), so the real rasteriser
// and the fake one used by exact tests wrap alike. Subclasses give a run's advance, the line
// height and the drawing of one run; everything else is built on those here.
#pragma once

#include "editors/core/TextSettings.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// The font a text is drawn in.
struct TextFont {
    QString family;
    int pointSize = 10;
    std::uint8_t style = 0; // fsBold | fsItalic | fsUnderline | fsStrikeOut
    bool antialias = true;

    static TextFont fromDefText(const tDefText& def) {
        return TextFont{def.FontName, def.FontSize, def.FontStyle, def.TextAlias};
    }
};

class TextRasteriser {
public:
    virtual ~TextRasteriser() = default;

    // Height of one line in pixels.
    virtual int lineHeight() const = 0;
    // Width of a run of text drawn on one line.
    virtual int advance(QStringView text) const = 0;
    // Draws a run with its top-left corner at origin; no pixel outside clip changes.
    virtual void drawRun(QImage& image, QPoint origin, QStringView text, TColor colour,
                         const QRect& clip) const = 0;

    // The size of an auto-sized, unwrapped box holding text.
    QSize lineSize(QStringView text) const { return QSize(advance(text), lineHeight()); }

    // The lines of text wrapped at width: line breaks in the text start new lines, spaces
    // where a line breaks are dropped. An empty text has no lines.
    QStringList wrap(QStringView text, int width) const;
    int wrappedLineCount(QStringView text, int width) const { return int(wrap(text, width).size()); }
    int wrappedHeight(QStringView text, int width) const {
        return wrappedLineCount(text, width) * lineHeight();
    }

    // The pixels within `bounds` that one line drawn at origin may touch: its advance box
    // with a line's height of room on every side, for glyphs that reach past it (italics,
    // smoothing).
    QRect lineArea(QPoint origin, QStringView text, const QRect& bounds) const;

    // The box, relative to the origin, holding every pixel one line changes: the extent of
    // its glyphs within lineArea's room, found by drawing it once. A line drawn at any integer
    // point changes only pixels of this box moved there, so a renderer that draws it in many
    // frames converts and clips only these. A line too long to draw for the purpose gets
    // lineArea's whole room; a text that leaves no mark an empty box.
    struct LineBox {
        std::int64_t x = 0, y = 0, w = 0, h = 0;
    };
    LineBox inkBox(QStringView text) const;
    // The part of box, moved to origin, inside bounds.
    static QRect boxArea(const LineBox& box, QPoint origin, const QRect& bounds);

    // One line, top-left corner at origin. Nothing is drawn when it would miss the image.
    void drawLine(QImage& image, QPoint origin, QStringView text, TColor colour) const;
    // Wrapped at the box's width, each line centred, clipped to the box (top-left corner at
    // origin). Nothing is drawn when the box misses the image.
    void drawWrapped(QImage& image, QPoint origin, int width, int height, QStringView text,
                     TColor colour) const;

    // A text wrapped once for drawing many times: its lines and where each starts in the box.
    struct WrappedLines {
        QStringList lines;
        std::vector<int> x;
    };
    WrappedLines layoutWrapped(QStringView text, int width) const;
    // The same as drawWrapped; only the lines near the visible part of the box are drawn, so
    // a long text costs what its visible lines cost.
    void drawWrapped(QImage& image, QPoint origin, int width, int height, const WrappedLines& text,
                     TColor colour) const;
};

// The part of the rectangle (x, y, w, h) inside bounds, computed without overflow for points
// far outside the display.
QRect clippedArea(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, const QRect& bounds);

// The editor's text measures: the height and the number of lines of the text wrapped at the
// display's width. They measure the same Unicode text that is drawn.
inline int GetTextHeight(const TextRasteriser& r, QStringView text, int ledX) {
    return r.wrappedHeight(text, ledX);
}
inline int GetTextLines(const TextRasteriser& r, QStringView text, int ledX) {
    return r.wrappedLineCount(text, ledX);
}

// Points to pixels at 96 dots per inch.
int pixelSizeForPoints(int points);

// An installed family for the one asked for: the family itself when installed, a
// metric-compatible one for the common Windows families, else "DejaVu Sans". Pictures then do
// not depend on what else a machine has.
QString installedFamily(const QString& requested);

// QFont/QPainter drawing. Needs a QGuiApplication.
class QtTextRasteriser final : public TextRasteriser {
public:
    explicit QtTextRasteriser(const TextFont& font);

    int lineHeight() const override { return metrics_.height(); }
    int advance(QStringView text) const override { return metrics_.horizontalAdvance(text.toString()); }
    void drawRun(QImage& image, QPoint origin, QStringView text, TColor colour,
                 const QRect& clip) const override;

    const QFont& font() const { return font_; }
    static QFont makeFont(const TextFont& font);

private:
    QFont font_;
    QFontMetrics metrics_;
};
