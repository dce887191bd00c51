// Reading a 256-spot project back from the emulated controller, beside curl fetching the same
// files from the same emulator in the same run.
//
// Ours is the fetch and the frame download as the menu runs them: the switching commands, the
// listing, every script with its decoding, the schedule replaced, then every frame file with
// its checks and unpacking into the rows. curl gets the listing, the scripts and the frame
// files in one run (one process, a fresh connection per file, as the controller wants) into
// files of a folder, as ours keeps them in memory. The machine is shared, so each round times
// both back to back and the result is the median of the rounds' ratios. The same files are
// also fetched by our client alone, to tell the client's share from the commands the download
// sends before each file and from the decoding and unpacking.
//
// The protocol wants two switching commands before every frame file, so a fetch makes about
// twice the requests curl makes for the files alone. curl making every request our fetch made,
// in the same order (the command queries without their NUL, which curl cannot send), is the
// floor the protocol sets; the run prints our fetch against it too.
#include "base/core/StatusPort.h"
#include "base/core/TextTable.h"
#include "bench/BenchSupport.h"
#include "displaylink/core/FrameDownload.h"
#include "displaylink/core/ProjectFetch.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using bench::Clock;
using bench::emulator;
using bench::median;
using bench::secondsSince;

struct Stored {
    int spots = 0;
    int frameSpots = 0;
    QList<QByteArray> fetched; // what the fetch and the download read, in order
    qint64 bytes = 0;
};

// The project as a send leaves it on the display.
Stored& stored() {
    static Stored s = [] {
        Stored out;
        const MainState project = bench::transferProject();
        const auto files = sentProjectFiles(project);
        emulator().update([&](emu::ControllerState& st) {
            st.files.clear();
            for (const auto& [name, data] : files)
                st.files.append({name.toLatin1(), data});
        });
        out.spots = project.Schedule.TabPRG_Count;
        out.fetched << "dir.cgi";
        for (const auto& [name, data] : files)
            if (name.endsWith(QStringLiteral(".PRG"))) {
                out.fetched << name.toLatin1();
                out.bytes += data.size();
            }
        for (const auto& [name, data] : files)
            if (name.endsWith(QStringLiteral(".ANM")) && !data.isEmpty()) {
                out.fetched << name.toLatin1();
                out.bytes += data.size();
                ++out.frameSpots;
            }
        return out;
    }();
    return s;
}

// The fetch and the download; their wall time in seconds, < 0 on failure.
double ourFetch() {
    MainState st = bench::transferProject();
    TabPRG_AllClear(st, stText, QStringLiteral("1"));
    DisplayLinkModule link;
    bench::AnswerAll q(ask::Yes);
    NullStatus status;
    bench::NoWindow view;
    const auto t0 = Clock::now();
    FetchContext f{st, link, q, status, CommandTimings::production(), {}};
    const FetchReport fetched = mnLED1Click(f);
    TransferContext t{st, link, q, status, view, CommandTimings::production(), {}};
    const DownloadReport downloaded = DownloadAllBodyAnims(t);
    const double s = secondsSince(t0);
    const bool whole = fetched.result == FetchResult::Fetched && fetched.rows == stored().spots &&
                       downloaded.result == DownloadResult::Done && downloaded.stored == stored().frameSpots;
    return whole ? s : -1;
}

// One curl run fetching the same files into a fresh folder; its wall time in seconds, < 0 on
// failure.
double curlFetch() {
    QTemporaryDir dir;
    const QByteArray base = "http://" + emulator().addressText() + '/';
    QByteArray config;
    for (qsizetype i = 0; i < stored().fetched.size(); ++i) {
        if (i > 0) config += "next\n";
        const QByteArray out =
            QDir(dir.path()).filePath(QString::fromLatin1(stored().fetched[i])).toLocal8Bit();
        config += "url = \"" + base + stored().fetched[i] +
                  "\"\nuser = \"bench:bench-pass\"\nhttp1.0\nsilent\nfail\noutput = \"" + out + "\"\n";
    }
    return dir.isValid() ? bench::runCurl(config, 300000) : -1;
}

