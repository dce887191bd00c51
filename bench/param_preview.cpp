// The parameter editor's preview at 256 x 128 LEDs: one refresh of the live clock (the
// caption of the moment, its sample redrawn, and its one-second spot rendered with a moving
// frame), against the refresh period of 1 s and against memset of the frames it renders.
// Goals: under 5% of the period, and within 20x the memset. A standing minute and a moving
// text are measured beside it, against memset of their own frames.
#include "bench/BenchSupport.h"
#include "editors/core/ParamEditorController.h"
#include "editors/core/ParamRender.h"
#include "project/core/MainState.h"
#include "project/core/PreviewController.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstring>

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

void memsetFrames(benchmark::State& st, std::int64_t frames) {
    QByteArray dst(qsizetype(frames * kFrame), '\0'); // touched once: no page faults are timed
    for (auto _ : st) {
        std::memset(dst.data(), 7, std::size_t(dst.size()));
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
}

void BM_memset_1s(benchmark::State& st) {
    memsetFrames(st, kFramesPerSecond);
}

void BM_refresh(benchmark::State& st) {
    Editor& e = editor();
    for (auto _ : st) {
        e.c->TimerRefreshTimer();
        const QImage label = e.c->labelPicture();
        const QImage arrow = e.c->ImageArrow();
        const auto frames = param::CreateAnimParameter(e.input(), nullptr);
        benchmark::DoNotOptimize(label.constBits());
        benchmark::DoNotOptimize(arrow.constBits());
        benchmark::DoNotOptimize(frames->bytes.constData());
    }
}

void BM_memset_60s(benchmark::State& st) {
    memsetFrames(st, 60 * kFramesPerSecond);
}

void BM_render_standing_60s(benchmark::State& st) {
    Editor& e = editor();
    param::RenderInput in = e.input();
    in.track.assign(std::size_t(60 * kFramesPerSecond), QPoint(e.c->DefText.sX, e.c->DefText.sY));
    for (auto _ : st) {
        const auto frames = param::CreateAnimParameter(in, nullptr);
        benchmark::DoNotOptimize(frames->bytes.constData());
    }
}

BENCHMARK(BM_memset_1s)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_refresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_memset_60s)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_render_standing_60s)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    editor();
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto t = [&](const char* name) {
        const auto i = reporter.times.find(name);
        return i == reporter.times.end() ? 0.0 : i->second;
    };
    // The times are in the benchmarks' unit, milliseconds.
    if (t("BM_memset_1s") > 0 && t("BM_memset_60s") > 0) {
        std::printf("\nparameter spot at %dx%d:\n", kW, kH);
        std::printf("  refresh / 1 s period          %6.3f   (goal below 0.05)\n", t("BM_refresh") / 1000.0);
        std::printf("  refresh / memset of 25 frames %6.2fx  (goal 20x)\n", t("BM_refresh") / t("BM_memset_1s"));
        std::printf("  standing 60 s render / memset of 1500 frames %6.2fx\n",
                    t("BM_render_standing_60s") / t("BM_memset_60s"));
    }
    benchmark::Shutdown();
    return 0;
}
