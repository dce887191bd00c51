// The frames of a picture spot: for each window rectangle of the animation, the part of the
// scaled picture under it, as one LED frame of the display's colour depth (RGB 4096: each
// channel shr 4; RG 64: red and green shr 5, blue 0; R 8: red shr 5 only). Parts of the
// window outside the picture are black.
//
// The stream is allocated once for all frames (frames x LedX x LedY x 3 bytes); callers keep
// the rectangle count within the render limits (RenderLimits.h) before they ask. The part of
// the picture the windows pass over is turned into levels once (three bytes a pixel), so a
// frame costs three copies per row.
#pragma once

#include "editors/core/PictureTrack.h"
#include "frames/core/FrameStream.h"

#include <QImage>

#include <vector>

class StatusPort;

// picture: RGB32. Progress goes to status (panel 1) when given.
FrameStream cutPictureFrames(const QImage& picture, const std::vector<TrackRect>& rects, int ledX, int ledY,
                             TLedType type, StatusPort* status = nullptr);