// The targets our fetch and download requested, in order (recorded in the first round).
QList<QByteArray>& ourRequests() {
    static QList<QByteArray> r;
    return r;
}

// curl making the same requests as our fetch, the files into a folder and the command replies
// thrown away; its wall time in seconds, < 0 on failure.
double curlSameRequests() {
    QTemporaryDir dir;
    const QByteArray base = "http://" + emulator().addressText();
    QByteArray config;
    int n = 0;
    for (QByteArray target : ourRequests()) {
        if (target.endsWith('\0')) target.chop(1);
        if (n++ > 0) config += "next\n";
        const bool command = target.startsWith("/ask.cgi?");
        const QByteArray out =
            command ? QByteArray("/dev/null") : QDir(dir.path()).filePath(QString::number(n)).toLocal8Bit();
        config += "url = \"" + base + target +
                  "\"\nuser = \"bench:bench-pass\"\nhttp1.0\nsilent\nfail\noutput = \"" + out + "\"\n";
    }
    return dir.isValid() && n > 0 ? bench::runCurl(config, 300000) : -1;
}

// Our client fetching the same files, keeping them as the program keeps frames.
double ourFiles() {
    MainState st = bench::transferProject();
    bench::AnswerAll q(ask::Yes);
    DisplayCommands commands(st, q);
    std::vector<QByteArray> kept;
    const auto t0 = Clock::now();
    for (const QByteArray& name : stored().fetched) {
        const HttpResponse r = fetchFile(commands, '/' + name, kMaxFileReply);
        if (!complete200(r)) return -1;
        kept.push_back(r.body);
    }
    return secondsSince(t0);
}

std::vector<double> ratios, clientRatios, floorRatios, ours, curls, clients, floors;

void BM_FetchVersusCurl(benchmark::State& state) {
    for (auto _ : state) {
        if (ourRequests().isEmpty()) {
            // One fetch first, to learn the requests it makes.
            emulator().clearRequests();
            if (ourFetch() <= 0) {
                state.SkipWithError("a fetch failed");
                break;
            }
            for (const auto& r : emulator().requests())
                ourRequests() << r.target;
        }
        const double curl = curlFetch();
        const double mine = ourFetch();
        const double same = curlSameRequests();
        const double client = ourFiles();
        if (curl <= 0 || mine <= 0 || client <= 0 || same <= 0) {
            state.SkipWithError("a fetch failed");
            break;
        }
        ours.push_back(mine);
        curls.push_back(curl);
        clients.push_back(client);
        floors.push_back(same);
        ratios.push_back(mine / curl);
        clientRatios.push_back(client / curl);
        floorRatios.push_back(mine / same);
        state.SetIterationTime(mine);
    }
}
BENCHMARK(BM_FetchVersusCurl)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TTranslator::InitializeLanguage(Polski);
    benchmark::Initialize(&argc, argv);
    if (!emulator().port()) {
        std::fprintf(stderr, "the emulator did not start\n");
        return 1;
    }
    std::printf("project: %d spots (%d with frames), %lld files fetched, %.1f MB\n", stored().spots,
                stored().frameSpots, static_cast<long long>(stored().fetched.size()),
                double(stored().bytes) / (1024 * 1024));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!ratios.empty()) {
        std::printf("\nmedian of %zu rounds: fetch and frame download %.0f ms, curl fetching the same files "
                    "%.0f ms, our client fetching them %.0f ms\n",
                    ratios.size(), median(ours) * 1e3, median(curls) * 1e3, median(clients) * 1e3);
        std::printf("ratio fetch and download / curl: %.2f (goal: at most 1.3); our client / curl: %.2f\n",
                    median(ratios), median(clientRatios));
        std::printf(
            "curl making the same %lld requests as our fetch: %.0f ms (the protocol's floor: %.2f of curl "
            "for the files alone); fetch and download / that: %.2f\n",
            static_cast<long long>(ourRequests().size()), median(floors) * 1e3,
            median(floors) / median(curls), median(floorRatios));
    }
    emulator().stop();
    return 0;
}
