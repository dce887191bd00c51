// A Windows metafile drawn into a picture through libwmf's bitmap (gd) device.
//
// libwmf has no Qt device: it draws the metafile into its own image and hands it out as PNG,
// which Qt decodes. The metafile is drawn at its own size at 96 dots per inch, shrunk (aspect
// kept) to fit PictureLimits::maxVectorSide; a metafile without a size of its own is drawn at
// 320 x 240. Its ground is white.
#pragma once

#include "media/core/PictureFile.h"

#include <QByteArray>

PictureLoad renderWmf(const QByteArray& bytes, const PictureLimits& limits = {});
