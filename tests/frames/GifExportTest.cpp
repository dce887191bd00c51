/*
 * Tests GIF export of a spot. encodeGifAnimation builds the file in memory, SaveGifAnimation
 * writes it to a path and reports Written or Cancelled, and exportSpotGif asks for a file through
 * a questions object, saves it and reports the outcome. Frames are drawn as previews and mapped to
 * the 216-colour web palette through webPaletteIndex and webPaletteColour. Files are read back
 * with QImageReader to check frame counts, 40 ms delays, endless looping and colours. A failed or
 * cancelled save must leave an existing file as it was.
 */
#include "frames/core/GifExport.h"

#include "base/core/StatusPort.h"
#include "base/core/TextTable.h"
#include "frames/core/FrameBitmap.h"
#include "tests/support/CancellingStatus.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/ScriptedQuestions.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>

namespace {

// 4 x 2 LEDs; frame f has red level f on LED 0 and blue level 15 on LED 7.
FrameStream smallSpot(int frames, TLedType type = ltRGB4096) {
    FrameStream s;
    s.width = 4;
    s.height = 2;
    s.type = type;
    for (int f = 0; f < frames; ++f) {
        // 24 bytes are the 8 LEDs in each of the three planes.
        QByteArray frame(24, '\0');
        frame[0] = char(f);
        frame[8 + 3] = char(7);   // green of LED 3
        frame[16 + 7] = char(15); // blue of LED 7
        s.bytes += frame;
    }
    return s;
}

struct ReadBack {
    int frames = 0;
    int loopCount = -2;
    std::vector<int> delays;
    std::vector<QImage> images;
};

ReadBack readBack(const QByteArray& gif) {
    ReadBack r;
    QBuffer buf;
    buf.setData(gif);
    buf.open(QIODevice::ReadOnly);
    // Reading from memory lets an encoding be checked without writing a file.
    QImageReader reader(&buf, "gif");
    EXPECT_TRUE(reader.supportsAnimation());
    r.frames = reader.imageCount();
    QImage img;
    while (reader.read(&img)) {
        r.images.push_back(img);
        // One delay is taken after each read, so there is one per frame.
        r.delays.push_back(reader.nextImageDelay());
    }
    r.loopCount = reader.loopCount();
    return r;
}

class GifExportTest : public testing::Test {
protected:
    void SetUp() override { TTranslator::InitializeLanguage(Polski); }
};

} // namespace

TEST_F(GifExportTest, ReadsBackWithFramesColoursDelayAndLoop) {
    const FrameStream s = smallSpot(12);
    QString error;
    const QByteArray gif = encodeGifAnimation(s, &error);
    // When the result is empty, error holds the reason, which is printed on failure.
    ASSERT_FALSE(gif.isEmpty()) << error.toStdString();
    EXPECT_TRUE(gif.startsWith("GIF89a"));

    const ReadBack r = readBack(gif);
    EXPECT_EQ(r.frames, 12);
    ASSERT_EQ(r.images.size(), 12u);
    EXPECT_EQ(r.loopCount, -1) << "Qt reports a loop count of 0 in the file as -1 (for ever)";
    for (int d : r.delays)
        EXPECT_EQ(d, 40);
    for (const QImage& img : r.images)
        EXPECT_EQ(img.size(), QSize(4, 2));

    // Preview colours (low bits 7) to the nearest web colour: level 5 -> 87 -> 102,
    // level 11 -> 183 -> 204, level 15 -> 255, level 0 -> 7 -> 0, level 7 -> 119 -> 102.
    EXPECT_EQ(r.images[5].pixel(0, 0), qRgb(102, 0, 0));
    EXPECT_EQ(r.images[11].pixel(0, 0), qRgb(204, 0, 0));
    // In the 4 x 2 picture, LED 3 sits at 3, 0 and LED 7 at 3, 1; LED 5 has no levels and stays
    // black.
    EXPECT_EQ(r.images[0].pixel(3, 0), qRgb(0, 102, 0));
    EXPECT_EQ(r.images[3].pixel(3, 1), qRgb(0, 0, 255));
    EXPECT_EQ(r.images[3].pixel(1, 1), qRgb(0, 0, 0));
}

