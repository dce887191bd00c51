// Still pictures from files: each format the picture editor takes, and the files it refuses.
#include "media/core/PictureFile.h"
#include "media/core/WmfPicture.h"
#include "tests/support/TempDir.h"
#include "tests/support/WmfWriter.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdint>

namespace {

QByteArray encoded(const QImage& img, const char* format, int quality = -1) {
    QByteArray b;
    QBuffer out(&b);
    out.open(QIODevice::WriteOnly);
    EXPECT_TRUE(img.save(&out, format, quality));
    return b;
}

PictureLoad read(const QByteArray& bytes, const PictureLimits& limits = {}) {
    QByteArray copy = bytes;
    QBuffer in(&copy);
    in.open(QIODevice::ReadOnly);
    return readPicture(in, limits);
}

// 8 x 4: red left half, blue right half.
QImage halves() {
    QImage img(8, 4, QImage::Format_RGB32);
    img.fill(Qt::blue);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            img.setPixel(x, y, qRgb(255, 0, 0));
    return img;
}

// A GIF of one pixel and two images: red, then blue.
QByteArray twoImageGif() {
    return QByteArray::fromHex("474946383961"     // GIF89a
                               "01000100800000"   // 1 x 1, a global table of two colours
                               "ff00000000ff"     // red, blue
                               "2c00000000010001000002024401"
                               "00"               // image 1: colour 0
                               "21f90400"
                               "0a000000"         // 0.1 s
                               "2c0000000001000100000202"
                               "4c0100"           // image 2: colour 1
                               "3b");
}

// A BMP header that claims 16000 x 16000 pixels (256 million) and holds none of them.
QByteArray hugeBmp() {
    QByteArray b = QByteArray::fromHex("424d" "36000000" "00000000" "36000000" // file header
                                       "28000000" "803e0000" "803e0000"       // 40, w, h
                                       "0100" "1800" "00000000" "00000000"    // planes, 24 bits
                                       "130b0000" "130b0000" "00000000" "00000000");
    return b;
}

// Little-endian fields of the bitmap headers written below.
void put16(QByteArray& b, int v) {
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}
void put32(QByteArray& b, std::int64_t v) {
    put16(b, int(v & 0xFFFF));
    put16(b, int((v >> 16) & 0xFFFF));
}

// A 24-bit 2 x 2 bitmap stored top row first (negative height): red, green over blue, white.
QByteArray topDownBmp() {
    QByteArray b("BM");
    put32(b, 14 + 40 + 16);
    put32(b, 0);
    put32(b, 14 + 40);
    for (std::int64_t v : {40, 2, -2})
        put32(b, v);
    put16(b, 1);
    put16(b, 24);
    for (std::int64_t v : {0, 16, 2835, 2835, 0, 0})
        put32(b, v);
    b.append(QByteArray::fromHex("0000ff"
                                 "00ff00"
                                 "0000")); // blue, green, red bytes; row padding
    b.append(QByteArray::fromHex("ff0000"
                                 "ffffff"
                                 "0000"));
    return b;
}

// A 32-bit 2 x 1 bitmap with a version 5 header and an alpha mask: red, blue, each pixel's
// alpha byte as given.
QByteArray v5Bmp(int alphaLeft, int alphaRight) {
    QByteArray b("BM");
    put32(b, 14 + 124 + 8);
    put32(b, 0);
    put32(b, 14 + 124);
    for (std::int64_t v : {124, 2, 1})
        put32(b, v);
    put16(b, 1);
    put16(b, 32);
    for (std::int64_t v : {3, 8, 2835, 2835, 0, 0})
        put32(b, v); // bit fields
    for (std::int64_t v : {0x00FF0000LL, 0x0000FF00LL, 0x000000FFLL, 0xFF000000LL})
        put32(b, v);
    put32(b, 0x73524742); // "sRGB"
    for (int i = 0; i < 12; ++i)
        put32(b, 0); // end points and gamma
    for (std::int64_t v : {4, 0, 0, 0})
        put32(b, v); // intent, profile, reserved
    b.append(char(0)).append(char(0)).append(char(0xFF)).append(char(alphaLeft));
    b.append(char(0xFF)).append(char(0)).append(char(0)).append(char(alphaRight));
    return b;
}

// A still GIF of 29 bytes whose logical screen is 62,991 x 760 and whose one image is a pixel.
QByteArray wideScreenGif() {
    return QByteArray::fromHex("474946383961"
                               "0ff6"
                               "f802"
                               "000000" // screen, no palette
                               "2c"
                               "00000000"
                               "0100"
                               "0100"
                               "00" // a 1 x 1 image
                               "02"
                               "02"
                               "4401"
                               "00"
                               "3b");
}

// A JPEG with an EXIF block (APP1) whose orientation tag says how to turn the picture.
QByteArray withOrientation(const QByteArray& jpeg, int orientation) {
    QByteArray tiff = QByteArray::fromHex("49492a0008000000"   // little-endian TIFF, IFD at 8
                                          "0100"               // one entry
                                          "1201030001000000"); // 0x0112 orientation: one SHORT
    put16(tiff, orientation);
    put16(tiff, 0);
    put32(tiff, 0); // no next IFD
    QByteArray app1 = QByteArray("Exif", 4) + QByteArray(2, '\0') + tiff;
    QByteArray segment = QByteArray::fromHex("ffe1");
    segment.append(char((app1.size() + 2) >> 8)).append(char((app1.size() + 2) & 0xFF));
    return jpeg.left(2) + segment + app1 + jpeg.mid(2);
}

} // namespace

