// The longest stretch without a let-through of events in long work at 1024 x 512 (a display
// the controller reports, four times the new-project dialog's largest): a text motion and a
// fade over a longer target spot (the target's remaining frames copied), a picture spot, an
// animation applied frame by frame, and a GIF export. Each figure is set beside the 0.2 s the
// window may wait, measured in the same run, with the machine's load beside it.
#include "base/core/StatusPort.h"
#include "base/core/TextTable.h"
#include "bench/BenchSupport.h"
#include "editors/core/AnimFrameController.h"
#include "editors/core/PictureFrames.h"
#include "editors/core/PictureTrack.h"
#include "editors/core/TextEffectCatalogue.h"
#include "editors/core/TextOverSpot.h"
#include "editors/core/TextRasteriser.h"
#include "frames/core/GifExport.h"
#include "project/core/PreviewController.h"
#include "project/core/PreviewTimer.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// 1024 x 512 LEDs, the display every benchmark below renders at.
constexpr int kW = 1024, kH = 512;
// One unpacked frame at this size: 1024 * 512 * 3 = 1572864 bytes.
constexpr std::int64_t kFrame = std::int64_t(kW) * kH * 3;
// This is the wait allowed to the window. The x_bound counter and the final table both divide the
// longest stretch by it.
constexpr double kBoundSeconds = 0.2;

// The longest time between two let-throughs, counting from the start of the work to the
// first and from the last to its end.
class GapStatus final : public StatusPort {
public:
    void setActivity(const QString&) override {}
    void setProgress(int) override {}
    void setItem(const QString&) override {}
    // Each let-through closes the stretch that led up to it. note runs before the count goes up,
    // so the stretch ending at the k-th let-through is recorded with where = k - 1.
    void processEvents() override {
        note();
        ++pumps;
    }
    // Which stretch was the longest: 0 before the first let-through, pumps + 1 after the last.
    std::int64_t where = 0;
    // This is called right before each timed run. Setting last_ to now makes the first stretch
    // count from the start of the work.
    void start() {
        last_ = bench::Clock::now();
        longest = 0;
        pumps = 0;
        where = 0;
    }
    // The stretch from the last let-through to the end of the work is counted too. The count is
    // raised during note so that stretch is recorded as pumps + 1, then lowered again so pumps
    // still counts let-throughs. For example, with 3 let-throughs the final stretch gets where =
    // 4.
    void stop() {
        ++pumps;
        note();
        --pumps;
    }

    double longest = 0;
    std::int64_t pumps = 0;

private:
    // last_ moves to now on every call, so each stretch is measured once, between two neighbouring
    // notes.
    void note() {
        const auto now = bench::Clock::now();
        const double gap = std::chrono::duration<double>(now - last_).count();
        if (gap > longest) {
            longest = gap;
            where = pumps;
        }
        last_ = now;
    }
    bench::Clock::time_point last_;
};

struct Figure {
    std::string name;
    double longest = 0, total = 0;
    std::int64_t frames = 0, pumps = 0, where = 0;
};
// One entry is added per timed run, across all benchmarks. main prints them in the order they ran.
std::vector<Figure> figures;

// With Iterations(1) on every benchmark here, each run adds exactly one table row next to its
// counters.
void report(benchmark::State& state, const char* name, const GapStatus& g, double total,
            std::int64_t frames) {
    state.counters["longest_ms"] = g.longest * 1e3;
    state.counters["x_bound"] = g.longest / kBoundSeconds;
    state.counters["frames"] = double(frames);
    figures.push_back({name, g.longest, total, frames, g.pumps, g.where});
}

// A frame stream whose bytes are levels from a fixed-seed LCG.
QByteArray noiseLevels(std::int64_t frames) {
    return bench::noiseFrames(kW, kH, int(frames)).bytes;
}

