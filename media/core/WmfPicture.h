// A Windows metafile drawn into a picture through libwmf's bitmap (gd) device.
//
// The picture is the file's own frame: a placeable metafile's box at its units per inch, or
// the window its records set (origin and extent), at 96 dots per inch and shrunk (aspect kept)
// to fit PictureLimits::maxVectorSide; what is drawn lands where it lies in that frame, its
// margins kept. A metafile that gives neither is framed by what it draws, and one that draws
// nothing is 320 x 240. Its ground is white.
//
// The drawing is bounded before and while it runs. The headers and records are walked first
// (WmfLayout.h): a largest record the file cannot hold, a size field that lies, or more records
// or text than the limits refuse the file before libwmf allocates anything. Then every drawing
// call libwmf makes is charged the pixels it touches, a pen's width and height capped to a
// 32nd of the picture's shorter side (and thinner still for a line so long that it alone
// would take more than a tenth of a second), and the file is refused once the charge passes
// PictureLimits::maxMetafileWork. After each record the progress is reported, which lets the
// window through and takes a cancel.
//
// gd's fills walk every pixel of what they are given, on the picture or not, so a call is
// charged its whole size, and text far off the picture is not drawn. Text is drawn with the
// fonts libwmf finds (ghostscript's URW fonts), only when FreeType renders each of its glyphs
// at the size asked (libwmf does not check, and would draw a bitmap it never got); when no font
// is found the result says so and names the font or the file it looked for, rather than
// calling the file damaged. Coordinates libwmf could not work out make the file damaged.
#pragma once

#include "media/core/PictureFile.h"

#include <QByteArray>

#include <utility>
#include <vector>

struct WmfOptions {
    PictureProgress progress;
    // PostScript font name -> font file, looked at before libwmf's own table; empty: its
    // table alone.
    std::vector<std::pair<QByteArray, QByteArray>> fontFiles;
};

PictureLoad renderWmf(const QByteArray& bytes, const PictureLimits& limits = {},
                      const WmfOptions& options = {});
