// Packers and frame-to-picture conversion on a 60-second spot of 256 x 128 LEDs, beside
// memcpy of the same bytes. The result is the ratio printed at the end.
#include "bench/BenchSupport.h"
#include "frames/core/FrameBitmap.h"
#include "frames/core/FramePacking.h"

#include <QByteArray>
#include <QImage>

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

// A destination already written once, so neither side pays for first-touch page faults.
QByteArray touched(qsizetype n) {
    return QByteArray(n, '\0');
}

void BM_memcpy(benchmark::State& st) {
    const QByteArray& src = spot().bytes;
    QByteArray dst = touched(src.size());
    for (auto _ : st) {
        std::memcpy(dst.data(), src.constData(), std::size_t(src.size()));
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    setBytes(st);
}

using FrameFn = void (*)(const std::uint8_t*, std::int64_t, std::uint8_t*);

// The packer's pass over every frame into a reused buffer.
void framePass(benchmark::State& st, FrameFn fn, const QByteArray& in, std::int64_t inFrame,
               std::int64_t outFrame) {
    QByteArray out = touched(qsizetype(kFrames * outFrame));
    const auto* src = reinterpret_cast<const std::uint8_t*>(in.constData());
    auto* dst = reinterpret_cast<std::uint8_t*>(out.data());
    for (auto _ : st) {
        for (int f = 0; f < kFrames; ++f)
            fn(src + f * inFrame, std::int64_t(kW) * kH, dst + f * outFrame);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    setBytes(st);
}

const std::int64_t kFrame = std::int64_t(kW) * kH * 3;

const QByteArray& packedRG() {
    static const QByteArray p = ConvertRGB4096_2_RG64(spot().bytes, kW, kH);
    return p;
}
const QByteArray& packedR() {
    static const QByteArray p = ConvertRGB4096_2_R8(spot().bytes, kW, kH);
    return p;
}

void BM_RGB4096_2_RG64(benchmark::State& st) {
    framePass(st, packFrameRG64, spot().bytes, kFrame, packedFrameSize(ltRG64, kW, kH));
}
void BM_RG64_2_RGB4096(benchmark::State& st) {
    framePass(st, unpackFrameRG64, packedRG(), packedFrameSize(ltRG64, kW, kH), kFrame);
}
void BM_RGB4096_2_R8(benchmark::State& st) {
    framePass(st, packFrameR8, spot().bytes, kFrame, packedFrameSize(ltR8, kW, kH));
}
void BM_R8_2_RGB4096(benchmark::State& st) {
    framePass(st, unpackFrameR8, packedR(), packedFrameSize(ltR8, kW, kH), kFrame);
}

// The whole-stream calls as the program makes them, each returning a new buffer: this adds
// the allocation and the first touch of the output's pages.
void BM_call_ConvertRGB4096_2_RG64(benchmark::State& st) {
    for (auto _ : st) {
        QByteArray out = ConvertRGB4096_2_RG64(spot().bytes, kW, kH);
        benchmark::DoNotOptimize(out.data());
    }
    setBytes(st);
}
void BM_call_ConvertRG64_2_RGB4096(benchmark::State& st) {
    for (auto _ : st) {
        QByteArray out = ConvertRG64_2_RGB4096(packedRG(), kW, kH);
        benchmark::DoNotOptimize(out.data());
    }
    setBytes(st);
}
void BM_call_memcpy_new_buffer(benchmark::State& st) {
    const QByteArray& src = spot().bytes;
    for (auto _ : st) {
        QByteArray dst(src.size(), Qt::Uninitialized);
        std::memcpy(dst.data(), src.constData(), std::size_t(src.size()));
        benchmark::DoNotOptimize(dst.data());
    }
    setBytes(st);
}

// Every frame of the spot into one reused picture, as the player and the film strip do.
void BM_FrameToBitmap(benchmark::State& st) {
    QImage img;
    for (auto _ : st) {
        for (int f = 0; f < kFrames; ++f) {
            ExtractBitmapFromStream(spot(), img, kH, kW, f);
            benchmark::DoNotOptimize(img.constBits());
        }
    }
    setBytes(st);
}

BENCHMARK(BM_memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RGB4096_2_RG64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RG64_2_RGB4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RGB4096_2_R8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_R8_2_RGB4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameToBitmap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_call_ConvertRGB4096_2_RG64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_call_ConvertRG64_2_RGB4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_call_memcpy_new_buffer)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    spot();
    packedRG();
    packedR();
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto base = reporter.times.find("BM_memcpy");
    if (base == reporter.times.end() || base->second <= 0) return 0;
    std::printf("\n%.1f MB stream (%d frames of %dx%d); time / memcpy of the same bytes:\n",
                spot().bytes.size() / 1e6, kFrames, kW, kH);
    for (const auto& [name, t] : reporter.times)
        if (name != "BM_memcpy" && name.rfind("BM_call_", 0) != 0)
            std::printf("  %-32s %6.2fx  (goal %s)\n", name.c_str(), t / base->second,
                        name == "BM_FrameToBitmap" ? "5x" : "3x");
    const auto fresh = reporter.times.find("BM_call_memcpy_new_buffer");
    if (fresh != reporter.times.end() && fresh->second > 0) {
        std::printf("whole-stream calls (new output buffer) / memcpy into a new buffer:\n");
        for (const auto& [name, t] : reporter.times)
            if (name.rfind("BM_call_Convert", 0) == 0)
                std::printf("  %-32s %6.2fx\n", name.c_str(), t / fresh->second);
    }
    benchmark::Shutdown();
    return 0;
}
