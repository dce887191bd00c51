// A 60-second text spot at 256 x 128 over a 60-second animation: a motion opening ("W lewo"
// with its own closing and a pause) and a fade ("Pojawianie", pause, "Zanikanie"), each
// beside memset of the same frame bytes measured in the same run (the goal: each under 50 ms,
// 33 us a frame); and the credits roll ("Napisy końcowe") of a 2,000-character text at
// 256 x 128, over black (the goal: within 20x memset of its frames) and, for comparison, over
// the animation.
#include "base/core/TextTable.h"
#include "bench/BenchSupport.h"
#include "editors/core/TextEffectCatalogue.h"
#include "editors/core/TextOverSpot.h"
#include "editors/core/TextRasteriser.h"

#include <QGuiApplication>

#include <cstdio>
#include <utility>

namespace {

constexpr int kW = 256, kH = 128, kFrames = 1500;

QByteArray animation() {
    QByteArray b(qsizetype(kFrames) * kW * kH * 3, '\0');
    for (qsizetype i = 0; i < b.size(); ++i)
        b[i] = char((i / 7 + i / (kW * kH * 3)) % 16);
    return b;
}

struct Spot {
    tDefText def;
    TextRenderContext ctx;
    QtTextRasteriser raster{TextFont{QStringLiteral("DejaVu Sans"), 24, fsBold, true}};

    Spot() {
        def.Text = QStringLiteral("Przykładowy tekst");
        def.FontColor = makeColor(255, 255, 0);
        ctx.LedX = kW;
        ctx.LedY = kH;
        ctx.rasteriser = &raster;
        ctx.target = animation();
        const QSize box = raster.lineSize(def.Text);
        ctx.boxWidth = box.width();
        ctx.boxHeight = box.height();
    }
};

constexpr double kSpotGoalSeconds = 0.050;
double motionSeconds = 0, fadeSeconds = 0;

// Renders once untimed (first use of fonts and of memory), then each iteration timed.
// Returns the time over warm memset of the same bytes; seconds, when given, gets the time.
double run(benchmark::State& state, const Spot& s, double* seconds = nullptr) {
    {
        tDefText def = s.def;
        benchmark::DoNotOptimize(CreateAnimationAllTypes(def, s.ctx).stream.bytes.constData());
    }
    std::int64_t frames = 0;
    double total = 0;
    for (auto _ : state) {
        tDefText def = s.def;
        const auto t0 = bench::Clock::now();
        const TextRenderResult r = CreateAnimationAllTypes(def, s.ctx);
        total += bench::secondsSince(t0);
        frames = r.stream.frameCount();
        benchmark::DoNotOptimize(r.stream.bytes.constData());
    }
    const double mean = total / double(state.iterations());
    if (seconds) {
        *seconds = mean;
        state.counters["x_goal"] = mean / kSpotGoalSeconds;
    }
    return bench::reportFrames(state, mean, frames, std::int64_t(kW) * kH * 3).first;
}

void BM_MotionOpening(benchmark::State& state) {
    Spot s;
    s.def.OpenEffect = oeLeft;
    s.def.CloseEffect = ceLeft;
    s.def.sX[0] = kW + 6;
    s.def.sY[0] = kH / 2 - s.ctx.boxHeight / 2;
    // The pause that makes the spot 60 seconds long.
    s.def.Interval = 0;
    TextTrack probe;
    tDefText d = s.def;
    TextMotion(d, probe, motionContextOf(d, s.ctx)).build(oeLeft);
    s.def.Interval = int((kFrames - probe.Track_count()) / 25);
    run(state, s, &motionSeconds);
}
BENCHMARK(BM_MotionOpening)->Unit(benchmark::kMillisecond)->Iterations(3);

// 2,000 characters of words of different lengths, in paragraphs.
QString creditsText() {
    static const char* words[] = {"Reżyseria", "zdjęcia", "muzyka", "scenografia", "kostiumy", "montaż",
                                  "dźwięk",    "obsada",  "i",      "współpraca",  "Łódź",     "2024"};
    QString t;
    for (int i = 0; t.size() < 2000; ++i) {
        t += QString::fromUtf8(words[i % 12]);
        t += i % 9 == 8 ? QStringLiteral("\n") : QStringLiteral(" ");
    }
    t.truncate(2000);
    return t;
}

double creditsRatio = 0;

void credits(benchmark::State& state, bool overAnimation) {
    Spot s;
    s.raster = QtTextRasteriser(TextFont{QStringLiteral("DejaVu Sans"), 12, 0, true});
    s.def.Text = creditsText();
    s.def.OpenEffect = oeCredits;
    s.def.CloseEffect = ceToEnd;
    s.def.oeParam = 10; // a pixel a frame
    s.def.TextWrap = true;
    s.def.TextHeight = s.raster.wrappedHeight(s.def.Text, kW);
    s.def.sX[0] = 0;
    s.def.sY[0] = kH;
    const QSize box = s.raster.lineSize(s.def.Text);
    s.ctx.boxWidth = box.width();
    s.ctx.boxHeight = box.height();
    if (!overAnimation) s.ctx.target.clear();
    const double x = run(state, s);
    if (!overAnimation) creditsRatio = x;
}

void BM_CreditsRoll(benchmark::State& state) {
    credits(state, false);
}
BENCHMARK(BM_CreditsRoll)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CreditsRollOverAnimation(benchmark::State& state) {
    credits(state, true);
}
BENCHMARK(BM_CreditsRollOverAnimation)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FadeOpeningAndClosing(benchmark::State& state) {
    Spot s;
    s.def.OpenEffect = oeFadeIn;
    s.def.oeParam = 75;
    s.def.CloseEffect = ceFadeOut;
    s.def.ceParam = 75;
    s.def.Interval = (kFrames - 150) / 25;
    s.def.sX[0] = kW / 2 - s.ctx.boxWidth / 2;
    s.def.sY[0] = kH / 2 - s.ctx.boxHeight / 2;
    run(state, s, &fadeSeconds);
}
BENCHMARK(BM_FadeOpeningAndClosing)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TTranslator::InitializeLanguage(Polski);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    for (const auto& [what, seconds] : {std::pair{"motion", motionSeconds}, std::pair{"fade", fadeSeconds}})
        if (seconds > 0)
            std::printf(
                "\n60 s %s spot at %dx%d: %.1f ms, %.1f us a frame / goal 50 ms: %.2fx (goal under 1x)", what,
                kW, kH, seconds * 1e3, seconds * 1e6 / kFrames, seconds / kSpotGoalSeconds);
    if (creditsRatio > 0)
        std::printf("\ncredits roll of 2,000 characters at %dx%d / memset of its frames: %.2fx (goal 20x)\n",
                    kW, kH, creditsRatio);
    benchmark::Shutdown();
    return 0;
}
