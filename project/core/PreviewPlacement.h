// Where the preview's picture sits in its panel: scaled by a whole factor (the LED look
// needs every LED the same number of screen pixels) with a margin of at least 30 pixels,
// centred. A panel too small for one screen pixel per LED still shows the whole display:
// the picture is then scaled down to fit, each screen pixel showing its nearest LED.
#pragma once

#include <QRect>
#include <QSize>

struct PreviewPlacement {
    // The whole factor, the smaller of (W - 30) div w and (H - 30) div h; 0 when that is
    // below 1 and the picture is scaled down instead (or has no size).
    int zoom = 0;
    QRect rect; // in the panel's coordinates
    // Scaled down: the picture is smaller than one screen pixel per LED.
    bool scaledDown() const { return zoom == 0 && !rect.isEmpty(); }
};

// The whole factor when it is 1 or more. Below that the picture keeps its proportions and
// takes the largest size that fits inside the margin (inside the whole panel when the margin
// leaves nothing), at least one pixel each way. A picture of no size, or a panel of none,
// gives an empty rectangle at the panel's centre.
PreviewPlacement ResizeScreen(QSize picture, QSize panel);
