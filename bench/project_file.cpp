// Saving and opening a project of 256 spots of 256 x 128 LEDs, beside zlib's raw deflate and
// inflate of the same body in memory on one thread, and the peak memory of each against the
// body's size. The results are the ratios printed at the end, with the cores they ran on.
#include "base/core/QuestionPort.h"
#include "base/core/StatusPort.h"
#include "base/core/TextTable.h"
#include "bench/BenchSupport.h"
#include "project/core/MainState.h"
#include "project/core/ProjectArchive.h"
#include "project/core/ProjectFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/mman.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr int kW = 256, kH = 128, kSpots = 256, kFramesPerSpot = 10;

// Any question during the benchmark is a failure of the run.
class NoQuestions final : public ask::QuestionPort {
public:
    int message(const ask::Message& m) override {
        std::fprintf(stderr, "unexpected message: %s\n", qPrintable(m.text));
        std::abort();
    }
    ask::TaskResult task(const ask::TaskDialog&) override { std::abort(); }
    std::optional<QString> input(const ask::InputLine&) override { std::abort(); }
    std::optional<QString> file(const ask::FileDialog&) override { std::abort(); }
};

// Even spots are text-like (a band of lit glyph cells moving across a dark display), odd
// spots picture-like (a moving gradient with dither): together about what a real schedule
// holds, from very compressible to hardly compressible.
FrameStream spotFrames(int spot) {
    FrameStream f{kW, kH, ltRGB4096, QByteArray(qsizetype(kFramesPerSpot) * kW * kH * 3, '\0')};
    char* p = f.bytes.data();
    for (int frame = 0; frame < kFramesPerSpot; ++frame)
        for (int plane = 0; plane < 3; ++plane, p += kW * kH)
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    const unsigned n = unsigned(x) * 73856093u ^ unsigned(y) * 19349663u ^
                                       unsigned(frame + spot * 11 + plane) * 83492791u;
                    if (spot % 2 == 1) {
                        p[y * kW + x] =
                            char(((x * 3 + y * (plane + 2) + frame * 2 + spot) / 8 + (n >> 28) % 3) % 16);
                    } else if (plane < 2 && y >= 40 && y < 88) {
                        const unsigned cell =
                            unsigned((x + frame * 4 + spot * 7) / 6) * 31u + unsigned(y / 6) * 17u;
                        if (((cell * 2654435761u) >> 29) & 1u)
                            p[y * kW + x] = char(1 + (spot + plane * 5) % 15);
                    }
                }
    return f;
}

struct World {
    QTemporaryDir dir;
    MainState st;
    NoQuestions q;
    NullStatus status;
    QString path;
    QByteArray body;       // the same body, whole, for zlib alone
    QByteArray compressed; // and its raw deflate stream
    qint64 bodySize = 0;
    qint64 singleStreamSize = 0; // the body deflated by one zlib stream

    World() {
        TTranslator::InitializeLanguage(Polski);
        st.LedX = kW;
        st.LedY = kH;
        TabPRG_AllClear(st, stText, QStringLiteral("1 spot"));
        for (int i = 1; i < kSpots; ++i)
            TabPRG_AddNew(st, stAnim, QStringLiteral("%1 spot").arg(i + 1));
        for (int i = 0; i < kSpots; ++i)
            st.Schedule.TabPRG[i].anim = spotFrames(i);
        path = QDir(dir.path()).filePath(QStringLiteral("bench.led"));
    }

    void makeReference() {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        const char* mapped = reinterpret_cast<const char*>(f.map(0, f.size()));
        MemorySource src(QByteArrayView(mapped, f.size()));
        std::vector<ziparc::Entry> entries;
        ziparc::listEntries(src, entries);
        ziparc::EntryReader r(src, entries.at(0));
        body = QByteArray(qsizetype(r.left()), Qt::Uninitialized);
        r.read(body.data(), r.left());
        compressed = QByteArray(mapped + entries[0].dataOffset, entries[0].compressedSize);
    }
};

World& world() {
    static World w;
    return w;
}

void BM_SaveProject(benchmark::State& s) {
    World& w = world();
    for (auto _ : s)
        benchmark::DoNotOptimize(w.bodySize = SaveProject(w.st, w.path, w.q, w.status));
    s.SetBytesProcessed(std::int64_t(s.iterations()) * w.bodySize);
}

void BM_LoadProject(benchmark::State& s) {
    World& w = world();
    for (auto _ : s)
        benchmark::DoNotOptimize(LoadProject(w.st, w.path, w.q, w.status));
    s.SetBytesProcessed(std::int64_t(s.iterations()) * w.bodySize);
}

void BM_zlib_deflate(benchmark::State& s) {
    World& w = world();
    QByteArray out(256 * 1024, Qt::Uninitialized);
    for (auto _ : s) {
        z_stream z{};
        deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        z.next_in = reinterpret_cast<Bytef*>(w.body.data());
        z.avail_in = uInt(w.body.size());
        int r;
        do {
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = uInt(out.size());
            r = deflate(&z, Z_FINISH);
            benchmark::DoNotOptimize(out.data());
        } while (r == Z_OK);
        w.singleStreamSize = qint64(z.total_out);
        deflateEnd(&z);
    }
    s.SetBytesProcessed(std::int64_t(s.iterations()) * w.body.size());
}

// The container's writer alone, on 1 thread and on every core, into a sink that only counts.
class CountingSink final : public ByteSink {
public:
    bool write(QByteArrayView data) override { return (bytes += data.size()), true; }
    bool writeAt(qint64, QByteArrayView) override { return true; }
    qint64 bytes = 0;
};

