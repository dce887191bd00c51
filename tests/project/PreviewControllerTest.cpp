#include "project/core/PreviewController.h"
#include "base/core/TextTable.h"
#include "project/core/PreviewPlacement.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A stream whose frame f holds level f + 1 in the red plane's first LED (so each frame can be
// told apart) and `fill` everywhere else.
FrameStream numberedStream(int frames, int w, int h, TLedType type = ltRGB4096, int extraBytes = 0,
                           char fill = 0) {
    FrameStream s;
    s.width = w;
    s.height = h;
    s.type = type;
    const qsizetype frame = qsizetype(w) * h * 3;
    s.bytes = QByteArray(frame * frames + extraBytes, fill);
    for (int f = 0; f < frames; ++f)
        s.bytes[f * frame] = char(f + 1);
    return s;
}

// Red level shown at (x, y), undoing the preview rule of RGB 4096 (v x 16 + 15); -1 for black.
int shownLevel(const QImage& img, int x = 0, int y = 0) {
    const int r = qRed(img.pixel(x, y));
    return r == 0 ? -1 : (r - 15) / 16;
}

// A session of its own: index and bound; (0, 0) shows the index as if it were frame `index`.
class CountingSession final : public PreviewSession {
public:
    CountingSession(int start, int bound, int step) : index(start), bound(bound), step(step) {}
    bool tick(PreviewTick& t) override {
        t.picture.setPixel(0, 0, qRgb(16 * (index + 1) + 15, 0, 0));
        t.labels = true;
        t.frame = index;
        t.last = bound;
        index += step;
        if (index > bound) index = 0;
        return step != 0;
    }
    int index, bound, step;
};

class PreviewControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        TTranslator::InitializeLanguage(Polski);
        state.LedX = 4;
        state.LedY = 2;
        state.LedType = ltRGB4096;
        preview.SetNewSize();
    }

    // The frame the picture shows after each of n ticks.
    std::vector<int> shownOverTicks(int n) {
        std::vector<int> out;
        for (int i = 0; i < n; ++i) {
            timer.tick();
            out.push_back(shownLevel(preview.picture()) - 1);
        }
        return out;
    }

    MainState state;
    ManualPreviewTimer timer;
    PreviewController preview{state, timer};
};

} // namespace

TEST_F(PreviewControllerTest, PlayerLoopsOverTheFramesEvery40Ms) {
    ASSERT_TRUE(preview.ProcPlayViewStream(numberedStream(3, 4, 2)));
    EXPECT_TRUE(preview.isRunning());
    EXPECT_EQ(timer.interval(), 40);
    // Nothing before the first period.
    timer.advance(39);
    EXPECT_EQ(shownLevel(preview.picture()), -1);
    EXPECT_EQ(preview.frameText(), QStringLiteral("Klatka: 0/0"));
    timer.advance(1);
    EXPECT_EQ(shownLevel(preview.picture()), 1);
    EXPECT_EQ(preview.frameText(), QStringLiteral("Klatka: 0/2"));
    EXPECT_EQ(preview.timeText(), QStringLiteral("Czas: 0:00.0/0:00.1"));
    EXPECT_EQ(shownOverTicks(5), (std::vector<int>{1, 2, 0, 1, 2}));
    EXPECT_EQ(preview.frameText(), QStringLiteral("Klatka: 2/2"));
    // Three periods at once give three frames.
    timer.advance(120);
    EXPECT_EQ(preview.frameText(), QStringLiteral("Klatka: 2/2"));
}

