// Still pictures from files: each format the picture editor takes, and the files it refuses.
#include "media/core/PictureFile.h"
#include "media/core/WmfPicture.h"
#include "tests/support/TempDir.h"
#include "tests/support/WmfWriter.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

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
