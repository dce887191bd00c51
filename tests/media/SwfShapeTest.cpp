// Shapes as the player draws them: fill sides, holes, gradients, curves, line styles, style
// groups, the fill rule, and the stage fitted to the display.
#include "tests/media/SwfTestSupport.h"

using namespace swftest;
using swfw::Fill;
using swfw::Line;
using swfw::Records;

namespace {

constexpr int T = 20; // twips per pixel

QByteArray oneShape(const QByteArray& shapeTag, QColor background = Qt::black, int w = 128, int h = 32) {
    swfw::Movie m(w, h);
    m.add(swfw::setBackground(background)).add(shapeTag).add(swfw::place(1, 1)).frame();
    return m.fws();
}

TEST(SwfShapes, EveryShapeVersionFillsWithItsColourForm) {
    struct Case {
        int version;
        QColor fill;
        QColor shown; // over black
    };
    const Case cases[] = {
        {1, QColor(255, 0, 0, 128), QColor(255, 0, 0)}, // RGB: no alpha byte
        {2, QColor(0, 255, 0, 128), QColor(0, 255, 0)},
        {3, QColor(0, 0, 255, 128), QColor(0, 0, 128)},
        {4, QColor(255, 255, 255, 255), QColor(255, 255, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const QImage img = frameOf(oneShape(swfw::rectShape(1, QRect(8, 4, 32, 16), swfw::solid(c.fill), c.version)));
        EXPECT_TRUE(showsAt(img, 8, 4, c.shown));
        EXPECT_TRUE(showsAt(img, 39, 19, c.shown));
        EXPECT_TRUE(showsAt(img, 7, 4, Qt::black));
        EXPECT_TRUE(showsAt(img, 40, 19, Qt::black));
        EXPECT_TRUE(showsAt(img, 8, 20, Qt::black));
    }
}

// Two regions sharing a curved edge that carries one on each side (fill0 and fill1).
TEST(SwfShapes, AnEdgeWithBothFillSidesBoundsBothRegions) {
    const QColor a(255, 0, 0), b(0, 0, 255);
    const QByteArray shape = swfw::defineShape(1, 3, QRect(0, 0, 128 * T, 32 * T), {swfw::solid(a), swfw::solid(b)}, {},
                                               [](Records& r) {
                                                   r.change(0, 1, -1, QPoint(0, 0)).lineTo(64 * T, 0);
                                                   r.change(2, 1, -1).curveTo(96 * T, 16 * T, 64 * T, 32 * T);
                                                   r.change(0, 1, -1).lineTo(0, 32 * T).lineTo(0, 0);
                                                   r.change(0, 2, -1, QPoint(64 * T, 0)).lineTo(128 * T, 0);
                                                   r.lineTo(128 * T, 32 * T).lineTo(64 * T, 32 * T);
                                               });
    const QImage img = frameOf(oneShape(shape));
    EXPECT_TRUE(showsAt(img, 10, 16, a));
    EXPECT_TRUE(showsAt(img, 72, 16, a)); // inside the bulge: the first region
    EXPECT_TRUE(showsAt(img, 90, 16, b));
    EXPECT_TRUE(showsAt(img, 70, 0, b)); // the second region reaches round the bulge
    EXPECT_TRUE(showsAt(img, 120, 30, b));
}

// An inner outline with the fill on its other side is a hole, whichever way it runs.
TEST(SwfShapes, AnInnerOutlineMakesAHole) {
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        const QByteArray shape =
            swfw::defineShape(1, 3, QRect(0, 0, 32 * T, 32 * T), {swfw::solid(Qt::green)}, {}, [&](Records& r) {
                r.change(0, 1, -1);
                r.rect(0, 0, 32 * T, 32 * T);
                if (reversed) {
                    r.change(1, 0, -1, QPoint(8 * T, 8 * T));
                    r.lineTo(24 * T, 8 * T).lineTo(24 * T, 24 * T).lineTo(8 * T, 24 * T).lineTo(8 * T, 8 * T);
                } else {
                    r.change(0, 1, -1, QPoint(8 * T, 8 * T));
                    r.lineTo(8 * T, 24 * T).lineTo(24 * T, 24 * T).lineTo(24 * T, 8 * T).lineTo(8 * T, 8 * T);
                }
            });
        const QImage img = frameOf(oneShape(shape));
        EXPECT_TRUE(showsAt(img, 4, 16, Qt::green));
        EXPECT_TRUE(showsAt(img, 16, 16, Qt::black));
        EXPECT_TRUE(showsAt(img, 28, 28, Qt::green));
    }
}

// Edges of one style listed out of order still make one outline.
TEST(SwfShapes, EdgesInAnyOrderAreChainedIntoOutlines) {
    const QByteArray shape =
        swfw::defineShape(1, 3, QRect(0, 0, 32 * T, 32 * T), {swfw::solid(Qt::white)}, {}, [](Records& r) {
            r.change(0, 1, -1, QPoint(32 * T, 0)).lineTo(32 * T, 32 * T);
            r.moveTo(0, 32 * T).lineTo(0, 0);
            r.moveTo(32 * T, 32 * T).lineTo(0, 32 * T);
            r.moveTo(0, 0).lineTo(32 * T, 0);
        });
    const QImage img = frameOf(oneShape(shape));
    for (QPoint p : {QPoint(1, 1), QPoint(30, 1), QPoint(16, 16), QPoint(1, 30), QPoint(30, 30)})
        EXPECT_TRUE(showsAt(img, p.x(), p.y(), Qt::white));
}

TEST(SwfShapes, CurvedEdgesBendTheOutline) {
    // A circle of radius 12 about (16, 16) from four quadratic arcs (corners pulled in).
    const QByteArray shape =
        swfw::defineShape(1, 3, QRect(0, 0, 32 * T, 32 * T), {swfw::solid(Qt::yellow)}, {}, [](Records& r) {
            r.change(0, 1, -1, QPoint(28 * T, 16 * T));
            r.curveTo(28 * T, 28 * T, 16 * T, 28 * T).curveTo(4 * T, 28 * T, 4 * T, 16 * T);
            r.curveTo(4 * T, 4 * T, 16 * T, 4 * T).curveTo(28 * T, 4 * T, 28 * T, 16 * T);
        });
    const QImage img = frameOf(oneShape(shape));
    EXPECT_TRUE(showsAt(img, 16, 16, Qt::yellow));
    EXPECT_TRUE(showsAt(img, 26, 16, Qt::yellow));
    EXPECT_TRUE(showsAt(img, 5, 5, Qt::black)); // inside the square, outside the arc
    EXPECT_TRUE(showsAt(img, 26, 26, Qt::black));
}

Fill gradient(int type, QTransform m, std::vector<std::pair<int, QColor>> stops, double focal = 0) {
    Fill f;
    f.type = type;
    f.matrix = m;
    f.stops = std::move(stops);
    f.focal = focal;
    return f;
}

TEST(SwfShapes, LinearGradientRunsAcrossItsSquare) {
    // -16384..16384 of gradient space over the stage's 128 pixels.
    const QTransform m = QTransform::fromScale(2560.0 / 32768, 1) * QTransform::fromTranslate(1280, 0);
    const QByteArray shape = swfw::rectShape(1, QRect(0, 0, 128, 32), gradient(0x10, m, {{0, Qt::black}, {255, Qt::white}}));
    const QImage img = frameOf(oneShape(shape));
    EXPECT_TRUE(showsAt(img, 0, 16, Qt::black));
    EXPECT_TRUE(showsAt(img, 76, 16, QColor(152, 152, 152)));
    EXPECT_TRUE(showsAt(img, 127, 16, Qt::white));
}

TEST(SwfShapes, GradientStopsAndSpreadFollowTheFile) {
    // A three-stop gradient over the left half, reflected in the right half.
    const QTransform m = QTransform::fromScale(1280.0 / 32768, 1) * QTransform::fromTranslate(640, 0);
    Fill f = gradient(0x10, m, {{0, Qt::red}, {128, Qt::green}, {255, Qt::blue}});
    f.spread = 1;
    const QImage img = frameOf(oneShape(swfw::rectShape(1, QRect(0, 0, 128, 32), f, 4)));
    EXPECT_TRUE(showsAt(img, 0, 5, Qt::red));
    EXPECT_TRUE(showsAt(img, 32, 5, Qt::green));
    EXPECT_TRUE(showsAt(img, 63, 5, Qt::blue));
    EXPECT_TRUE(showsAt(img, 64, 5, Qt::blue));
    EXPECT_TRUE(showsAt(img, 96, 5, Qt::green));
    EXPECT_TRUE(showsAt(img, 127, 5, Qt::red));
}

TEST(SwfShapes, RadialAndFocalGradientsCentreOnTheirPoints) {
    // Radius 16 pixels about (64, 16): white in the middle, black from the edge on.
    const QTransform m = QTransform::fromScale(320.0 / 16384, 320.0 / 16384) * QTransform::fromTranslate(1280, 320);
    const QByteArray radial =
        swfw::rectShape(1, QRect(0, 0, 128, 32), gradient(0x12, m, {{0, Qt::white}, {255, Qt::black}}));
    QImage img = frameOf(oneShape(radial));
    EXPECT_TRUE(showsAt(img, 64, 16, Qt::white));
    // Pixel centres 11.5 pixels out on either side: 255 x (1 - 11.5 / 16).
    EXPECT_TRUE(showsAt(img, 52, 16, QColor(72, 72, 72)));
    EXPECT_TRUE(showsAt(img, 75, 16, QColor(72, 72, 72)));
    EXPECT_TRUE(showsAt(img, 100, 16, Qt::black));

    // The focal point at 3/4 of the radius towards +x is the brightest.
    const QByteArray focal =
        swfw::rectShape(1, QRect(0, 0, 128, 32), gradient(0x13, m, {{0, Qt::white}, {255, Qt::black}}, 0.75), 4);
    img = frameOf(oneShape(focal));
    EXPECT_TRUE(showsAt(img, 75, 16, Qt::white));
    EXPECT_GT(qRed(img.pixel(70, 16)), qRed(img.pixel(58, 16)) + 64);
}

TEST(SwfShapes, LinesTakeTheirWidthCapsAndJoins) {
    struct Case {
        int startCap, join;
        QPoint pastTheEnd; // a pixel the cap covers or not
        bool capCovers;
        bool cornerCovered; // the outer corner of the bend
    };
    const Case cases[] = {
        {0, 0, QPoint(101, 8), true, false}, // round
        {1, 1, QPoint(101, 8), false, false}, // no cap, bevel
        {2, 2, QPoint(101, 8), true, true},   // square, miter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startCap);
        Line l;
        l.width = 8 * T;
        l.color = Qt::white;
        l.startCap = l.endCap = c.startCap;
        l.join = c.join;
        l.miter = 4;
        // A bend: right along y = 8 to x = 60, down to y = 28; and a straight line to x = 100.
        const QByteArray shape = swfw::defineShape(1, 4, QRect(0, 0, 128 * T, 32 * T), {}, {l}, [](Records& r) {
            r.change(-1, -1, 1, QPoint(20 * T, 8 * T)).lineTo(60 * T, 8 * T).lineTo(60 * T, 28 * T);
            r.moveTo(80 * T, 8 * T).lineTo(100 * T, 8 * T);
        });
        const QImage img = frameOf(oneShape(shape));
        EXPECT_TRUE(showsAt(img, 40, 6, Qt::white));
        EXPECT_TRUE(showsAt(img, 40, 2, Qt::black));
        EXPECT_TRUE(showsAt(img, c.pastTheEnd.x(), c.pastTheEnd.y(), c.capCovers ? Qt::white : Qt::black));
        EXPECT_TRUE(showsAt(img, 63, 4, c.cornerCovered ? Qt::white : Qt::black));
    }
}

TEST(SwfShapes, ThinAndOldLineStylesStillShow) {
    Line hair;
    hair.width = 0;
    hair.color = Qt::green;
    Line old;
    old.width = 2 * T;
    old.color = Qt::red;
    const QByteArray shape = swfw::defineShape(1, 3, QRect(0, 0, 128 * T, 32 * T), {}, {hair, old}, [](Records& r) {
        r.change(-1, -1, 1, QPoint(10 * T, 5 * T + T / 2)).lineTo(50 * T, 5 * T + T / 2);
        r.change(-1, -1, 2, QPoint(10 * T, 20 * T)).lineTo(50 * T, 20 * T);
    });
    const QImage img = frameOf(oneShape(shape));
    EXPECT_TRUE(showsAt(img, 30, 5, Qt::green));
    EXPECT_TRUE(showsAt(img, 30, 19, Qt::red));
    EXPECT_TRUE(showsAt(img, 30, 20, Qt::red));
    EXPECT_TRUE(showsAt(img, 30, 23, Qt::black));
}

// A new style array starts a group above the earlier one: its fill covers the earlier line.
TEST(SwfShapes, NewStyleArraysDrawAboveTheEarlierGroup) {
    Line l;
    l.width = 2 * T;
    l.color = Qt::white;
    const QByteArray shape = swfw::defineShape(1, 3, QRect(0, 0, 128 * T, 32 * T), {swfw::solid(Qt::red)}, {l},
                                               [&](Records& r) {
                                                   r.change(0, 1, -1);
                                                   r.rect(0, 0, 128 * T, 32 * T);
                                                   r.change(-1, 0, 1, QPoint(0, 16 * T)).lineTo(128 * T, 16 * T);
                                                   r.newStyles({swfw::solid(Qt::blue)}, {}, 3);
                                                   r.change(0, 1, -1);
                                                   r.rect(32 * T, 8 * T, 96 * T, 24 * T);
                                               });
    const QImage img = frameOf(oneShape(shape));
    EXPECT_TRUE(showsAt(img, 8, 4, Qt::red));
    EXPECT_TRUE(showsAt(img, 8, 16, Qt::white));
    EXPECT_TRUE(showsAt(img, 64, 16, Qt::blue));
    EXPECT_TRUE(showsAt(img, 64, 10, Qt::blue));
}

// Two overlapping squares of one style: even-odd leaves the overlap empty, DefineShape4's
// non-zero rule fills it.
TEST(SwfShapes, TheFillRuleDecidesOverlaps) {
    for (bool winding : {false, true}) {
        SCOPED_TRACE(winding);
        const QByteArray shape = swfw::defineShape(
            1, 4, QRect(0, 0, 48 * T, 32 * T), {swfw::solid(Qt::white)}, {},
            [](Records& r) {
                r.change(0, 1, -1);
                r.rect(0, 0, 32 * T, 32 * T);
                r.rect(16 * T, 0, 48 * T, 32 * T);
            },
            winding);
        const QImage img = frameOf(oneShape(shape));
        EXPECT_TRUE(showsAt(img, 8, 16, Qt::white));
        EXPECT_TRUE(showsAt(img, 24, 16, winding ? Qt::white : Qt::black));
        EXPECT_TRUE(showsAt(img, 40, 16, Qt::white));
    }
}

// The stage is fitted whole, kept in proportion, at the top left; black where it does not reach.
TEST(SwfShapes, TheStageIsShownWholeAtTheTopLeft) {
    struct Case {
        int w, h;        // the stage in pixels
        QRect shape;     // in stage pixels
        QPoint inside;   // display pixels
        QPoint outside;  // outside the shape
        QColor there;    // the background inside the stage, black beyond it
    };
    const Case cases[] = {
        {64, 32, QRect(0, 0, 64, 32), QPoint(60, 30), QPoint(70, 10), Qt::black},      // scale 1, half the width
        {256, 64, QRect(128, 32, 128, 32), QPoint(100, 20), QPoint(60, 10), Qt::gray}, // scale 1/2
        {100, 100, QRect(0, 0, 100, 50), QPoint(30, 10), QPoint(30, 20), Qt::gray},    // scale 0.32
        {100, 100, QRect(0, 0, 100, 100), QPoint(30, 30), QPoint(40, 10), Qt::black},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        swfw::Movie m(c.w, c.h);
        m.add(swfw::setBackground(Qt::gray)).add(swfw::rectShape(1, c.shape, swfw::solid(Qt::red)));
        m.add(swfw::place(1, 1)).frame();
        const QImage img = frameOf(m.fws());
        EXPECT_TRUE(showsAt(img, c.inside.x(), c.inside.y(), Qt::red));
        EXPECT_TRUE(showsAt(img, c.outside.x(), c.outside.y(), c.there));
    }
}

TEST(SwfShapes, AMovieWithoutABackgroundShowsBlack) {
    swfw::Movie m;
    m.add(swfw::rectShape(1, QRect(0, 0, 8, 8), swfw::solid(Qt::white))).add(swfw::place(1, 1)).frame();
    const QImage img = frameOf(m.fws());
    EXPECT_TRUE(showsAt(img, 4, 4, Qt::white));
    EXPECT_TRUE(showsAt(img, 20, 20, Qt::black));
}

} // namespace