TEST_F(PreviewControllerTest, FrameCountsAtTheEdges) {
    struct Case {
        const char* what;
        FrameStream stream;
        std::vector<int> frames;
        const char* label;
        const char* time;
    } cases[] = {
        {"one frame", numberedStream(1, 4, 2), {0, 0, 0}, "Klatka: 0/0", "Czas: 0:00.0/0:00.0"},
        {"partial tail",
         numberedStream(2, 4, 2, ltRGB4096, 13, 5),
         {0, 1, 0, 1},
         "Klatka: 1/1",
         "Czas: 0:00.0/0:00.0"},
        {"26 frames", numberedStream(26, 4, 2), {0, 1, 2}, "Klatka: 2/25", "Czas: 0:00.1/0:01.0"},
    };
    for (auto& c : cases) {
        ASSERT_TRUE(preview.ProcPlayViewStream(c.stream)) << c.what;
        EXPECT_EQ(shownOverTicks(int(c.frames.size())), c.frames) << c.what;
        EXPECT_EQ(preview.frameText(), QString::fromLatin1(c.label)) << c.what;
        EXPECT_EQ(preview.timeText(), QString::fromLatin1(c.time)) << c.what;
    }
}

TEST_F(PreviewControllerTest, NothingToPlayLeavesARunningPlaybackAlone) {
    ASSERT_TRUE(preview.ProcPlayViewStream(numberedStream(3, 4, 2)));
    timer.tick();
    FrameStream shortStream = numberedStream(0, 4, 2, ltRGB4096, 23); // one byte short of a frame
    EXPECT_FALSE(preview.ProcPlayViewStream(shortStream));
    EXPECT_FALSE(preview.ProcPlayViewStream(FrameStream{}));
    EXPECT_TRUE(preview.isRunning());
    EXPECT_EQ(shownOverTicks(2), (std::vector<int>{1, 2}));
}

TEST_F(PreviewControllerTest, StopActsAtOnceAndKeepsThePicture) {
    int sessionChanges = 0;
    QObject::connect(&preview, &PreviewController::sessionChanged, [&] { ++sessionChanges; });
    ASSERT_TRUE(preview.ProcPlayViewStream(numberedStream(3, 4, 2)));
    shownOverTicks(2);
    preview.StopPlayedAnimation();
    EXPECT_TRUE(preview.StopPressed());
    EXPECT_FALSE(preview.isRunning());
    EXPECT_FALSE(timer.isActive());
    const int ticks = timer.ticks();
    timer.advance(400);
    EXPECT_EQ(timer.ticks(), ticks);
    EXPECT_EQ(shownLevel(preview.picture()), 2);
    EXPECT_EQ(preview.frameText(), QStringLiteral("Klatka: 1/2"));
    EXPECT_EQ(sessionChanges, 2);

    // A stop with nothing running changes nothing later; the next start clears the request.
    preview.StopPlayedAnimation();
    ASSERT_TRUE(preview.ProcPlayViewStream(numberedStream(2, 4, 2)));
    EXPECT_FALSE(preview.StopPressed());
    EXPECT_EQ(shownOverTicks(3), (std::vector<int>{0, 1, 0}));
}

TEST_F(PreviewControllerTest, OneSessionAtATimeEachWithItsOwnIndex) {
    ASSERT_TRUE(preview.ProcPlayViewStream(numberedStream(5, 4, 2)));
    shownOverTicks(3); // the player is at frame 3 now
    preview.start(std::make_unique<CountingSession>(2, 12, 1));
    auto* counting = preview.current<CountingSession>();
    ASSERT_NE(counting, nullptr);
    EXPECT_EQ(shownOverTicks(2), (std::vector<int>{2, 3}));
    EXPECT_EQ(preview.frameText(), QStringLiteral("Klatka: 3/12"));
    counting->step = 3; // a running session may be adjusted through current<>()
    EXPECT_EQ(shownOverTicks(4), (std::vector<int>{4, 7, 10, 0}));

    // Back to the player: a fresh copy from frame 0, not where either session was.
    ASSERT_TRUE(preview.ProcPlayViewStream(numberedStream(5, 4, 2)));
    EXPECT_EQ(preview.current<CountingSession>(), nullptr);
    EXPECT_EQ(shownOverTicks(2), (std::vector<int>{0, 1}));
}

