// A 60-second picture spot at 256 x 128: a line across a large picture, a pause and the line
// back (1500 frames), its rectangles built and its frames cut, beside memset of the same frame
// bytes measured in the same run and beside the one-second limit.
#include "bench/BenchSupport.h"
#include "editors/core/PictureFrames.h"
#include "editors/core/PictureTrack.h"

#include <QGuiApplication>
#include <QImage>

#include <cstdio>

namespace {

constexpr int kW = 256, kH = 128;

// A picture with no two neighbouring pixels alike.
QImage picture() {
    QImage img(2000, 400, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb((x * 7 + y) & 0xff, (y * 5 + x / 3) & 0xff, (x ^ y) & 0xff));
    return img;
}

FrameStream render(const QImage& pic) {
    PictureAnimationSettings p;
    p.opening = ppLine;
    p.closing = ppLineBack;
    p.pauseSeconds = 4;            // 100 frames
    p.start = QPoint(0, 50);
    p.end = QPoint(700, 150);      // 700 frames each way
    p.floor = pic.height() - kH;
    const PictureAnimation a = MakeObrazekAnimation(p, kW, kH, 100'000);
    return cutPictureFrames(pic, a.rects, kW, kH, ltRGB4096);
}

void BM_PictureSpot60s(benchmark::State& state) {
    const QImage pic = picture();
    benchmark::DoNotOptimize(render(pic).bytes.constData()); // untimed first use of the memory
    std::int64_t frames = 0;
    double total = 0;
    for (auto _ : state) {
        const auto t0 = bench::Clock::now();
        const FrameStream f = render(pic);
        total += bench::secondsSince(t0);
        frames = f.frameCount();
        benchmark::DoNotOptimize(f.bytes.constData());
    }
    const double seconds = total / double(state.iterations());
    const auto [xWarm, xFresh] = bench::reportFrames(state, seconds, frames, std::int64_t(kW) * kH * 3);
    std::printf("picture spot, %lld frames: %.1f ms = %.3f of the 1 s limit; %.2fx memset of its frames "
                "(%.2fx a fresh memset); limit 20x\n",
                static_cast<long long>(frames), seconds * 1e3, seconds, xWarm, xFresh);
}
BENCHMARK(BM_PictureSpot60s)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
