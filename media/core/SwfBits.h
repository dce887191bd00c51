// The SWF movie's basic records read from bytes: bit fields (most significant bit first),
// little-endian integers, rectangles, matrices, colour transforms and colours.
//
// A movie is outside input, so every read is bounds-checked: a read past the end, or a bit
// count above 32, reads nothing, returns 0 and sets a sticky failure flag, so a record can be
// parsed whole and ok() tested once. Byte-sized reads start at the next whole byte, as the
// format lays them out after bit fields.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QTransform>

#include <cstddef>
#include <cstdint>

namespace swf {

class BitReader {
public:
    explicit BitReader(QByteArrayView data) : d_(data) {}

    std::uint32_t ub(int n);
    std::int32_t sb(int n);
    // A signed 16.16 fixed-point bit field.
    double fb(int n);
    void align() {
        if (bit_) {
            bit_ = 0;
            ++byte_;
        }
    }

    std::uint8_t u8();
    std::uint16_t u16();
    std::int16_t s16() { return std::int16_t(u16()); }
    std::uint32_t u32();
    // A signed 8.8 fixed-point value.
    double fixed8() { return s16() / 256.0; }
    // n whole bytes; empty after a failure.
    QByteArrayView bytes(std::size_t n);
    // Everything from here to the end.
    QByteArrayView rest();
    // A NUL-terminated string (the NUL not included).
    QByteArray string();
    void skip(std::size_t n) { (void)bytes(n); }

    std::size_t pos() const { return byte_ + (bit_ ? 1 : 0); }
    std::size_t left() const { return pos() <= std::size_t(d_.size()) ? std::size_t(d_.size()) - pos() : 0; }
    bool atEnd() const { return left() == 0; }
    bool ok() const { return ok_; }
    void fail() { ok_ = false; }

private:
    QByteArrayView d_;
    std::size_t byte_ = 0;
    int bit_ = 0; // bits of d_[byte_] already read
    bool ok_ = true;
};

// Twips (1/20 pixel) unless said otherwise.
struct Rect {
    std::int32_t xmin = 0, xmax = 0, ymin = 0, ymax = 0;
};

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

// A colour transform: each channel c becomes c x mul / 256 + add, limited to 0..255.
struct Cxform {
    std::int32_t mul[4] = {256, 256, 256, 256}; // red, green, blue, alpha; 8.8
    std::int32_t add[4] = {0, 0, 0, 0};

    bool isIdentity() const {
        for (int i = 0; i < 4; ++i)
            if (mul[i] != 256 || add[i] != 0) return false;
        return true;
    }
    Rgba apply(const Rgba& c) const;
    // This transform applied after inner (parents wrap their children's transforms).
    Cxform after(const Cxform& inner) const;
};

Rect readRect(BitReader& r);
// The format's MATRIX as Qt's: x' = sx x + r1 y + tx, y' = r0 x + sy y + ty.
QTransform readMatrix(BitReader& r);
Cxform readCxform(BitReader& r, bool withAlpha);
Rgba readRgb(BitReader& r);
Rgba readRgba(BitReader& r);

} // namespace swf