TEST_F(PreviewControllerTest, AStillSessionShowsOnePictureAndEnds) {
    preview.start(std::make_unique<CountingSession>(4, 9, 0));
    timer.tick();
    EXPECT_FALSE(preview.isRunning());
    EXPECT_FALSE(timer.isActive());
    EXPECT_FALSE(preview.StopPressed());
    EXPECT_EQ(shownLevel(preview.picture()) - 1, 4);
}

TEST_F(PreviewControllerTest, StopFromInsideATickIsSafe) {
    // A window reacting to the picture may stop or replace the preview while the tick runs.
    ASSERT_TRUE(preview.ProcPlayViewStream(numberedStream(3, 4, 2)));
    auto c = QObject::connect(&preview, &PreviewController::surfaceChanged,
                              [&] { preview.StopPlayedAnimation(); });
    timer.advance(200);
    QObject::disconnect(c);
    EXPECT_FALSE(preview.isRunning());
    EXPECT_EQ(timer.ticks(), 1);

    ASSERT_TRUE(preview.ProcPlayViewStream(numberedStream(3, 4, 2)));
    c = QObject::connect(&preview, &PreviewController::surfaceChanged, [&] {
        QObject::disconnect(c);
        preview.start(std::make_unique<CountingSession>(7, 9, 1));
    });
    timer.tick();
    EXPECT_NE(preview.current<CountingSession>(), nullptr);
    EXPECT_EQ(preview.frameText(), QStringLiteral("Klatka: 0/0")); // not the replaced player's
    EXPECT_EQ(shownOverTicks(1), (std::vector<int>{7}));
}

TEST_F(PreviewControllerTest, ResetEndsPlaybackWithoutAStopRequest) {
    ASSERT_TRUE(preview.ProcPlayViewStream(numberedStream(3, 4, 2)));
    preview.ResetPlayView();
    EXPECT_FALSE(preview.isRunning());
    EXPECT_FALSE(preview.StopPressed());
}

TEST_F(PreviewControllerTest, PreviewLevelsOfEachDepth) {
    // One LED, three planes: the colour the player shows for (red, green, blue) levels.
    struct Case {
        TLedType type;
        int r, g, b;
        QRgb shown;
    } cases[] = {
        {ltRGB4096, 0, 0, 0, qRgb(15, 15, 15)}, {ltRGB4096, 15, 7, 1, qRgb(255, 127, 31)},
        {ltRG64, 0, 0, 0, qRgb(7, 7, 0)},       {ltRG64, 7, 3, 5, qRgb(231, 103, 0)},
        {ltRG64, 8, 0, 0, qRgb(7, 7, 0)},       {ltR8, 7, 7, 7, qRgb(231, 0, 0)},
        {ltR8, 0, 0, 0, qRgb(7, 0, 0)},
    };
    state.LedX = 1;
    state.LedY = 1;
    preview.SetNewSize();
    for (const auto& c : cases) {
        FrameStream s{1, 1, c.type, QByteArray("\0\0\0", 3)};
        s.bytes[0] = char(c.r);
        s.bytes[1] = char(c.g);
        s.bytes[2] = char(c.b);
        ASSERT_TRUE(preview.ProcPlayViewStream(s));
        timer.tick();
        EXPECT_EQ(preview.picture().pixel(0, 0), c.shown) << int(c.type) << " " << c.r;
    }
}

