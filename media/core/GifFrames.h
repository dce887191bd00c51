// Animated GIF as a frame source (giflib).
//
// Frames are composited in file order from frame 0 by the GIF rules: each image is drawn at
// its offset on the logical screen (clipped to it) with its local palette or the global
// one, its transparent pixels leaving what lies below; interlaced rows are put back in
// order; before the next image the disposal of the last one is applied (none and "leave"
// keep it, "background" clears its rectangle, "previous" restores what was under it).
// Like every current viewer, the screen starts transparent and "background" clears to
// transparent rather than to the screen's background colour, which encoders fill in
// carelessly; transparent shows black, as an LED that is off. Each composited frame is
// averaged to the display's size at once (media/core/AnimReduce.h), so the source keeps
// display-sized frames whatever the GIF's own size; after the first, only the display pixels
// over what the image and the disposal before it changed are averaged again, the rest taken
// from the frame before (a small image on a huge screen costs its own size). Frame delays are
// not used.
//
// The file is read twice: first only the record structure (every size checked, no pixel
// decoded) to count the frames for the guards, then to decode. A file damaged or cut inside an
// image keeps the whole frames before the damage, and the result's message says so once.
#pragma once

#include "media/core/FrameSource.h"

FrameSourceResult openGifSource(const QString& path, const FrameSourceOptions& options);
