/*
 * Maps a colour depth to its frame-tool colour pair and text colour, building fresh QColors on
 * each call; any other integer gives nullopt.
 */
#include "frames/core/LedTypeDefaults.h"

std::optional<LedTypeDefaults> ledTypeDefaults(int ledType) {
    const QColor red(255, 0, 0), green(0, 255, 0), black(0, 0, 0), white(255, 255, 255), yellow(255, 255, 0);
    switch (ledType) {
    case ltRGB4096:
        return LedTypeDefaults{red, green, white};
    case ltRG64:
        return LedTypeDefaults{red, green, yellow};
    case ltR8:
        return LedTypeDefaults{red, black, red};
    default:
        return std::nullopt;
    }
}