// A line of large text moving left over `targetFrames` frames, or fading in and out.
void textOverTarget(benchmark::State& state, int opening, int closing, const char* name) {
    // The 200-frame noise target the text is drawn over, taken whole at display size.
    const QByteArray target = noiseLevels(200);
    QtTextRasteriser raster(TextFont{QStringLiteral("DejaVu Sans"), 160, fsBold, true});
    TextRenderContext ctx;
    ctx.LedX = kW;
    ctx.LedY = kH;
    ctx.rasteriser = &raster;
    ctx.target = target;
    GapStatus gaps;
    ctx.status = &gaps;
    tDefText def;
    def.Text = QString::fromUtf8("Promocja tygodnia: żółte tulipany");
    def.FontColor = makeColor(255, 255, 0);
    // The box is measured with the same rasteriser that draws, so the context's box fits the
    // rendered line.
    const QSize box = raster.lineSize(def.Text);
    ctx.boxWidth = box.width();
    ctx.boxHeight = box.height();
    def.OpenEffect = opening;
    def.CloseEffect = closing;
    def.oeParam = def.ceParam = 25;
    def.Interval = 1;
    // A moving line starts 6 LEDs past the right edge and enters from outside. A fading one stays
    // at x = 20.
    def.sX[0] = opening == oeLeft ? kW + 6 : 20;
    // Vertical centring: for a box 190 high, sY = 256 - 95 = 161.
    def.sY[0] = kH / 2 - box.height() / 2;
    for (auto _ : state) {
        // Each run works on a fresh copy of def, so every run starts from the same settings.
        tDefText d = def;
        gaps.start();
        const auto t0 = bench::Clock::now();
        const TextRenderResult r = CreateAnimationAllTypes(d, ctx);
        gaps.stop();
        report(state, name, gaps, bench::secondsSince(t0), r.stream.frameCount());
        benchmark::DoNotOptimize(r.stream.bytes.constData());
    }
}

void BM_TextMotionOverTarget(benchmark::State& state) {
    textOverTarget(state, oeLeft, ceLeft, "text motion over a 200-frame target");
}
BENCHMARK(BM_TextMotionOverTarget)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_TextFadeOverTarget(benchmark::State& state) {
    textOverTarget(state, oeFadeIn, ceFadeOut, "text fade over a 200-frame target");
}
BENCHMARK(BM_TextFadeOverTarget)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PictureSpot(benchmark::State& state) {
    // The picture is much larger than the display, with a colour that varies across it, so each
    // cut frame holds different pixels.
    QImage pic(3000, 1200, QImage::Format_RGB32);
    for (int y = 0; y < pic.height(); ++y)
        for (int x = 0; x < pic.width(); ++x)
            pic.setPixel(x, y, qRgb((x * 7 + y) & 0xff, (y * 5 + x / 3) & 0xff, (x ^ y) & 0xff));
    PictureAnimationSettings p;
    p.opening = ppLine;
    p.closing = ppLineBack;
    p.pauseSeconds = 2;
    p.start = QPoint(0, 100);
    p.end = QPoint(1900, 600);
    // The floor is the picture height minus the display height: 1200 - 512 = 688.
    p.floor = pic.height() - kH;
    const PictureAnimation a = MakeObrazekAnimation(p, kW, kH, 300);
    GapStatus gaps;
    for (auto _ : state) {
        gaps.start();
        const auto t0 = bench::Clock::now();
        const FrameStream f = cutPictureFrames(pic, a.rects, kW, kH, ltRGB4096, &gaps);
        gaps.stop();
        report(state, "picture spot", gaps, bench::secondsSince(t0), f.frameCount());
        benchmark::DoNotOptimize(f.bytes.constData());
    }
}
BENCHMARK(BM_PictureSpot)->Unit(benchmark::kMillisecond)->Iterations(1);

