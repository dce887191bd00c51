// Saving and opening a project of 256 spots of 256 x 128 LEDs, beside zlib's raw deflate and
// inflate of the same body in memory on one thread, and the peak memory of each against the
// body's size; the longest stretch without a let-through of events in each; what syncing the
// folder after a save costs; and how fast, and in how little memory, two small files that
// announce huge bodies are refused. The results are the ratios printed at the end, with the
// cores and the load they ran on.
#include "base/core/QuestionPort.h"
#include "base/core/StatusPort.h"
#include "base/core/TextTable.h"
#include "bench/BenchSupport.h"
#include "base/core/ByteIO.h"
#include "project/core/InfoHeader.h"
#include "project/core/MainState.h"
#include "project/core/ProjectArchive.h"
#include "project/core/ProjectFile.h"
#include "project/core/ZipContainer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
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

// Counts the longest stretch of work between two let-throughs of events.
class GapStatus final : public StatusPort {
public:
    void setActivity(const QString&) override {}
    void setProgress(int p) override { percent = p; }
    void setItem(const QString&) override {}
    void processEvents() override {
        const auto now = bench::Clock::now();
        const double gap = std::chrono::duration<double>(now - last).count();
        if (gap > longest) {
            longest = gap;
            longestAfter = lastPercent;
        }
        last = now;
        lastPercent = percent;
    }
    void start() {
        last = bench::Clock::now();
        longest = 0;
        percent = lastPercent = longestAfter = 0;
    }
    // The longest stretch, and the share of the work done when it began.
    std::pair<double, int> finish() {
        percent = 100;
        processEvents();
        return {longest, longestAfter};
    }
    bench::Clock::time_point last;
    double longest = 0;
    int percent = 0, lastPercent = 0, longestAfter = 0;
};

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

// The same small file saved with and without the sync of its folder: the writer's whole commit
// against the same steps by hand (write, fsync, rename), best of a few rounds.
struct FolderSync {
    double withMs = 0, withoutMs = 0;
};

FolderSync folderSyncCost(const QString& folder) {
    const QByteArray data(64 * 1024, 'x');
    const QString target = QDir(folder).filePath(QStringLiteral("sync.led"));
    const QByteArray t = QFile::encodeName(target), tmp = t + ".by-hand";
    FolderSync best{1e9, 1e9};
    for (int round = 0; round < 7; ++round) {
        auto t0 = bench::Clock::now();
        writeFileAtomically(target, data);
        best.withMs = std::min(best.withMs, bench::secondsSince(t0) * 1e3);
        t0 = bench::Clock::now();
        const int fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || ::write(fd, data.constData(), std::size_t(data.size())) != data.size() || ::fsync(fd) != 0)
            std::abort();
        ::close(fd);
        ::rename(tmp.constData(), t.constData());
        best.withoutMs = std::min(best.withoutMs, bench::secondsSince(t0) * 1e3);
    }
    return best;
}

// A small file whose body is honest and huge but refused after the header: LedX 0, or a first
// row that declares 31 script lines of 64 MiB each.
struct Refusal {
    enum Kind { LedX0, LongLines };
    const char* what = "";
    double fileBytes = 0, bodyBytes = 0, seconds = 0, peakBytes = 0;
};

