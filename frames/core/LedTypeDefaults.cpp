#include "frames/core/LedTypeDefaults.h"

std::optional<LedTypeDefaults> ledTypeDefaults(int ledType) {
    const QColor red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255), black(0, 0, 0), white(255, 255, 255),
        yellow(255, 255, 0);
    switch (ledType) {
    case ltRGB4096:
        return LedTypeDefaults{red, green, white, white, blue, QColor(0, 0, 32), yellow, blue, 2, true, 3, true};
    case ltRG64:
        return LedTypeDefaults{red, green, yellow, yellow, black, QColor(32, 32, 0), yellow, black, 2, true, 0, false};
    case ltR8:
        return LedTypeDefaults{red, black, red, red, black, QColor(32, 0, 0), red, black, 0, false, 0, false};
    default:
        return std::nullopt;
    }
}
