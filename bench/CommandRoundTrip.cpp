// Round trip of one command query to the emulated controller: our client beside curl.
//
// curl cannot send the NUL our commands end in, so it sends the same request without it.
// Starting a curl process costs far more than a request, so curl's figure is the difference
// between one run fetching many URLs and one fetching a single URL, per extra URL: both
// sides then pay for a fresh connection, the request and the reply, nothing else.
#include "bench/BenchSupport.h"
#include "displaylink/core/DisplayCommands.h"
#include "displaylink/core/HttpRoutines.h"
#include "project/core/MainState.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

using bench::Clock;
using bench::emulator;
using bench::secondsSince;

struct Mean {
    double seconds = 0;
    long long count = 0;
    void add(double s, long long n) {
        seconds += s;
        count += n;
    }
    double perRequest() const { return count ? seconds / double(count) : 0; }
};
Mean ours, oursWrapper, curl;

// The program's state connected to the emulator as its web user.
MainState connectedToEmulator() {
    MainState s;
    s.LEDIPStr = QString::fromLatin1(emulator().addressText());
    s.UserName = QStringLiteral("bench");
    s.Password = QStringLiteral("bench-pass");
    return s;
}

void BM_OurClient(benchmark::State& state) {
    auto req = displayRequest({QString::fromLatin1(emulator().addressText()), QStringLiteral("bench"),
                               QStringLiteral("bench-pass")},
                              QByteArray("/ask.cgi?ledon=0", 16) + '\0', HttpTimeouts::production());
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const HttpResponse r = HttpGetBinary(*req);
        ours.add(secondsSince(t0), 1);
        if (!r.ok() || r.status != 200) state.SkipWithError("request failed");
        benchmark::DoNotOptimize(r.body.data());
    }
}
BENCHMARK(BM_OurClient)->Unit(benchmark::kMicrosecond);

void BM_LedOnCommand(benchmark::State& state) {
    MainState s = connectedToEmulator();
    bench::AnswerAll q(ask::No);
    DisplayCommands c(s, q);
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const bool ok = c.LED_ON();
        oursWrapper.add(secondsSince(t0), 1);
        if (!ok) state.SkipWithError("command failed");
    }
}
BENCHMARK(BM_LedOnCommand)->Unit(benchmark::kMicrosecond);

// One curl run fetching the URL n times; its wall time in seconds, < 0 on failure.
double runCurl(int n) {
    QByteArray config = "user = \"bench:bench-pass\"\nhttp1.0\nsilent\nfail\n";
    const QByteArray url = "http://" + emulator().addressText() + "/ask.cgi?ledon=0";
    for (int i = 0; i < n; ++i)
        config += "url = \"" + url + "\"\noutput = \"/dev/null\"\n";
    return bench::runCurl(config, 60000);
}

constexpr int kUrls = 200;

// curl's per-request time from one pair of runs.
double curlPerRequest() {
    const double many = runCurl(kUrls);
    const double one = runCurl(1);
    if (many < 0 || one < 0) return -1;
    return std::max(1e-9, (many - one) / (kUrls - 1));
}

void BM_Curl(benchmark::State& state) {
    for (auto _ : state) {
        const double perRequest = curlPerRequest();
        if (perRequest < 0) {
            state.SkipWithError("curl failed");
            break;
        }
        curl.add(perRequest * (kUrls - 1), kUrls - 1);
        state.SetIterationTime(perRequest);
    }
}
BENCHMARK(BM_Curl)->UseManualTime()->Iterations(10)->Unit(benchmark::kMicrosecond);

// The machine is shared, so its load changes during a run: each round measures curl and the
// LED_ON command back to back, and the result is the median of the rounds' ratios.
std::vector<double> roundRatios;

void BM_RoundsLedOnVersusCurl(benchmark::State& state) {
    MainState s = connectedToEmulator();
    bench::AnswerAll q(ask::No);
    DisplayCommands c(s, q);
    for (auto _ : state) {
        const double curlTime = curlPerRequest();
        const auto t0 = Clock::now();
        bool ok = curlTime > 0;
        for (int i = 0; ok && i < kUrls - 1; ++i)
            ok = c.LED_ON();
        const double oursTime = secondsSince(t0) / (kUrls - 1);
        if (!ok) {
            state.SkipWithError("request failed");
            break;
        }
        roundRatios.push_back(oursTime / curlTime);
        state.SetIterationTime(oursTime);
    }
}
BENCHMARK(BM_RoundsLedOnVersusCurl)->UseManualTime()->Iterations(15)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!emulator().port()) {
        std::fprintf(stderr, "the emulator did not start\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (curl.count && ours.count) {
        std::printf("\nround trip per request: our client %.1f us, command LED_ON %.1f us, curl %.1f us\n",
                    ours.perRequest() * 1e6, oursWrapper.perRequest() * 1e6, curl.perRequest() * 1e6);
        std::printf("ratio our client / curl: %.2f, LED_ON / curl: %.2f\n",
                    ours.perRequest() / curl.perRequest(), oursWrapper.perRequest() / curl.perRequest());
    }
    if (!roundRatios.empty())
        std::printf("median over %zu interleaved rounds, LED_ON / curl: %.2f (goal: at most 1.5)\n",
                    roundRatios.size(), bench::median(roundRatios));
    emulator().stop();
    return 0;
}
