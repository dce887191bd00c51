/*
 * Tests the FLV frame source. openFlvSource decodes videos written by fixture::writeFlv into
 * frames at the display size, and refuses files with a translated message and no source.
 * checkFrameCount checks the frame count against the cap and the long-animation question before
 * any decoding. frameSourceKind picks a reader by file extension. FlvFramesTest writes solid
 * videos into the test directory, and mean compares decoded colours within a tolerance rather than
 * exactly.
 */
#include "media/core/FlvFrames.h"

#include "tests/media/MediaTest.h"
#include "tests/support/FlvFixture.h"

#include <QPainter>

namespace {

// Frame i of solidVideo is filled with kColours[i % 6], so the six frames of the first test each
// expect their own colour.
const QRgb kColours[] = {qRgb(255, 0, 0), qRgb(0, 255, 0),     qRgb(0, 0, 255),
                         qRgb(255, 255, 255), qRgb(128, 128, 128), qRgb(255, 255, 0)};

// The mean of a channel over a rectangle of a picture.
double mean(const QImage& img, QRect r, int channel) {
    // The rectangle must lie inside the picture and be non-empty, or the division below has no
    // pixels to average.
    double sum = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = img.pixel(x, y);
            sum += channel == 0 ? qRed(p) : channel == 1 ? qGreen(p) : qBlue(p);
        }
    return sum / (r.width() * r.height());
}

class FlvFramesTest : public MediaTest {
protected:
    // A video of solid frames in the colours above, in turn.
    QString solidVideo(int w, int h, int frames, const QString& name = QStringLiteral("v.flv")) {
        const QString path = dir.file(name);
        EXPECT_TRUE(fixture::writeFlv(path, w, h, frames, 25, [](int i, QImage& p) {
            p.fill(kColours[i % 6]);
        }));
        return path;
    }
};

} // namespace

TEST(FlvPlacement, TheWrappedVideoFillsTheDisplay) {
    struct Case {
        int w, h;
        QSize display;
    };
    // Every case, wider, taller or far larger than the display, expects the whole display
    // rectangle. The video is stretched to fill it, never letterboxed.
    const Case cases[] = {{320, 240, {128, 32}}, {128, 32, {128, 32}},  {1920, 1080, {256, 128}},
                          {256, 256, {96, 16}},  {641, 479, {112, 32}}, {130, 900, {32, 8}}};
    for (const Case& c : cases)
        EXPECT_EQ(flvPlacement(c.w, c.h, c.display), QRect(QPoint(), c.display)) << c.w << "x" << c.h;
    // A zero width gives an empty rectangle instead of a division by zero.
    EXPECT_EQ(flvPlacement(0, 10, QSize(128, 32)), QRect());
}

TEST_F(FlvFramesTest, FramesInOrderAtTheDisplaySize) {
    auto r = openFlvSource(solidVideo(320, 240, 6), at(128, 32));
    ASSERT_TRUE(r.source) << r.message.toStdString();
    FrameSource& s = *r.source;
    EXPECT_EQ(s.frameCount(), 6);
    EXPECT_EQ(s.size(), QSize(128, 32));
    EXPECT_DOUBLE_EQ(s.frameRate(), 25.0);
    for (int i = 0; i < 6; ++i) {
        const QImage f = s.frame(i);
        ASSERT_EQ(f.size(), QSize(128, 32));
        for (int c = 0; c < 3; ++c) {
            const int want = c == 0 ? qRed(kColours[i]) : c == 1 ? qGreen(kColours[i]) : qBlue(kColours[i]);
            // The whole-frame mean may miss the painted colour by up to 6 per channel.
            EXPECT_NEAR(mean(f, QRect(0, 0, 128, 32), c), want, 6) << "frame " << i << " channel " << c;
        }
    }
}

TEST_F(FlvFramesTest, StretchedOverTheWholeDisplay) {
    // Left half red, right half blue, a white band over the bottom quarter.
    const QString path = dir.file("halves.flv");
    // The callback ignores the index, so all three frames are the same and frame 1 stands for any
    // of them.
    ASSERT_TRUE(fixture::writeFlv(path, 320, 240, 3, 25, [](int, QImage& p) {
        QPainter g(&p);
        g.fillRect(0, 0, 160, 240, QColor(255, 0, 0));
        g.fillRect(160, 0, 160, 240, QColor(0, 0, 255));
        g.fillRect(0, 180, 320, 60, QColor(255, 255, 255));
    }));
    auto r = openFlvSource(path, at(128, 32));
    ASSERT_TRUE(r.source);
    const QImage f = r.source->frame(1);
    // Columns 0 to 59 and 68 to 127 keep clear of the red-blue boundary at column 64, and rows 0
    // to 21 stay above the white band.
    EXPECT_GT(mean(f, QRect(0, 0, 60, 22), 0), 235);
    EXPECT_LT(mean(f, QRect(0, 0, 60, 22), 2), 20);
    EXPECT_GT(mean(f, QRect(68, 0, 60, 22), 2), 235);
    EXPECT_LT(mean(f, QRect(68, 0, 60, 22), 0), 20);
    // 180 / 240 of 32 rows: the white band is the last 8.
    EXPECT_GT(mean(f, QRect(0, 25, 128, 7), 1), 235);
    EXPECT_LT(mean(f, QRect(0, 0, 128, 22), 1), 20);
}

