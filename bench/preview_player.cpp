// The preview player at its largest display (256 x 128 LEDs): one tick of the controller and
// the scaled drawing of its picture, beside memcpy of the same bytes; then the player on the
// real 40 ms timer for two seconds, beside the 25 pictures a second it is meant to give.
#include "bench/BenchSupport.h"
#include "project/core/PreviewController.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPainter>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

constexpr int kW = 256, kH = 128, kZoom = 4;

FrameStream spot() {
    return bench::noiseFrames(kW, kH, kFramesPerSecond);
}

MainState display() {
    MainState s;
    s.LedX = kW;
    s.LedY = kH;
    return s;
}

void BM_memcpy_frame(benchmark::State& st) {
    QByteArray src(kW * kH * 3, 1), dst(kW * kH * 3, 0);
    for (auto _ : st) {
        std::memcpy(dst.data(), src.constData(), std::size_t(src.size()));
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
}

void BM_PlayerTick(benchmark::State& st) {
    const MainState s = display();
    ManualPreviewTimer timer;
    PreviewController preview(s, timer);
    preview.SetNewSize();
    preview.ProcPlayViewStream(spot());
    for (auto _ : st) {
        timer.tick();
        benchmark::DoNotOptimize(preview.picture().constBits());
    }
}

void BM_memcpy_screen(benchmark::State& st) {
    QByteArray src(kW * kZoom * kH * kZoom * 4, 1), dst(src.size(), 0);
    for (auto _ : st) {
        std::memcpy(dst.data(), src.constData(), std::size_t(src.size()));
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
}

// What the window's paint does with the picture: scaled by a whole factor, no smoothing.
void BM_DrawZoomed(benchmark::State& st) {
    QImage picture(kW, kH, QImage::Format_RGB32);
    picture.fill(qRgb(10, 200, 30));
    QImage screen(kW * kZoom, kH * kZoom, QImage::Format_RGB32);
    for (auto _ : st) {
        QPainter p(&screen);
        p.drawImage(screen.rect(), picture);
        p.end();
        benchmark::DoNotOptimize(screen.constBits());
    }
}

BENCHMARK(BM_memcpy_frame);
BENCHMARK(BM_PlayerTick);
BENCHMARK(BM_memcpy_screen);
BENCHMARK(BM_DrawZoomed);

// The player on the program's own timer and event loop.
void realTimeRun(int ms) {
    const MainState s = display();
    QtPreviewTimer timer;
    PreviewController preview(s, timer);
    preview.SetNewSize();
    int pictures = 0;
    QObject::connect(&preview, &PreviewController::surfaceChanged, [&] { ++pictures; });
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    preview.ProcPlayViewStream(spot());
    loop.exec();
    const double seconds = clock.nsecsElapsed() / 1e9;
    // Each tick changes the surface three times: the picture and the two labels.
    const double perSecond = pictures / 3 / seconds;
    std::printf("real timer, %.2f s: %.2f pictures a second; reference %d a second (%.3fx)\n", seconds,
                perSecond, kFramesPerSecond, perSecond / kFramesPerSecond);
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ratio = [&](const char* a, const char* b) {
        const double ta = reporter.times[a], tb = reporter.times[b];
        return tb > 0 ? ta / tb : 0.0;
    };
    std::printf("\n%dx%d LEDs, zoom %d:\n", kW, kH, kZoom);
    std::printf("  player tick / memcpy of one frame       %7.2fx\n",
                ratio("BM_PlayerTick", "BM_memcpy_frame"));
    std::printf("  zoomed drawing / memcpy of the screen   %7.2fx\n",
                ratio("BM_DrawZoomed", "BM_memcpy_screen"));
    const double budget = kFrameMilliseconds * 1e6;
    std::printf("  tick + drawing use %.2f%% of the %d ms period\n",
                100.0 * (reporter.times["BM_PlayerTick"] + reporter.times["BM_DrawZoomed"]) / budget,
                kFrameMilliseconds);
    realTimeRun(2000);
    benchmark::Shutdown();
    return 0;
}
