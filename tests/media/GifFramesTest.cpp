/*
 * Tests the GIF frame source openGifSource on files from fixture::writeGif. The tests cover how
 * each image is composed onto the logical screen (disposal, offsets, clipping, local palettes,
 * interlace), averaging to the display, refusal messages, frame caps and the memory budget, the
 * long-animation question, progress and cancel, and recovery from damaged files. letters turns a
 * frame into rows of characters for compact comparison. GifFramesTest writes fixtures into the
 * test directory, and its open expects no message.
 */
#include "media/core/GifFrames.h"

#include "tests/media/GifWriter.h"
#include "tests/media/MediaTest.h"

#include <string>

namespace {

using fixture::GifImage;
using fixture::GifSpec;
using fixture::solid;

const std::vector<QRgb> kPalette = {qRgb(0, 0, 0),       qRgb(255, 0, 0),   qRgb(0, 255, 0),
                                    qRgb(0, 0, 255),     qRgb(255, 255, 255), qRgb(255, 255, 0)};
constexpr std::uint8_t k = 0, R = 1, G = 2, B = 3, W = 4;

// A picture as rows of letters: k black, R red, G green, B blue, W white, Y yellow, ? other.
std::vector<std::string> letters(const QImage& img) {
    std::vector<std::string> rows;
    for (int y = 0; y < img.height(); ++y) {
        std::string row;
        for (int x = 0; x < img.width(); ++x) {
            // Alpha is masked off and only exact colours get a letter, so any averaged or blended
            // pixel shows up as '?'.
            switch (img.pixel(x, y) & 0xffffff) {
            case 0x000000: row += 'k'; break;
            case 0xff0000: row += 'R'; break;
            case 0x00ff00: row += 'G'; break;
            case 0x0000ff: row += 'B'; break;
            case 0xffffff: row += 'W'; break;
            case 0xffff00: row += 'Y'; break;
            default: row += '?'; break;
            }
        }
        rows.push_back(row);
    }
    return rows;
}

using Rows = std::vector<std::string>;

class GifFramesTest : public MediaTest {
protected:
    QString gif(const GifSpec& spec, const QString& name = QStringLiteral("a.gif")) {
        const QString path = dir.file(name);
        EXPECT_TRUE(fixture::writeGif(path, spec));
        return path;
    }
    std::unique_ptr<FrameSource> open(const QString& path, const FrameSourceOptions& o) {
        FrameSourceResult r = openGifSource(path, o);
        // A failed open still returns the null source, so callers follow with ASSERT_TRUE.
        EXPECT_TRUE(r.message.isEmpty()) << r.message.toStdString();
        return std::move(r.source);
    }
    // frames plain images of the whole screen, each one index.
    GifSpec plain(int w, int h, int frames) {
        // Image i uses index 1 + i % 5, cycling red, green, blue, white and yellow, so
        // neighbouring frames always differ.
        GifSpec s{w, h, kPalette, {}};
        for (int i = 0; i < frames; ++i)
            s.images.push_back(solid(QRect(0, 0, w, h), std::uint8_t(1 + i % 5)));
        return s;
    }
};

} // namespace

