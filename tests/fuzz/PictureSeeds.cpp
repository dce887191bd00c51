// Writes the seeds of the picture-file corpus with the tests' own writers:
//   ./build/fuzz/picture_seeds tests/fuzz/corpus/picture_file
// A bitmap of each row order and alpha, a JPEG turned by its EXIF block, a GIF, and metafiles:
// placeable with a margin, plain with a window, with wide pens, dashed polygons, text and
// repeated shapes.
#include "tests/support/WmfWriter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>

namespace {

// True only if the file opened and every byte was written.
bool save(const QString& dir, const char* name, const QByteArray& bytes) {
    QFile f(QDir(dir).filePath(QString::fromLatin1(name)));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(bytes) == bytes.size();
}

// Encodes the image into a byte array through a QBuffer, using Qt's writer for the named format.
QByteArray encoded(const QImage& img, const char* format) {
    QByteArray b;
    QBuffer out(&b);
    out.open(QIODevice::WriteOnly);
    img.save(&out, format);
    return b;
}

// 12 x 6 pixels: red rises 20 a column, green 40 a row, and blue stays at 128. Alpha is 0 on even
// columns and 255 on odd ones, so the alpha seed has both transparent and opaque pixels.
QImage sample(QImage::Format f) {
    QImage img(12, 6, f);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgba(x * 20, y * 40, 128, x % 2 ? 255 : 0));
    return img;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: picture_seeds <folder>\n");
        return 2;
    }
    // Uses the offscreen platform unless one is already set, because QGuiApplication, needed for
    // Qt's image writers, may otherwise want a display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString dir = QString::fromLocal8Bit(argv[1]);
    // Each later save comes before && ok, so every seed is still attempted after an earlier one
    // fails.
    bool ok = save(dir, "rgb.bmp", encoded(sample(QImage::Format_RGB32), "BMP"));
    ok = save(dir, "alpha.bmp", encoded(sample(QImage::Format_ARGB32), "BMP")) && ok;
    QByteArray topDown = encoded(sample(QImage::Format_RGB888), "BMP");
    // The same rows stored top first: a negative height.
    const int h = -6;
    // The four bytes at offset 22 hold the BMP header's height, little-endian. -6 is stored as FA
    // FF FF FF.
    topDown[22] = char(h & 0xFF), topDown[23] = char((h >> 8) & 0xFF), topDown[24] = char(0xFF),
    topDown[25] = char(0xFF);
    ok = save(dir, "top-down.bmp", topDown) && ok;
    QByteArray jpeg = encoded(sample(QImage::Format_RGB32), "JPG");
    const QByteArray exif = QByteArray::fromHex("ffe10022"
                                                "457869660000"
                                                "49492a0008000000"
                                                "0100"
                                                "1201030001000000"
                                                "0600"
                                                "0000"
                                                "00000000");
    // The EXIF block goes right after the first two bytes, the JPEG start marker, ahead of the
    // segments Qt wrote.
    ok = save(dir, "turned.jpg", jpeg.left(2) + exif + jpeg.mid(2)) && ok;
    // Qt writes no GIF: one pixel, two images, by hand.
    ok = save(dir, "two-images.gif",
              QByteArray::fromHex("474946383961"
                                  "01000100800000"
                                  "ff00000000ff"
                                  "2c00000000010001000002024401"
                                  "00"
                                  "21f904000a000000"
                                  "2c0000000001000100000202"
                                  "4c0100"
                                  "3b")) &&
         ok;

    // A 2000 x 1000 picture whose red square covers only the left 1000 units.
    WmfWriter margin(2000, 1000);
    margin.setPlaceable(QRect(0, 0, 2000, 1000), 1000);
    margin.fillRect(QRect(0, 0, 1000, 1000), Qt::red);
    ok = save(dir, "margin.wmf", margin.bytes()) && ok;
    WmfWriter plain(200, 100);
    plain.setPlain();
    // The window starts at 100, 50, so the shapes use coordinates offset from the origin. All of
    // them lie inside the window.
    plain.setWindow(QRect(100, 50, 200, 100));
    plain.fillRect(QRect(150, 75, 50, 50), Qt::blue);
    plain.ellipse(QRect(110, 60, 80, 30), Qt::green, 3, Qt::black);
    ok = save(dir, "window.wmf", plain.bytes()) && ok;
    WmfWriter pens(300, 200);
    // An invalid QColor for the fill and a 515-wide red pen on a 300 x 200 picture.
    pens.ellipse(QRect(10, 10, 280, 180), QColor(), 515, Qt::red);
    pens.repeat(3);
    ok = save(dir, "wide-pen.wmf", pens.bytes()) && ok;
    WmfWriter text(200, 60);
    text.text(QPoint(4, 4), "Pelorit", 24, Qt::black);
    text.fillRect(QRect(0, 40, 200, 20), Qt::yellow);
    ok = save(dir, "text.wmf", text.bytes()) && ok;
    WmfWriter shapes(100, 100);
    shapes.polygon({QPoint(10, 10), QPoint(90, 10), QPoint(50, 90)}, Qt::blue, 1, Qt::black);
    // The square's pen has width 0 and the same colour as its fill.
    shapes.polygon({QPoint(60, 60), QPoint(95, 60), QPoint(95, 95), QPoint(60, 95)}, Qt::red, 0, Qt::red);
    ok = save(dir, "polygons.wmf", shapes.bytes()) && ok;
    // Exits with 1 when any seed failed; wrong usage already returned 2.
    if (!ok) std::fprintf(stderr, "some seeds could not be written\n");
    return ok ? 0 : 1;
}
