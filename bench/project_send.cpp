// Sending a project to the emulated controller, beside curl uploading the same files to the
// same emulator in the same run.
//
// Two projects: by default 256 spots of 128 x 32 (67 MB, short enough for every run);
// `--project=large` (or PELORIT_SEND_PROJECT=large) sends 32 spots of ten seconds at 256 x 128
// (786 MB), where per-file copies and buffer sizes show.
//
// Ours is the whole send as the menu runs it: the switching commands, packing each row's
// frames, drawing and encoding each row's picture, every upload. curl gets the finished
// files from a folder and posts them in one run (one process, a fresh connection per file,
// as the controller wants). The machine is shared, so each round times both back to back and
// the result is the median of the rounds' ratios. The same files are also posted by our
// client alone, to tell the client's share from the preparation's.
#include "base/core/StatusPort.h"
#include "base/core/TextTable.h"
#include "bench/BenchSupport.h"
#include "displaylink/core/ProjectUpload.h"
#include "project/core/MainState.h"
#include "project/core/Schedule.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using bench::Clock;
using bench::emulator;
using bench::median;
using bench::secondsSince;

// What is sent: `spots` spots, every `everyParam`th a parameter spot (no frames), the others
// `frames` frames each.
struct ProjectShape {
    const char* name;
    int ledX, ledY;
    int spots;
    int frames;
    int everyParam;
    int rounds; // the machine is shared: a median of rounds, fewer when a round is long
};
constexpr ProjectShape kSmall{"small", 128, 32, kMaxSpots, 25, 8, 7};
constexpr ProjectShape kLarge{"large", 256, 128, 32, 250, 0, 3};

const ProjectShape* shape = &kSmall;

void forgetUploads() {
    emulator().clearRequests();
    emulator().update([](emu::ControllerState& s) {
        s.files.clear();
        s.uploadLog.clear();
    });
}


// The chosen shape's project.
MainState& project() {
    static MainState st =
        bench::transferProject({shape->ledX, shape->ledY, shape->spots, shape->frames, shape->everyParam});
    return st;
}

// The whole send; its wall time in seconds, < 0 on failure.
double ourSend() {
    forgetUploads();
    DisplayLinkModule link;
    bench::AnswerAll q(ask::Yes);
    NullStatus status;
    bench::NoWindow view;
    TransferContext c{project(), link, q, status, view, CommandTimings::production(), {}};
    const auto t0 = Clock::now();
    const SendReport r = UploadHTTPAll(c);
    const double s = secondsSince(t0);
    return r.result == SendResult::Sent ? s : -1;
}

// The files of one send, in sending order, written to a folder for curl.
struct SentFiles {
    QTemporaryDir dir;
    QList<QPair<QByteArray, QByteArray>> files;
    qint64 bytes = 0;
};

SentFiles& sentFiles() {
    static SentFiles f = [] {
        SentFiles out;
        ourSend();
        const auto s = emulator().state();
        for (const QByteArray& name : s.uploadLog)
            for (const auto& file : s.files)
                if (file.first == name) {
                    out.files.append(file);
                    out.bytes += file.second.size();
                    QFile disk(QDir(out.dir.path()).filePath(QString::fromLatin1(name)));
                    if (disk.open(QIODevice::WriteOnly)) disk.write(file.second);
                }
        return out;
    }();
    return f;
}

// One curl run posting every file; its wall time in seconds, < 0 on failure.
double curlUploads() {
    forgetUploads();
    SentFiles& f = sentFiles();
    const QByteArray url = "http://" + emulator().addressText() + "/upload.cgi";
    QByteArray config;
    for (qsizetype i = 0; i < f.files.size(); ++i) {
        if (i > 0) config += "next\n";
        const QByteArray path =
            QDir(f.dir.path()).filePath(QString::fromLatin1(f.files[i].first)).toLocal8Bit();
        config += "url = \"" + url +
                  "\"\nuser = \"bench:bench-pass\"\nhttp1.0\nsilent\nfail\n"
                  "output = \"/dev/null\"\nform = \"File=@" +
                  path + ";filename=" + f.files[i].first + ";type=Application/octet-stream\"\n";
    }
    const double s = bench::runCurl(config, 300000);
    return s >= 0 && emulator().state().uploadLog.size() == f.files.size() ? s : -1;
}

// Our client posting the same finished files.
double ourUploads() {
    forgetUploads();
    const SentFiles& f = sentFiles();
    const QString address = QString::fromLatin1(emulator().addressText());
    const auto t0 = Clock::now();
    for (const auto& [name, data] : f.files)
        if (!HTTP_put(data, address, QString::fromLatin1(name), QStringLiteral("bench"),
                      QStringLiteral("bench-pass"))
                 .ok)
            return -1;
    return secondsSince(t0);
}

std::vector<double> sendRatios, clientRatios, sends, curls, clients;

void BM_SendVersusCurl(benchmark::State& state) {
    for (auto _ : state) {
        const double curl = curlUploads();
        const double ours = ourSend();
        const double client = ourUploads();
        if (curl <= 0 || ours <= 0 || client <= 0) {
            state.SkipWithError("a send failed");
            break;
        }
        sends.push_back(ours);
        curls.push_back(curl);
        clients.push_back(client);
        sendRatios.push_back(ours / curl);
        clientRatios.push_back(client / curl);
        state.SetIterationTime(ours);
    }
    forgetUploads();
}

// --project=small|large (removed from the arguments), else PELORIT_SEND_PROJECT; false when
// the name is neither.
bool chooseProject(int& argc, char** argv) {
    QByteArray name = qgetenv("PELORIT_SEND_PROJECT");
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a.startsWith("--project="))
            name = a.mid(10);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    if (name.isEmpty() || name == kSmall.name) return true;
    if (name != kLarge.name) return false;
    shape = &kLarge;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TTranslator::InitializeLanguage(Polski);
    if (!chooseProject(argc, argv)) {
        std::fprintf(stderr, "--project= takes small or large\n");
        return 2;
    }
    benchmark::Initialize(&argc, argv);
    if (!emulator().port()) {
        std::fprintf(stderr, "the emulator did not start\n");
        return 1;
    }
    benchmark::RegisterBenchmark("BM_SendVersusCurl", BM_SendVersusCurl)
        ->UseManualTime()
        ->Iterations(shape->rounds)
        ->Unit(benchmark::kMillisecond);
    std::printf("project \"%s\": %d spots of %dx%d, %lld files, %.1f MB\n", shape->name, shape->spots,
                shape->ledX, shape->ledY, static_cast<long long>(sentFiles().files.size()),
                double(sentFiles().bytes) / 1e6);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!sendRatios.empty()) {
        std::printf(
            "\nmedian of %zu rounds: whole send %.0f ms, curl posting the same files %.0f ms, our client "
            "posting them %.0f ms\n",
            sendRatios.size(), median(sends) * 1e3, median(curls) * 1e3, median(clients) * 1e3);
        std::printf("ratio whole send / curl: %.2f (goal: at most 1.3); our client / curl: %.2f\n",
                    median(sendRatios), median(clientRatios));
    }
    emulator().stop();
    return 0;
}
