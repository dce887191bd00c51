// Bitmaps: every lossless form, the JPEG tags with their tables and alpha plane, PNG inside
// them, and bitmap fills clipped, repeated, smoothed or not.
#include "tests/media/SwfTestSupport.h"

#include "base/core/TextTable.h"

using namespace swftest;

namespace {

// Twips per display pixel: the fill transforms below scale by a multiple of it, and the smoothed
// test below shifts by -1 of these units, which it calls a twip.
constexpr int T = 20;

// Fills the whole display with bitmap `id`, one bitmap pixel to `scale` display pixels.
QByteArray showBitmap(const QByteArray& bitmapTag, int id, int scale = 4, bool repeat = false, bool smooth = false,
                      QColor background = Qt::black) {
    // The bitmap tag goes in before the shape whose fill names `id`; the shape's rectangle covers
    // the whole 128 x 32 stage, and it is placed at depth 1 before the only frame ends.
    swfw::Movie m;
    m.add(swfw::setBackground(background)).add(bitmapTag);
    m.add(swfw::rectShape(1, QRect(0, 0, 128, 32),
                          swfw::bitmapFill(id, repeat, smooth, QTransform::fromScale(scale * T, scale * T))));
    m.add(swfw::place(1, 1)).frame();
    return m.fws();
}

// Eight colours in a 4 x 2 picture; each representable in 15 bits.
QImage palette() {
    QImage img(4, 2, QImage::Format_ARGB32);
    const QColor c[8] = {Qt::red, Qt::green, Qt::blue, Qt::white, Qt::black, Qt::yellow, Qt::cyan, Qt::magenta};
    // Colour i goes to column i % 4 and row i / 4, so index 5 (yellow) sits at (1, 1).
    for (int i = 0; i < 8; ++i) img.setPixelColor(i % 4, i / 4, c[i]);
    return img;
}

TEST(SwfBitmaps, EveryLosslessFormShowsItsPixels) {
    struct Case {
        int format;
        bool alpha;
    };
    // Formats 3 and 5 are tried with and without alpha; format 4 only without.
    for (const Case c : {Case{3, false}, Case{3, true}, Case{4, false}, Case{5, false}, Case{5, true}}) {
        // Format times ten plus the alpha flag, so a failure under format 5 with alpha is traced
        // as 51.
        SCOPED_TRACE(c.format * 10 + c.alpha);
        const QImage src = palette();
        const QImage img = frameOf(showBitmap(swfw::defineBitsLossless(7, src, c.format, c.alpha), 7));
        // At scale 4, bitmap pixel i covers display pixels (i % 4) * 4 to (i % 4) * 4 + 3, so +2
        // samples its middle: yellow at index 5 is looked for at (6, 6).
        for (int i = 0; i < 8; ++i) EXPECT_TRUE(showsAt(img, (i % 4) * 4 + 2, (i / 4) * 4 + 2, src.pixelColor(i % 4, i / 4)));
    }
}

TEST(SwfBitmaps, LosslessAlphaBlendsWithTheStage) {
    QImage src(2, 1, QImage::Format_ARGB32);
    src.setPixelColor(0, 0, QColor(255, 255, 255, 0));
    src.setPixelColor(1, 0, QColor(255, 0, 0, 128));
    for (int format : {3, 5}) {
        SCOPED_TRACE(format);
        const QImage img = frameOf(showBitmap(swfw::defineBitsLossless(7, src, format, true), 7, 4, false, false, Qt::blue));
        // The first pixel has alpha 0, so the blue stage shows through unchanged.
        EXPECT_TRUE(showsAt(img, 2, 2, Qt::blue));
        // Red at alpha 128 over blue: 255 x 128 / 255 = 128 of red and 255 x 127 / 255 = 127 of
        // blue.
        EXPECT_TRUE(showsAt(img, 6, 2, QColor(128, 0, 127)));
    }
}

QImage plain(QColor c, int w = 16, int h = 16) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

// A colour clear of the level edges at every depth, so JPEG's rounding cannot move it.
const QColor kJpegColour(200, 40, 40);

TEST(SwfBitmaps, JpegTagsDecodeWithTheirTables) {
    const QByteArray jpeg = swfw::jpegOf(plain(kJpegColour));
    const auto [tables, image] = swfw::splitJpeg(jpeg);
    // The DefineBits case needs separate tables to hand to jpegTables.
    ASSERT_FALSE(tables.isEmpty());
    struct Case {
        const char* name;
        QByteArray tags;
    };
    const Case cases[] = {
        {"JPEG2", swfw::defineBitsJpeg2(7, jpeg)},
        {"JPEG2 with the old end-and-start prefix", swfw::defineBitsJpeg2(7, QByteArray("\xff\xd9\xff\xd8", 4) + jpeg)},
        {"DefineBits after JPEGTables", swfw::jpegTables(tables) + swfw::defineBits(7, image)},
        {"JPEG3 opaque", swfw::defineBitsJpeg3(7, jpeg, QByteArray(256, char(0xff)))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // At scale 1 with repeat on, the 16 x 16 picture tiles the stage, so (100, 30) falls at
        // (4, 14) of a repeated copy.
        const QImage img = frameOf(showBitmap(c.tags, 7, 1, true));
        EXPECT_TRUE(showsAt(img, 8, 8, kJpegColour));
        EXPECT_TRUE(showsAt(img, 100, 30, kJpegColour));
    }
}

TEST(SwfBitmaps, Jpeg3TakesItsAlphaPlane) {
    QByteArray alpha;
    // Row by row, one byte a pixel: columns 0 to 7 get alpha 0 and columns 8 to 15 get 255.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) alpha.append(char(x < 8 ? 0 : 255));
    const QImage img = frameOf(showBitmap(swfw::defineBitsJpeg3(7, swfw::jpegOf(plain(kJpegColour)), alpha), 7, 1,
                                          false, false, Qt::green));
    // x = 3 is in the transparent left half, so the green stage shows.
    EXPECT_TRUE(showsAt(img, 3, 8, Qt::green));
    EXPECT_TRUE(showsAt(img, 12, 8, kJpegColour));
}

TEST(SwfBitmaps, APngInsideAJpegTagDecodes) {
    QImage src(2, 2, QImage::Format_ARGB32);
    src.fill(QColor(0, 0, 255, 255));
    src.setPixelColor(1, 1, QColor(0, 0, 0, 0));
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    ASSERT_TRUE(src.save(&buf, "png"));
    const QImage img = frameOf(showBitmap(swfw::defineBitsJpeg2(7, png), 7, 4, false, false, Qt::red));
    EXPECT_TRUE(showsAt(img, 1, 1, Qt::blue));
    // Source pixel (1, 1) is transparent; at scale 4 it covers display 4 to 7, so (6, 6) shows the
    // red stage.
    EXPECT_TRUE(showsAt(img, 6, 6, Qt::red));
}

// A 2 x 2 bitmap at 4 display pixels a pixel: repeated it tiles, clipped its edge pixels run on.
TEST(SwfBitmaps, ClippedFillsRepeatTheEdgeAndRepeatedFillsTile) {
    QImage src(2, 2, QImage::Format_ARGB32);
    src.setPixelColor(0, 0, Qt::red);
    src.setPixelColor(1, 0, Qt::green);
    src.setPixelColor(0, 1, Qt::blue);
    src.setPixelColor(1, 1, Qt::white);
    const QByteArray tag = swfw::defineBitsLossless(7, src, 5, false);
    const QImage repeated = frameOf(showBitmap(tag, 7, 4, true));
    EXPECT_TRUE(showsAt(repeated, 1, 1, Qt::red));
    // Display x = 9 is bitmap column 9 / 4 = 2, which wraps to column 0 of the next tile.
    EXPECT_TRUE(showsAt(repeated, 9, 1, Qt::red));
    EXPECT_TRUE(showsAt(repeated, 13, 1, Qt::green));
    EXPECT_TRUE(showsAt(repeated, 9, 13, Qt::blue));
    // 125 / 4 = 31 and 29 / 4 = 7 are both odd, so the sample lands on bitmap pixel (1, 1) of some
    // tile.
    EXPECT_TRUE(showsAt(repeated, 125, 29, Qt::white));
    const QImage clipped = frameOf(showBitmap(tag, 7, 4, false));
    EXPECT_TRUE(showsAt(clipped, 1, 1, Qt::red));
    // Column 20 / 4 = 5 lies past the bitmap's two columns, so the last column's green runs on.
    EXPECT_TRUE(showsAt(clipped, 20, 1, Qt::green));
    EXPECT_TRUE(showsAt(clipped, 1, 20, Qt::blue));
    EXPECT_TRUE(showsAt(clipped, 120, 30, Qt::white));
}

TEST(SwfBitmaps, SmoothedFillsBlendBetweenPixelsAndOthersDoNot) {
    QImage src(2, 1, QImage::Format_ARGB32);
    src.setPixelColor(0, 0, Qt::black);
    src.setPixelColor(1, 0, Qt::white);
    const QByteArray tag = swfw::defineBitsLossless(7, src, 5, false);
    // 16 display pixels a bitmap pixel: pixel centres at 8 and 24, the blend between them.
    const QImage smooth = frameOf(showBitmap(tag, 7, 16, false, true));
    EXPECT_TRUE(showsAt(smooth, 7, 4, Qt::black));
    // Halfway between the two pixel centres, the expected grey is 143.
    EXPECT_TRUE(showsAt(smooth, 16, 4, QColor(143, 143, 143)));
    EXPECT_TRUE(showsAt(smooth, 24, 4, Qt::white));
    const QImage sharp = frameOf(showBitmap(tag, 7, 16, false, false));
    // Without smoothing, display x 0 to 15 is bitmap pixel 0 and x from 16 on is pixel 1.
    EXPECT_TRUE(showsAt(sharp, 15, 4, Qt::black));
    EXPECT_TRUE(showsAt(sharp, 16, 4, Qt::white));
}

TEST(SwfBitmaps, ABrokenOrOversizedBitmapIsSkippedAndMentioned) {
    // The expected message is compared with text 1371 of the table, so the language is set first.
    TTranslator::InitializeLanguage(Polski);
    // Without its first six bytes, the body is wrapped again below by swfw::tag as code 20 in long
    // form.
    QByteArray body = swfw::defineBitsLossless(7, palette(), 5, false).mid(6);
    body.chop(6); // the zlib stream loses its end
    const QByteArray broken = swfw::tag(20, body, true);
    // Tag 36 with format 5 and a 60000 x 60000 size, but only sixteen zero bytes behind it.
    swfw::Bits huge;
    huge.u16(8);
    huge.u8(5);
    huge.u16(60000);
    huge.u16(60000);
    huge.bytes(swfw::zlib(QByteArray(16, '\0')));
    for (const QByteArray& bad : {broken, swfw::tag(36, huge.data(), true)}) {
        swfw::Movie m = movie();
        m.add(bad).add(swfw::rectShape(1, QRect(0, 0, 8, 8), swfw::solid(Qt::red))).add(swfw::place(1, 1)).frame();
        FrameSourceResult r = open(m.fws());
        ASSERT_TRUE(r.source);
        // Each bad bitmap still gives a source and text 1371, and the shape defined after it is
        // drawn.
        EXPECT_EQ(r.message, TTranslator::Get(1371));
        EXPECT_TRUE(showsAt(r.source->frame(0), 4, 4, Qt::red));
    }
}

} // namespace

namespace {

// A checkerboard of single pixels drawn eight times smaller: smoothed, each display pixel is
// the average grey; not smoothed, it is one of the squares.
TEST(SwfBitmaps, ASmoothedFillDrawnSmallAveragesItsPixels) {
    QImage board(64, 64, QImage::Format_ARGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) board.setPixelColor(x, y, (x + y) % 2 ? Qt::white : Qt::black);
    const QByteArray tag = swfw::defineBitsLossless(7, board, 5, false);
    // Shifted by a twip so plain bilinear sampling would land near pixel centres.
    const QTransform small = QTransform::fromScale(T / 8.0, T / 8.0) * QTransform::fromTranslate(-1, -1);
    for (bool smooth : {true, false}) {
        SCOPED_TRACE(smooth);
        swfw::Movie m = movie();
        m.add(tag).add(swfw::rectShape(1, QRect(0, 0, 8, 8), swfw::bitmapFill(7, false, smooth, small)));
        m.add(swfw::place(1, 1)).frame();
        const QImage img = frameOf(m.fws());
        for (QPoint p : {QPoint(1, 1), QPoint(4, 5), QPoint(6, 2)}) {
            const int v = qRed(img.pixel(p));
            // Smoothed: each display pixel is within 12 of the grey 128; otherwise exactly black
            // or white.
            if (smooth)
                EXPECT_NEAR(v, 128, 12);
            else
                EXPECT_TRUE(v == 0 || v == 255) << v;
        }
    }
}

} // namespace
