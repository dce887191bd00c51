// Writes the SWF seeds of the animation-file corpus with the tests' own SWF writer:
//   ./build/fuzz/swf_seeds tests/fuzz/corpus/anim_file
// Each file is the harness's kind byte (2: a SWF) and a movie; together they use every tag
// family the player reads, stored and compressed.
#include "tests/support/SwfFixtures.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>

namespace {

constexpr char kSwfKind = 2;

bool save(const QString& dir, const char* name, const QByteArray& movie) {
    QFile f(QDir(dir).filePath(QString::fromLatin1(name)));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(QByteArray(1, kSwfKind) + movie) == movie.size() + 1;
}

swfw::Fill gradient(int type, QColor a, QColor b, double focal = 0) {
    swfw::Fill f;
    f.type = type;
    f.matrix = QTransform::fromScale(0.05, 0.02) * QTransform::fromTranslate(600, 320);
    f.stops = {{0, a}, {255, b}};
    f.focal = focal;
    f.spread = type == 0x13 ? 1 : 0;
    return f;
}

// Gradients of every kind, morphs at three ratios, sprites inside sprites, every place and
// remove form with colour transforms, a button with an action and a script.
swfw::Movie timeline() {
    swfw::Movie m(128, 32);
    m.add(swfw::setBackground(Qt::darkGray));
    m.add(swfw::defineShape(1, 3, QRect(0, 0, 1200, 640),
                            {gradient(0x10, Qt::red, Qt::blue), gradient(0x12, Qt::green, QColor(0, 0, 0, 0)),
                             gradient(0x13, Qt::yellow, Qt::magenta, -0.5)},
                            {}, [](swfw::Records& r) {
                                r.change(0, 1, -1, QPoint(0, 0)).lineTo(400, 0).lineTo(400, 640).lineTo(0, 640).lineTo(0, 0);
                                r.change(0, 2, -1, QPoint(400, 0)).lineTo(800, 0).curveTo(900, 320, 800, 640).lineTo(400, 640).lineTo(400, 0);
                                r.change(0, 3, -1, QPoint(800, 0)).lineTo(1200, 0).lineTo(1200, 640).lineTo(800, 640).lineTo(800, 0);
                            }));
    m.add(swfx::morphRect(1));
    m.add(swfw::rectShape(2, QRect(0, 0, 6, 6), swfw::solid(Qt::white), 1));
    m.add(swfw::defineSprite(3, 2, swfw::place(2, 1) + swfw::showFrame() + swfw::moveTo(1, swfw::at(4, 0)) + swfw::showFrame()));
    m.add(swfw::defineSprite(4, 3, swfw::place(3, 1) + swfw::showFrame() + swfw::showFrame() + swfw::removeObject2(1) + swfw::showFrame()));
    m.add(swfw::defineButton2(6, {{2, 1, 1, swfw::at(100, 20)}}, true));
    m.add(swfw::place(1, 1)).add(swfw::place(4, 3, swfw::at(60, 10))).add(swfw::place(6, 5));
    swfw::Place p;
    p.character = 5;
    p.depth = 2;
    p.matrix = QTransform();
    swfw::Cx cx;
    cx.mul[0] = 128;
    cx.add[2] = 40;
    p.cx = cx;
    for (int ratio : {0, 32768, 65535}) {
        p.ratio = ratio;
        m.add(swfw::placeObject2(p, ratio == 65535 ? 70 : 26));
        if (ratio == 0) m.add(swfw::tag(12, QByteArray("\x06\x00", 2))); // DoAction: play
        m.frame();
        p.character = -1;
        p.move = true;
    }
    m.add(swfw::placeObject1(2, 4, swfw::at(10, 10), cx)).frame();
    m.add(swfw::removeObject1(2, 4)).add(swfw::removeObject2(3)).frame();
    return m;
}

// Bitmaps in every form (JPEG with shared tables, JPEG 2 and 3 with an alpha plane, lossless
// colour-mapped, 15-bit and 32-bit), filled clipped and repeated, and a DefineFont glyph
// with a hole in a DefineText.
swfw::Movie bitmaps() {
    swfw::Movie m(128, 32);
    m.add(swfw::setBackground(Qt::black));
    QImage img(8, 4, QImage::Format_ARGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) img.setPixel(x, y, qRgba(30 * x, 60 * y, 200, 255 - 20 * x));
    const QByteArray jpeg = swfw::jpegOf(img.convertToFormat(QImage::Format_RGB32), 90);
    const auto [tables, rest] = swfw::splitJpeg(jpeg);
    m.add(swfw::jpegTables(tables)).add(swfw::defineBits(10, rest));
    m.add(swfw::defineBitsJpeg2(11, jpeg));
    m.add(swfw::defineBitsJpeg3(12, jpeg, QByteArray(8 * 4, char(0x80))));
    m.add(swfw::defineBitsLossless(13, img, 3, false));
    m.add(swfw::defineBitsLossless(14, img, 4, false));
    m.add(swfw::defineBitsLossless(15, img, 5, true));
    int x = 0;
    for (int id = 10; id <= 15; ++id, x += 20) {
        const bool repeat = id % 2 == 0;
        const QRect px(x, 0, 18, 12);
        m.add(swfw::rectShape(id + 10, px, swfw::bitmapFill(id, repeat, id > 12, QTransform::fromScale(20, 20) * QTransform::fromTranslate(x * 20, 0))));
        m.add(swfw::place(id + 10, id));
    }
    m.add(swfw::defineFont(30, 1, std::vector<std::function<void(swfw::Records&)>>{[](swfw::Records& r) {
        r.change(1, -1, -1);
        r.rect(0, -1024, 800, 0);
        r.rect(200, -800, 600, -200);
    }}));
    swfw::TextRecord t;
    t.font = 30;
    t.height = 240;
    t.color = Qt::green;
    t.y = 560;
    t.glyphs = {{0, 260}, {0, 260}, {0, 260}};
    m.add(swfw::defineText(31, 1, QTransform(), {t}));
    m.add(swfw::place(31, 20)).frame();
    m.add(swfw::moveTo(20, swfw::at(40, 0))).frame();
    return m;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the JPEG writer
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const bool ok = save(dir, "every-family.swf", swfx::everyFamily().fws()) &&
                    save(dir, "every-family-compressed.swf", swfx::everyFamily().cws()) &&
                    save(dir, "timeline.swf", timeline().cws()) && save(dir, "bitmaps.swf", bitmaps().fws());
    return ok ? 0 : 1;
}
