// What the benchmarks share: wall-clock seconds, the median of a run's rounds, a reporter
// that keeps each benchmark's time for the ratios printed after the table, a curl run fed
// its configuration on stdin, the controller emulator on loopback, a frame stream of noise
// (hardly compressible, no pattern a packer could shortcut), the 256-spot project the
// transfers move, and a transfer window that shows nothing.
#pragma once

#include "base/core/QuestionPort.h"
#include "displaylink/core/TransferView.h"
#include "frames/core/FrameBuffer.h"
#include "frames/core/FrameStream.h"
#include "project/core/MainState.h"
#include "project/core/Schedule.h"
#include "tools/emulator/ControllerEmulator.h"

#include <benchmark/benchmark.h>

#include <QProcess>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Keeps each run's time (nanoseconds, by benchmark name) so ratios can follow the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration) times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

// One curl process reading its configuration ("curl -K -"); its wall time in seconds, < 0
// when it does not start, crashes, fails or outlasts timeoutMs.
inline double runCurl(const QByteArray& config, int timeoutMs) {
    QProcess p;
    const auto t0 = Clock::now();
    p.start(QStringLiteral("curl"), {QStringLiteral("-K"), QStringLiteral("-")});
    if (!p.waitForStarted()) return -1;
    p.write(config);
    p.closeWriteChannel();
    if (!p.waitForFinished(timeoutMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return -1;
    return secondsSince(t0);
}

// The emulated controller (web user "bench", password "bench-pass"), started on first use.
inline emu::ControllerEmulator& emulator() {
    static emu::ControllerEmulator e("bench", "bench-pass");
    static const bool started = e.start();
    (void)started;
    return e;
}

// Every message answered with one button; no task, input or file is chosen.
class AnswerAll final : public ask::QuestionPort {
public:
    explicit AnswerAll(int button) : button_(button) {}
    int message(const ask::Message&) override { return button_; }
    ask::TaskResult task(const ask::TaskDialog&) override { return {}; }
    std::optional<QString> input(const ask::InputLine&) override { return std::nullopt; }
    std::optional<QString> file(const ask::FileDialog&) override { return std::nullopt; }

private:
    int button_;
};

// Seconds of memset over `bytes` bytes, best of a few runs: into memory already touched
// (first) and into a fresh block allocated as the renderers allocate theirs (second), which is
// what any producer of new frames pays at least.
inline std::pair<double, double> memsetSeconds(std::int64_t bytes) {
    double warm = 1e9, fresh = 1e9;
    for (int run = 0; run < 3; ++run) {
        auto t0 = Clock::now();
        QByteArray b = newFrameBytes(bytes);
        std::memset(b.data(), run, std::size_t(bytes));
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
        fresh = std::min(fresh, secondsSince(t0));
        t0 = Clock::now();
        std::memset(b.data(), run + 1, std::size_t(bytes));
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
        warm = std::min(warm, secondsSince(t0));
    }
    return {warm, fresh};
}

// The counters of a rendering that wrote `frames` frames of `frameBytes` bytes in `seconds`:
// its time beside memset of the same bytes, warm and fresh. Returns {x warm, x fresh}.
inline std::pair<double, double> reportFrames(benchmark::State& state, double seconds, std::int64_t frames,
                                              std::int64_t frameBytes) {
    const auto [warm, fresh] = memsetSeconds(frames * frameBytes);
    state.counters["frames"] = double(frames);
    state.counters["render_ms"] = seconds * 1e3;
    state.counters["memset_ms"] = warm * 1e3;
    state.counters["fresh_memset_ms"] = fresh * 1e3;
    state.counters["x_memset"] = seconds / warm;
    state.counters["x_fresh_memset"] = seconds / fresh;
    return {seconds / warm, seconds / fresh};
}

// frames frames of width x height colour LEDs, every byte a level from a fixed-seed LCG.
inline FrameStream noiseFrames(int width, int height, int frames) {
    FrameStream f{width, height, ltRGB4096,
                  QByteArray(qsizetype(frames) * width * height * 3, Qt::Uninitialized)};
    std::uint32_t x = 12345;
    for (char& c : f.bytes) {
        x = x * 1103515245u + 12345u;
        c = char(x >> 28);
    }
    return f;
}

// A project of colour LEDs to send or fetch: `spots` spots, every `everyParam`th a parameter
// spot (none when 0), the others text spots of `frames` frames each.
struct TransferShape {
    int ledX = 128;
    int ledY = 32;
    int spots = kMaxSpots;
    int frames = 25; // a second
    int everyParam = 8;
};

// The shape's project, counted as connected to the emulator.
inline MainState transferProject(const TransferShape& shape = {}) {
    MainState s;
    s.LedX = shape.ledX;
    s.LedY = shape.ledY;
    s.LedType = ltRGB4096;
    const qsizetype frame = qsizetype(s.LedX) * s.LedY * 3;
    for (int i = 0; i < shape.spots; ++i) {
        const bool param = shape.everyParam > 0 && i % shape.everyParam == shape.everyParam - 1;
        TabPRG_AddNew(s, param ? stParam : stText, QStringLiteral("Spot %1").arg(i + 1));
        tTabPRG& r = s.Schedule.TabPRG[std::size_t(i)];
        if (param) {
            r.list = {QStringLiteral("NAME=Spot %1").arg(i + 1),
                      QStringLiteral("TIME=100"),
                      QStringLiteral("POSITION=0 0"),
                      QStringLiteral("COLOR=15 15 15 0 0 0"),
                      QStringLiteral("MOVES=0 0"),
                      QStringLiteral("SIZE=0")};
            continue;
        }
        QByteArray bytes(frame * shape.frames, Qt::Uninitialized);
        for (qsizetype k = 0; k < bytes.size(); ++k)
            bytes[k] = char((k / 7 + i) % 16);
        r.anim = FrameStream{s.LedX, s.LedY, s.LedType, bytes};
        r.size_anim = std::int32_t(bytes.size());
        r.list[2] = QStringLiteral("SIZE=%1").arg(r.size_anim);
    }
    s.LEDOnline = true;
    s.LEDIP = {127, 0, 0, 1};
    s.LEDIPPORT = emulator().port();
    s.LEDIPStr = QString::fromLatin1(emulator().addressText());
    s.UserName = QStringLiteral("bench");
    s.Password = QStringLiteral("bench-pass");
    return s;
}

class NoWindow final : public TransferView {
public:
    void setLabel(LabelId, const QString&) override {}
    void setBarRange(BarId, std::int64_t) override {}
    void setBarValue(BarId, std::int64_t) override {}
    void setButtonCaption(const QString&) override {}
    void clearLogs() override {}
    void addLogLine(const QString&, const QString&) override {}
    void Next() override {}
    void showWindow() override {}
    void hideWindow() override {}
    bool fdAnuluj() const override { return false; }
    void setFdAnuluj(bool) override {}
};

} // namespace bench