TEST_F(GifFramesTest, EveryDisposalMethod) {
    struct Case {
        int disposal;
        Rows third;
    };
    // The third image paints only the blue pixel at (0, 0), so the rest shows what the second
    // image's disposal left. Background clears the whole green rectangle, including its
    // transparent pixel, and Previous restores the all-red screen.
    const Case cases[] = {
        {DISPOSAL_UNSPECIFIED, {"BRRRRR", "RRGGRR", "RGGGRR"}},
        {DISPOSE_DO_NOT, {"BRRRRR", "RRGGRR", "RGGGRR"}},
        // Cleared to transparent, which is black.
        {DISPOSE_BACKGROUND, {"BRRRRR", "RkkkRR", "RkkkRR"}},
        {DISPOSE_PREVIOUS, {"BRRRRR", "RRRRRR", "RRRRRR"}},
    };
    for (const Case& c : cases) {
        GifSpec s{6, 3, kPalette, {}};
        s.images.push_back(solid(QRect(0, 0, 6, 3), R));
        // Green over the red with its first pixel transparent (white is the key).
        GifImage g = solid(QRect(1, 1, 3, 2), G);
        // This is the green rectangle's top-left pixel at (1, 1), so the red beneath it shows and
        // row 1 reads RRGGRR.
        g.pixels[0] = W;
        g.transparent = W;
        g.disposal = c.disposal;
        s.images.push_back(g);
        s.images.push_back(solid(QRect(0, 0, 1, 1), B));
        // The display equals the screen size, so frames are not averaged and letters compares
        // exact colours.
        auto src = open(gif(s), at(6, 3));
        ASSERT_TRUE(src);
        ASSERT_EQ(src->frameCount(), 3);
        EXPECT_EQ(letters(src->frame(0)), (Rows{"RRRRRR", "RRRRRR", "RRRRRR"}));
        EXPECT_EQ(letters(src->frame(1)), (Rows{"RRRRRR", "RRGGRR", "RGGGRR"})) << c.disposal;
        EXPECT_EQ(letters(src->frame(2)), c.third) << c.disposal;
    }
}

TEST_F(GifFramesTest, OffsetsClippingAndLocalPalette) {
    GifSpec s{4, 2, kPalette, {}};
    // Wider than the rest of the screen: only its first column shows.
    s.images.push_back(solid(QRect(3, 0, 3, 2), R));
    // Index 1 means yellow only in this image's local palette. The next image has none and falls
    // back to the global red.
    GifImage local = solid(QRect(2, 1, 1, 1), 1);
    local.localPalette = {qRgb(0, 0, 0), qRgb(255, 255, 0)};
    s.images.push_back(local);
    // Back to the global palette, where 1 is red; the screen starts transparent (black).
    GifImage after = solid(QRect(0, 0, 1, 1), 1);
    s.images.push_back(after);
    auto src = open(gif(s), at(4, 2));
    ASSERT_TRUE(src);
    EXPECT_EQ(src->size(), QSize(4, 2));
    // Frames accumulate: the clipped red column and the yellow pixel stay in every later frame.
    EXPECT_EQ(letters(src->frame(0)), (Rows{"kkkR", "kkkR"}));
    EXPECT_EQ(letters(src->frame(1)), (Rows{"kkkR", "kkYR"}));
    EXPECT_EQ(letters(src->frame(2)), (Rows{"RkkR", "kkYR"}));
}

TEST_F(GifFramesTest, InterlacedRowsComeBackInOrder) {
    std::vector<QRgb> greys;
    for (int i = 0; i < 16; ++i)
        greys.push_back(qRgb(i * 16, i * 16, i * 16));
    GifSpec s{2, 11, greys, {}};
    GifImage im;
    im.rect = QRect(0, 0, 2, 11);
    im.interlace = true;
    // Row y holds index y, grey y * 16. The writer stores rows in four passes (0, 8; then 4; then
    // 2, 6, 10; then 1, 3, 5, 7, 9), so the check passes only if the decoder puts them back in
    // order.
    for (int y = 0; y < 11; ++y)
        im.pixels.insert(im.pixels.end(), {std::uint8_t(y), std::uint8_t(y)});
    s.images.push_back(im);
    // A second image is needed because a file of one image is refused, as in RefusedFiles.
    s.images.push_back(solid(QRect(0, 0, 1, 1), 15));
    auto src = open(gif(s), at(2, 11));
    ASSERT_TRUE(src);
    const QImage f = src->frame(0);
    for (int y = 0; y < 11; ++y)
        EXPECT_EQ(qRed(f.pixel(1, y)), y * 16) << y;
}