TEST_F(PreviewControllerTest, FramesAreCutWithTheStreamsOwnSize) {
    // 6 x 3 frames on a 4 x 2 display: frame 1 starts at byte 54, not at the display's 24.
    ASSERT_TRUE(preview.ProcPlayViewStream(numberedStream(2, 6, 3)));
    EXPECT_EQ(shownOverTicks(2), (std::vector<int>{0, 1}));
    EXPECT_EQ(preview.frameText(), QStringLiteral("Klatka: 1/1"));

    // A 2 x 1 stream fills the top-left corner; the rest of the display stays black.
    ASSERT_TRUE(preview.ProcPlayViewStream(numberedStream(2, 2, 1, ltRGB4096, 0, 3)));
    timer.tick();
    EXPECT_EQ(shownLevel(preview.picture(), 0, 0), 1);
    EXPECT_EQ(shownLevel(preview.picture(), 1, 0), 3);
    EXPECT_EQ(shownLevel(preview.picture(), 2, 0), -1);
    EXPECT_EQ(shownLevel(preview.picture(), 0, 1), -1);

    // A stream that does not say its size is taken at the display's size and depth.
    state.LedType = ltR8;
    FrameStream bare = numberedStream(3, 4, 2);
    bare.width = bare.height = 0;
    bare.type = ltRGB4096;
    ASSERT_TRUE(preview.ProcPlayViewStream(bare));
    timer.tick();
    timer.tick();
    EXPECT_EQ(preview.picture().pixel(0, 0), qRgb(2 * 32 + 7, 0, 0));
}

TEST_F(PreviewControllerTest, ADisplayOfNoSize) {
    state.LedX = 0;
    preview.SetNewSize();
    EXPECT_TRUE(preview.picture().isNull());
    FrameStream bare;
    bare.bytes = QByteArray(48, 1);
    EXPECT_FALSE(preview.ProcPlayViewStream(bare));
    ASSERT_TRUE(preview.ProcPlayViewStream(numberedStream(2, 4, 2)));
    timer.advance(120);
    EXPECT_EQ(preview.frameText(), QStringLiteral("Klatka: 0/1"));
    preview.ImportBitmap(QImage(4, 2, QImage::Format_RGB32));
    EXPECT_TRUE(preview.picture().isNull());
}

