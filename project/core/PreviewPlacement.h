// Where the preview's picture sits in its panel: scaled by a whole factor (the LED look
// needs every LED the same number of screen pixels) with a margin of at least 30 pixels,
// centred.
#pragma once

#include <QRect>
#include <QSize>

struct PreviewPlacement {
    int zoom = 0;
    QRect rect; // in the panel's coordinates
};

// The factor is the smaller of (W - 30) div w and (H - 30) div h, never below 0; a panel too
// small for even one pixel per LED, or a picture of no size, gives 0 and an empty rectangle
// at the panel's centre.
PreviewPlacement ResizeScreen(QSize picture, QSize panel);
