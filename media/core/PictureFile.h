// Still pictures for the picture spot editor: a BMP, a JPEG, the first image of a GIF, or a
// Windows metafile (WMF), which is drawn into a picture (WmfPicture.h).
//
// A picture file is outside input. The format is taken from the file's first bytes, not from
// its name, and the size in its header is checked against the limits before any pixel is
// decoded, so a damaged or hostile file costs at most what the limits allow. The picture is
// handed back opaque, as 32-bit RGB (transparent parts on black, as the LEDs show them); a
// JPEG is turned as its EXIF orientation says, and a 32-bit bitmap whose alpha is 0 in every
// pixel counts as having none, as other readers show it.
#pragma once

#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>

class QIODevice;

struct PictureLimits {
    int maxSide = 16384;                      // pixels, either way
    std::int64_t maxPixels = 64'000'000;      // about 256 MB as 32-bit pixels
    std::int64_t maxMetafileBytes = 32 << 20; // a metafile is read whole
    int maxVectorSide = 2048;                 // a metafile larger than this is drawn shrunk to fit
    // What drawing a metafile may cost (WmfPicture.h): its records, the characters of its
    // text, and the pixels its drawing touches (a pen's area counted at each step of a line).
    std::int64_t maxMetafileRecords = 500'000;
    std::int64_t maxMetafileText = 100'000;
    std::int64_t maxMetafileWork = 400'000'000;
};

// Told the share of a long load done, 0..100; false: the operator cancelled it.
using PictureProgress = std::function<bool(int percent)>;

enum class PictureFormat { Unknown, Bmp, Jpeg, Gif, Wmf };

enum class PictureError {
    None,
    CannotOpen,    // the file could not be opened or read (detail: the system's reason)
    UnknownFormat, // none of BMP, JPEG, GIF, WMF
    Damaged,       // the format's decoder refused it
    TooLarge,      // its size exceeds the limits
    TooComplex,    // a metafile whose drawing would exceed the limits
    MissingFonts,  // a metafile's text, and no font to draw it with (detail: the font or its file)
    LibraryFailed, // the metafile library did not start (detail: its error)
    Cancelled,     // the operator stopped the load
};

struct PictureLoad {
    QImage picture; // Format_RGB32; null on error
    PictureFormat format = PictureFormat::Unknown;
    PictureError error = PictureError::None;
    QString detail;
    bool ok() const { return error == PictureError::None; }
};

// The format the first bytes announce.
PictureFormat sniffPictureFormat(const QByteArray& head);

// Only a metafile reports progress and can be cancelled: the other formats decode at once.
PictureLoad loadPicture(const QString& path, const PictureLimits& limits = {},
                        const PictureProgress& progress = {});
PictureLoad readPicture(QIODevice& in, const PictureLimits& limits = {},
                        const PictureProgress& progress = {});

// A decoded picture as the editor keeps it: opaque RGB32, transparency over black.
QImage opaquePicture(const QImage& img);