TEST_F(GifExportTest, PartialFrameIsNotExported) {
    FrameStream s = smallSpot(3, ltRG64);
    // These ten bytes are short of a frame, and the export drops them.
    s.bytes.append(10, '\x01');
    const ReadBack r = readBack(encodeGifAnimation(s));
    EXPECT_EQ(r.frames, 3);
    // RG 64 shows no blue: the level-15 blue LED is black.
    EXPECT_EQ(r.images.at(2).pixel(3, 1), qRgb(0, 0, 0));
    // Red level 2 -> 71 -> 51 (nearest web level).
    EXPECT_EQ(r.images.at(2).pixel(0, 0), qRgb(51, 0, 0));
}

TEST_F(GifExportTest, WebPaletteIsNearestColour) {
    struct Case {
        QRgb in;
        int index;
    };
    for (const Case c : {Case{qRgb(0, 0, 0), 0}, Case{qRgb(255, 255, 255), 215}, Case{qRgb(25, 26, 0), 6},
                         Case{qRgb(231, 7, 0), 180}, Case{qRgb(76, 77, 128), 36 + 12 + 3}}) {
        // The index is r * 36 + g * 6 + b over the levels 0, 51, ..., 255. 25 goes to 0 and 26 to
        // 51, so 25, 26, 0 gives 6. 76, 77, 128 goes to levels 1, 2, 3, which gives 51.
        EXPECT_EQ(webPaletteIndex(c.in), c.index) << std::hex << c.in;
        const QRgb back = webPaletteColour(c.index);
        EXPECT_LE(std::abs(qRed(back) - qRed(c.in)), 25);
        EXPECT_LE(std::abs(qGreen(back) - qGreen(c.in)), 25);
        EXPECT_LE(std::abs(qBlue(back) - qBlue(c.in)), 26);
    }
}

TEST_F(GifExportTest, EmptySpotOnlyShowsItsMessage) {
    ScriptedQuestions q;
    q.answerMessage(ask::Ok);
    // An empty spot returns no path, and the message is the only question asked.
    EXPECT_FALSE(exportSpotGif(q, smallSpot(0), QStringLiteral("a"), QString()));
    ASSERT_EQ(q.asked().size(), 1u);
    EXPECT_EQ(q.asked()[0].kind, ScriptedQuestions::Kind::Message);
    EXPECT_TRUE(q.asked()[0].text.startsWith(QString::fromUtf8("Animacja jest pusta w środku.")));
}

TEST_F(GifExportTest, DialogSuggestsTheSpotNameSafely) {
    const ask::FileDialog d =
        gifSaveDialog(QStringLiteral("2 a/b/../c"), QStringLiteral("/data/gif/old.gif"));
    EXPECT_EQ(d.kind, ask::FileDialog::Save);
    // Slashes in the spot name become underscores, so the suggested name stays inside the folder.
    // The folder comes from the last file's path.
    EXPECT_EQ(d.fileName, QStringLiteral("2 a_b_.._c"));
    EXPECT_EQ(d.directory, QStringLiteral("/data/gif"));
    EXPECT_EQ(d.caption, QString::fromUtf8("Zapisz animację do pliku GIF"));
    EXPECT_EQ(d.filter, QString::fromUtf8("Plik animacji (*.gif);;Wszystkie pliki (*)"));
    EXPECT_EQ(d.defaultSuffix, QStringLiteral("gif"));
}

TEST_F(GifExportTest, ExportWritesTheChosenFile) {
    TempDir dir;
    const QString path = dir.file(QStringLiteral("spot.gif"));
    ScriptedQuestions q;
    // Answers are used in order: the save dialog first, then the closing message.
    q.answerFile(path);
    q.answerMessage(ask::Ok);
    const auto written = exportSpotGif(q, smallSpot(5), QStringLiteral("spot"), QString());
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, path);
    // The operator is told which file was written.
    ASSERT_EQ(q.asked().size(), 2u);
    EXPECT_EQ(q.asked()[1].text, TTranslator::Get(1210).arg(path));
    EXPECT_EQ(q.asked()[1].message.icon, ask::Icon::Information);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(readBack(f.readAll()).frames, 5);

    q.clear();
    q.answerFile(std::nullopt); // cancelled
    // A cancelled file dialog gives no path.
    EXPECT_FALSE(exportSpotGif(q, smallSpot(5), QStringLiteral("spot"), path));
}

