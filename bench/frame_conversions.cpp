// Packers and frame-to-picture conversion on a 60-second spot of 256 x 128 LEDs, beside
// memcpy of the same bytes; the GIF export of a 60-second spot beside giflib encoding the
// same frames (already reduced to palette indices) into a file. The results are the ratios
// printed at the end.
#include "bench/BenchSupport.h"
#include "frames/core/FrameBitmap.h"
#include "frames/core/FramePacking.h"
#include "frames/core/GifExport.h"

#include <gif_lib.h>

#include <QByteArray>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

namespace {

// A 60-second spot: the frame count is sixty times kFramesPerSecond. Every loop and byte count
// below is sized from these three values.
constexpr int kW = 256, kH = 128, kFrames = 60 * kFramesPerSecond;

// The noise stream is built once, on the first call. main calls this before the benchmarks run, so
// building it is never timed inside one.
const FrameStream& spot() {
    static const FrameStream s = bench::noiseFrames(kW, kH, kFrames);
    return s;
}

// The bytes are always those of the whole unpacked spot, even where the output is smaller (a
// packed stream). This way every rate is measured against the same input amount as memcpy.
void setBytes(benchmark::State& st) {
    st.SetBytesProcessed(std::int64_t(st.iterations()) * spot().bytes.size());
}

// A destination already written once, so neither side pays for first-touch page faults.
QByteArray touched(qsizetype n) {
    // Filling with zeros writes every byte once, which touches each page before any timing starts.
    return QByteArray(n, '\0');
}

// This is the baseline: main divides the time of each packer and of the picture conversion by this
// one. ClobberMemory makes the copy count as visible, so it cannot be dropped.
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
    // The output holds all kFrames frames at the output stride. It is allocated and touched once
    // and reused by every iteration, so only the packer's own pass is timed.
    QByteArray out = touched(qsizetype(kFrames * outFrame));
    const auto* src = reinterpret_cast<const std::uint8_t*>(in.constData());
    auto* dst = reinterpret_cast<std::uint8_t*>(out.data());
    for (auto _ : st) {
        // Frame f starts f strides into each buffer. For example, unpacking RG64 reads at f times
        // the packed frame size and writes at f times kFrame. The pixel count passed is kW * kH =
        // 32768.
        for (int f = 0; f < kFrames; ++f)
            fn(src + f * inFrame, std::int64_t(kW) * kH, dst + f * outFrame);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    setBytes(st);
}

// One unpacked frame is one byte per LED in each of three planes: 256 * 128 * 3 = 98304 bytes.
const std::int64_t kFrame = std::int64_t(kW) * kH * 3;

// This is the input of the RG64 unpack benchmarks. It is made once, and main forces it before
// timing.
const QByteArray& packedRG() {
    static const QByteArray p = ConvertRGB4096_2_RG64(spot().bytes, kW, kH);
    return p;
}
const QByteArray& packedR() {
    static const QByteArray p = ConvertRGB4096_2_R8(spot().bytes, kW, kH);
    return p;
}

void BM_RGB4096_2_RG64(benchmark::State& st) {
    // The input stride is kFrame and the output stride is the RG64 packed frame size. The two
    // unpack benchmarks swap these.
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
// This is the baseline for the BM_call_ ratios. Like those calls, it pays for a new allocation and
// the first touch of its pages, since Qt::Uninitialized leaves the buffer unwritten.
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
    // The picture is declared outside both loops, so ExtractBitmapFromStream can reuse it from
    // frame to frame and from run to run.
    QImage img;
    for (auto _ : st) {
        for (int f = 0; f < kFrames; ++f) {
            ExtractBitmapFromStream(spot(), img, kH, kW, f);
            benchmark::DoNotOptimize(img.constBits());
        }
    }
    setBytes(st);
}

// A spot as a GIF sees one: a gradient that moves a LED a frame (LZW finds runs, as in real
// spots; noise would hide the export's own cost behind the encoder's).
const FrameStream& movingSpot() {
    // The layout is frame by frame, each frame as three whole planes (plane loop outside the
    // rows), with levels from 0 to 15. For example, plane 0 at x = 20 in frame 12 gives ((20 + 12)
    // / 16) % 16 = 2.
    static const FrameStream s = [] {
        FrameStream f{kW, kH, ltRGB4096, QByteArray(qsizetype(kFrames) * kW * kH * 3, Qt::Uninitialized)};
        char* p = f.bytes.data();
        for (int fr = 0; fr < kFrames; ++fr)
            for (int plane = 0; plane < 3; ++plane)
                for (int y = 0; y < kH; ++y)
                    for (int x = 0; x < kW; ++x)
                        *p++ = char(plane == 0   ? ((x + fr) / 16) % 16
                                    : plane == 1 ? (y / 8) % 16
                                                 : ((x ^ y) / 32) % 16);
        return f;
    }();
    return s;
}

// One temporary folder serves every call and lives until the program exits. The same name always
// gives the same path, so each iteration overwrites the last file.
QString gifPath(const char* name) {
    static QTemporaryDir dir;
    return QDir(dir.path()).filePath(QString::fromLatin1(name));
}

void BM_GifExport(benchmark::State& st) {
    for (auto _ : st)
        if (SaveGifAnimation(gifPath("export.gif"), movingSpot()) != GifSave::Written)
            st.SkipWithError("export");
}

// giflib alone: the same headers, extensions and index lines, straight into a file.
void BM_giflib(benchmark::State& st) {
    const FrameStream& s = movingSpot();
    // The export's own indices (the preview's colours, nearest web colour), made untimed.
    std::vector<GifByteType> indices(std::size_t(s.bytes.size() / 3));
    const std::int64_t plane = s.planeSize();
    QImage img;
    // o runs on across frames without resetting, so frame f's indices start at f * plane. That is
    // the same offset the timed loop reads from.
    for (std::int64_t f = 0, o = 0; f < s.frameCount(); ++f) {
        BMPCreateFromStream(s, img, f);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x, ++o)
                indices[std::size_t(o)] = webPaletteIndex(img.pixel(x, y));
    }
    // The map holds 256 entries. Only the first 216 are filled from the web palette; the rest stay
    // zero.
    GifColorType colours[256] = {};
    for (int i = 0; i < 216; ++i)
        colours[i] =
            GifColorType{GifByteType(qRed(webPaletteColour(i))), GifByteType(qGreen(webPaletteColour(i))),
                         GifByteType(qBlue(webPaletteColour(i)))};
    // The control block (frame delay, no transparent colour) is turned into its 4 extension bytes
    // once. Every frame then reuses those bytes.
    GraphicsControlBlock gcb{};
    gcb.DelayTime = kGifFrameDelay;
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType gcbBytes[4];
    EGifGCBToExtension(&gcb, gcbBytes);
    const QByteArray path = gifPath("giflib.gif").toLocal8Bit();
    for (auto _ : st) {
        int err = 0;
        // With false, an existing file does not make the open fail, so each iteration can rewrite
        // the same path.
        GifFileType* g = EGifOpenFileName(path.constData(), false, &err);
        ColorMapObject* map = GifMakeMapObject(256, colours);
        // Version 89 is selected because each frame carries a graphics control extension.
        EGifSetGifVersion(g, true);
        EGifPutScreenDesc(g, kW, kH, 8, 0, map);
        GifFreeMapObject(map);
        for (std::int64_t f = 0; f < s.frameCount(); ++f) {
            EGifPutExtension(g, GRAPHICS_EXT_FUNC_CODE, sizeof gcbBytes, gcbBytes);
            EGifPutImageDesc(g, 0, 0, kW, kH, false, nullptr);
            // Row y of frame f is read from indices at f * plane + y * kW, kW indices long.
            for (int y = 0; y < kH; ++y)
                EGifPutLine(g, indices.data() + f * plane + std::int64_t(y) * kW, kW);
        }
        EGifCloseFile(g, &err);
    }
}