TEST_F(FlvFramesTest, RefusedFiles) {
    const QString text7 = TTranslator::Get(7);
    const QString video = solidVideo(160, 64, 8, QStringLiteral("good.flv"));
    const QByteArray whole = readAll(video);
    struct Case {
        const char* what;
        QString path;
        QSize display;
        QString message;
    };
    // A video is refused whenever it is smaller than the display in either direction: 160 x 64 is
    // wide enough for 128 x 72 but too low.
    const Case cases[] = {
        {"narrower and lower than the display", solidVideo(120, 30, 4, QStringLiteral("small.flv")), {128, 32},
         text7},
        {"lower than the display", video, {128, 72}, text7},
        {"not a video", write("text.flv", "FLV? no, only text"), {128, 32}, text7},
        // Another kind of file named .flv: only the FLV reader looks at it, nothing is fetched.
        {"a playlist", write("list.flv", "#EXTM3U\n#EXTINF:1,\nhttp://127.0.0.1:9/x.ts\n"), {128, 32}, text7},
        {"only the header", write("head.flv", whole.left(13)), {128, 32}, text7},
        {"missing", dir.file("none.flv"), {128, 32}, text7},
    };
    for (const Case& c : cases) {
        const FrameSourceResult r = openFlvSource(c.path, at(c.display.width(), c.display.height()));
        EXPECT_FALSE(r.source) << c.what;
        EXPECT_EQ(r.message, c.message) << c.what;
    }
    // Without this check, an empty text would let every expected message match an empty one.
    EXPECT_FALSE(text7.isEmpty());
}

TEST_F(FlvFramesTest, CutVideoKeepsTheFramesBeforeTheCut) {
    const QByteArray whole = readAll(solidVideo(160, 64, 24));
    // Two thirds of 24 frames leaves no exact count to expect, since the cut point depends on the
    // encoded frame sizes. At least 2 frames must survive, and not all 24.
    auto r = openFlvSource(write("cut.flv", whole.left(whole.size() * 2 / 3)), at(128, 32));
    ASSERT_TRUE(r.source);
    EXPECT_GE(r.source->frameCount(), 2);
    EXPECT_LT(r.source->frameCount(), 24);
}

TEST_F(FlvFramesTest, GuardsBeforeDecoding) {
    const QString path = solidVideo(128, 32, 6);
    FrameSourceOptions o = at(128, 32);
    // A cap of 5 against 6 frames refuses the file. The message carries the display width, height
    // and the cap.
    o.maxFrames = 5;
    FrameSourceResult r = openFlvSource(path, o);
    EXPECT_FALSE(r.source);
    EXPECT_EQ(r.message, TTranslator::Get(1342).arg(128).arg(32).arg(5));

    o = at(128, 32);
    int calls = 0;
    // The callback allows the first call and cancels on the second. A cancel gives no source and
    // no message, and reading stops right at the cancelling call.
    o.progress = [&](int) { return ++calls < 2; };
    r = openFlvSource(path, o);
    EXPECT_FALSE(r.source);
    EXPECT_TRUE(r.message.isEmpty());
    EXPECT_EQ(calls, 2);
}

TEST_F(FlvFramesTest, LongVideoAsksFirst) {
    const QString path = dir.file("long.flv");
    ASSERT_TRUE(fixture::writeFlv(path, 32, 8, kLongAnimationFrames + 1, 25,
                                  [](int i, QImage& p) { p.fill(kColours[i % 6]); }, 31));
    std::vector<int> asked;
    FrameSourceOptions o = at(32, 8);
    // The question gets the frame count, and answering no gives no source and no message.
    o.confirmLong = [&](int frames) {
        asked.push_back(frames);
        return false;
    };
    const FrameSourceResult r = openFlvSource(path, o);
    EXPECT_FALSE(r.source);
    EXPECT_TRUE(r.message.isEmpty());
    EXPECT_EQ(asked, std::vector<int>{kLongAnimationFrames + 1});
}

using FrameCountTest = MediaTest;

// An empty result means the caller may go on. Exactly kLongAnimationFrames frames asks nothing;
// one more asks, and a yes still returns empty.
TEST_F(FrameCountTest, QuestionAboveTheLongLimitAndCapFirst) {
    std::vector<int> asked;
    FrameSourceOptions o;
    o.display = QSize(128, 32);
    o.confirmLong = [&](int n) {
        asked.push_back(n);
        return true;
    };
    EXPECT_FALSE(checkFrameCount(o, kLongAnimationFrames));
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(checkFrameCount(o, kLongAnimationFrames + 1));
    EXPECT_EQ(asked, std::vector<int>{kLongAnimationFrames + 1});
    // Above the cap the file is refused without asking.
    o.maxFrames = kLongAnimationFrames;
    // A count above maxFrames is refused with a message, and the question is never asked.
    const auto refused = checkFrameCount(o, kLongAnimationFrames + 1);
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->source);
    EXPECT_FALSE(refused->message.isEmpty());
    EXPECT_EQ(asked.size(), 1u);
}

TEST_F(FrameCountTest, DispatchByExtension) {
    // The extension is matched case-insensitively and directories are ignored. A bare name without
    // a dot, or an unknown extension, gives None.
    EXPECT_EQ(frameSourceKind(QStringLiteral("/a/b.GiF")), FrameSourceKind::Gif);
    EXPECT_EQ(frameSourceKind(QStringLiteral("x.flv")), FrameSourceKind::Flv);
    EXPECT_EQ(frameSourceKind(QStringLiteral("x.Swf")), FrameSourceKind::Swf);
    EXPECT_EQ(frameSourceKind(QStringLiteral("x.avi")), FrameSourceKind::None);
    EXPECT_EQ(frameSourceKind(QStringLiteral("gif")), FrameSourceKind::None);
}
