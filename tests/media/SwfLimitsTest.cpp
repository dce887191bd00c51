// What a movie may take: nesting, characters, objects on the stage, drawing cost, frames,
// time; cancelling; and damaged bytes anywhere handled without harm.
#include "tests/media/SwfTestSupport.h"
#include "tests/support/SwfFixtures.h"

#include "base/core/TextTable.h"

#include <random>

using namespace swftest;

namespace {

class SwfLimits : public ::testing::Test {
protected:
    void SetUp() override { TTranslator::InitializeLanguage(Polski); }
};

QByteArray square(int id, QColor c = Qt::red) {
    return swfw::rectShape(id, QRect(0, 0, 4, 4), swfw::solid(c));
}

// A sprite that places itself: nesting without end.
TEST_F(SwfLimits, ASpriteInsideItselfIsRefusedAsTooDeep) {
    swfw::Movie m = movie();
    m.add(square(1)).add(swfw::defineSprite(2, 1, swfw::place(1, 1) + swfw::place(2, 2) + swfw::showFrame()));
    m.add(swfw::place(2, 1)).frame();
    FrameSourceResult r = open(m.fws());
    EXPECT_FALSE(r.source);
    EXPECT_EQ(r.message, TTranslator::Get(1366).arg(32));
}

TEST_F(SwfLimits, NestingWithinTheBoundIsDrawn) {
    swfw::Movie m = movie();
    m.add(square(1, Qt::green));
    int inner = 1;
    for (int level = 0; level < 20; ++level) {
        m.add(swfw::defineSprite(10 + level, 1, swfw::place(inner, 1, swfw::at(1, 0)) + swfw::showFrame()));
        inner = 10 + level;
    }
    m.add(swfw::place(inner, 1)).frame();
    const QImage img = frameOf(m.fws());
    EXPECT_TRUE(showsAt(img, 21, 1, Qt::green)); // moved a pixel at every level
    EXPECT_TRUE(showsAt(img, 19, 1, Qt::black));
}

// Sprites placing the next one ten times over: at ten depths the objects multiply until the
// bound stops them; at one depth few stay, but making them all would never end.
TEST_F(SwfLimits, SpritesThatMultiplyAreStopped) {
    struct Case {
        const char* what;
        int levels;
        bool oneDepth;
    };
    for (const Case& c : {Case{"ten of ten of ten ...", 5, false}, Case{"replacing themselves", 20, true}}) {
        SCOPED_TRACE(c.what);
        swfw::Movie m = movie();
        m.add(square(1));
        int inner = 1;
        for (int level = 0; level < c.levels; ++level) {
            QByteArray tags;
            for (int d = 1; d <= 10; ++d) tags += swfw::place(inner, c.oneDepth ? 1 : d);
            m.add(swfw::defineSprite(10 + level, 1, tags + swfw::showFrame()));
            inner = 10 + level;
        }
        m.add(swfw::place(inner, 1)).frame();
        FrameSourceResult r = open(m.fws());
        EXPECT_FALSE(r.source);
        EXPECT_EQ(r.message, TTranslator::Get(1365).arg(10000));
    }
}

TEST_F(SwfLimits, MoreCharactersThanTheBoundAreRefused) {
    swfw::Movie m = movie();
    for (int id = 1; id <= 40; ++id) m.add(square(id));
    m.frame();
    swf::Limits l;
    l.maxCharacters = 39;
    FrameSourceResult r = open(m.fws(), QSize(128, 32), l);
    EXPECT_FALSE(r.source);
    EXPECT_EQ(r.message, TTranslator::Get(1364).arg(39));
    l.maxCharacters = 40;
    EXPECT_TRUE(open(m.fws(), QSize(128, 32), l).source);
}

// A shape of many curves stroked with a pen `width` twips wide, placed `times` over.
QByteArray strokedCurves(int curves, int width, int times) {
    swfw::Movie m = movie();
    swfw::Line l;
    l.width = width;
    l.color = Qt::red;
    std::mt19937 rng(7);
    const auto any = [&](int n) { return int(rng() % std::uint32_t(n)); };
    m.add(swfw::defineShape(1, 4, QRect(0, 0, 2560, 640), {}, {l}, [&](swfw::Records& r) {
        r.change(-1, -1, 1, QPoint(1280, 320));
        for (int i = 0; i < curves; ++i)
            r.curveTo(any(2560), any(640), any(2560), any(640));
    }));
    for (int d = 1; d <= times; ++d)
        m.add(swfw::place(1, d));
    m.frame();
    return m.fws();
}

TEST_F(SwfLimits, AFrameIsCostedByWhatItDraws) {
    // Wide lines along curves are what Qt's raster engine is slowest at: the same shape
    // stroked 20 pixels wide is refused where a hairline passes.
    EXPECT_TRUE(open(strokedCurves(5000, 0, 6)).source);
    FrameSourceResult wide = open(strokedCurves(5000, 400, 6));
    EXPECT_FALSE(wide.source);
    EXPECT_EQ(wide.message, TTranslator::Get(1367));

    // What is drawn counts at the size it is drawn: fifty squares pass a budget that the same
    // squares ten times larger exceed.
    const auto squares = [](double scale) {
        swfw::Movie m = movie();
        m.add(square(1));
        for (int d = 1; d <= 50; ++d)
            m.add(swfw::place(1, d, QTransform::fromScale(scale, scale)));
        m.frame();
        return m.fws();
    };
    swf::Limits l;
    l.maxFrameCost = 2000;
    EXPECT_TRUE(open(squares(1), QSize(128, 32), l).source);
    FrameSourceResult big = open(squares(10), QSize(128, 32), l);
    EXPECT_FALSE(big.source);
    EXPECT_EQ(big.message, TTranslator::Get(1367));
}

TEST_F(SwfLimits, AFrameDrawingPastItsTimeIsMissingAndSaysWhy) {
    swf::Limits l;
    l.maxFrameCost = std::int64_t(1) << 40;
    l.frameTimeMs = 0;
    FrameSourceResult r = open(strokedCurves(2000, 400, 2), QSize(128, 32), l);
    ASSERT_TRUE(r.source);
    EXPECT_TRUE(r.source->frame(0).isNull());
    EXPECT_EQ(r.source->failure(), TTranslator::Get(1475).arg(0).arg(QStringLiteral("0.0")));
    // Within its time the same frame is there, and nothing is said.
    l.frameTimeMs = 60'000;
    FrameSourceResult slow = open(strokedCurves(2000, 400, 2), QSize(128, 32), l);
    ASSERT_TRUE(slow.source);
    EXPECT_FALSE(slow.source->frame(0).isNull());
    EXPECT_TRUE(slow.source->failure().isEmpty());
}

TEST_F(SwfLimits, EdgesBeyondTheBudgetAreRefused) {
    swfw::Movie m = movie();
    for (int id = 1; id <= 10; ++id) m.add(square(id));
    m.frame();
    swf::Limits l;
    l.maxEdges = 39; // ten squares of four edges
    FrameSourceResult r = open(m.fws(), QSize(128, 32), l);
    EXPECT_FALSE(r.source);
    EXPECT_EQ(r.message, TTranslator::Get(1367));
}

TEST_F(SwfLimits, AMovieOutOfTimeIsRefused) {
    swfw::Movie m = movie();
    m.add(square(1)).add(swfw::place(1, 1)).frame().frame();
    swf::Limits l;
    l.timeLimitMs = -1; // already past
    FrameSourceResult r = open(m.fws(), QSize(128, 32), l);
    EXPECT_FALSE(r.source);
    EXPECT_EQ(r.message, TTranslator::Get(1369).arg(0));
}

// The frames become a spot: the bound and the long-animation question of every animation.
TEST_F(SwfLimits, FramesAreHeldToTheEditorsBound) {
    swfw::Movie m = movie();
    for (int i = 0; i < 12; ++i) m.frame();
    TempDir dir;
    FrameSourceOptions o;
    o.display = QSize(128, 32);
    const QString path = writeFile(dir, m.fws());
    struct Case {
        const char* what;
        int maxFrames;
        std::int64_t budget;
        int cap; // 0: opens
    };
    const Case cases[] = {
        {"frame cap", 11, 0, 11},
        {"memory budget", kMaxAnimFrames, 11 * 128 * 32 * 3, 11},
        {"exactly the cap", 12, 12 * 128 * 32 * 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        o.maxFrames = c.maxFrames;
        o.memoryBudget = c.budget;
        FrameSourceResult r = openSwfSource(path, o);
        EXPECT_EQ(bool(r.source), c.cap == 0);
        if (c.cap) {
            EXPECT_EQ(r.message, TTranslator::Get(1342).arg(128).arg(32).arg(c.cap));
        }
    }

    // Past the long-animation mark the operator is asked; No loads nothing and says nothing.
    swfw::Movie longer = movie();
    for (int i = 0; i < kLongAnimationFrames + 1; ++i) longer.frame();
    const QString longPath = writeFile(dir, longer.fws(), QStringLiteral("long.swf"));
    o.maxFrames = kMaxAnimFrames;
    o.memoryBudget = 0;
    std::vector<int> asked;
    o.confirmLong = [&](int frames) {
        asked.push_back(frames);
        return false;
    };
    FrameSourceResult r = openSwfSource(longPath, o);
    EXPECT_FALSE(r.source);
    EXPECT_TRUE(r.message.isEmpty());
    EXPECT_EQ(asked, std::vector<int>{kLongAnimationFrames + 1});
    asked.clear();
    EXPECT_TRUE(openSwfSource(path, o).source);
    EXPECT_TRUE(asked.empty());
}

TEST_F(SwfLimits, ProgressRunsToTheEndAndCanCancel) {
    swfw::Movie m = movie();
    m.add(square(1)).add(swfw::place(1, 1));
    for (int i = 0; i < 200; ++i) m.add(swfw::moveTo(1, swfw::at(i % 100, 0))).frame();
    TempDir dir;
    const QString path = writeFile(dir, m.fws());
    FrameSourceOptions o;
    o.display = QSize(128, 32);
    std::vector<int> seen;
    o.progress = [&](int p) {
        seen.push_back(p);
        return true;
    };
    ASSERT_TRUE(openSwfSource(path, o).source);
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_GE(seen.back(), 95);
    EXPECT_LE(seen.back(), 100);
    o.progress = [](int p) { return p < 50; };
    FrameSourceResult r = openSwfSource(path, o);
    EXPECT_FALSE(r.source);
    EXPECT_TRUE(r.message.isEmpty());
}

// Every byte of a movie using each tag family, changed in turn, and cuts at every length:
// the source opens or refuses, and every frame it gives has the display's size.
TEST_F(SwfLimits, DamagedBytesAnywhereAreHandled) {
    const QByteArray good = swfx::everyFamily().fws();
    ASSERT_TRUE(open(good).source);

    TempDir dir;
    FrameSourceOptions o;
    o.display = QSize(32, 16);
    const QString path = dir.file("bad.swf");
    const auto tryOpen = [&](const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        FrameSourceResult r = openSwfSource(path, o);
        if (!r.source) return;
        for (int n = 0; n < std::min(r.source->frameCount(), 3); ++n) ASSERT_EQ(r.source->frame(n).size(), o.display);
    };
    std::mt19937 rng(24);
    for (qsizetype i = 8; i < good.size(); ++i) {
        QByteArray bad = good;
        bad[i] = char(rng());
        tryOpen(bad);
    }
    for (qsizetype n = 23; n < good.size(); n += 3) tryOpen(good.left(n));
}

} // namespace
