// Frames of a stream as pictures: the thumbnails of the schedule, the film strip and the
// editors (ExtractBitmapFromStream), and the frames of the GIF export (BMPCreateFromStream).
//
// A thin layer over frameToRgb32: the picture is RGB32 and is reused when it already has
// the right size, so converting every frame of a spot allocates nothing per frame.
#pragma once

#include "frames/core/FrameStream.h"
#include "frames/core/LedLevels.h"

#include <QImage>

#include <cstdint>

// Frame fr of ms into tb, a picture of lx x ly (callers pass the stream's size). An index
// beyond the last frame shows the last one, a negative index the first. An empty stream
// gives a white picture with a black one-pixel edge and false. Pixels the frame does not
// cover, and every pixel of a stream of unknown colour depth, are black.
bool ExtractBitmapFromStream(const FrameStream& ms, QImage& tb, int ly, int lx, std::int64_t fr);

// Frame frm by the preview's colour rule into myBMP (made the stream's size). A frame
// index outside the stream is refused with false and leaves myBMP as it was.
bool BMPCreateFromStream(const FrameStream& stream, QImage& myBMP, std::int64_t frm);

// The common step: frame fr (which must exist) into img, sized lx x ly.
void renderFrame(const FrameStream& s, std::int64_t fr, LevelRule rule, QImage& img, int lx, int ly);
