// The editors' default colours and visible colour-step controls for each colour depth.
#pragma once

#include "frames/core/LedType.h"

#include <QColor>

#include <optional>

struct LedTypeDefaults {
    QColor frameColor1, frameColor2;      // moving frame tool
    QColor textColor;                     // text editor
    QColor paramTextColor;                // parameter editor's text swatch
    QColor paramBackgroundSwatch;         // parameter editor's background swatch
    QColor paramBackground;               // parameter editor's background colour
    QColor paramFrameColor1, paramFrameColor2;
    int greenStepItem = 0;
    bool greenStepShown = false;
    int blueStepItem = 0;
    bool blueStepShown = false;
};

// nullopt for a value that is no colour depth: then nothing changes.
std::optional<LedTypeDefaults> ledTypeDefaults(int ledType);