Refusal refusal(const QString& folder, Refusal::Kind kind) {
    Refusal r;
    r.what = kind == Refusal::LedX0 ? "LedX 0, an honest 2 GB body" : "31 script lines of 64 MiB";
    tInfoHeader h;
    h.LedX = kind == Refusal::LedX0 ? 0 : kW;
    h.LedY = kH;
    h.TabDirCount = h.SpotCount = 1;
    QByteArray front = encodeInfoHeader(h);
    tTabPRG row;
    row.pname = QStringLiteral("1 spot");
    row.SpotType = stAnim;
    std::uint64_t rest = 0;
    if (kind == Refusal::LedX0) {
        row.size_anim = std::int32_t(kMaxProjectBody - layout::kLinesOffset - (1 << 20));
        rest = std::uint64_t(row.size_anim);
    } else {
        for (int k = 0; k < 31; ++k)
            row.size_list[std::size_t(k)] = 64 << 20;
        rest = 31ull << 26;
    }
    front += encodeRow(row);
    front += QByteArray(qsizetype((layout::kStoredRows - 1) * layout::kRowSize), '\0');
    for (int i = 1; i < layout::kStoredRows; ++i)
        bytes::ByteWriter(front).u8At(layout::kRowsOffset + std::size_t(i) * layout::kRowSize + layout::row::ParamType,
                                      ptText);
    const std::uint64_t body = std::uint64_t(front.size()) + rest;
    const QString path = QDir(folder).filePath(QStringLiteral("refused.led"));
    {
        AtomicFileWriter file;
        AtomicFileSink sink(file);
        ziparc::Writer out(sink);
        const QByteArray filler(4 << 20, 'A');
        bool ok = file.open(path) && out.begin("refused.led", std::uint32_t(body), QDateTime::currentDateTime()) &&
                  out.write(front);
        for (std::uint64_t left = rest; ok && left > 0; left -= std::min<std::uint64_t>(left, filler.size()))
            ok = out.write(QByteArrayView(filler).first(qsizetype(std::min<std::uint64_t>(left, filler.size()))));
        if (!ok || !out.finish() || !file.commit()) std::abort();
    }
    r.fileBytes = double(QFileInfo(path).size());
    r.bodyBytes = double(body);
    MainState st;
    bench::AnswerAll q(ask::Ok);
    NullStatus status;
    resetPeak();
    const qint64 before = peakResident();
    const auto t0 = bench::Clock::now();
    if (LoadProject(st, path, q, status) != 0) std::abort();
    r.seconds = bench::secondsSince(t0);
    r.peakBytes = double(peakResident() - before);
    QFile::remove(path);
    return r;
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
    GapStatus gaps;
    resetPeak();
    const qint64 before = peakResident();
    auto start = Clock::now();
    gaps.start();
    w.bodySize = SaveProject(w.st, w.path, w.q, gaps);
    const auto saveGap = gaps.finish();
    const double firstSave = seconds(start);
    const qint64 savePeak = peakResident();
    resetPeak();
    const qint64 beforeLoad = peakResident();
    start = Clock::now();
    gaps.start();
    const qint64 loaded = LoadProject(w.st, w.path, w.q, gaps);
    const auto loadGap = gaps.finish();
    const double firstLoad = seconds(start);
    const qint64 loadPeak = peakResident();
    if (w.bodySize <= 0 || loaded != w.bodySize) {
        std::fprintf(stderr, "save or load failed\n");
        return 1;
    }
    w.makeReference();
    const FolderSync sync = folderSyncCost(w.dir.path());
    const Refusal ledX0 = refusal(w.dir.path(), Refusal::LedX0);
    const Refusal longLines = refusal(w.dir.path(), Refusal::LongLines);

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
    std::printf("  peak while opening over it, above before it   %6.2fx body  (goal 1.15x)\n",
                double(loadPeak - beforeLoad) / double(w.bodySize));
    std::printf("  longest work without events: save %.3f s (after %d%%), open %.3f s (after %d%%)  (goal 0.2 s)\n",
                saveGap.first, saveGap.second, loadGap.first, loadGap.second);
    std::printf("  folder sync after the rename: %.2f ms a save (a 64 KB file: %.2f ms with it, %.2f ms without)\n",
                sync.withMs - sync.withoutMs, sync.withMs, sync.withoutMs);
    for (const Refusal* r : {&ledX0, &longLines})
        std::printf("  %s: %.1f MB file, body %.0f MB, refused in %.3f s at %.1f MB above before it\n",
                    r->what, r->fileBytes / 1e6, r->bodyBytes / 1e6, r->seconds, r->peakBytes / 1e6);
    benchmark::Shutdown();
    return 0;
}