TEST_F(GifExportTest, FullDiskIsReportedAndKeepsTheOldFile) {
    TempDir dir;
    const QString path = dir.file(QStringLiteral("spot.gif"));
    // A small file is written first so the failing export has something to overwrite.
    ASSERT_EQ(SaveGifAnimation(path, smallSpot(2)), GifSave::Written);
    const QByteArray before = readAll(path);

    FrameStream big;
    big.width = 64;
    big.height = 32;
    for (int i = 0; i < 64 * 32 * 3 * 20; ++i)
        big.bytes.append(char(i * 7 % 16));
    ScriptedQuestions q;
    q.answerFile(path);
    q.answerMessage(ask::Ok);
    {
        FileSizeLimit limit(100);
        // Under FileSizeLimit the export returns no path and shows an error message.
        EXPECT_FALSE(exportSpotGif(q, big, QStringLiteral("big"), QString()));
    }
    ASSERT_EQ(q.asked().size(), 2u);
    EXPECT_EQ(q.asked()[1].message.icon, ask::Icon::Error);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The earlier file is still there, byte for byte.
    EXPECT_EQ(f.readAll(), before);
}

namespace {

// Every level of every depth on some LED: 16 x 16 LEDs, frame f shifts the pattern.
FrameStream everyLevel(TLedType type, int frames) {
    // The braces fill width, height, type and bytes, in that order.
    FrameStream s{16, 16, type, QByteArray(qsizetype(frames) * 16 * 16 * 3, '\0')};
    for (qsizetype i = 0; i < s.bytes.size(); ++i)
        s.bytes[i] = char((i + i / 768) % 16);
    return s;
}

} // namespace

TEST_F(GifExportTest, FileWrittenFrameByFrameHoldsThePreviewColoursOfEveryDepth) {
    TempDir dir;
    for (const TLedType type : {ltRGB4096, ltRG64, ltR8}) {
        SCOPED_TRACE(int(type));
        const FrameStream s = everyLevel(type, 3);
        const QString path = dir.file(QStringLiteral("d%1.gif").arg(int(type)));
        ASSERT_EQ(SaveGifAnimation(path, s), GifSave::Written);
        const QByteArray file = readAll(path);
        // The file written frame by frame must match the in-memory encoding exactly.
        EXPECT_EQ(file, encodeGifAnimation(s));
        const ReadBack r = readBack(file);
        ASSERT_EQ(r.images.size(), 3u);
        QImage preview;
        for (int f = 0; f < 3; ++f) {
            ASSERT_TRUE(BMPCreateFromStream(s, preview, f));
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    ASSERT_EQ(r.images[std::size_t(f)].pixel(x, y) & 0xFFFFFF,
                              webPaletteColour(webPaletteIndex(preview.pixel(x, y))) & 0xFFFFFF)
                        << f << " " << x << "," << y;
        }
    }
}

TEST_F(GifExportTest, CancelledExportKeepsTheFileThatWasThereAndSaysNothing) {
    TempDir dir;
    const QString path = dir.file(QStringLiteral("spot.gif"));
    ASSERT_EQ(SaveGifAnimation(path, smallSpot(2)), GifSave::Written);
    const QByteArray before = readAll(path);
    for (const int after : {0, 10}) {
        SCOPED_TRACE(after);
        CancellingStatus cancel(after);
        // The counts 0 and 10 cancel at different points of the 40 frames; either way the result
        // is Cancelled.
        EXPECT_EQ(SaveGifAnimation(path, everyLevel(ltRGB4096, 40), &cancel), GifSave::Cancelled);
        EXPECT_EQ(readAll(path), before);
        // No partial or temporary file is left beside the old one.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("spot.gif")});

        ScriptedQuestions q;
        q.answerFile(path);
        CancellingStatus again(after);
        // Cancelled through the status, exportSpotGif returns no path and shows no message.
        EXPECT_FALSE(exportSpotGif(q, everyLevel(ltRGB4096, 40), QStringLiteral("spot"), QString(), &again));
        EXPECT_EQ(q.asked().size(), 1u); // the file dialog only
        EXPECT_EQ(readAll(path), before);
    }
}

// A percent of a long spot is many frames: the export lets events through after each one.
TEST_F(GifExportTest, ExportLetsEventsThroughEveryFrame) {
    TempDir dir;
    CancellingStatus status;
    ASSERT_EQ(SaveGifAnimation(dir.file(QStringLiteral("long.gif")), smallSpot(300), &status),
              GifSave::Written);
    // 300 frames need at least 300 pumps, and spans must stay at 0.
    EXPECT_GE(status.pumped, 300);
    EXPECT_EQ(status.spans, 0);
}
