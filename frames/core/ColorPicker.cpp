/*
 * Builds, for each LED colour depth, a palette picture holding only levels that depth can show,
 * and holds the colour being chosen. FormCreate fills the level table Pix from the three hue ramps
 * through columnLevels, then paints picture_ from it. begin, fieldChanged and pick then set
 * myColor, each to bytes of whole levels of the depth, and TextColor reads those levels back for
 * the fields.
 */
#include "frames/core/ColorPicker.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Ramps given as runs; the ends of neighbouring runs meet at the same level.
HueRamp makeRamp(int (*level)(int j)) {
    HueRamp r{};
    for (int j = 0; j < kHueColumns; ++j)
        r[std::size_t(j)] = std::uint8_t(level(j));
    return r;
}

// Red climbs to 15 by column 15, holds to 32, falls to 0 by 47, holds to 80 and climbs again by
// 95; column 40 gives 47 - 40 = 7.
int redAt(int j) {
    if (j <= 15) return j;
    if (j <= 32) return 15;
    if (j <= 47) return 47 - j;
    if (j <= 80) return 0;
    if (j <= 95) return j - 80;
    return 15;
}

// Green rises from column 17 to 15 at 31, holds to 64 and falls to 0 at 79.
int greenAt(int j) {
    if (j <= 16) return 0;
    if (j <= 31) return j - 16;
    if (j <= 64) return 15;
    if (j <= 79) return 79 - j;
    return 0;
}

// Blue rises from column 49 to 15 at 63, holds to 96 and falls to 0 at 111.
int blueAt(int j) {
    if (j <= 48) return 0;
    if (j <= 63) return j - 48;
    if (j <= 96) return 15;
    return 111 - j;
}

// One palette column of a channel: from white (row 0) down to the hue (row 15), then on to
// black. The steps never land on a half, so the rounding rule does not matter.
std::array<int, kPaletteHeight> columnLevels(int h) {
    std::array<int, kPaletteHeight> out{};
    double v = 15.0;
    for (int k = 0; k < kPaletteHeight; ++k) {
        out[std::size_t(k)] = int(std::nearbyint(v));
        // The first 16 steps bring v from 15 down to h at row 15, and the later ones take h/15
        // each. With h 15, the column holds 15 through row 16, then loses 1 a row to 0 at row 31;
        // with h 0, it reaches 0 at row 15 and stays there.
        v -= (k < 16 ? (15.0 - h) : double(h)) / 15.0;
        v = std::max(v, 0.0);
    }
    return out;
}

const HueRamp* ramps[] = {&cR(), &cG(), &cB()};

} // namespace

const HueRamp& cR() {
    static const HueRamp r = makeRamp(redAt);
    return r;
}

const HueRamp& cG() {
    static const HueRamp r = makeRamp(greenAt);
    return r;
}

const HueRamp& cB() {
    static const HueRamp r = makeRamp(blueAt);
    return r;
}

QPoint paletteCellAt(QPoint pos, QSize control, QSize picture) {
    if (control.isEmpty() || picture.isEmpty()) return {0, 0};
    // The cell the pointer lies on; rounding would take the next cell in each cell's far half
    // and step off the picture at the right and bottom edges.
    const auto cellOf = [](int p, int controlSize, int pictureSize) {
        // The floor of p x pictureSize / controlSize, in 64 bits. In a 980-wide control over 98
        // columns, x 979 gives 97, and x 985, past the control, also gives 97 after the cap;
        // negative positions give 0.
        const std::int64_t c = std::int64_t(std::max(p, 0)) * pictureSize / controlSize;
        return int(std::min<std::int64_t>(c, pictureSize - 1));
    };
    return {cellOf(pos.x(), control.width(), picture.width()),
            cellOf(pos.y(), control.height(), picture.height())};
}

int maxLevel(TLedType type, ColorChannel c) {
    switch (type) {
    case ltRGB4096:
        return 15;
    case ltRG64:
        return c == ColorChannel::B ? 0 : 7;
    case ltR8:
        return c == ColorChannel::R ? 7 : 0;
    }
    return 0;
}

std::uint8_t levelByte(TLedType type, int level) {
    // Level 15 at RGB 4096 gives 240 and level 7 at the other depths gives 224, so neither reaches
    // 255.
    return std::uint8_t(type == ltRGB4096 ? level * 16 : level * 32);
}

QColor quantised(TLedType type, const QColor& c) {
    const int shift = type == ltRGB4096 ? 4 : 5;
    const auto q = [&](int byte, ColorChannel ch) {
        // The shift drops the bits below a level: at RG 64 a red of 200 is level 6, byte 192, and
        // any blue becomes 0.
        return maxLevel(type, ch) > 0 ? levelByte(type, byte >> shift) : 0;
    };
    return QColor(q(c.red(), ColorChannel::R), q(c.green(), ColorChannel::G), q(c.blue(), ColorChannel::B));
}