TEST_F(GifFramesTest, AveragedToTheDisplay) {
    const std::vector<QRgb> greys = {qRgb(0, 0, 0), qRgb(40, 40, 40), qRgb(80, 80, 80), qRgb(120, 120, 120)};
    GifSpec s{4, 2, greys, {}};
    GifImage im;
    im.rect = QRect(0, 0, 4, 2);
    // Top row 0, 1, 2, 3; bottom row 0, 0, 3, 3. Each display pixel averages one 2 x 2 box.
    im.pixels = {0, 1, 2, 3, 0, 0, 3, 3};
    s.images.push_back(im);
    s.images.push_back(solid(QRect(0, 0, 4, 2), 3));
    auto src = open(gif(s), at(2, 1));
    ASSERT_TRUE(src);
    EXPECT_EQ(src->size(), QSize(4, 2)); // the GIF's own size
    const QImage f = src->frame(0);
    ASSERT_EQ(f.size(), QSize(2, 1));
    EXPECT_EQ(qRed(f.pixel(0, 0)), 10);  // (0 + 40 + 0 + 0) / 4
    EXPECT_EQ(qRed(f.pixel(1, 0)), 110); // (80 + 120 + 120 + 120) / 4
}

TEST_F(GifFramesTest, RefusedFiles) {
    const QString single = gif(plain(4, 2, 1), QStringLiteral("single.gif"));
    const QString good = gif(plain(4, 2, 3), QStringLiteral("good.gif"));

    // A noisy last frame, so a cut near the end falls inside its pixels.
    GifSpec noisy = plain(64, 64, 2);
    for (std::size_t i = 0; i < noisy.images[1].pixels.size(); ++i)
        noisy.images[1].pixels[i] = std::uint8_t((i * 2654435761u) >> 29) % 6;
    const QByteArray whole = readAll(gif(noisy, QStringLiteral("noisy.gif")));

    // Files written by hand: a header and a logical screen (a palette of two colours), then
    // an image descriptor or the trailer.
    const auto le16 = [](int v) { return QByteArray(1, char(v & 0xff)) + QByteArray(1, char(v >> 8)); };
    const auto screen = [&](int w, int h) {
        return QByteArray("GIF89a") + le16(w) + le16(h) + QByteArray("\x80\0\0", 3) + QByteArray(6, '\0');
    };
    const auto image = [&](int w, int h) {
        // The descriptor sits at (0, 0) with no local palette, and no pixel data follows before
        // the trailer. A refusal here therefore comes from the declared size alone.
        return QByteArray(",") + le16(0) + le16(0) + le16(w) + le16(h) + QByteArray("\0\x02\0;", 4);
    };

    const QString text7 = TTranslator::Get(7);
    struct Case {
        const char* what;
        QString path;
        QString message;
    };
    const Case cases[] = {
        {"one image", single, text7 + QStringLiteral("\r\n") + TTranslator::Get(1343)},
        {"not a GIF", write("text.gif", "GIF? no, just text"), text7},
        {"cut inside a frame", write("cut.gif", whole.left(whole.size() - 20)), text7},
        {"screen too wide", write("wide.gif", screen(9000, 10) + ";"), TTranslator::Get(1345).arg(9000).arg(10).arg(8192).arg(16)},
        {"screen too big", write("big.gif", screen(5000, 4000) + ";"), TTranslator::Get(1345).arg(5000).arg(4000).arg(8192).arg(16)},
        {"image too big", write("bigimage.gif", screen(4, 2) + image(5000, 4000)), TTranslator::Get(1345).arg(5000).arg(4000).arg(8192).arg(16)},
        {"missing", dir.file("none.gif"), text7},
    };
    for (const Case& c : cases) {
        const FrameSourceResult r = openGifSource(c.path, at(4, 2));
        EXPECT_FALSE(r.source) << c.what;
        EXPECT_EQ(r.message, c.message) << c.what;
    }
    // Without this check, an empty text would let every expected message match an empty one.
    EXPECT_FALSE(text7.isEmpty());
}

