/*
 * Builds the shared text operations of TextRasteriser on three virtual primitives (advance,
 * lineHeight, drawRun), and gives the Qt versions of those primitives. Wrapping splits the text at
 * line breaks, then packs space-separated words greedily into lines measured with advance. Layout
 * centres each line. The drawing calls first work out a clip rectangle in 64-bit arithmetic and
 * then call drawRun only for lines that can touch it. inkBox finds a line's real extent by drawing
 * it once, white on black, and scanning for changed pixels. Font set-up maps the requested family
 * to an installed one and converts points to pixels at 96 dpi.
 */
#include "editors/core/TextRasteriser.h"

#include <QFontDatabase>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

bool isLineBreak(QChar c) {
    return c == u'\n' || c == u'\r';
}

// Splits one paragraph (no line breaks) into lines no wider than width where it can.
void wrapParagraph(const TextRasteriser& r, QStringView para, int width, QStringList& out) {
    const qsizetype n = para.size();
    qsizetype start = 0;
    for (;;) {
        qsizetype end = start; // end of the line taken so far (exclusive, without trailing spaces)
        qsizetype scan = start;
        bool first = true;
        // Each pass takes the next run of spaces plus the word after it. The first word is always
        // taken, even when it is wider than width, so a line is empty only when the paragraph is.
        while (scan < n) {
            qsizetype wordEnd = scan;
            while (wordEnd < n && para[wordEnd] == u' ')
                ++wordEnd;
            while (wordEnd < n && para[wordEnd] != u' ')
                ++wordEnd;
            // The width is measured from the line's start through the new word, spaces between
            // words included. With "ab cd ef", if "ab cd ef" is wider than width but "ab cd" fits,
            // the line ends after "cd".
            if (!first && r.advance(para.mid(start, wordEnd - start)) > width) break;
            end = wordEnd;
            scan = wordEnd;
            first = false;
        }
        // An empty paragraph skips the loop and appends one empty line, so a blank line between
        // two breaks keeps its height.
        out.append(para.mid(start, end - start).toString());
        start = end;
        // Spaces where the line broke are dropped, so the next line starts at a word.
        while (start < n && para[start] == u' ')
            ++start;
        if (start >= n) return;
    }
}

} // namespace

QStringList TextRasteriser::wrap(QStringView text, int width) const {
    QStringList lines;
    // An empty text has no lines, while a text of a single break has two empty lines.
    if (text.isEmpty()) return lines;
    qsizetype i = 0;
    for (;;) {
        qsizetype j = i;
        while (j < text.size() && !isLineBreak(text[j]))
            ++j;
        wrapParagraph(*this, text.mid(i, j - i), width, lines);
        if (j >= text.size()) return lines;
        // CR LF is one break.
        i = j + ((text[j] == u'\r' && j + 1 < text.size() && text[j + 1] == u'\n') ? 2 : 1);
        // A break at the very end adds a trailing empty line: "ab\n" gives "ab" and "".
        if (i >= text.size()) {
            lines.append(QString());
            return lines;
        }
    }
}

// Sums are taken in 64 bits so x + w cannot overflow. The right and bottom edges are exclusive,
// hence bounds.right() + 1, because QRect's right() is inclusive. If there is no overlap, the
// result is an empty QRect.
QRect clippedArea(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, const QRect& bounds) {
    const std::int64_t l = std::max<std::int64_t>(x, bounds.left());
    const std::int64_t t = std::max<std::int64_t>(y, bounds.top());
    const std::int64_t r = std::min<std::int64_t>(x + w, std::int64_t(bounds.right()) + 1);
    const std::int64_t b = std::min<std::int64_t>(y + h, std::int64_t(bounds.bottom()) + 1);
    return r > l && b > t ? QRect(int(l), int(t), int(r - l), int(b - t)) : QRect();
}

QRect TextRasteriser::lineArea(QPoint origin, QStringView text, const QRect& bounds) const {
    const std::int64_t lh = lineHeight();
    return clippedArea(std::int64_t(origin.x()) - lh, std::int64_t(origin.y()) - lh, advance(text) + 2 * lh,
                       3 * lh, bounds);
}