TEST(PictureFileTest, FormatsAreKnownByTheirFirstBytesNotTheirNames) {
    EXPECT_EQ(sniffPictureFormat(encoded(halves(), "BMP")), PictureFormat::Bmp);
    EXPECT_EQ(sniffPictureFormat(encoded(halves(), "JPG")), PictureFormat::Jpeg);
    EXPECT_EQ(sniffPictureFormat(twoImageGif()), PictureFormat::Gif);
    EXPECT_EQ(sniffPictureFormat(WmfWriter(4, 4).bytes()), PictureFormat::Wmf);
    // A plain metafile without the placeable header.
    EXPECT_EQ(sniffPictureFormat(QByteArray::fromHex("010009000003")), PictureFormat::Wmf);
    EXPECT_EQ(sniffPictureFormat(encoded(halves(), "PNG")), PictureFormat::Unknown);
    EXPECT_EQ(sniffPictureFormat("BM"), PictureFormat::Bmp);
    EXPECT_EQ(sniffPictureFormat(""), PictureFormat::Unknown);

    // A JPEG saved under a bitmap's name loads as what it is.
    TempDir dir;
    QFile f(dir.file("photo.bmp"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(encoded(halves(), "JPG", 100));
    f.close();
    const PictureLoad r = loadPicture(f.fileName());
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.format, PictureFormat::Jpeg);
    EXPECT_EQ(r.picture.size(), QSize(8, 4));
}

TEST(PictureFileTest, EachFormatGivesAnOpaquePictureOfItsOwnSize) {
    {
        const PictureLoad r = read(encoded(halves(), "BMP"));
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.picture.format(), QImage::Format_RGB32);
        EXPECT_EQ(r.picture, halves());
    }
    {
        const PictureLoad r = read(encoded(halves(), "JPG", 100));
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.picture.size(), QSize(8, 4));
        EXPECT_GT(qRed(r.picture.pixel(0, 1)), 200);
        EXPECT_GT(qBlue(r.picture.pixel(7, 1)), 200);
    }
    {
        // Only the first image of a GIF.
        const PictureLoad r = read(twoImageGif());
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.picture.size(), QSize(1, 1));
        EXPECT_EQ(r.picture.pixel(0, 0), qRgb(255, 0, 0));
    }
}