TEST_F(GifFramesTest, HardCapAndMemoryBudget) {
    const QString five = gif(plain(4, 2, 5));
    FrameSourceOptions o = at(4, 2);
    o.maxFrames = 4;
    FrameSourceResult r = openGifSource(five, o);
    EXPECT_FALSE(r.source);
    EXPECT_EQ(r.message, TTranslator::Get(1342).arg(4).arg(2).arg(4));

    o = at(4, 2);
    // Budget 72 bytes at 3 bytes per display pixel is 72 / 24 = 3 frames. The message carries that
    // derived limit in place of a cap.
    o.memoryBudget = 3 * 4 * 2 * 3; // three frames of the display
    r = openGifSource(five, o);
    EXPECT_FALSE(r.source);
    EXPECT_EQ(r.message, TTranslator::Get(1342).arg(4).arg(2).arg(3));

    o.memoryBudget = 5 * 4 * 2 * 3;
    r = openGifSource(five, o);
    ASSERT_TRUE(r.source);
    EXPECT_EQ(r.source->frameCount(), 5);
}

TEST_F(GifFramesTest, LongAnimationQuestion) {
    GifSpec s{2, 2, kPalette, {}};
    // Each image changes one pixel of a 2 x 2 screen, keeping the file small despite the frame
    // count.
    for (int i = 0; i < kLongAnimationFrames + 1; ++i)
        s.images.push_back(solid(QRect(i % 2, 0, 1, 1), std::uint8_t(1 + i % 5)));
    const QString path = gif(s);
    std::vector<int> asked;
    FrameSourceOptions o = at(2, 2);
    o.confirmLong = [&](int frames) {
        asked.push_back(frames);
        return false;
    };
    FrameSourceResult r = openGifSource(path, o);
    EXPECT_FALSE(r.source);
    EXPECT_TRUE(r.message.isEmpty());
    EXPECT_EQ(asked, std::vector<int>{kLongAnimationFrames + 1});

    // Answering yes keeps every frame.
    o.confirmLong = [](int) { return true; };
    r = openGifSource(path, o);
    ASSERT_TRUE(r.source);
    EXPECT_EQ(r.source->frameCount(), kLongAnimationFrames + 1);
}

TEST_F(GifFramesTest, ProgressAndCancel) {
    const QString path = gif(plain(4, 2, 4));
    std::vector<int> seen;
    FrameSourceOptions o = at(4, 2);
    o.progress = [&](int p) {
        seen.push_back(p);
        return true;
    };
    ASSERT_TRUE(openGifSource(path, o).source);
    // Progress is reported as a percentage after each of the four frames.
    EXPECT_EQ(seen, (std::vector<int>{25, 50, 75, 100}));

    // Returning false at the first report cancels the whole load, with no message.
    o.progress = [](int) { return false; };
    const FrameSourceResult r = openGifSource(path, o);
    EXPECT_FALSE(r.source);
    EXPECT_TRUE(r.message.isEmpty());
}

