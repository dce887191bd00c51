// The parameter editor's preview at 256 x 128 LEDs: one refresh of the live clock (the
// caption of the moment, its sample redrawn, and its one-second spot rendered with a moving
// frame), against the refresh period of 1 s and against memset of the frames it renders.
// Goals: under 5% of the period, and within 20x the memset. A standing minute is measured
// beside it, against memset of its own frames.
#include "bench/BenchSupport.h"
#include "editors/core/ParamEditorController.h"
#include "editors/core/ParamRender.h"
#include "project/core/MainState.h"
#include "project/core/PreviewController.h"

#include <QGuiApplication>

#include <cstdio>

namespace {

constexpr int kW = 256, kH = 128;
constexpr std::int64_t kFrame = std::int64_t(kW) * kH * 3;

struct Editor {
    Editor() {
        s.LedX = kW;
        s.LedY = kH;
        param::ParamEditorController::Ports p;
        p.questions = &quiet;
        p.preview = &preview;
        c = std::make_unique<param::ParamEditorController>(s, p);
        c->ParamFormCreate();
        c->ImageTextPanelResize(600, 200);
        c->btnSrodekClick();
        c->eCzasChange(1);
        c->frame().cbpShowRamkaClick(true);
    }
    param::RenderInput input() const {
        param::RenderInput in;
        in.record = &c->DefText;
        in.caption = c->labelCaption();
        in.font = c->rasteriser();
        in.track.assign(std::size_t(c->DefText.FPS), QPoint(c->DefText.sX, c->DefText.sY));
        in.ledX = kW;
        in.ledY = kH;
        in.type = ltRGB4096;
        return in;
    }
    MainState s;
    bench::AnswerAll quiet{ask::Ok};
    ManualPreviewTimer timer;
    PreviewController preview{s, timer};
    std::unique_ptr<param::ParamEditorController> c;
};

Editor& editor() {
    static Editor e;
    return e;
}

// One timed run of f per iteration; its mean time in seconds.
template <class F> double timed(benchmark::State& st, F&& f) {
    double total = 0;
    for (auto _ : st) {
        const auto t0 = bench::Clock::now();
        f();
        total += bench::secondsSince(t0);
    }
    return total / double(st.iterations());
}

void BM_refresh(benchmark::State& st) {
    Editor& e = editor();
    const auto refresh = [&] {
        e.c->TimerRefreshTimer();
        const QImage label = e.c->labelPicture();
        const QImage arrow = e.c->ImageArrow();
        const auto frames = param::CreateAnimParameter(e.input(), nullptr);
        benchmark::DoNotOptimize(label.constBits());
        benchmark::DoNotOptimize(arrow.constBits());
        benchmark::DoNotOptimize(frames->bytes.constData());
    };
    // The first refreshes also load the locale's formats and the font and fault in the memory
    // the allocator then keeps for the frames: untimed, since the live clock refreshes every
    // second and only its steady state counts.
    refresh();
    refresh();
    const double seconds = timed(st, refresh);
    const auto [xWarm, xFresh] = bench::reportFrames(st, seconds, kFramesPerSecond, kFrame);
    std::printf("parameter refresh (%d frames): %.3f ms = %.4f of its 1 s period (limit 0.05); %.2fx memset of "
                "its frames (%.2fx a fresh memset); limit 20x\n",
                kFramesPerSecond, seconds * 1e3, seconds, xWarm, xFresh);
}

void BM_render_standing_60s(benchmark::State& st) {
    Editor& e = editor();
    param::RenderInput in = e.input();
    in.track.assign(std::size_t(60 * kFramesPerSecond), QPoint(e.c->DefText.sX, e.c->DefText.sY));
    benchmark::DoNotOptimize(param::CreateAnimParameter(in, nullptr)->bytes.constData()); // untimed first use
    const double seconds = timed(st, [&] {
        const auto frames = param::CreateAnimParameter(in, nullptr);
        benchmark::DoNotOptimize(frames->bytes.constData());
    });
    const auto [xWarm, xFresh] = bench::reportFrames(st, seconds, 60 * kFramesPerSecond, kFrame);
    std::printf("standing 60 s parameter preview: %.1f ms; %.2fx memset of its frames (%.2fx a fresh memset)\n",
                seconds * 1e3, xWarm, xFresh);
}

BENCHMARK(BM_refresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_render_standing_60s)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    editor();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
