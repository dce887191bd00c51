// The SWF frame source on a movie of 50 gradient shapes moving over 1500 frames at 256 x 128:
// opening it and drawing every frame in turn (as a spot is made: the source draws ahead on
// threads of its own), beside QPainter filling the same paths with the same brushes and
// transforms into a picture of the same size on one thread. The ratio of the two is printed,
// with the source's own time against its goal of 2 seconds and the machine's load, which
// slows both.
#include "bench/BenchSupport.h"
#include "media/core/SwfSource.h"
#include "tests/support/SwfWriter.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QTemporaryDir>
#include <QThread>

#include <cmath>
#include <cstdio>

namespace {

constexpr int kW = 256, kH = 128, kFrames = 1500, kShapes = 50;
constexpr int T = 20;

struct Shape {
    QPainterPath path; // twips
    QBrush brush;      // its transform maps gradient space to twips
    swfw::Fill fill;
};

// A rounded blob of four curves, radius r twips, and a two- or three-stop gradient over it.
Shape shape(int i) {
    Shape s;
    const int r = (6 + i % 10) * T;
    s.path.moveTo(r, 0);
    s.path.quadTo(r, r, 0, r);
    s.path.quadTo(-r, r, -r, 0);
    s.path.quadTo(-r, -r, 0, -r);
    s.path.quadTo(r, -r, r, 0);
    s.path.setFillRule(Qt::OddEvenFill);
    const QColor a = QColor::fromHsv((i * 37) % 360, 255, 255), b = QColor::fromHsv((i * 91) % 360, 200, 160);
    s.fill.type = i % 2 ? 0x12 : 0x10;
    s.fill.matrix = QTransform::fromScale(double(r) / 16384, double(r) / 16384);
    s.fill.stops = {{0, a}, {128, b}, {255, a}};
    QGradient g;
    if (i % 2)
        g = QRadialGradient(QPointF(0, 0), 16384);
    else
        g = QLinearGradient(-16384, 0, 16384, 0);
    for (const auto& [ratio, c] : s.fill.stops) g.setColorAt(ratio / 255.0, c);
    s.brush = QBrush(g);
    s.brush.setTransform(s.fill.matrix);
    return s;
}

const std::vector<Shape>& shapes() {
    static const std::vector<Shape> s = [] {
        std::vector<Shape> v;
        for (int i = 0; i < kShapes; ++i) v.push_back(shape(i));
        return v;
    }();
    return s;
}

// Where shape i stands in frame f (twips).
QTransform placeOf(int i, int f) {
    const double t = f * 0.02 + i;
    return QTransform::fromTranslate(std::lround((128 + 100 * std::sin(t * 0.7)) * T),
                                     std::lround((64 + 50 * std::cos(t * 1.3)) * T));
}

QByteArray movie() {
    swfw::Movie m(kW, kH);
    m.add(swfw::setBackground(Qt::black));
    for (int i = 0; i < kShapes; ++i) {
        const Shape& s = shapes()[std::size_t(i)];
        const int r = int(s.path.boundingRect().right());
        m.add(swfw::defineShape(i + 1, 3, QRect(-r, -r, 2 * r, 2 * r), {s.fill}, {}, [r](swfw::Records& rec) {
            rec.change(0, 1, -1, QPoint(r, 0));
            rec.curveTo(r, r, 0, r).curveTo(-r, r, -r, 0).curveTo(-r, -r, 0, -r).curveTo(r, -r, r, 0);
        }));
    }
    for (int f = 0; f < kFrames; ++f) {
        for (int i = 0; i < kShapes; ++i)
            m.add(f == 0 ? swfw::place(i + 1, i + 1, placeOf(i, f)) : swfw::moveTo(i + 1, placeOf(i, f)));
        m.frame();
    }
    return m.cws();
}

QString moviePath() {
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath(QStringLiteral("bench.swf"));
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(movie());
        return p;
    }();
    return path;
}

void BM_SwfOpenAndRenderAll(benchmark::State& st) {
    FrameSourceOptions o;
    o.display = QSize(kW, kH);
    for (auto _ : st) {
        FrameSourceResult r = openSwfSource(moviePath(), o);
        if (!r.source) {
            st.SkipWithError("the movie did not open");
            return;
        }
        for (int f = 0; f < r.source->frameCount(); ++f) {
            const QImage img = r.source->frame(f);
            benchmark::DoNotOptimize(img.constBits());
        }
    }
}

// The same paths, brushes and transforms, filled by QPainter into a fresh picture per frame.
void BM_QPainterSamePaths(benchmark::State& st) {
    const QTransform stage = QTransform::fromScale(1.0 / T, 1.0 / T);
    for (auto _ : st) {
        for (int f = 0; f < kFrames; ++f) {
            QImage img(kW, kH, QImage::Format_RGB32);
            img.fill(Qt::black);
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            for (int i = 0; i < kShapes; ++i) {
                p.setTransform(placeOf(i, f) * stage);
                p.fillPath(shapes()[std::size_t(i)].path, shapes()[std::size_t(i)].brush);
            }
            p.end();
            benchmark::DoNotOptimize(img.constBits());
        }
    }
}

BENCHMARK(BM_SwfOpenAndRenderAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QPainterSamePaths)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    moviePath();
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto swf = reporter.times.find("BM_SwfOpenAndRenderAll");
    const auto ref = reporter.times.find("BM_QPainterSamePaths");
    if (swf != reporter.times.end() && ref != reporter.times.end() && ref->second > 0) {
        const double ratio = swf->second / ref->second, seconds = swf->second / 1e3; // milliseconds, the unit set below
        std::printf("\n%d frames of %d gradient shapes at %dx%d:\n", kFrames, kShapes, kW, kH);
        std::printf("  open and render / QPainter on the same paths  %6.2fx  = %.3f of the 10x limit\n", ratio,
                    ratio / 10);
        // QPainter's own time shows what the machine gives (a loaded machine slows both alike).
        std::printf("  open and render                               %6.2f s = %.3f of the goal of 2 s "
                    "(QPainter alone %.2f s)\n",
                    seconds, seconds / 2, ref->second / 1e3);
        QFile load(QStringLiteral("/proc/loadavg"));
        if (load.open(QIODevice::ReadOnly))
            std::printf("  load average %s on %d cores\n", load.readLine().trimmed().constData(),
                        QThread::idealThreadCount());
    }
    benchmark::Shutdown();
    return 0;
}
