// The display list: placing, moving, replacing and removing, colour transforms, sprites with
// their own looping timelines, masks, morph ratios, and frames that depend only on their number.
#include "tests/media/SwfTestSupport.h"
#include "tests/support/SwfFixtures.h"

#include "base/core/TextTable.h"

using namespace swftest;
using swfw::Place;

namespace {

constexpr int T = 20;

QByteArray square(int id, QColor c, int size = 8, int version = 3) {
    return swfw::rectShape(id, QRect(0, 0, size, size), swfw::solid(c), version);
}

class SwfTimeline : public ::testing::Test {
protected:
    void SetUp() override { TTranslator::InitializeLanguage(Polski); }
};

TEST_F(SwfTimeline, PlaceMoveReplaceAndRemoveEveryForm) {
    swfw::Movie m = movie();
    m.add(square(1, Qt::red)).add(square(2, Qt::green)).add(square(3, Qt::blue));
    // 0: PlaceObject at (0, 0), PlaceObject2 at (20, 0), PlaceObject3 at (40, 0).
    Place p3;
    p3.character = 3;
    p3.depth = 3;
    p3.matrix = swfw::at(40, 0);
    m.add(swfw::placeObject1(1, 1, swfw::at(0, 0))).add(swfw::place(2, 2, swfw::at(20, 0)));
    m.add(swfw::placeObject2(p3, 70)).frame();
    // 1: depth 2 moves down; depth 3 gets character 1 where it stood.
    Place replace;
    replace.depth = 3;
    replace.move = true;
    replace.character = 1;
    m.add(swfw::moveTo(2, swfw::at(20, 16))).add(swfw::placeObject2(replace)).frame();
    // 2: RemoveObject takes depth 1, RemoveObject2 depth 3.
    m.add(swfw::removeObject1(1, 1)).add(swfw::removeObject2(3)).frame();

    FrameSourceResult r = open(m.fws());
    ASSERT_TRUE(r.source);
    ASSERT_EQ(r.source->frameCount(), 3);
    QImage f = r.source->frame(0);
    EXPECT_TRUE(showsAt(f, 4, 4, Qt::red));
    EXPECT_TRUE(showsAt(f, 24, 4, Qt::green));
    EXPECT_TRUE(showsAt(f, 44, 4, Qt::blue));
    f = r.source->frame(1);
    EXPECT_TRUE(showsAt(f, 24, 4, Qt::black));
    EXPECT_TRUE(showsAt(f, 24, 20, Qt::green));
    EXPECT_TRUE(showsAt(f, 44, 4, Qt::red));
    f = r.source->frame(2);
    EXPECT_TRUE(showsAt(f, 4, 4, Qt::black));
    EXPECT_TRUE(showsAt(f, 44, 4, Qt::black));
    EXPECT_TRUE(showsAt(f, 24, 20, Qt::green));
}

TEST_F(SwfTimeline, ColourTransformsWithAndWithoutAlpha) {
    swfw::Movie m = movie();
    m.add(square(1, Qt::white, 8));
    swfw::Cx half;
    half.mul[0] = 128; // red halved, green and blue cleared, blue raised by 64
    half.mul[1] = 0;
    half.mul[2] = 0;
    half.add[2] = 64;
    m.add(swfw::placeObject1(1, 1, swfw::at(0, 0), half));
    Place see;
    see.character = 1;
    see.depth = 2;
    see.matrix = swfw::at(16, 0);
    swfw::Cx alpha;
    alpha.mul[3] = 128; // half transparent over black
    see.cx = alpha;
    m.add(swfw::placeObject2(see)).frame();
    const QImage img = frameOf(m.fws());
    // 255 x 128 / 256 = 127 (the player drops the fraction).
    EXPECT_TRUE(showsAt(img, 4, 4, QColor(127, 0, 64)));
    EXPECT_TRUE(showsAt(img, 20, 4, QColor(127, 127, 127)));
}

// A sprite of three frames in a movie of seven: it loops on its own.
TEST_F(SwfTimeline, ASpritePlaysAndLoopsItsOwnTimeline) {
    swfw::Movie m = movie();
    m.add(square(1, Qt::red)).add(square(2, Qt::blue));
    QByteArray tags;
    tags += swfw::place(1, 1, swfw::at(0, 0)) + swfw::showFrame();
    tags += swfw::moveTo(1, swfw::at(10, 0)) + swfw::showFrame();
    tags += swfw::removeObject2(1) + swfw::place(2, 2, swfw::at(20, 0)) + swfw::showFrame();
    m.add(swfw::defineSprite(10, 3, tags));
    m.add(swfw::place(10, 1, swfw::at(0, 10))).frame();
    for (int i = 1; i < 7; ++i) m.frame();

    FrameSourceResult r = open(m.fws());
    ASSERT_TRUE(r.source);
    ASSERT_EQ(r.source->frameCount(), 7);
    for (int f = 0; f < 7; ++f) {
        SCOPED_TRACE(f);
        const QImage img = r.source->frame(f);
        const int k = f % 3;
        EXPECT_TRUE(showsAt(img, 4, 14, k == 0 ? Qt::red : Qt::black));
        EXPECT_TRUE(showsAt(img, 14, 14, k == 1 ? Qt::red : Qt::black));
        EXPECT_TRUE(showsAt(img, 24, 14, k == 2 ? Qt::blue : Qt::black));
    }
}

// Back at its first frame a sprite keeps what that frame placed: an inner sprite placed there
// keeps running instead of starting again, and what later frames placed is gone.
TEST_F(SwfTimeline, LoopingKeepsTheFirstFramesObjectsRunning) {
    swfw::Movie m = movie();
    m.add(square(1, Qt::red)).add(square(2, Qt::green)).add(square(3, Qt::white));
    // Inner: two frames, red then green.
    QByteArray inner = swfw::place(1, 1) + swfw::showFrame() + swfw::removeObject2(1) + swfw::place(2, 1) +
                       swfw::showFrame();
    m.add(swfw::defineSprite(20, 2, inner));
    // Outer: three frames; the inner sprite from the first, a white square from the second.
    QByteArray outer = swfw::place(20, 1) + swfw::showFrame() + swfw::place(3, 2, swfw::at(20, 0)) +
                       swfw::showFrame() + swfw::showFrame();
    m.add(swfw::defineSprite(21, 3, outer));
    m.add(swfw::place(21, 1)).frame();
    for (int i = 1; i < 6; ++i) m.frame();

    FrameSourceResult r = open(m.fws());
    ASSERT_TRUE(r.source);
    for (int f = 0; f < 6; ++f) {
        SCOPED_TRACE(f);
        const QImage img = r.source->frame(f);
        // The inner sprite alternates through the outer's loop at frame 3.
        EXPECT_TRUE(showsAt(img, 4, 4, f % 2 ? Qt::green : Qt::red));
        EXPECT_TRUE(showsAt(img, 24, 4, f % 3 ? Qt::white : Qt::black));
    }
}

TEST_F(SwfTimeline, ASpriteInsideASpriteAddsTheirMatricesAndColours) {
    swfw::Movie m = movie();
    m.add(square(1, Qt::white, 4));
    m.add(swfw::defineSprite(2, 1, swfw::place(1, 1, swfw::at(20, 0)) + swfw::showFrame()));
    Place inner;
    inner.character = 2;
    inner.depth = 1;
    inner.matrix = swfw::at(10, 4);
    swfw::Cx noRed;
    noRed.mul[0] = 0;
    inner.cx = noRed;
    m.add(swfw::defineSprite(3, 1, swfw::placeObject2(inner) + swfw::showFrame()));
    Place outer;
    outer.character = 3;
    outer.depth = 1;
    outer.matrix = QTransform::fromScale(2, 2) * swfw::at(1, 2); // scaled, then moved by (1, 2)
    swfw::Cx noBlue;
    noBlue.mul[2] = 0;
    outer.cx = noBlue;
    m.add(swfw::placeObject2(outer)).frame();
    const QImage img = frameOf(m.fws());
    // (0, 0) of the square lands at ((20 + 10) x 2 + 1, 4 x 2 + 2) = (61, 10), 8 pixels wide.
    EXPECT_TRUE(showsAt(img, 61, 10, QColor(0, 255, 0)));
    EXPECT_TRUE(showsAt(img, 68, 17, QColor(0, 255, 0)));
    EXPECT_TRUE(showsAt(img, 60, 10, Qt::black));
    EXPECT_TRUE(showsAt(img, 69, 17, Qt::black));
}

// A mask at depth 1 clips depths 2 and 3; depth 4 is drawn whole.
TEST_F(SwfTimeline, AMaskClipsTheDepthsItCovers) {
    swfw::Movie m = movie();
    m.add(swfw::rectShape(1, QRect(0, 0, 64, 32), swfw::solid(Qt::white)));  // the mask's outline
    m.add(swfw::rectShape(2, QRect(0, 0, 128, 8), swfw::solid(Qt::red)));
    m.add(swfw::rectShape(3, QRect(0, 8, 128, 8), swfw::solid(Qt::green)));
    m.add(swfw::rectShape(4, QRect(0, 16, 128, 8), swfw::solid(Qt::blue)));
    Place mask;
    mask.character = 1;
    mask.depth = 1;
    mask.matrix = QTransform();
    mask.clipDepth = 3;
    m.add(swfw::placeObject2(mask)).add(swfw::place(2, 2)).add(swfw::place(3, 3)).add(swfw::place(4, 4)).frame();
    const QImage img = frameOf(m.fws());
    EXPECT_TRUE(showsAt(img, 10, 4, Qt::red));
    EXPECT_TRUE(showsAt(img, 100, 4, Qt::black));
    EXPECT_TRUE(showsAt(img, 10, 12, Qt::green));
    EXPECT_TRUE(showsAt(img, 100, 12, Qt::black));
    EXPECT_TRUE(showsAt(img, 10, 20, Qt::blue));
    EXPECT_TRUE(showsAt(img, 100, 20, Qt::blue));
    EXPECT_TRUE(showsAt(img, 10, 28, Qt::black)); // the mask itself is not drawn
}

// Frame n is the same whichever frames were asked for before it.
TEST_F(SwfTimeline, AFrameDependsOnlyOnItsNumber) {
    swfw::Movie m = movie();
    m.add(square(1, Qt::white, 4));
    QByteArray walk = swfw::place(1, 1);
    for (int i = 0; i < 5; ++i) walk += swfw::moveTo(1, swfw::at(i * 5, 0)) + swfw::showFrame();
    m.add(swfw::defineSprite(2, 5, walk));
    m.add(swfw::place(2, 1)).frame();
    for (int i = 1; i < 80; ++i) m.add(swfw::moveTo(1, swfw::at(0, i % 28))).frame();

    FrameSourceResult r = open(m.fws());
    ASSERT_TRUE(r.source);
    std::vector<QImage> inOrder;
    for (int f = 0; f < r.source->frameCount(); ++f) inOrder.push_back(r.source->frame(f));
    for (int f : {77, 3, 40, 40, 0, 79, 16, 15, 64, 2}) {
        SCOPED_TRACE(f);
        EXPECT_EQ(r.source->frame(f), inOrder[std::size_t(f)]);
    }
    EXPECT_NE(inOrder[1], inOrder[2]);
}

// More frames declared than shown: the last display list stays and its sprites play on.
TEST_F(SwfTimeline, TheDeclaredFrameCountIsKept) {
    swfw::Movie m = movie();
    m.add(square(1, Qt::red)).add(square(2, Qt::green));
    m.add(swfw::defineSprite(3, 2, swfw::place(1, 1) + swfw::showFrame() + swfw::place(2, 1) + swfw::showFrame()));
    m.add(swfw::place(3, 1)).frame();
    m.setFrameCount(4);
    FrameSourceResult r = open(m.fws());
    ASSERT_TRUE(r.source);
    EXPECT_EQ(r.source->frameCount(), 4);
    EXPECT_TRUE(r.message.isEmpty()) << r.message.toStdString();
    EXPECT_TRUE(showsAt(r.source->frame(3), 4, 4, Qt::green));
    EXPECT_TRUE(showsAt(r.source->frame(2), 4, 4, Qt::red));
}

// Scripts are not run; the timeline plays as written and the operator hears of it once.
TEST_F(SwfTimeline, ScriptsAreNotRunButMentionedOnce) {
    swfw::Movie m = movie();
    m.add(square(1, Qt::red)).add(swfw::place(1, 1));
    m.add(swfw::tag(12, QByteArray("\x07\x00", 2))).frame(); // DoAction: stop
    m.add(swfw::tag(12, QByteArray("\x06\x00", 2))).add(swfw::moveTo(1, swfw::at(50, 0))).frame();
    FrameSourceResult r = open(m.fws());
    ASSERT_TRUE(r.source);
    EXPECT_EQ(r.source->frameCount(), 2);
    EXPECT_EQ(r.message, TTranslator::Get(1370));
    EXPECT_TRUE(showsAt(r.source->frame(1), 54, 4, Qt::red));
}

TEST_F(SwfTimeline, APlacementOfAnUnknownCharacterDrawsNothing) {
    swfw::Movie m = movie();
    m.add(square(1, Qt::red)).add(swfw::place(99, 1)).add(swfw::place(1, 2)).frame();
    const QImage img = frameOf(m.fws());
    EXPECT_TRUE(showsAt(img, 4, 4, Qt::red));
}

TEST_F(SwfTimeline, AMorphFollowsItsRatio) {
    for (int version : {1, 2}) {
        SCOPED_TRACE(version);
        swfw::Movie m = movie();
        m.add(swfx::morphRect(version));
        Place p;
        p.character = 5;
        p.depth = 1;
        p.matrix = QTransform();
        for (int ratio : {0, 32768, 65535}) {
            p.ratio = ratio;
            m.add(swfw::placeObject2(p)).frame();
            p.character = -1;
            p.move = true;
        }
        FrameSourceResult r = open(m.fws());
        ASSERT_TRUE(r.source);
        QImage img = r.source->frame(0);
        EXPECT_TRUE(showsAt(img, 8, 16, Qt::red));
        EXPECT_TRUE(showsAt(img, 20, 16, Qt::black));
        img = r.source->frame(1); // x 48 .. 72, half red half blue (32768 / 65535 a shade past half)
        EXPECT_TRUE(showsAt(img, 40, 16, Qt::black));
        EXPECT_TRUE(showsAt(img, 60, 16, QColor(127, 0, 128)));
        EXPECT_TRUE(showsAt(img, 80, 16, Qt::black));
        img = r.source->frame(2);
        EXPECT_TRUE(showsAt(img, 90, 16, Qt::black));
        EXPECT_TRUE(showsAt(img, 100, 16, Qt::blue));
        EXPECT_TRUE(showsAt(img, 127, 31, Qt::blue));
    }
}

} // namespace