// Only the two GIF benchmarks are fixed at two iterations. That gives them the "/iterations:2"
// suffix main looks them up by.
BENCHMARK(BM_memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RGB4096_2_RG64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RG64_2_RGB4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RGB4096_2_R8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_R8_2_RGB4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameToBitmap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_call_ConvertRGB4096_2_RG64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_call_ConvertRG64_2_RGB4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_call_memcpy_new_buffer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GifExport)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_giflib)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

// The four shared inputs are built before the run, so no benchmark pays for their first
// construction.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    spot();
    packedRG();
    packedR();
    movingSpot();
    // The reporter keeps each benchmark's time under its name. All the ratios printed below are
    // computed from those times.
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto base = reporter.times.find("BM_memcpy");
    // Without a positive memcpy time there is nothing to divide by, so nothing is printed.
    if (base == reporter.times.end() || base->second <= 0) return 0;
    std::printf("\n%.1f MB stream (%d frames of %dx%d); time / memcpy of the same bytes:\n",
                spot().bytes.size() / 1e6, kFrames, kW, kH);
    // This covers the frame packers and the picture conversion only. The whole-stream calls and
    // the GIF pair have their own baselines below.
    for (const auto& [name, t] : reporter.times)
        if (name != "BM_memcpy" && name.rfind("BM_call_", 0) != 0 &&
            name.find("GifExport") == std::string::npos && name.find("giflib") == std::string::npos)
            std::printf("  %-32s %6.2fx  (goal %s)\n", name.c_str(), t / base->second,
                        name == "BM_FrameToBitmap" ? "5x" : "3x");
    // The whole-stream calls are divided by the new-buffer memcpy, since both include allocation
    // and the first touch of the output.
    const auto fresh = reporter.times.find("BM_call_memcpy_new_buffer");
    if (fresh != reporter.times.end() && fresh->second > 0) {
        std::printf("whole-stream calls (new output buffer) / memcpy into a new buffer:\n");
        for (const auto& [name, t] : reporter.times)
            if (name.rfind("BM_call_Convert", 0) == 0)
                std::printf("  %-32s %6.2fx\n", name.c_str(), t / fresh->second);
    }
    const auto gif = reporter.times.find("BM_GifExport/iterations:2");
    const auto giflib = reporter.times.find("BM_giflib/iterations:2");
    if (gif != reporter.times.end() && giflib != reporter.times.end() && giflib->second > 0)
        std::printf("GIF export of %d s at %dx%d / giflib encoding the same frames: %.2fx (goal 3x)\n",
                    kFrames / kFramesPerSecond, kW, kH, gif->second / giflib->second);
    benchmark::Shutdown();
    return 0;
}
