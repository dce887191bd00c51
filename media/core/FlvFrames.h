// FLV video as a frame source (FFmpeg's libavformat, libavcodec and libswscale).
//
// Only the FLV demuxer reads the file and only from the file itself (no other protocol, so
// a file that merely claims to be FLV cannot make FFmpeg open anything else). The video's
// own frames are counted first (packets only, nothing decoded) for the guards; a video
// smaller than the display in either direction is refused with text 7. Each decoded frame
// is then placed on the display as a Flash movie wrapping the video would show it: the
// video on a stage of its own size, scaled horizontally by fx / fy (or vertically by
// fy / fx) where fx = LedX / width and fy = LedY / height, the stage fitted whole ("show
// all") into LedX x LedY at the top left on black. The two scales cancel the fit's aspect,
// so the video fills the display exactly, stretched; it is scaled by area averaging.
#pragma once

#include "media/core/FrameSource.h"

#include <QRect>

FrameSourceResult openFlvSource(const QString& path, const FrameSourceOptions& options);

// Where a video of width x height lands on the display (before clipping to it).
QRect flvPlacement(int width, int height, QSize display);