// A decoded animation of 300 frames at the display's size, every frame its own picture.
class NoiseSource final : public FrameSource {
public:
    // 300 frames at 25 per second is a 12-second animation.
    int frameCount() const override { return 300; }
    QSize size() const override { return QSize(kW, kH); }
    double frameRate() const override { return 25; }
    // Each frame is new noise, seeded by its own number, so frames differ yet repeat from run to
    // run. The shift by 8 leaves the top byte of each pixel zero.
    QImage frame(int n) override {
        QImage img(kW, kH, QImage::Format_RGB32);
        auto* p = reinterpret_cast<std::uint32_t*>(img.bits());
        std::uint32_t x = 12345u + std::uint32_t(n);
        for (qsizetype i = 0, end = qsizetype(kW) * kH; i < end; ++i)
            p[i] = (x = x * 1103515245u + 12345u) >> 8;
        return img;
    }
};

void BM_AnimationApply(benchmark::State& state) {
    MainState st;
    st.LedX = kW;
    st.LedY = kH;
    TabPRG_AllClear(st, stAnim, QStringLiteral("1 animacja"));
    st.Schedule.TabPRG_Select = 0;
    bench::AnswerAll answers(ask::Ok);
    ManualPreviewTimer timer;
    PreviewController preview(st, timer);
    GapStatus gaps;
    AnimFrameController::Ports ports;
    ports.questions = &answers;
    ports.preview = &preview;
    ports.status = &gaps;
    // The opener ignores the path and options and always returns a new NoiseSource with an empty
    // message. The file name below is never read.
    ports.open = [](const QString&, const FrameSourceOptions&) {
        return FrameSourceResult{std::make_unique<NoiseSource>(), QString()};
    };
    AnimFrameController editor(st, ports);
    editor.AnimFormCreate();
    // The file is loaded once, untimed, so only the apply is measured.
    editor.loadFile(QStringLiteral("noise.flv"));
    for (auto _ : state) {
        gaps.start();
        const auto t0 = bench::Clock::now();
        editor.btnZastosujClick();
        gaps.stop();
        // The frame count comes from schedule entry 0 after the apply.
        report(state, "animation applied", gaps, bench::secondsSince(t0),
               st.Schedule.TabPRG[0].anim.frameCount());
    }
}
BENCHMARK(BM_AnimationApply)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_GifExport(benchmark::State& state) {
    const FrameStream spot{kW, kH, ltRGB4096, noiseLevels(100)};
    QTemporaryDir dir;
    GapStatus gaps;
    for (auto _ : state) {
        gaps.start();
        const auto t0 = bench::Clock::now();
        const GifSave saved = SaveGifAnimation(dir.filePath(QStringLiteral("spot.gif")), spot, &gaps);
        gaps.stop();
        // A failed export is reported as 0 frames.
        report(state, "GIF export", gaps, bench::secondsSince(t0),
               saved == GifSave::Written ? spot.frameCount() : 0);
    }
}
BENCHMARK(BM_GifExport)->Unit(benchmark::kMillisecond)->Iterations(1);

// This reads the first three fields of /proc/loadavg, or gives "?" when the file cannot be opened.
QString loadAverage() {
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readLine()).section(u' ', 0, 2)
                                       : QStringLiteral("?");
}

} // namespace

int main(int argc, char** argv) {
    // The offscreen platform is the default so the run needs no display. A platform the caller has
    // set is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TTranslator::InitializeLanguage(Polski);
    // The load is read before the benchmarks, to be set beside the load read after them.
    const QString loadBefore = loadAverage();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nlongest stretch without a let-through at %dx%d (bound %.0f ms); load %s before, %s after, "
                "%d CPUs\n",
                kW, kH, kBoundSeconds * 1e3, qPrintable(loadBefore), qPrintable(loadAverage()),
                QThread::idealThreadCount());
    // Each row prints where + 1: the number of the let-through that ended the longest stretch, or
    // a value past the count when the longest stretch was the final one.
    for (const Figure& f : figures)
        std::printf("  %-38s %7.1f ms = %.2f of the bound (%lld frames in %.0f ms, %lld let-throughs; "
                    "longest before let-through %lld)\n",
                    f.name.c_str(), f.longest * 1e3, f.longest / kBoundSeconds,
                    static_cast<long long>(f.frames), f.total * 1e3, static_cast<long long>(f.pumps),
                    static_cast<long long>(f.where + 1));
    benchmark::Shutdown();
    return 0;
}
