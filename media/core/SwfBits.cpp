/*
 * Implements the bounds-checked reader and the record readers built on it. ub() takes bits one at
 * a time from the current byte, most significant first, and byte reads go through bytes(), which
 * aligns first; every read therefore shares one position and one sticky ok_ flag. The record
 * readers align before and after their bit fields, so the next field starts on a whole byte.
 */
#include "media/core/SwfBits.h"

#include <algorithm>

namespace swf {

std::uint32_t BitReader::ub(int n) {
    if (n < 0 || n > 32) {
        ok_ = false;
        return 0;
    }
    if (!ok_ || n == 0) return 0;
    const std::size_t size = std::size_t(d_.size());
    // The bits left are the remaining bytes times 8, minus the bits already taken from the current
    // byte.
    if (byte_ >= size || (size - byte_) * 8 - std::size_t(bit_) < std::size_t(n)) {
        ok_ = false;
        return 0;
    }
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i) {
        const auto b = std::uint8_t(d_[qsizetype(byte_)]);
        v = (v << 1) | ((b >> (7 - bit_)) & 1u);
        if (++bit_ == 8) {
            bit_ = 0;
            ++byte_;
        }
    }
    return std::uint32_t(v);
}

std::int32_t BitReader::sb(int n) {
    const std::uint32_t v = ub(n);
    // At 32 the value already fills the int, and at 0 there is nothing to extend.
    if (n <= 0 || n >= 32) return std::int32_t(v);
    const std::uint32_t sign = 1u << (n - 1);
    // Sign extension by xor and subtract: with n = 4, 0b1110 (14) ^ 8 = 6, and 6 - 8 = -2.
    return std::int32_t((v ^ sign) - sign);
}

double BitReader::fb(int n) {
    return sb(n) / 65536.0;
}

std::uint8_t BitReader::u8() {
    align();
    if (!ok_ || byte_ >= std::size_t(d_.size())) {
        ok_ = false;
        return 0;
    }
    return std::uint8_t(d_[qsizetype(byte_++)]);
}

std::uint16_t BitReader::u16() {
    const QByteArrayView b = bytes(2);
    // Little-endian: the low byte comes first.
    return b.size() == 2 ? std::uint16_t(std::uint8_t(b[0]) | std::uint8_t(b[1]) << 8) : 0;
}

std::uint32_t BitReader::u32() {
    const QByteArrayView b = bytes(4);
    if (b.size() != 4) return 0;
    return std::uint32_t(std::uint8_t(b[0])) | std::uint32_t(std::uint8_t(b[1])) << 8 |
           std::uint32_t(std::uint8_t(b[2])) << 16 | std::uint32_t(std::uint8_t(b[3])) << 24;
}

QByteArrayView BitReader::bytes(std::size_t n) {
    align();
    if (!ok_ || byte_ > std::size_t(d_.size()) || std::size_t(d_.size()) - byte_ < n) {
        ok_ = false;
        return {};
    }
    const QByteArrayView v = d_.sliced(qsizetype(byte_), qsizetype(n));
    byte_ += n;
    return v;
}

QByteArrayView BitReader::rest() {
    align();
    return bytes(left());
}

QByteArray BitReader::string() {
    align();
    if (!ok_) return {};
    const std::size_t size = std::size_t(d_.size());
    for (std::size_t i = byte_; i < size; ++i)
        if (d_[qsizetype(i)] == '\0') {
            QByteArray s = d_.sliced(qsizetype(byte_), qsizetype(i - byte_)).toByteArray();
            byte_ = i + 1;
            return s;
        }
    ok_ = false;
    return {};
}

Rgba Cxform::apply(const Rgba& c) const {
    const int in[4] = {c.r, c.g, c.b, c.a};
    int out[4];
    // For example, red 200 with mul 128 and add 10 gives 200 x 128 / 256 + 10 = 110.
    for (int i = 0; i < 4; ++i) out[i] = std::clamp(in[i] * mul[i] / 256 + add[i], 0, 255);
    return {std::uint8_t(out[0]), std::uint8_t(out[1]), std::uint8_t(out[2]), std::uint8_t(out[3])};
}

Cxform Cxform::after(const Cxform& inner) const {
    // c goes to (c x im / 256 + ia) x om / 256 + oa, so the combined multiplier is im x om / 256
    // and the combined add is ia x om / 256 + oa.
    Cxform c;
    for (int i = 0; i < 4; ++i) {
        // Kept within a range where repeated nesting cannot overflow.
        c.mul[i] = std::clamp(std::int32_t(std::int64_t(inner.mul[i]) * mul[i] / 256), -(1 << 20), 1 << 20);
        c.add[i] = std::clamp(std::int32_t(std::int64_t(inner.add[i]) * mul[i] / 256 + add[i]), -(1 << 20), 1 << 20);
    }
    return c;
}

Rect readRect(BitReader& r) {
    r.align();
    // A 5-bit width is shared by all four signed fields.
    const int n = int(r.ub(5));
    Rect rc;
    rc.xmin = r.sb(n);
    rc.xmax = r.sb(n);
    rc.ymin = r.sb(n);
    rc.ymax = r.sb(n);
    r.align();
    return rc;
}

QTransform readMatrix(BitReader& r) {
    r.align();
    double sx = 1, sy = 1, r0 = 0, r1 = 0;
    // Scale and rotate pairs are present only when their flag bit is set; translation is always
    // present, with its own width.
    if (r.ub(1)) {
        const int n = int(r.ub(5));
        sx = r.fb(n);
        sy = r.fb(n);
    }
    if (r.ub(1)) {
        const int n = int(r.ub(5));
        r0 = r.fb(n);
        r1 = r.fb(n);
    }
    const int n = int(r.ub(5));
    const double tx = r.sb(n);
    const double ty = r.sb(n);
    r.align();
    return QTransform(sx, r0, r1, sy, tx, ty);
}

Cxform readCxform(BitReader& r, bool withAlpha) {
    r.align();
    Cxform c;
    const bool hasAdd = r.ub(1);
    const bool hasMul = r.ub(1);
    // A 4-bit width is shared by every field. The multipliers come before the adds, although the
    // add flag is read first.
    const int n = int(r.ub(4));
    // Without alpha, the alpha channel keeps mul 256 and add 0.
    const int channels = withAlpha ? 4 : 3;
    if (hasMul)
        for (int i = 0; i < channels; ++i) c.mul[i] = r.sb(n);
    if (hasAdd)
        for (int i = 0; i < channels; ++i) c.add[i] = r.sb(n);
    r.align();
    return c;
}

Rgba readRgb(BitReader& r) {
    Rgba c;
    c.r = r.u8();
    c.g = r.u8();
    c.b = r.u8();
    return c;
}

Rgba readRgba(BitReader& r) {
    Rgba c = readRgb(r);
    c.a = r.u8();
    return c;
}

} // namespace swf