namespace {

// A button shows its up state; only a button with actions counts as a script.
TEST_F(SwfTimeline, AButtonShowsItsUpState) {
    for (bool action : {false, true}) {
        SCOPED_TRACE(action);
        swfw::Movie m = movie();
        m.add(square(1, Qt::red)).add(square(2, Qt::green));
        m.add(swfw::defineButton2(3, {{1, 1, 0x01, swfw::at(0, 0)}, {2, 2, 0x06, swfw::at(10, 0)}}, action));
        m.add(swfw::place(3, 1, swfw::at(5, 5))).frame();
        FrameSourceResult r = open(m.fws());
        ASSERT_TRUE(r.source);
        EXPECT_EQ(r.message.isEmpty(), !action) << r.message.toStdString();
        const QImage img = r.source->frame(0);
        EXPECT_TRUE(showsAt(img, 9, 9, Qt::red));
        EXPECT_TRUE(showsAt(img, 19, 9, Qt::black));
    }
}

} // namespace

// Read in turn, frames are drawn ahead on other threads, each with copies of the movie's
// paths; read out of turn, on the reading thread. Both give the same frames, whatever the
// order, for every kind of character.
TEST_F(SwfTimeline, FramesDrawnAheadEqualFramesDrawnAlone) {
    swfw::Movie m = swfx::everyFamily();
    m.add(swfx::morphRect(2));
    swfw::Place morph;
    morph.character = 5;
    morph.depth = 10;
    morph.matrix = QTransform();
    morph.ratio = 0;
    m.add(swfw::placeObject2(morph));
    for (int i = 0; i < 60; ++i) {
        swfw::Place step;
        step.depth = 10;
        step.move = true;
        step.ratio = (i * 1111) % 65536;
        m.add(swfw::placeObject2(step)).add(swfw::moveTo(2, swfw::at(i % 40, i % 9))).frame();
    }
    const QByteArray bytes = m.fws();
    FrameSourceResult alone = open(bytes);
    FrameSourceResult ahead = open(bytes);
    ASSERT_TRUE(alone.source && ahead.source);
    const int n = ahead.source->frameCount();
    ASSERT_GT(n, 60);
    std::vector<QImage> reverse(static_cast<std::size_t>(n));
    for (int f = n - 1; f >= 0; --f)
        reverse[std::size_t(f)] = alone.source->frame(f);
    for (int f = 0; f < n; ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(ahead.source->frame(f), reverse[std::size_t(f)]);
    }
    // A jump back and a run in turn from there.
    for (int f : {10, 11, 12, 13, 40, 41, 42, 5, 6}) {
        SCOPED_TRACE(f);
        EXPECT_EQ(ahead.source->frame(f), reverse[std::size_t(f)]);
    }
}
