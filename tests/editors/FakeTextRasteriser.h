// A rasteriser for exact tests: every character is a cell of cellWidth x cellHeight pixels,
// filled solid in the text colour except for a blank, which leaves its cell untouched.
#pragma once

#include "editors/core/TextRasteriser.h"

#include <QPainter>

class FakeTextRasteriser final : public TextRasteriser {
public:
    explicit FakeTextRasteriser(int cellWidth = 4, int cellHeight = 6) : cw_(cellWidth), ch_(cellHeight) {}

    int lineHeight() const override { return ch_; }
    int advance(QStringView text) const override { return int(text.size()) * cw_; }
    void drawRun(QImage& image, QPoint origin, QStringView text, TColor colour,
                 const QRect& clip) const override {
        const QRect area = clip.intersected(image.rect());
        const QRgb px = 0xFF000000u | (QRgb(colorRed(colour)) << 16) | (QRgb(colorGreen(colour)) << 8) |
                        QRgb(colorBlue(colour));
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == u' ') continue;
            const QRect cell = QRect(origin.x() + int(i) * cw_, origin.y(), cw_, ch_).intersected(area);
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                for (int x = cell.left(); x <= cell.right(); ++x)
                    reinterpret_cast<QRgb*>(image.scanLine(y))[x] = px;
        }
    }

private:
    int cw_;
    int ch_;
};
