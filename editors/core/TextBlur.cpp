/*
 * Blurs and darkens RGB32 pictures in place through their scanlines; xBlur always ends with
 * FallFrame, which can also be called on its own.
 */
#include "editors/core/TextBlur.h"

#include <cstdint>

namespace {

void makeRgb32(QImage& bmp) {
    if (bmp.format() != QImage::Format_RGB32 && bmp.format() != QImage::Format_ARGB32)
        bmp = bmp.convertToFormat(QImage::Format_RGB32);
}

QRgb* row(QImage& bmp, int y) {
    return reinterpret_cast<QRgb*>(bmp.scanLine(y));
}

QRgb halved(QRgb p) {
    return qRgb(qRed(p) >> 1, qGreen(p) >> 1, qBlue(p) >> 1);
}

int dimmed(int c) {
    // Values 0..15 go to 0, so 10 gives 0 and 200 gives 184.
    return c <= 15 ? 0 : c - 16;
}

} // namespace

QImage& xBlur(QImage& bmp) {
    makeRgb32(bmp);
    const int w = bmp.width();
    const int h = bmp.height();
    // Top down: row y + 1 is still the original when row y reads it.
    for (int y = 1; y + 1 < h; ++y) {
        QRgb* line = row(bmp, y);
        const QRgb* below = row(bmp, y + 1);
        for (int x = 1; x + 1 < w; ++x) {
            const QRgb a = below[x - 1], b = below[x], c = below[x + 1];
            // Each sum is at most 765, so the shift by two gives at most 191, three quarters of
            // the mean; e.g. 200, 200, 200 gives 150.
            line[x] = qRgb((qRed(a) + qRed(b) + qRed(c)) >> 2, (qGreen(a) + qGreen(b) + qGreen(c)) >> 2,
                           (qBlue(a) + qBlue(b) + qBlue(c)) >> 2);
        }
    }
    FallFrame(bmp);
    return bmp;
}

void FallFrame(QImage& bmp) {
    makeRgb32(bmp);
    const int w = bmp.width();
    const int h = bmp.height();
    if (w <= 0 || h <= 0) return;
    QRgb* top = row(bmp, 0);
    for (int x = 0; x < w; ++x)
        top[x] = qRgb(dimmed(qRed(top[x])), dimmed(qGreen(top[x])), dimmed(qBlue(top[x])));
    if (h > 1) {
        QRgb* bottom = row(bmp, h - 1);
        for (int x = 0; x < w; ++x)
            bottom[x] = halved(bottom[x]);
    }
    for (int y = 1; y + 1 < h; ++y) {
        QRgb* line = row(bmp, y);
        line[0] = halved(line[0]);
        // A picture one pixel wide has one pixel per row: it is halved once.
        if (w > 1) line[w - 1] = halved(line[w - 1]);
    }
}
