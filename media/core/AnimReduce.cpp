/*
 * Implements the animation editor's reduction. spans derives each target pixel's source box along
 * one axis. averageBoxes sums and rounds the box means for a rectangle of targets, and
 * reduceLevels then quantises them in place by colour depth. boxAverage chooses between clearing,
 * copying a same-size source, and templated averaging for the two common byte layouts. boxesOver
 * inverts the spans to find the targets a changed source rectangle touches. RGB2PICX chains
 * conversion, averaging and levels into an RGB888 target, and writeLedFrame splits such a picture
 * into three level planes.
 */
#include "media/core/AnimReduce.h"

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace anim {

namespace {

// n / d rounded, halves to even (n >= 0, d > 0).
std::int64_t divRoundEven(std::int64_t n, std::int64_t d) {
    // Example: 5 / 2 has q = 2 and r = 1, so 2r == d with q even, which gives 2. For 7 / 2, q = 3
    // is odd, which gives 4.
    const std::int64_t q = n / d, r = n % d;
    if (2 * r > d || (2 * r == d && (q & 1))) return q + 1;
    return q;
}

// How often step = t / s must be added to 0 to reach 1, the accumulator being a double as
// the reduction always kept it.
int boxSteps(int t, int s) {
    // Example: t = 32, s = 100 gives a step of 0.32. The sums 0.32, 0.64, 0.96 and 1.28 reach 1
    // after 4 steps. When t >= s, one step suffices. Summing in a double can take one more step
    // than exact division, as ten steps of 0.1 stay just below 1.
    const double step = double(t) / double(s);
    int n = 0;
    double acc = 0;
    do {
        acc += step;
        ++n;
    } while (acc < 1);
    return n;
}

// Each target index's source span [first, end), never empty.
struct Span {
    int first, end;
};
std::vector<Span> spans(int t, int s) {
    const int n = boxSteps(t, s);
    std::vector<Span> v(static_cast<std::size_t>(t));
    for (int i = 0; i < t; ++i) {
        // The start is i * s / t rounded halves to even and clamped to the last source index.
        // Example: t = 32, s = 100, i = 31 gives 3100 / 32 = 96.875, which becomes 97, and the
        // span [97, 100) is cut from 4 columns to 3 by the source's end.
        const int first = int(std::min<std::int64_t>(divRoundEven(std::int64_t(i) * s, t), s - 1));
        v[std::size_t(i)] = {first, std::min(first + n, s)};
    }
    return v;
}

struct GreyTables {
    // Per-byte products with the grey weights, so each R 8 pixel costs three lookups and two
    // additions.
    std::array<double, 256> r{}, g{}, b{};
    GreyTables() {
        for (int i = 0; i < 256; ++i) {
            r[std::size_t(i)] = 0.299 * i;
            g[std::size_t(i)] = 0.587 * i;
            b[std::size_t(i)] = 0.114 * i;
        }
    }
};


// The means of every box, rounded halves to even. The pixel layout is a template argument
// for the two layouts the sources give (0: read from src). Box sizes take few values, so the
// means divide by a reciprocal m = ceil(2^32 / c): floor(n * m / 2^32) is floor(n / c) while
// n times m's excess over 2^32 / c stays below 2^32, which holds for sums of bytes over boxes
// of up to 4096 pixels; larger boxes (huge sources on small displays) divide plainly.
template <int BPP, int RO, int GO, int BO>
void averageBoxes(const PixelRows& src, const std::vector<Span>& cols, const std::vector<Span>& rows,
                  std::uint8_t* dst, std::ptrdiff_t dstStride, const QRect& target) {
    const int bpp = BPP ? BPP : src.bytesPerPixel;
    const int ro = BPP ? RO : src.r, go = BPP ? GO : src.g, bo = BPP ? BO : src.b;
    // Box 0 starts at 0 and is cut only by s, and every other box is at most as wide and tall. So
    // its area bounds every count the reciprocal table must cover.
    const int most = (cols[0].end - cols[0].first) * (rows[0].end - rows[0].first);
    const bool reciprocal = most <= 4096;
    std::vector<std::uint64_t> inverse(reciprocal ? std::size_t(most) + 1 : 0, 0);
    for (std::size_t c = 1; c < inverse.size(); ++c)
        inverse[c] = ((std::uint64_t(1) << 32) + c - 1) / c;
    const auto mean = [&](std::uint32_t sum, std::uint32_t count) {
        // The product is formed in 64 bits: a sum of at most 255 * 4096 times an inverse near 2^32
        // stays well below 2^64.
        const std::uint32_t q = reciprocal ? std::uint32_t((sum * inverse[count]) >> 32) : sum / count;
        // r2 is twice the remainder. Above count rounds up, and equal rounds to the even quotient.
        // Example: sum 10, count 4 gives q = 2 and r2 = 4, which equals count with q even, so the
        // mean stays 2.
        const std::uint32_t r2 = 2 * (sum - q * count);
        return std::uint8_t(q + (r2 > count || (r2 == count && (q & 1))));
    };
    const int Ws = src.width;
    // Only the source columns the target's boxes take in.
    const int c0 = cols[std::size_t(target.left())].first, c1 = cols[std::size_t(target.right())].end;
    // Each band of source rows is summed down its columns first, then the column sums
    // across each box; consecutive target rows on the same band (enlarging) share the sums.
    std::vector<std::uint32_t> sums(std::size_t(Ws) * 3);
    std::uint32_t* cr = sums.data();
    std::uint32_t* cg = cr + Ws;
    std::uint32_t* cb = cg + Ws;
    // No span starts at -1, so the first target row always computes its column sums.
    Span band{-1, -1};
    for (int y = target.top(); y <= target.bottom(); ++y) {
        const Span ry = rows[std::size_t(y)];
        const int ny = ry.end - ry.first;
        if (ry.first != band.first || ry.end != band.end) {
            band = ry;
            std::fill(sums.begin(), sums.end(), 0u);
            for (int sy = ry.first; sy < ry.end; ++sy) {
                // The read starts at column c0, and cr[c] is indexed by absolute source column, so
                // the sums line up with the spans.
                const std::uint8_t* p = src.data + sy * src.stride + std::ptrdiff_t(c0) * bpp;
                for (int c = c0; c < c1; ++c, p += bpp) {
                    cr[c] += p[ro];
                    cg[c] += p[go];
                    cb[c] += p[bo];
                }
            }
        }
        std::uint8_t* out = dst + y * dstStride + std::ptrdiff_t(target.left()) * 3;
        for (int x = target.left(); x <= target.right(); ++x, out += 3) {
            const Span rx = cols[std::size_t(x)];
            std::uint32_t sr = 0, sg = 0, sb = 0;
            for (int c = rx.first; c < rx.end; ++c) {
                sr += cr[c];
                sg += cg[c];
                sb += cb[c];
            }
            // A mean of bytes is at most 255: no limit is needed after rounding.
            const auto count = std::uint32_t((rx.end - rx.first) * ny);
            out[0] = mean(sr, count);
            out[1] = mean(sg, count);
            out[2] = mean(sb, count);
        }
    }
}
} // namespace

PixelRows wordRows(const std::uint8_t* data, int width, int height, std::ptrdiff_t stride) {
    PixelRows v{data, width, height, stride, 4};
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    // In memory, a native 0xAARRGGBB word is B, G, R, A on little-endian machines and A, R, G, B
    // on big-endian ones.
    v.r = 2, v.g = 1, v.b = 0;
#else
    v.r = 1, v.g = 2, v.b = 3;
#endif
    return v;
}

PixelRows rowsOf(const QImage& img) {
    if (img.isNull()) return PixelRows{};
    switch (img.format()) {
    case QImage::Format_RGB888:
        return PixelRows{img.constBits(), img.width(), img.height(), img.bytesPerLine(), 3, 0, 1, 2};
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
        return wordRows(img.constBits(), img.width(), img.height(), img.bytesPerLine());
    // Other formats give a null view; RGB2PICX converts such sources to RGB888 first.
    default:
        return PixelRows{};
    }
}

void boxAverage(const PixelRows& src, std::uint8_t* dst, int Wt, int Ht, std::ptrdiff_t dstStride) {
    boxAverage(src, dst, Wt, Ht, dstStride, QRect(0, 0, Wt, Ht));
}

void boxAverage(const PixelRows& src, std::uint8_t* dst, int Wt, int Ht, std::ptrdiff_t dstStride,
                const QRect& region) {
    if (!dst || Wt <= 0 || Ht <= 0) return;
    // The region is clipped to the target, so targets outside it are never read from cols or rows.
    const QRect target = region & QRect(0, 0, Wt, Ht);
    if (target.isEmpty()) return;
    const std::size_t rowBytes = std::size_t(target.width()) * 3;
    const std::ptrdiff_t left = std::ptrdiff_t(target.left()) * 3;
    // With no readable source, the region is painted black rather than left as it was.
    if (!src.data || src.width <= 0 || src.height <= 0) {
        for (int y = target.top(); y <= target.bottom(); ++y)
            std::memset(dst + y * dstStride + left, 0, rowBytes);
        return;
    }
    const int bpp = src.bytesPerPixel, ro = src.r, go = src.g, bo = src.b;
    // Same size: each target pixel is its own source pixel. Rows are copied whole only when the
    // layout is already R, G, B.
    if (src.width == Wt && src.height == Ht) {
        for (int y = target.top(); y <= target.bottom(); ++y) {
            const std::uint8_t* in = src.data + y * src.stride + std::ptrdiff_t(target.left()) * bpp;
            std::uint8_t* out = dst + y * dstStride + left;
            if (bpp == 3 && ro == 0 && go == 1 && bo == 2) {
                std::memcpy(out, in, rowBytes);
                continue;
            }
            for (int x = target.left(); x <= target.right(); ++x, in += bpp, out += 3) {
                out[0] = in[ro];
                out[1] = in[go];
                out[2] = in[bo];
            }
        }
        return;
    }
    const std::vector<Span> cols = spans(Wt, src.width);
    const std::vector<Span> rows = spans(Ht, src.height);
    // The two layouts rowsOf produces on little-endian machines get offsets fixed at compile time.
    // Any other layout, including big-endian words, reads its offsets at run time.
    if (bpp == 4 && ro == 2 && go == 1 && bo == 0)
        averageBoxes<4, 2, 1, 0>(src, cols, rows, dst, dstStride, target);
    else if (bpp == 3 && ro == 0 && go == 1 && bo == 2)
        averageBoxes<3, 0, 1, 2>(src, cols, rows, dst, dstStride, target);
    else
        averageBoxes<0, 0, 0, 0>(src, cols, rows, dst, dstStride, target);
}

QRect boxesOver(const QRect& source, int Ws, int Hs, int Wt, int Ht) {
    if (Ws <= 0 || Hs <= 0 || Wt <= 0 || Ht <= 0) return {};
    const QRect s = source & QRect(0, 0, Ws, Hs);
    if (s.isEmpty()) return {};
    // Boxes move right (down) with the target index, so those over s form one run.
    const auto run = [](const std::vector<Span>& v, int first, int last, int& from, int& to) {
        from = -1;
        to = -2;
        for (int i = 0; i < int(v.size()); ++i) {
            if (v[std::size_t(i)].end <= first || v[std::size_t(i)].first > last) continue;
            if (from < 0) from = i;
            to = i;
        }
    };
    int x0, x1, y0, y1;
    run(spans(Wt, Ws), s.left(), s.right(), x0, x1);
    run(spans(Ht, Hs), s.top(), s.bottom(), y0, y1);
    // A source rectangle that no box touches gives an empty rectangle.
    if (x0 < 0 || y0 < 0) return {};
    return QRect(QPoint(x0, y0), QPoint(x1, y1));
}

void reduceLevels(std::uint8_t* rgb, int width, int height, std::ptrdiff_t stride, TLedType type) {
    // A function-local static, so the tables are built once, on the first call.
    static const GreyTables grey;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* p = rgb + y * stride;
        std::uint8_t* const end = p + std::ptrdiff_t(width) * 3;
        switch (type) {
        case ltRGB4096:
            // RGB 4096 applies the same mask to every byte, so it walks the row byte by byte.
            for (; p < end; ++p)
                *p &= 0xF0;
            break;
        case ltRG64:
            for (; p < end; p += 3) {
                p[0] &= 0xF8;
                p[1] &= 0xF8;
                p[2] = 0;
            }
            break;
        case ltR8:
            for (; p < end; p += 3) {
                const double v = grey.r[p[0]] + grey.g[p[1]] + grey.b[p[2]];
                // Example: (200, 100, 50) gives 59.8 + 58.7 + 5.7 = 124.2, rounded to 124 and
                // floored to 120.
                p[0] = std::uint8_t(std::min(int(std::nearbyint(v)), 255) & 0xF8);
                p[1] = 0;
                p[2] = 0;
            }
            break;
        default:
            // An unknown depth leaves the row black.
            std::fill(p, end, std::uint8_t(0));
            break;
        }
    }
}

