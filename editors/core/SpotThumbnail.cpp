/*
 * Draws the editors' spot thumbnails. A placeholder is filled and captioned in a narrow face whose
 * size GetFontSize searches for. drawMiddleFrame then replaces the placeholder with a row's middle
 * frame when the row has frames. spotPlaceholder keeps the last text, the last display size and
 * the size found for them in function statics, so a repeated call skips the search; every caller
 * shares those statics.
 */
#include "editors/core/SpotThumbnail.h"

#include "base/core/TextTable.h"
#include "editors/core/TextRasteriser.h"
#include "frames/core/FrameBitmap.h"
#include "project/core/MainState.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

QFont thumbnailFont(const QString& family, int points) {
    QFont f(family);
    f.setPixelSize(pixelSizeForPoints(points));
    return f;
}

} // namespace

int GetFontSize(const QString& family, const QString& text, int ledX, int ledY) {
    // Bounded both ways, so an empty text or a display of no size still ends.
    int size = 6;
    // The width pass stops at the first size whose advance reaches ledX, so that size may already
    // be a little too wide; the height pass can only shrink it.
    while (size < 200 && QFontMetrics(thumbnailFont(family, size)).horizontalAdvance(text) < ledX)
        ++size;
    while (size > 1 && QFontMetrics(thumbnailFont(family, size)).height() > ledY)
        --size;
    return std::max(size - 2, 1);
}

int Get_TextWidth(const QString& family, int points, const QString& text) {
    return QFontMetrics(thumbnailFont(family, points)).horizontalAdvance(text);
}

QString narrowFamily() {
    // Chosen once, on the first call, from the families installed at that moment.
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families();
        for (const char* f : {"Arial Narrow", "Liberation Sans Narrow"})
            if (installed.contains(QString::fromLatin1(f), Qt::CaseInsensitive))
                return QString::fromLatin1(f);
        return installedFamily(QStringLiteral("arial narrow"));
    }();
    return family;
}

QImage spotPlaceholder(int ledX, int ledY, const QColor& fill, const QString& text) {
    if (ledX <= 0 || ledY <= 0) return QImage();
    QImage img(ledX, ledY, QImage::Format_RGB32);
    img.fill(fill);
    // The search measures many sizes; the answer only changes with the text and the display.
    static QString key;
    static int points = 1;
    const QString family = narrowFamily();
    const QString k = text + QLatin1Char('\n') + QString::number(ledX) + u'x' + QString::number(ledY);
    if (k != key) {
        key = k;
        points = GetFontSize(family, text, ledX, ledY);
    }
    const QFont f = thumbnailFont(family, points);
    const QFontMetrics m(f);
    QPainter p(&img);
    p.setFont(f);
    p.setPen(Qt::black);
    // Centred by half the advance, with the baseline at the ascent so the glyph tops touch the
    // first row; a text wider than the display starts at a negative x and is clipped on both
    // sides.
    p.drawText(QPoint(ledX / 2 - m.horizontalAdvance(text) / 2, m.ascent()), text);
    return img;
}

bool drawMiddleFrame(const tTabPRG& row, int ledX, int ledY, QImage& into) {
    if (ledX <= 0 || ledY <= 0 || row.size_anim < 1) return false;
    // Frames are counted from the stream length at three bytes a pixel; e.g. 128 x 32 with 245760
    // bytes gives 20 frames, so frame 10 is drawn.
    const std::int64_t frames = row.anim.bytes.size() / (std::int64_t(ledX) * ledY * 3);
    QImage picture;
    if (!ExtractBitmapFromStream(row.anim, picture, ledY, ledX, frames / 2)) return false;
    into = picture;
    return true;
}

QImage spotThumbnail(const MainState& s, int row) {
    // The placeholder stays when the row is out of range or has no frames.
    QImage img = spotPlaceholder(s.LedX, s.LedY, QColor(0, 255, 0), TTranslator::Get(AF(2)));
    if (row >= 0 && row < kMaxSpots) drawMiddleFrame(s.Schedule.TabPRG[std::size_t(row)], s.LedX, s.LedY, img);
    return img;
}

QImage spotThumbnailError(const MainState& s) {
    return spotPlaceholder(s.LedX, s.LedY, QColor(255, 0, 255), TTranslator::Get(AF(1)));
}