void ColorPicker::FormCreate(TLedType type) {
    if (!isValidLedType(type)) return;
    type_ = type;
    switch (type) {
    case ltRGB4096:
        CreateColors4096();
        MakeImageColors4096();
        break;
    case ltRG64:
        CreateColorsRG64();
        MakeImageColorsRG64();
        break;
    case ltR8:
        MakeImageColorsR8();
        break;
    }
}

void ColorPicker::CreateColors4096() {
    for (int j = 0; j < kHueColumns; ++j)
        for (int ch = 0; ch < 3; ++ch) {
            const auto levels = columnLevels((*ramps[ch])[std::size_t(j)]);
            for (int k = 0; k < kPaletteHeight; ++k) {
                TpPix& p = Pix[std::size_t(k)][std::size_t(j)];
                (ch == 0 ? p.R : ch == 1 ? p.G : p.B) = std::uint8_t(levels[std::size_t(k)]);
            }
        }
}

void ColorPicker::CreateColorsRG64() {
    // Blue cells are left as they are: the RG 64 picture never shows them.
    for (int j = 0; j < kHueColumns; ++j)
        for (int ch = 0; ch < 2; ++ch) {
            const auto levels = columnLevels((*ramps[ch])[std::size_t(j)]);
            for (int k = 0; k < kPaletteHeight; ++k) {
                TpPix& p = Pix[std::size_t(k)][std::size_t(j)];
                (ch == 0 ? p.R : p.G) = std::uint8_t(levels[std::size_t(k)] >> 1);
            }
        }
}

void ColorPicker::MakeImageColors4096() {
    picture_ = QImage(kPaletteWidth, kPaletteHeight, QImage::Format_RGB32);
    for (int k = 0; k < kPaletteHeight; ++k) {
        auto* row = reinterpret_cast<QRgb*>(picture_.scanLine(k));
        for (int j = kFirstShownHue; j < kHueColumns; ++j) {
            const TpPix& p = Pix[std::size_t(k)][std::size_t(j)];
            // Pix column j lands at picture column j - 16, so picture columns 0..95 hold hues
            // 16..111, at 16 bytes a level.
            row[j - kFirstShownHue] = qRgb(16 * p.R, 16 * p.G, 16 * p.B);
        }
        // Two columns of greys, two rows a step, black at the top.
        const int g = 16 * (k / 2);
        row[96] = row[97] = qRgb(g, g, g);
    }
}

void ColorPicker::MakeImageColorsRG64() {
    picture_ = QImage(kPaletteWidth, kPaletteHeight, QImage::Format_RGB32);
    // The last two columns come from cells no builder fills: black.
    for (int k = 0; k < kPaletteHeight; ++k) {
        auto* row = reinterpret_cast<QRgb*>(picture_.scanLine(k));
        for (int j = kFirstShownHue; j < kFirstShownHue + kPaletteWidth; ++j) {
            const TpPix& p = Pix[std::size_t(k)][std::size_t(j)];
            row[j - kFirstShownHue] = qRgb(32 * p.R, 32 * p.G, 0);
        }
    }
}

void ColorPicker::MakeImageColorsR8() {
    picture_ = QImage(kPaletteWidth, kPaletteHeight, QImage::Format_RGB32);
    picture_.fill(Qt::black);
    QPainter p(&picture_);
    for (int i = 0; i < 8; ++i) {
        // Each band is drawn from its start to the right edge, and the next one paints over its
        // tail. This leaves eight bands about 12.25 pixels wide, with red going from 0 to 224.
        const int x = int(std::nearbyint(i * double(kPaletteWidth) / 8));
        p.fillRect(QRect(x, 0, kPaletteWidth - x, kPaletteHeight), QColor(32 * i, 0, 0));
    }
}

void ColorPicker::begin(const QColor& colour) {
    oldColor = colour;
    myColor = quantised(type_, colour);
}

int ColorPicker::TextColor(ColorChannel c) const {
    if (!fieldShown(c)) return 0;
    const int byte = c == ColorChannel::R   ? myColor.red()
                     : c == ColorChannel::G ? myColor.green()
                                            : myColor.blue();
    // The bytes of myColor are whole levels, so the shift returns the level exactly: 224 >> 5 is
    // 7.
    return byte >> (type_ == ltRGB4096 ? 4 : 5);
}

void ColorPicker::fieldChanged(ColorChannel c, int level) {
    if (!fieldShown(c)) return;
    const int b = levelByte(type_, std::clamp(level, 0, fieldMax(c)));
    switch (c) {
    case ColorChannel::R:
        myColor.setRed(b);
        break;
    case ColorChannel::G:
        myColor.setGreen(b);
        break;
    case ColorChannel::B:
        myColor.setBlue(b);
        break;
    }
}

void ColorPicker::pick(QPoint pos, QSize control) {
    const QPoint cell = paletteCellAt(pos, control, picture_.size());
    myColor = QColor(picture_.pixel(cell));
}
