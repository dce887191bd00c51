// Windows metafiles: drawn in their own frame, within bounds of work, cancellable, and refused
// with the true reason.
#include "media/core/WmfPicture.h"
#include "media/core/WmfLayout.h"
#include "tests/support/WmfWriter.h"

#include <QImage>

#include <string_view>

#include <gtest/gtest.h>

namespace {

const QRgb kWhite = qRgb(255, 255, 255);
// The 13 PostScript fonts libwmf draws every metafile font with.
const char* const kStandardFonts[] = {
    "Times-Roman", "Times-Italic",      "Times-Bold",     "Times-BoldItalic",
    "Helvetica",   "Helvetica-Oblique", "Helvetica-Bold", "Helvetica-BoldOblique",
    "Courier",     "Courier-Oblique",   "Courier-Bold",   "Courier-BoldOblique",
    "Symbol"};
const QRgb kRed = qRgb(255, 0, 0);

struct FrameCase {
    const char* what;
    QByteArray file;
    QSize size;
    QPoint red, white; // a pixel inside what is drawn, one in the margin
};

QByteArray placeableWithMargin() {
    // A 1-inch square in the left half of a 2 x 1 inch frame.
    WmfWriter w(2000, 1000);
    w.setPlaceable(QRect(0, 0, 2000, 1000), 1000);
    w.fillRect(QRect(0, 0, 1000, 1000), Qt::red);
    return w.bytes();
}

QByteArray placeableOffset() {
    // The box and the window start away from 0; the square is the frame's middle third.
    WmfWriter w(300, 100);
    w.setPlaceable(QRect(500, 200, 300, 100), 96);
    w.setWindow(QRect(500, 200, 300, 100));
    w.fillRect(QRect(600, 200, 100, 100), Qt::red);
    return w.bytes();
}

QByteArray plainWithWindow() {
    WmfWriter w(200, 100);
    w.setPlain();
    w.setWindow(QRect(100, 50, 200, 100));
    w.fillRect(QRect(150, 75, 50, 50), Qt::red);
    return w.bytes();
}

} // namespace

TEST(WmfPictureTest, TheFilesFrameMapsToThePictureMarginsKept) {
    const FrameCase cases[] = {
        {"placeable box at 1000 units an inch", placeableWithMargin(), QSize(192, 96), QPoint(48, 48),
         QPoint(144, 48)},
        {"placeable box away from the origin", placeableOffset(), QSize(300, 100), QPoint(150, 50),
         QPoint(50, 50)},
        {"plain metafile's window", plainWithWindow(), QSize(200, 100), QPoint(75, 50), QPoint(150, 50)},
    };
    for (const FrameCase& c : cases) {
        const PictureLoad r = renderWmf(c.file);
        ASSERT_TRUE(r.ok()) << c.what << ": " << int(r.error);
        EXPECT_EQ(r.picture.size(), c.size) << c.what;
        EXPECT_EQ(r.picture.pixel(c.red), kRed) << c.what;
        EXPECT_EQ(r.picture.pixel(c.white), kWhite) << c.what;
    }
}

TEST(WmfPictureTest, APenIsHeldToItsShareOfThePicture) {
    // A pen 200 units wide would cover the ellipse's middle; on a 600 x 400 picture a pen is
    // at most 12 pixels.
    WmfWriter w(600, 400);
    w.ellipse(QRect(100, 120, 400, 160), QColor(), 200, Qt::red);
    const PictureLoad r = renderWmf(w.bytes());
    ASSERT_TRUE(r.ok()) << int(r.error);
    EXPECT_EQ(r.picture.pixel(300, 200), kWhite);
    EXPECT_EQ(r.picture.pixel(300, 121), kRed);
    EXPECT_EQ(r.picture.pixel(300, 127), kWhite);
    EXPECT_EQ(r.picture.pixel(101, 200), kRed);
}

TEST(WmfPictureTest, DrawingBeyondTheBudgetsIsRefused) {
    WmfWriter fills(1000, 1000);
    fills.fillRect(QRect(0, 0, 1000, 1000), Qt::red);
    fills.repeat(20);
    PictureLimits work;
    work.maxMetafileWork = 5'000'000;
    EXPECT_EQ(renderWmf(fills.bytes(), work).error, PictureError::TooComplex);
    work.maxMetafileWork = 50'000'000;
    EXPECT_TRUE(renderWmf(fills.bytes(), work).ok());

    // Counted before libwmf sees the file.
    PictureLimits records;
    records.maxMetafileRecords = 50;
    EXPECT_EQ(renderWmf(fills.bytes(), records).error, PictureError::TooComplex);
    WmfWriter text(100, 100);
    text.text(QPoint(0, 0), "0123456789", 10, Qt::black);
    PictureLimits chars;
    chars.maxMetafileText = 9;
    EXPECT_EQ(renderWmf(text.bytes(), chars).error, PictureError::TooComplex);
}