TEST_F(PreviewControllerTest, ImportCopiesOnlyWhatBothPicturesCover) {
    QImage big(6, 3, QImage::Format_RGB32);
    big.fill(qRgb(10, 20, 30));
    preview.ImportBitmap(big);
    ASSERT_EQ(preview.picture().size(), QSize(4, 2));
    EXPECT_EQ(preview.picture().pixel(3, 1), qRgb(10, 20, 30));

    QImage small(1, 1, QImage::Format_RGB888);
    small.fill(qRgb(200, 0, 0));
    preview.ImportBitmap(small);
    EXPECT_EQ(preview.picture().pixel(0, 0), qRgb(200, 0, 0));
    EXPECT_EQ(preview.picture().pixel(1, 0), qRgb(10, 20, 30));

    preview.ImportBitmap(QImage());
    EXPECT_EQ(preview.picture().pixel(0, 0), qRgb(200, 0, 0));

    preview.ClearScreen();
    EXPECT_EQ(preview.picture().pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(preview.timeText(), QStringLiteral("Czas: 0:00.0/0:00.0"));
}

TEST_F(PreviewControllerTest, LedViewDrawsEachLedAsFourParts) {
    int resized = 0;
    QObject::connect(&preview, &PreviewController::pictureResized, [&] { ++resized; });
    preview.setLedView(true);
    EXPECT_EQ(resized, 1);
    ASSERT_EQ(preview.picture().size(), QSize(8, 4));
    QImage led(4, 2, QImage::Format_RGB32);
    led.fill(qRgb(0, 0, 0));
    led.setPixel(1, 1, qRgb(255, 255, 255));
    preview.ImportBitmap(led);
    const QImage& p = preview.picture();
    EXPECT_EQ(p.pixel(2, 2), qRgb(121, 0, 0));
    EXPECT_EQ(p.pixel(3, 2), qRgb(0, 173, 0));
    EXPECT_EQ(p.pixel(2, 3), qRgb(0, 0, 178));
    EXPECT_EQ(p.pixel(3, 3), qRgb(121, 0, 0));
    EXPECT_EQ(p.pixel(0, 0), qRgb(0, 0, 0));
    preview.setLedView(false);
    EXPECT_EQ(preview.picture().size(), QSize(4, 2));
}

TEST(PreviewPlacement, WholeFactorCentredWithAMarginElseScaledDownToFit) {
    struct Case {
        QSize picture, panel;
        int zoom;
        QRect rect;
    } cases[] = {
        {{128, 32}, {1000, 400}, 7, {52, 88, 896, 224}},
        {{128, 32}, {158, 62}, 1, {15, 15, 128, 32}},
        // Narrower than the picture plus 30: the width of the margin's inside binds.
        {{128, 32}, {157, 400}, 0, {15, 185, 127, 31}},
        // Lower: the height binds; 1024 x 512 in a panel of 750 x 300.
        {{1024, 512}, {750, 300}, 0, {105, 15, 540, 270}},
        {{8, 8}, {10, 10}, 0, {0, 0, 10, 10}},     // the margin alone is larger: the whole panel
        {{256, 8}, {20, 200}, 0, {0, 100, 20, 1}}, // never thinner than one pixel
        {{0, 32}, {1000, 400}, 0, {500, 200, 0, 0}}, // a picture of no size
        {{256, 128}, {0, 0}, 0, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const PreviewPlacement p = ResizeScreen(c.picture, c.panel);
        EXPECT_EQ(p.zoom, c.zoom) << c.panel.width() << "x" << c.panel.height();
        EXPECT_EQ(p.rect, c.rect) << c.panel.width() << "x" << c.panel.height();
        EXPECT_EQ(p.scaledDown(), c.zoom == 0 && !c.rect.isEmpty());
    }
}

TEST_F(PreviewControllerTest, LedViewWithoutRoomShowsTheMonitorViewOfTheSamePicture) {
    QImage led(4, 2, QImage::Format_RGB32);
    led.fill(qRgb(0, 0, 0));
    led.setPixel(3, 1, qRgb(255, 255, 255));
    preview.ImportBitmap(led);
    preview.setLedView(true);
    ASSERT_TRUE(preview.ledViewShown());
    EXPECT_EQ(preview.picture().pixel(7, 3), qRgb(121, 0, 0)); // switching kept the picture
    EXPECT_EQ(preview.ledViewSize(), QSize(8, 4));

    int resized = 0;
    QObject::connect(&preview, &PreviewController::pictureResized, [&] { ++resized; });
    preview.setLedViewRoom(false);
    EXPECT_TRUE(preview.ledView());
    EXPECT_TRUE(preview.ledViewFallback());
    EXPECT_FALSE(preview.ledViewShown());
    EXPECT_EQ(resized, 1);
    ASSERT_EQ(preview.picture().size(), QSize(4, 2));
    EXPECT_EQ(preview.picture().pixel(3, 1), qRgb(255, 255, 255));
    led.setPixel(0, 0, qRgb(255, 0, 0)); // frames go on in the monitor view
    preview.ImportBitmap(led);
    EXPECT_EQ(preview.picture().pixel(0, 0), qRgb(255, 0, 0));

    preview.setLedViewRoom(true);
    EXPECT_EQ(resized, 2);
    ASSERT_EQ(preview.picture().size(), QSize(8, 4));
    EXPECT_EQ(preview.picture().pixel(0, 0), qRgb(121, 0, 0));
}

TEST(PreviewTimer, ManualTimerTicksOncePerWholePeriod) {
    ManualPreviewTimer t;
    int ticks = 0;
    t.advance(100); // not started
    t.start(40, [&] { ++ticks; });
    t.advance(39);
    EXPECT_EQ(ticks, 0);
    t.advance(41);
    EXPECT_EQ(ticks, 2);
    t.start(40, [&] { ticks += 10; }); // a restart begins a fresh period
    t.advance(39);
    EXPECT_EQ(ticks, 2);
    t.advance(1);
    EXPECT_EQ(ticks, 12);
}