TEST(PictureFileTest, TransparentPartsBecomeBlack) {
    QImage img(2, 1, QImage::Format_ARGB32);
    img.setPixel(0, 0, qRgba(0, 0, 0, 0));
    img.setPixel(1, 0, qRgba(0, 255, 0, 255));
    const QImage o = opaquePicture(img);
    EXPECT_EQ(o.format(), QImage::Format_RGB32);
    EXPECT_EQ(o.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(o.pixel(1, 0), qRgb(0, 255, 0));
}

TEST(PictureFileTest, AMetafileOfOurOwnIsDrawnAtItsSize) {
    WmfWriter w(64, 32);
    w.fillRect(QRect(0, 0, 32, 32), QColor(255, 0, 0));
    w.fillRect(QRect(32, 0, 32, 32), QColor(0, 0, 255));
    w.fillRect(QRect(8, 8, 8, 8), QColor(0, 255, 0));
    TempDir dir;
    QFile f(dir.file("logo.wmf"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(w.bytes());
    f.close();

    const PictureLoad r = loadPicture(f.fileName());
    ASSERT_TRUE(r.ok()) << int(r.error);
    EXPECT_EQ(r.format, PictureFormat::Wmf);
    EXPECT_EQ(r.picture.size(), QSize(64, 32));
    EXPECT_EQ(r.picture.format(), QImage::Format_RGB32);
    EXPECT_EQ(r.picture.pixel(2, 28), qRgb(255, 0, 0));
    EXPECT_EQ(r.picture.pixel(60, 4), qRgb(0, 0, 255));
    EXPECT_EQ(r.picture.pixel(12, 12), qRgb(0, 255, 0));
}

TEST(PictureFileTest, AVeryLargeMetafileIsDrawnShrunkToFit) {
    WmfWriter w(8000, 2000);
    w.fillRect(QRect(0, 0, 8000, 2000), QColor(0, 0, 255));
    PictureLimits limits;
    limits.maxVectorSide = 400;
    const PictureLoad r = renderWmf(w.bytes(), limits);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.picture.size(), QSize(400, 100));
    EXPECT_EQ(r.picture.pixel(200, 50), qRgb(0, 0, 255));
}

TEST(PictureFileTest, FilesThatCannotBeReadAreRefusedWithTheirReason) {
    const QByteArray wmf = WmfWriter(16, 16).bytes();
    const QByteArray jpeg = encoded(halves(), "JPG");
    struct Case {
        const char* what;
        QByteArray bytes;
        PictureError error;
    };
    const Case cases[] = {
        {"bitmap header and nothing else", QByteArray("BM") + QByteArray(20, '\x7f'), PictureError::Damaged},
        {"JPEG start and garbage", QByteArray("\xFF\xD8\xFF\xE0") + QByteArray(64, 'x'), PictureError::Damaged},
        {"JPEG cut after its header", jpeg.left(30), PictureError::Damaged},
        {"GIF header only", QByteArray("GIF89a\x01\x00"), PictureError::Damaged},
        {"metafile cut in its header", wmf.left(30), PictureError::Damaged},
        {"a huge bitmap", hugeBmp(), PictureError::TooLarge},
        {"PNG", encoded(halves(), "PNG"), PictureError::UnknownFormat},
        {"text", QByteArray("hello, this is not a picture"), PictureError::UnknownFormat},
        {"empty", QByteArray(), PictureError::UnknownFormat},
    };
    for (const Case& c : cases) {
        const PictureLoad r = read(c.bytes);
        EXPECT_EQ(r.error, c.error) << c.what;
        EXPECT_TRUE(r.picture.isNull()) << c.what;
    }

    PictureLimits small;
    small.maxSide = 6;
    EXPECT_EQ(read(encoded(halves(), "BMP"), small).error, PictureError::TooLarge);
    small = {};
    small.maxPixels = 31;
    EXPECT_EQ(read(encoded(halves(), "BMP"), small).error, PictureError::TooLarge);

    TempDir dir;
    const PictureLoad missing = loadPicture(dir.file("none.jpg"));
    EXPECT_EQ(missing.error, PictureError::CannotOpen);
    EXPECT_FALSE(missing.detail.isEmpty());
}

TEST(PictureFileTest, ATopDownBitmapLoadsUpright) {
    // Qt's reader reports such a file's height as negative before it decodes it.
    const PictureLoad r = read(topDownBmp());
    ASSERT_TRUE(r.ok()) << int(r.error);
    ASSERT_EQ(r.picture.size(), QSize(2, 2));
    EXPECT_EQ(r.picture.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(r.picture.pixel(1, 0), qRgb(0, 255, 0));
    EXPECT_EQ(r.picture.pixel(0, 1), qRgb(0, 0, 255));
    EXPECT_EQ(r.picture.pixel(1, 1), qRgb(255, 255, 255));

    // Its size is still held to the limits, taken as it is meant.
    PictureLimits small;
    small.maxSide = 1;
    EXPECT_EQ(read(topDownBmp(), small).error, PictureError::TooLarge);
}

TEST(PictureFileTest, ABitmapWithAlphaZeroEverywhereIsOpaque) {
    // Writers of 32-bit bitmaps leave the fourth byte 0 when it means nothing.
    const PictureLoad none = read(v5Bmp(0, 0));
    ASSERT_TRUE(none.ok());
    EXPECT_EQ(none.picture.format(), QImage::Format_RGB32);
    EXPECT_EQ(none.picture.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(none.picture.pixel(1, 0), qRgb(0, 0, 255));

    // Real transparency stays what it is: over black.
    const PictureLoad some = read(v5Bmp(255, 0));
    ASSERT_TRUE(some.ok());
    EXPECT_EQ(some.picture.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(some.picture.pixel(1, 0), qRgb(0, 0, 0));
}

TEST(PictureFileTest, AGifIsHeldToTheLimitsByTheScreenItDecodes) {
    // Qt reports the first image's width (1) and decodes the whole screen (191 MB).
    const QByteArray gif = wideScreenGif();
    const PictureLoad r = read(gif);
    EXPECT_EQ(r.error, PictureError::TooLarge);
    EXPECT_TRUE(r.picture.isNull());

    PictureLimits pixels;
    pixels.maxSide = 65535;
    pixels.maxPixels = 1'000'000;
    EXPECT_EQ(read(gif, pixels).error, PictureError::TooLarge);
}

TEST(PictureFileTest, AJpegIsTurnedAsItsExifOrientationSays) {
    const QByteArray jpeg = encoded(halves(), "JPG", 100);
    struct Case {
        int orientation;
        QSize size;
        QPoint red, blue; // a pixel of each half after turning
    };
    const Case cases[] = {
        {1, QSize(8, 4), QPoint(0, 0), QPoint(7, 3)},
        {6, QSize(4, 8), QPoint(3, 0), QPoint(0, 7)}, // turned a quarter clockwise
        {8, QSize(4, 8), QPoint(0, 7), QPoint(3, 0)}, // a quarter anticlockwise
        {3, QSize(8, 4), QPoint(7, 3), QPoint(0, 0)}, // half a turn
    };
    for (const Case& c : cases) {
        const PictureLoad r = read(withOrientation(jpeg, c.orientation));
        ASSERT_TRUE(r.ok()) << c.orientation;
        EXPECT_EQ(r.picture.size(), c.size) << c.orientation;
        EXPECT_GT(qRed(r.picture.pixel(c.red)), 200) << c.orientation;
        EXPECT_GT(qBlue(r.picture.pixel(c.blue)), 200) << c.orientation;
    }
}