TEST(WmfPictureTest, SizeFieldsTheFileCannotHoldAreRefusedBeforeDrawing) {
    WmfWriter ok(16, 16);
    ok.fillRect(QRect(0, 0, 8, 8), Qt::red);
    ASSERT_TRUE(renderWmf(ok.bytes()).ok());

    // libwmf would set aside twice the largest record (200 MB here) before reading one.
    WmfWriter huge = ok;
    huge.setMaxRecord(100'000'000);
    EXPECT_EQ(readWmfLayout(huge.bytes()).status, WmfLayout::Status::Damaged);
    EXPECT_EQ(renderWmf(huge.bytes()).error, PictureError::Damaged);

    // A record that claims more than the rest of the file.
    QByteArray overrun = ok.bytes();
    const int firstRecord = kWmfPlaceableBytes + kWmfHeaderBytes;
    overrun[firstRecord + 2] = char(0x7F);
    EXPECT_EQ(renderWmf(overrun).error, PictureError::Damaged);

    // No end record: cut anywhere in the records.
    EXPECT_EQ(renderWmf(ok.bytes().chopped(6)).error, PictureError::Damaged);
}

TEST(WmfPictureTest, ProgressRunsToTheEndAndACancelStopsTheDrawing) {
    WmfWriter w(400, 400);
    w.fillRect(QRect(0, 0, 200, 200), Qt::red);
    w.repeat(200);
    std::vector<int> seen;
    WmfOptions o;
    o.progress = [&](int percent) {
        seen.push_back(percent);
        return true;
    };
    ASSERT_TRUE(renderWmf(w.bytes(), {}, o).ok());
    ASSERT_GT(seen.size(), 100u);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.back(), 100);

    int calls = 0;
    o.progress = [&](int) { return ++calls < 50; };
    const PictureLoad r = renderWmf(w.bytes(), {}, o);
    EXPECT_EQ(r.error, PictureError::Cancelled);
    EXPECT_TRUE(r.picture.isNull());
    EXPECT_EQ(calls, 50);
}

TEST(WmfPictureTest, TextWithoutFontsSaysWhatIsMissing) {
    WmfWriter w(200, 50);
    w.text(QPoint(4, 4), "Pelorit", 20, Qt::black);
    WmfOptions o;
    // Every standard font pointed at a file that is not there, as when the URW fonts are not
    // installed.
    for (const char* name : kStandardFonts)
        o.fontFiles.emplace_back(name, "no-such-font.t1");
    const PictureLoad r = renderWmf(w.bytes(), {}, o);
    EXPECT_EQ(r.error, PictureError::MissingFonts);
    EXPECT_FALSE(r.detail.isEmpty());
    // Without text only the font libwmf starts with (Times-Roman) is needed; the ones the text
    // would have asked for may all be missing.
    WmfOptions starts;
    for (const char* name : kStandardFonts)
        starts.fontFiles.emplace_back(name, std::string_view(name) == "Times-Roman"
                                                ? "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
                                                : "no-such-font.t1");
    WmfWriter shapes(200, 50);
    shapes.fillRect(QRect(0, 0, 10, 10), Qt::red);
    const PictureLoad drawn = renderWmf(shapes.bytes(), {}, starts);
    EXPECT_TRUE(drawn.ok()) << int(drawn.error) << " " << drawn.detail.toStdString();
}

TEST(WmfPictureTest, PolygonsWithStyledPensAreDrawnAndFreed) {
    // A dashed outline and a filled polygon take memory of the picture's own that is given
    // back with it (the sanitizer build checks).
    WmfWriter w(100, 100);
    w.polygon({QPoint(10, 10), QPoint(90, 10), QPoint(50, 90)}, Qt::blue, 1, Qt::black);
    w.polygon({QPoint(60, 60), QPoint(95, 60), QPoint(95, 95), QPoint(60, 95)}, Qt::red, 0, Qt::red);
    const PictureLoad r = renderWmf(w.bytes());
    ASSERT_TRUE(r.ok()) << int(r.error);
    EXPECT_EQ(r.picture.pixel(50, 30), qRgb(0, 0, 255));
    EXPECT_EQ(r.picture.pixel(80, 80), kRed);
    EXPECT_EQ(r.picture.pixel(5, 95), kWhite);
}

TEST(WmfPictureTest, TextTheFontCannotDrawIsLeftOut) {
    // Characters far wider than tall, or smaller than a pixel: FreeType gives no glyph, and
    // libwmf would draw the bitmap it did not get. The rest of the picture is drawn.
    // A font the build installs, whether the URW fonts are there or not.
    WmfOptions o;
    for (const char* name : kStandardFonts)
        o.fontFiles.emplace_back(name, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    for (const auto& [height, width] : {std::pair{24, 4096}, std::pair{1, 0}}) {
        WmfWriter w(200, 60);
        w.fillRect(QRect(0, 40, 200, 20), Qt::red);
        w.text(QPoint(4, 4), "Pelorit", height, Qt::black, width);
        const PictureLoad r = renderWmf(w.bytes(), {}, o);
        ASSERT_TRUE(r.ok()) << height << " " << width << ": " << int(r.error);
        EXPECT_EQ(r.picture.pixel(100, 50), kRed);
    }
}
