// Burning the moving frame into a 60-second spot of 256 x 128 LEDs, as the frame tool's
// record button does it (question answered, pattern built, every frame's border rewritten in
// the spot's own stream), beside memcpy of the same bytes. Goals: under 1 s, and within 10x
// the memcpy. A first burn-in into a stream still shared with another holder (the player's
// copy) pays one copy more, measured as well.
#include "bench/BenchSupport.h"
#include "project/core/FrameTool.h"
#include "project/core/MainState.h"
#include "project/core/PreviewController.h"
#include "project/core/Schedule.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int kW = 256, kH = 128, kFrames = 60 * kFramesPerSecond;

const FrameStream& spot() {
    static const FrameStream s = bench::noiseFrames(kW, kH, kFrames);
    return s;
}

void setBytes(benchmark::State& st) {
    st.SetBytesProcessed(std::int64_t(st.iterations()) * spot().bytes.size());
}

void BM_memcpy(benchmark::State& st) {
    const QByteArray& src = spot().bytes;
    QByteArray dst(src.size(), '\0'); // touched once, so no page faults are timed
    for (auto _ : st) {
        std::memcpy(dst.data(), src.constData(), std::size_t(src.size()));
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    setBytes(st);
}

void BM_memcpy_new_buffer(benchmark::State& st) {
    const QByteArray& src = spot().bytes;
    for (auto _ : st) {
        QByteArray dst(src.size(), Qt::Uninitialized);
        std::memcpy(dst.data(), src.constData(), std::size_t(src.size()));
        benchmark::DoNotOptimize(dst.data());
    }
    setBytes(st);
}

void burnIn(benchmark::State& st, bool shared) {
    MainState s;
    s.LedX = kW;
    s.LedY = kH;
    TabPRG_AllClear(s, stText, QStringLiteral("spot"));
    s.Schedule.TabPRG[0].anim = spot();
    s.Schedule.TabPRG_Select = 0;
    bench::AnswerAll yes(ask::Yes);
    ManualPreviewTimer timer;
    PreviewController preview(s, timer);
    FrameTool tool(s, FrameTool::Ports{&yes, &preview, {}, {}});
    tool.cbShowRamkaClick(true);
    tool.cbRuchChange(kMoveItemOfOne + 2);
    s.Schedule.TabPRG[0].anim.bytes.detach();
    for (auto _ : st) {
        if (shared) {
            st.PauseTiming();
            s.Schedule.TabPRG[0].anim.bytes = spot().bytes;
            st.ResumeTiming();
        }
        tool.btnSaveRamkaClick();
        benchmark::DoNotOptimize(s.Schedule.TabPRG[0].anim.bytes.constData());
    }
    setBytes(st);
}

void BM_btnSaveRamkaClick(benchmark::State& st) {
    burnIn(st, false);
}
void BM_btnSaveRamkaClick_shared(benchmark::State& st) {
    burnIn(st, true);
}

BENCHMARK(BM_memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_memcpy_new_buffer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_btnSaveRamkaClick)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_btnSaveRamkaClick_shared)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    spot();
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto base = reporter.times.find("BM_memcpy");
    if (base != reporter.times.end() && base->second > 0) {
        std::printf("\n%.1f MB spot (%d frames of %dx%d):\n", spot().bytes.size() / 1e6, kFrames, kW, kH);
        // The times are in the benchmarks' unit, milliseconds.
        const auto own = reporter.times.find("BM_btnSaveRamkaClick");
        if (own != reporter.times.end())
            std::printf("  burn-in                       %6.2fx memcpy (goal 10x), %6.3f of 1 s (goal below 1)\n",
                        own->second / base->second, own->second / 1000.0);
        const auto shared = reporter.times.find("BM_btnSaveRamkaClick_shared");
        const auto fresh = reporter.times.find("BM_memcpy_new_buffer");
        if (shared != reporter.times.end() && fresh != reporter.times.end() && fresh->second > 0)
            std::printf("  burn-in of a shared stream    %6.2fx memcpy into a new buffer, %6.3f of 1 s\n",
                        shared->second / fresh->second, shared->second / 1000.0);
    }
    benchmark::Shutdown();
    return 0;
}