TextRasteriser::LineBox TextRasteriser::inkBox(QStringView text) const {
    const std::int64_t lh = lineHeight();
    const std::int64_t w = std::int64_t(advance(text)) + 2 * lh;
    const LineBox room{-lh, -lh, w, 3 * lh};
    // As large as the biggest stamp: beyond that the scan would cost more than it saves.
    constexpr std::int64_t kMaxSide = 16384, kMaxPixels = std::int64_t(32) << 20;
    // A font with no height or a run with no width can leave no mark.
    if (lh <= 0 || w <= 0) return {};
    // A run past these limits is not drawn for measuring and gets the whole room instead.
    if (w > kMaxSide || 3 * lh > kMaxSide || w * 3 * lh > kMaxPixels) return room;
    QImage img(int(w), int(3 * lh), QImage::Format_RGB32);
    // Opaque black background, so any pixel with a non-zero RGB channel after the white draw
    // counts as ink.
    img.fill(0xFF000000u);
    drawRun(img, QPoint(int(lh), int(lh)), text, makeColor(255, 255, 255), img.rect());
    int left = img.width(), right = -1, top = img.height(), bottom = -1;
    for (int y = 0; y < img.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        int first = 0;
        while (first < img.width() && (line[first] & 0xFFFFFFu) == 0)
            ++first;
        if (first == img.width()) continue;
        int last = img.width() - 1;
        // This cannot run past the row's start, because column first is already known to be ink.
        while ((line[last] & 0xFFFFFFu) == 0)
            --last;
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    if (right < 0) return {};
    // Image coordinates become origin-relative by removing the lh offset the run was drawn at.
    // With lh 10, ink at column 3 gives x = -7.
    return LineBox{left - lh, top - lh, right - left + 1, bottom - top + 1};
}

QRect TextRasteriser::boxArea(const LineBox& box, QPoint origin, const QRect& bounds) {
    if (box.w <= 0 || box.h <= 0) return QRect();
    return clippedArea(std::int64_t(origin.x()) + box.x, std::int64_t(origin.y()) + box.y, box.w, box.h,
                       bounds);
}

void TextRasteriser::drawLine(QImage& image, QPoint origin, QStringView text, TColor colour) const {
    const QRect area = lineArea(origin, text, image.rect());
    if (!area.isEmpty()) drawRun(image, origin, text, colour, area);
}

void TextRasteriser::drawWrapped(QImage& image, QPoint origin, int width, int height, QStringView text,
                                 TColor colour) const {
    // Returns before wrapping, so a box off the image costs no layout.
    if (clippedArea(origin.x(), origin.y(), width, height, image.rect()).isEmpty()) return;
    drawWrapped(image, origin, width, height, layoutWrapped(text, width), colour);
}

TextRasteriser::WrappedLines TextRasteriser::layoutWrapped(QStringView text, int width) const {
    WrappedLines w;
    w.lines = wrap(text, width);
    w.x.reserve(std::size_t(w.lines.size()));
    for (const QString& line : w.lines)
        w.x.push_back((width - advance(line)) / 2);
    return w;
}

void TextRasteriser::drawWrapped(QImage& image, QPoint origin, int width, int height,
                                 const WrappedLines& text, TColor colour) const {
    const QRect clip = clippedArea(origin.x(), origin.y(), width, height, image.rect());
    if (clip.isEmpty()) return;
    const std::int64_t h = lineHeight();
    // Lines whose box, with a line's height of room above and below for glyphs that reach
    // past it, misses the clip change no pixel in it.
    const std::int64_t first =
        std::max<std::int64_t>(0, (clip.top() - origin.y()) / std::max<std::int64_t>(h, 1) - 2);
    // With no lines, last is −1 and the loop draws nothing.
    const std::int64_t last = std::min<std::int64_t>(
        text.lines.size() - 1, (std::int64_t(clip.bottom()) - origin.y()) / std::max<std::int64_t>(h, 1) + 2);
    for (std::int64_t i = first; i <= last; ++i) {
        // The box reaches into the image, so these stay well inside the int range.
        const int x = origin.x() + text.x[std::size_t(i)];
        drawRun(image, QPoint(x, origin.y() + int(i * h)), text.lines[qsizetype(i)], colour, clip);
    }
}

int pixelSizeForPoints(int points) {
    // Rounds to the nearest pixel: 10 points is 13.33, which gives 13. Zero or negative sizes
    // become 1.
    const int px = int(std::nearbyint(double(points) * 96.0 / 72.0));
    return px < 1 ? 1 : px;
}

QString installedFamily(const QString& requested) {
    // The list is read once, on the first call. Families installed afterwards are not seen.
    static const QStringList installed = QFontDatabase::families();
    for (const QString& f : installed)
        if (f.compare(requested, Qt::CaseInsensitive) == 0) return f;
    const QString r = requested.toLower();
    QString alias = QStringLiteral("DejaVu Sans");
    if (r.startsWith(u"arial") || r == u"helvetica" || r == u"ms sans serif")
        alias = QStringLiteral("Liberation Sans");
    else if (r.startsWith(u"times"))
        alias = QStringLiteral("Liberation Serif");
    else if (r.startsWith(u"courier") || r == u"consolas" || r == u"lucida console")
        alias = QStringLiteral("Liberation Mono");
    // The alias is used only when installed. "DejaVu Sans" is returned without being checked.
    return installed.contains(alias) ? alias : QStringLiteral("DejaVu Sans");
}

QFont QtTextRasteriser::makeFont(const TextFont& font) {
    QFont f(installedFamily(font.family));
    f.setPixelSize(pixelSizeForPoints(font.pointSize));
    f.setBold(font.style & fsBold);
    f.setItalic(font.style & fsItalic);
    f.setUnderline(font.style & fsUnderline);
    f.setStrikeOut(font.style & fsStrikeOut);
    // Grey-level smoothing or none; never coloured sub-pixel fringes on LED pixels.
    f.setStyleStrategy(QFont::StyleStrategy((font.antialias ? QFont::PreferAntialias : QFont::NoAntialias) |
                                            QFont::NoSubpixelAntialias));
    return f;
}

// metrics_ depends on font_ being built first. That holds only while font_ is declared before
// metrics_.
QtTextRasteriser::QtTextRasteriser(const TextFont& font) : font_(makeFont(font)), metrics_(font_) {}

void QtTextRasteriser::drawRun(QImage& image, QPoint origin, QStringView text, TColor colour,
                               const QRect& clip) const {
    if (text.isEmpty()) return;
    QPainter p(&image);
    p.setClipRect(clip);
    p.setFont(font_);
    p.setPen(QColor(colorRed(colour), colorGreen(colour), colorBlue(colour)));
    // drawText places text by its baseline. Adding the ascent puts the top of the line at origin.
    p.drawText(QPoint(origin.x(), origin.y() + metrics_.ascent()), text.toString());
}
