/*
 * Resamples a 24-bit picture by box averaging. boxResampleRgb888 works on raw RGB888 rows.
 * RGB2PICX converts both QImages to RGB888 and passes their bits, sizes and strides to it, so the
 * destination's size fixes the output.
 */
#include "frames/core/BoxResample.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void boxResampleRgb888(const RgbView& src, const RgbTarget& dst, std::uint8_t quantum, int percent) {
    if (!dst.data || dst.width <= 0 || dst.height <= 0) return;
    // A source without pixels blanks each destination row over width times 3 bytes; any stride
    // padding past that is left as it was.
    if (!src.data || src.width <= 0 || src.height <= 0) {
        for (int y = 0; y < dst.height; ++y)
            std::memset(dst.data + y * dst.stride, 0, std::size_t(dst.width) * 3);
        return;
    }
    const double rowStep = double(dst.height) / src.height;
    const double colStep = double(dst.width) / src.width;
    const double rowAnchor = double(src.height) / dst.height;
    const double colAnchor = double(src.width) / dst.width;
    const int q = quantum == 0 ? 1 : quantum;
    for (int y = 0; y < dst.height; ++y) {
        const int l = int(std::nearbyint(rowAnchor * y));
        std::uint8_t* out = dst.data + y * dst.stride;
        for (int x = 0; x < dst.width; ++x, out += 3) {
            const int m = int(std::nearbyint(colAnchor * x));
            std::int64_t sum[3] = {0, 0, 0};
            std::int64_t count = 0;
            // The accumulators grow until they reach 1, so each loop runs at least once.
            int dy = 0;
            // With 10 source rows and 3 destination rows, rowStep is 0.3, so ry takes 0, 0.3, 0.6
            // and 0.9 and four rows are summed. For y 2 the anchor 6.67 rounds to 7 and rows 7 to
            // 10 are read; the clamp turns 10 into 9, so the last row counts twice.
            for (double ry = 0; ry < 1; ry += rowStep, ++dy) {
                const int sy = std::clamp(l + dy, 0, src.height - 1);
                const std::uint8_t* row = src.data + sy * src.stride;
                int dx = 0;
                for (double rx = 0; rx < 1; rx += colStep, ++dx) {
                    const int sx = std::clamp(m + dx, 0, src.width - 1);
                    const std::uint8_t* p = row + 3 * sx;
                    sum[0] += p[0];
                    sum[1] += p[1];
                    sum[2] += p[2];
                    ++count;
                }
            }
            for (int c = 0; c < 3; ++c) {
                const double mean = double(sum[c]) / double(count);
                double v = std::nearbyint(mean * percent / 100);
                v = std::clamp(v, 0.0, 255.0);
                // Integer division floors to the quantum. With percent 150, a mean of 200 becomes
                // 300, is capped at 255 and, with quantum 16, is stored as 240.
                out[c] = std::uint8_t(int(v) / q * q);
            }
        }
    }
}

void RGB2PICX(const QImage& bmps, QImage& bmpd, std::uint8_t a, int c) {
    if (bmpd.isNull()) return;
    if (bmpd.format() != QImage::Format_RGB888) bmpd = bmpd.convertToFormat(QImage::Format_RGB888);
    const QImage src =
        bmps.format() == QImage::Format_RGB888 ? bmps : bmps.convertToFormat(QImage::Format_RGB888);
    boxResampleRgb888(
        RgbView{src.isNull() ? nullptr : src.constBits(), src.width(), src.height(), src.bytesPerLine()},
        RgbTarget{bmpd.bits(), bmpd.width(), bmpd.height(), bmpd.bytesPerLine()}, a, c);
}
