// The colour picker's model: a palette of only the colours the display can show at its colour
// depth, the level fields and the colour they make. The dialog (frames/ui/TFormColorDialog)
// binds its controls to this; tests drive it without a window.
//
// Colours go in and out as QColor. A chosen colour has bytes of level x 16 (RGB 4096) or
// level x 32 (RG 64, R 8); a channel the depth does not carry is 0.
#pragma once

#include "frames/core/LedType.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QSize>

#include <array>
#include <cstdint>

// One palette cell: a level per channel.
struct TpPix {
    std::uint8_t R = 0, G = 0, B = 0;
};

// The palette picture and the control it is stretched into.
inline constexpr int kPaletteWidth = 98;
inline constexpr int kPaletteHeight = 32;
inline constexpr int kPaletteZoom = 10;

// Columns of the hue ramps; the picture shows columns 16..111.
inline constexpr int kHueColumns = 112;
inline constexpr int kFirstShownHue = 16;

enum class ColorChannel { R, G, B };

// The hue ramps: the level (0..15) of a channel at palette column j (0..111).
using HueRamp = std::array<std::uint8_t, kHueColumns>;
const HueRamp& cR();
const HueRamp& cG();
const HueRamp& cB();

// The cell of a picture of `picture` pixels under the pointer at `pos` in a control of
// `control` pixels: the cell it lies on, never outside the picture.
QPoint paletteCellAt(QPoint pos, QSize control, QSize picture);

// Highest level of a channel at a depth (15 or 7), 0 for a channel the depth lacks.
int maxLevel(TLedType type, ColorChannel c);

// The byte a level stands for at a depth (level x 16 or level x 32).
std::uint8_t levelByte(TLedType type, int level);

// The colour as the depth can show it: each carried channel cut to its level's byte, the
// others 0.
QColor quantised(TLedType type, const QColor& c);

class ColorPicker {
public:
    ColorPicker() { FormCreate(ltRGB4096); }

    // Builds the palette of a colour depth; an unknown depth keeps the current one.
    void FormCreate(TLedType type);
    TLedType ledType() const { return type_; }
    // Whether the depth shows a channel's field, and its range 0..fieldMax.
    bool fieldShown(ColorChannel c) const { return maxLevel(type_, c) > 0; }
    int fieldMax(ColorChannel c) const { return maxLevel(type_, c); }

    // The palette picture (98 x 32, RGB32) and its cells.
    const QImage& picture() const { return picture_; }
    const TpPix& cell(int column, int row) const { return Pix[std::size_t(row)][std::size_t(column)]; }

    // Start of a choice. The colour is quantised at once, so what OK returns without any
    // change depends only on the colour passed in and the depth.
    void begin(const QColor& colour);
    // The levels the fields show for myColor (TextColor); 0 for a field the depth hides.
    int TextColor(ColorChannel c) const;
    // A field took a new level: rebuilds that channel's byte of myColor. Levels are clamped to
    // the field's range; a hidden field changes nothing.
    void fieldChanged(ColorChannel c, int level);
    // A click at pos in a control of the given size picks the cell under the pointer.
    void pick(QPoint pos, QSize control);
    // "Anuluj": back to the colour passed in, exactly.
    void cancel() { myColor = oldColor; }

    QColor myColor;  // the chosen colour
    QColor oldColor; // the colour passed in

private:
    void CreateColors4096();
    void CreateColorsRG64();
    void MakeImageColors4096();
    void MakeImageColorsRG64();
    void MakeImageColorsR8();

    TLedType type_ = ltRGB4096;
    // 128 columns by 32 rows; the palette builders fill columns 0..111.
    std::array<std::array<TpPix, 128>, kPaletteHeight> Pix{};
    QImage picture_;
};