void RGB2PICX(const QImage& source, QImage& target, TLedType type) {
    if (target.isNull()) return;
    // Converted so target.bits() holds three-byte pixels, as boxAverage and reduceLevels write
    // them.
    if (target.format() != QImage::Format_RGB888) target = target.convertToFormat(QImage::Format_RGB888);
    PixelRows rows = rowsOf(source);
    QImage converted;
    // rowsOf gives no data for other formats, so a non-null source of another format is converted
    // to RGB888 and read from the copy.
    if (!rows.data && !source.isNull()) {
        converted = source.convertToFormat(QImage::Format_RGB888);
        rows = rowsOf(converted);
    }
    // The call covers the whole target, so every old pixel is overwritten, with black when the
    // source is unreadable.
    boxAverage(rows, target.bits(), target.width(), target.height(), target.bytesPerLine());
    reduceLevels(target.bits(), target.width(), target.height(), target.bytesPerLine(), type);
}

void writeLedFrame(const QImage& reduced, TLedType type, std::uint8_t* frame) {
    const int w = reduced.width(), h = reduced.height();
    const std::size_t plane = std::size_t(w) * std::size_t(h);
    std::uint8_t* red = frame;
    std::uint8_t* green = frame + plane;
    std::uint8_t* blue = frame + 2 * plane;
    const PixelRows v = rowsOf(reduced);
    if (!v.data) {
        std::memset(frame, 0, plane * 3);
        return;
    }
    // Example: red 240 becomes level 15 at RGB 4096, and red 248 becomes level 7 at RG 64 or R 8.
    const int shift = type == ltRGB4096 ? 4 : 5;
    const bool hasGreen = type == ltRGB4096 || type == ltRG64;
    const bool hasBlue = type == ltRGB4096;
    // Planes a depth does not carry are cleared once, so the row loops below only write the planes
    // it has.
    if (!hasGreen) std::memset(green, 0, plane);
    if (!hasBlue) std::memset(blue, 0, plane);
    for (int y = 0; y < h; ++y) {
        // The plane pointers advance without gaps, so frame must hold three tightly packed planes
        // of w * h bytes.
        const std::uint8_t* p = v.data + y * v.stride;
        if (hasBlue) {
            for (int x = 0; x < w; ++x, p += v.bytesPerPixel) {
                *red++ = std::uint8_t(p[v.r] >> shift);
                *green++ = std::uint8_t(p[v.g] >> shift);
                *blue++ = std::uint8_t(p[v.b] >> shift);
            }
        } else if (hasGreen) {
            for (int x = 0; x < w; ++x, p += v.bytesPerPixel) {
                *red++ = std::uint8_t(p[v.r] >> shift);
                *green++ = std::uint8_t(p[v.g] >> shift);
            }
        } else {
            for (int x = 0; x < w; ++x, p += v.bytesPerPixel)
                *red++ = std::uint8_t(p[v.r] >> shift);
        }
    }
}

} // namespace anim
