// Bitmaps of a SWF movie, decoded once when the movie is read: DefineBits (with the movie's
// JPEGTables), DefineBitsJPEG 2, 3 and 4 (JPEG, or PNG and GIF from version 8, with a zlib
// alpha plane in 3 and 4), DefineBitsLossless 1 and 2 (colour-mapped, 15-bit and 32-bit).
//
// Every result is premultiplied ARGB, the form Qt paints from. The sizes a file announces are
// checked against a bound before any pixel is allocated.
#pragma once

#include <QByteArrayView>
#include <QImage>

#include <cstdint>

namespace swf {

struct BitmapBound {
    int maxSide = 8191;             // the player's own limits
    std::int64_t maxPixels = 16777215;
};

struct DecodedBitmap {
    enum class Status { Ok, Damaged, TooLarge };
    Status status = Status::Damaged;
    QImage image;
};

// data: the tag's body after the character id.
DecodedBitmap decodeDefineBits(QByteArrayView data, QByteArrayView jpegTables, const BitmapBound& bound);
DecodedBitmap decodeBitsJpeg2(QByteArrayView data, const BitmapBound& bound);
// version 3 or 4 (4 has a deblocking value before the image).
DecodedBitmap decodeBitsJpeg3(QByteArrayView data, int version, const BitmapBound& bound);
DecodedBitmap decodeBitsLossless(QByteArrayView data, bool withAlpha, const BitmapBound& bound);

} // namespace swf
