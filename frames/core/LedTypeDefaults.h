// The default colours of the frame tool and the text editor for each colour depth. The
// parameter editor keeps its own table (editors/core/ParamSettings.h), the one its reset
// starts from too.
#pragma once

#include "frames/core/LedType.h"

#include <QColor>

#include <optional>

struct LedTypeDefaults {
    QColor frameColor1, frameColor2; // moving frame tool
    QColor textColor;                // text editor
};

// nullopt for a value that is no colour depth: then nothing changes.
std::optional<LedTypeDefaults> ledTypeDefaults(int ledType);