void BM_ArchiveWrite(benchmark::State& s) {
    World& w = world();
    for (auto _ : s) {
        CountingSink sink;
        ziparc::Writer out(sink, int(s.range(0)));
        out.begin("bench.led", std::uint32_t(w.body.size()), QDateTime::currentDateTime());
        out.write(w.body);
        out.finish();
        benchmark::DoNotOptimize(sink.bytes);
    }
    s.SetBytesProcessed(std::int64_t(s.iterations()) * w.body.size());
}

// Inflate alone, into new memory as a loader must (the first touch of every page is paid)
// and into memory already touched (the computation alone).
void inflateInto(const QByteArray& compressed, char* out, qsizetype size) {
    z_stream z{};
    inflateInit2(&z, -MAX_WBITS);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
    z.avail_in = uInt(compressed.size());
    z.next_out = reinterpret_cast<Bytef*>(out);
    z.avail_out = uInt(size);
    inflate(&z, Z_FINISH);
    inflateEnd(&z);
    benchmark::DoNotOptimize(out);
}

// New memory straight from the system: what malloc hands out may be pages of a project
// freed a moment ago, already touched, which would leave the first touch unpaid.
void BM_zlib_inflate_new_memory(benchmark::State& s) {
    World& w = world();
    const std::size_t size = std::size_t(w.body.size());
    for (auto _ : s) {
        void* out = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (out == MAP_FAILED) std::abort();
        inflateInto(w.compressed, static_cast<char*>(out), qsizetype(size));
        munmap(out, size);
    }
    s.SetBytesProcessed(std::int64_t(s.iterations()) * w.body.size());
}

void BM_zlib_inflate_touched_memory(benchmark::State& s) {
    World& w = world();
    QByteArray out(w.body.size(), '\0');
    for (auto _ : s)
        inflateInto(w.compressed, out.data(), out.size());
    s.SetBytesProcessed(std::int64_t(s.iterations()) * w.body.size());
}

BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_zlib_deflate)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ArchiveWrite)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadProject)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_zlib_inflate_new_memory)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_zlib_inflate_touched_memory)->Unit(benchmark::kMillisecond)->Iterations(3);

// Resident-set high-water mark in bytes (reset by resetPeak).
qint64 peakResident() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6)) * 1024;
    return 0;
}
void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    World& w = world();

    // Peak memory first, while nothing but the project is held: one save, then one open over
    // it (the program holds the old project until the new one is whole, so every page of the
    // new one is fresh memory, as when the operator opens a file).
    using bench::Clock;
    const auto seconds = bench::secondsSince;
    resetPeak();
    const qint64 before = peakResident();
    auto start = Clock::now();
    w.bodySize = SaveProject(w.st, w.path, w.q, w.status);
    const double firstSave = seconds(start);
    const qint64 savePeak = peakResident();
    resetPeak();
    start = Clock::now();
    const qint64 loaded = LoadProject(w.st, w.path, w.q, w.status);
    const double firstLoad = seconds(start);
    const qint64 loadPeak = peakResident();
    if (w.bodySize <= 0 || loaded != w.bodySize) {
        std::fprintf(stderr, "save or load failed\n");
        return 1;
    }
    w.makeReference();

    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto t = [&](const std::string& n) {
        for (const auto& [name, time] : reporter.times)
            if (name.rfind(n + "/", 0) == 0 || name == n) return time;
        return 0.0;
    };
    std::printf("\nBody %.1f MB (%d spots x %d frames of %dx%d), file %.1f MB\n", w.bodySize / 1e6, kSpots,
                kFramesPerSpot, kW, kH, QFileInfo(w.path).size() / 1e6);
    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    std::printf("  %d cores, load average %.1f %.1f %.1f\n", ziparc::ParallelDeflate::defaultThreads(), load[0],
                load[1], load[2]);
    if (t("BM_zlib_deflate") > 0) {
        std::printf("  save / one zlib stream deflating the body     %6.2fx  (goal 0.35x on 8 cores)\n",
                    t("BM_SaveProject") / t("BM_zlib_deflate"));
        std::printf("  archive writer on 1 thread / the same         %6.2fx\n",
                    t("BM_ArchiveWrite/1") / t("BM_zlib_deflate"));
        std::printf("  archive writer on every core / the same       %6.2fx\n",
                    t("BM_ArchiveWrite/0") / t("BM_zlib_deflate"));
    }
    if (w.singleStreamSize > 0)
        std::printf("  entry / one zlib stream's size                %6.3fx  (goal 1.02x)\n",
                    double(w.compressed.size()) / double(w.singleStreamSize));
    const double fresh = t("BM_zlib_inflate_new_memory"), touched = t("BM_zlib_inflate_touched_memory");
    if (fresh > 0 && touched > 0) {
        std::printf("  load / zlib inflate into new memory           %6.2fx  (goal 0.6x)\n",
                    t("BM_LoadProject") / fresh);
        std::printf("  load / zlib inflate into touched memory       %6.2fx\n",
                    t("BM_LoadProject") / touched);
        std::printf("  first open over the project / the same        %6.2fx\n", firstLoad * 1e3 / fresh);
    }
    std::printf("  first save %.2f s, first open %.2f s\n", firstSave, firstLoad);
    std::printf("  resident with the project                     %6.2fx body\n",
                double(before) / double(w.bodySize));
    std::printf("  peak while saving                             %6.2fx body  (goal 1.1x)\n",
                double(savePeak) / double(w.bodySize));
    std::printf("  peak while opening over it                    %6.2fx body  (goal 3x)\n",
                double(loadPeak) / double(w.bodySize));
    benchmark::Shutdown();
    return 0;
}
