// The animation editor's sources at the largest display (256 x 128 LEDs), each beside the
// decoder it is built on, in the same run:
//   - a 1500-frame 320 x 240 FLV opened and every frame grabbed into the spot's stream, beside
//     the ffmpeg command decoding the same file to raw 256 x 128 frames (goal: 1.5x);
//   - a 1500-frame 320 x 240 GIF the same way, beside giflib decoding every frame (goal: 2x).
// The fixtures are made at start: the FLV with FFmpeg's own flv1 encoder, the GIF with giflib.
#include "bench/BenchSupport.h"
#include "editors/core/AnimFrameController.h"
#include "project/core/MainState.h"
#include "project/core/PreviewController.h"
#include "project/core/PreviewTimer.h"
#include "tests/media/GifWriter.h"
#include "tests/support/FlvFixture.h"

#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <gif_lib.h>

#include <cmath>
#include <cstdio>

namespace {

constexpr int kW = 256, kH = 128, kFrames = 1500, kVideoW = 320, kVideoH = 240;

QTemporaryDir& folder() {
    static QTemporaryDir d;
    return d;
}

// A moving scene: a colour gradient drifting right, a bright box crossing, noise-free.
void scene(int n, QImage& p) {
    for (int y = 0; y < p.height(); ++y) {
        std::uint8_t* row = p.scanLine(y);
        for (int x = 0; x < p.width(); ++x) {
            row[3 * x] = std::uint8_t((x + 2 * n) & 0xff);
            row[3 * x + 1] = std::uint8_t((y * 2 + n) & 0xff);
            row[3 * x + 2] = std::uint8_t(((x ^ y) + n) & 0xff);
        }
    }
    QPainter g(&p);
    g.fillRect((n * 3) % p.width(), 60 + (n % 80), 48, 40, QColor(255, 255, 255));
}

const QString& flv() {
    static const QString path = [] {
        const QString p = folder().filePath(QStringLiteral("scene.flv"));
        if (!fixture::writeFlv(p, kVideoW, kVideoH, kFrames, 25, scene, 4)) std::fprintf(stderr, "no FLV\n");
        return p;
    }();
    return path;
}

const QString& gif() {
    static const QString path = [] {
        // 64 colours; every frame a whole picture, as GIFs made from video are.
        fixture::GifSpec s{kVideoW, kVideoH, {}, {}};
        for (int i = 0; i < 64; ++i)
            s.globalPalette.push_back(qRgb((i & 3) * 85, (i >> 2 & 3) * 85, (i >> 4) * 85));
        for (int n = 0; n < kFrames; ++n) {
            fixture::GifImage im;
            im.rect = QRect(0, 0, kVideoW, kVideoH);
            im.pixels.resize(std::size_t(kVideoW) * kVideoH);
            for (int y = 0; y < kVideoH; ++y)
                for (int x = 0; x < kVideoW; ++x)
                    im.pixels[std::size_t(y) * kVideoW + x] = std::uint8_t(((x + n) / 16 + (y / 16) * 5) % 64);
            s.images.push_back(std::move(im));
        }
        const QString p = folder().filePath(QStringLiteral("scene.gif"));
        if (!fixture::writeGif(p, s)) std::fprintf(stderr, "no GIF\n");
        return p;
    }();
    return path;
}

// The editor as it opens a file and applies it.
struct Editor {
    Editor() : preview(s, timer) {
        s.LedX = kW;
        s.LedY = kH;
        AnimFrameController::Ports ports;
        ports.questions = &questions;
        ports.preview = &preview;
        editor = std::make_unique<AnimFrameController>(s, ports);
        editor->AnimFormCreate();
    }
    // "Otwórz animację", then the stream the record button writes; seconds, < 0 on failure.
    double loadAndGrab(const QString& file) {
        const auto t0 = bench::Clock::now();
        editor->loadFile(file);
        const FrameStream out = editor->CreateAnimtoStream();
        const double t = bench::secondsSince(t0);
        benchmark::DoNotOptimize(out.bytes.constData());
        return out.frameCount() == kFrames ? t : -1;
    }
    MainState s;
    bench::AnswerAll questions{ask::Yes};
    ManualPreviewTimer timer;
    PreviewController preview;
    std::unique_ptr<AnimFrameController> editor;
};

double ffmpegCommand() {
    QProcess p;
    const auto t0 = bench::Clock::now();
    p.start(QStringLiteral("ffmpeg"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-nostdin"), QStringLiteral("-i"), flv(),
             QStringLiteral("-vf"), QStringLiteral("scale=%1:%2:flags=area").arg(kW).arg(kH),
             QStringLiteral("-pix_fmt"), QStringLiteral("rgb24"), QStringLiteral("-f"), QStringLiteral("rawvideo"),
             QStringLiteral("-y"), QStringLiteral("/dev/null")});
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return -1;
    return bench::secondsSince(t0);
}

double giflibDecode() {
    const auto t0 = bench::Clock::now();
    int error = 0;
    GifFileType* g = DGifOpenFileName(QFile::encodeName(gif()).constData(), &error);
    const bool ok = g && DGifSlurp(g) != GIF_ERROR && g->ImageCount == kFrames;
    const double t = bench::secondsSince(t0);
    if (g) DGifCloseFile(g, &error);
    return ok ? t : -1;
}

// The machine is shared and its load changes during a run: each round times the reference
// and ours back to back, and the result is the median of the rounds' ratios.
struct Rounds {
    std::vector<double> ours, reference, ratios;
};
Rounds flvRounds, gifRounds;

void rounds(benchmark::State& st, Rounds& r, const QString& file, double (*reference)()) {
    Editor e;
    for (auto _ : st) {
        const double ref = reference();
        const double ours = e.loadAndGrab(file);
        if (ref <= 0 || ours <= 0) {
            st.SkipWithError(ref <= 0 ? "the reference did not run (for FLV: Debian package ffmpeg)"
                                      : "not every frame");
            break;
        }
        r.ours.push_back(ours);
        r.reference.push_back(ref);
        r.ratios.push_back(ours / ref);
        st.SetIterationTime(ours);
    }
}

void BM_FlvLoadAndGrabVersusFfmpeg(benchmark::State& st) {
    rounds(st, flvRounds, flv(), ffmpegCommand);
}
void BM_GifLoadAndGrabVersusGiflib(benchmark::State& st) {
    rounds(st, gifRounds, gif(), giflibDecode);
}

BENCHMARK(BM_FlvLoadAndGrabVersusFfmpeg)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GifLoadAndGrabVersusGiflib)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    flv();
    gif();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n%d frames of %dx%d to %dx%d LEDs, median of interleaved rounds:\n", kFrames, kVideoW, kVideoH,
                kW, kH);
    const auto report = [](const Rounds& r, const char* what, const char* ref, double goal) {
        if (r.ratios.empty()) return;
        std::printf("  %-28s %7.0f ms, %-28s %7.0f ms: %5.2fx  (goal at most %.1fx)\n", what,
                    bench::median(r.ours) * 1e3, ref, bench::median(r.reference) * 1e3, bench::median(r.ratios), goal);
    };
    report(flvRounds, "FLV open + grab", "ffmpeg to raw frames", 1.5);
    report(gifRounds, "GIF open + grab", "giflib decoding every frame", 2.0);
    return 0;
}