TEST_F(GifFramesTest, ACutInsideAnImageKeepsTheWholeFramesBeforeIt) {
    // Noisy frames, so the cut falls inside the last one's pixels.
    GifSpec s = plain(40, 20, 6);
    for (std::size_t f = 0; f < s.images.size(); ++f)
        for (std::size_t i = 0; i < s.images[f].pixels.size(); ++i)
            s.images[f].pixels[i] = std::uint8_t(((i + f * 7) * 2654435761u) >> 29) % 6;
    const QString whole = gif(s, QStringLiteral("whole.gif"));
    auto reference = open(whole, at(16, 8));
    ASSERT_TRUE(reference);
    const QByteArray bytes = readAll(whole);

    const FrameSourceResult r =
        openGifSource(write(QStringLiteral("cut.gif"), bytes.left(bytes.size() - 20)), at(16, 8));
    ASSERT_TRUE(r.source);
    // Cutting 20 bytes lands in the sixth frame, so five whole frames are kept. Each must equal
    // the same frame decoded from the intact file.
    ASSERT_EQ(r.source->frameCount(), 5);
    EXPECT_EQ(r.message, TTranslator::Get(1474).arg(5)); // told once, with the frames kept
    for (int f = 0; f < 5; ++f)
        EXPECT_EQ(r.source->frame(f), reference->frame(f)) << f;

    // Garbage where the next record should start is damage too; a missing trailer is not.
    const qsizetype trailer = bytes.size() - 1;
    ASSERT_EQ(bytes[trailer], ';');
    QByteArray garbage = bytes;
    // Replacing the trailer byte keeps all six frames but still reports damage. Dropping the
    // trailer altogether is accepted silently.
    garbage[trailer] = 'x';
    const FrameSourceResult g = openGifSource(write(QStringLiteral("garbage.gif"), garbage), at(16, 8));
    ASSERT_TRUE(g.source);
    EXPECT_EQ(g.source->frameCount(), 6);
    EXPECT_EQ(g.message, TTranslator::Get(1474).arg(6));
    const FrameSourceResult t =
        openGifSource(write(QStringLiteral("untrailed.gif"), bytes.left(trailer)), at(16, 8));
    ASSERT_TRUE(t.source);
    EXPECT_EQ(t.source->frameCount(), 6);
    EXPECT_TRUE(t.message.isEmpty());
}

TEST_F(GifFramesTest, FramesReducedFromWhatChangedEqualWholeScreens) {
    // Small images moving over a 37 x 23 screen (boxes of uneven size on a 16 x 8 display),
    // beside the same frames written as whole screens.
    const int w = 37, h = 23;
    GifSpec moving{w, h, kPalette, {}};
    GifSpec screens{w, h, kPalette, {}};
    // canvas rebuilds by hand what the screen shows after each image, and screens stores those
    // states as full-screen images.
    std::vector<std::uint8_t> canvas(std::size_t(w * h), k);
    moving.images.push_back(solid(QRect(0, 0, w, h), W));
    std::fill(canvas.begin(), canvas.end(), W);
    screens.images.push_back(solid(QRect(0, 0, w, h), W));
    QRect cleared;
    for (int i = 0; i < 24; ++i) {
        // x stays within 0..33 and y within 0..20, with sizes up to 4 x 3, so every rectangle fits
        // the 37 x 23 screen.
        const QRect r((i * 5) % (w - 3), (i * 3) % (h - 2), 1 + i % 4, 1 + i % 3);
        GifImage im = solid(r, std::uint8_t(1 + i % 5));
        // Every third image is taken away again before the next one.
        im.disposal = i % 3 == 2 ? DISPOSE_BACKGROUND : DISPOSE_DO_NOT;
        moving.images.push_back(im);
        // The previous image's background disposal is applied before the next image is drawn,
        // since disposal takes effect only after a frame is shown.
        for (int y = cleared.top(); y <= cleared.bottom(); ++y)
            for (int x = cleared.left(); x <= cleared.right(); ++x)
                canvas[std::size_t(y * w + x)] = k;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                canvas[std::size_t(y * w + x)] = im.pixels[0];
        // Only background disposal leaves anything to clear. Do-not-dispose images stay on the
        // canvas.
        cleared = im.disposal == DISPOSE_BACKGROUND ? r : QRect();
        GifImage full;
        full.rect = QRect(0, 0, w, h);
        full.pixels = canvas;
        screens.images.push_back(full);
    }
    // 37 x 23 onto 16 x 8 gives boxes of uneven size. Pixel-equal frames show that reducing only
    // the boxes over each change matches reducing whole screens.
    auto a = open(gif(moving, QStringLiteral("moving.gif")), at(16, 8));
    auto b = open(gif(screens, QStringLiteral("screens.gif")), at(16, 8));
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->frameCount(), b->frameCount());
    for (int f = 0; f < a->frameCount(); ++f)
        EXPECT_EQ(a->frame(f), b->frame(f)) << f;
}
