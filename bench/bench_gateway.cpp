// Reading the 20,000-household "sampel" worksheet of the demo province (83 columns): through the
// app's gateway from the spreadsheet emulator over loopback (time, requests, bytes on the wire),
// and the client's own part alone: the answer body parsed into the row table, timed in the same
// run as CPython's json.loads on the same body.
#include "DemoService.h"

#include "data/sheets/ValueRange.h"
#include "support/RunTask.h"

#include <sheetsemu/Emulator.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryFile>

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <chrono>
#include <stdexcept>

using namespace kawero;

namespace {

constexpr int kHouseholds = 20000;

bench::DemoService &province()
{
    static bench::DemoService service(kHouseholds);
    return service;
}

void BM_ReadSampel(benchmark::State &state)
{
    bench::DemoService &service = province();
    test::run(service.gateway().openSpreadsheet(service.keyDocument())); // the token, once
    service.emulator().resetStats();
    int rows = 0;
    for (auto _ : state) {
        const Spreadsheet book = test::run(service.gateway().openSpreadsheet(service.keyDocument()));
        rows = test::run(book.findWorksheet(QStringLiteral("sampel"))->readRows())->rowCount();
    }
    const sheetsemu::Stats stats = service.emulator().stats();
    const double n = double(state.iterations());
    state.counters["rows"] = double(rows);
    state.counters["requests"] = double(stats.totalRequests) / n;
    state.counters["bytesOnWire"] = double(stats.bytesSent) / n;
    state.counters["bytesUp"] = double(stats.bytesReceived) / n;
}

// Mean seconds of CPython's json.loads on the body (one untimed call first), or throws.
double pythonLoadsSeconds(const QByteArray &body, int repeats)
{
    QTemporaryFile file;
    if (!file.open() || file.write(body) != body.size() || !file.flush())
        throw std::runtime_error("cannot write the answer body for python3");
    static const char *script = R"(
import json, sys, time
body = open(sys.argv[1], 'rb').read()
repeats = int(sys.argv[2])
json.loads(body)
total = 0.0
for _ in range(repeats):
    start = time.perf_counter()
    rows = json.loads(body)
    total += time.perf_counter() - start
    del rows
print(total / repeats)
)";
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(script), file.fileName(),
                                             QString::number(repeats)});
    if (!python.waitForFinished(-1) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
        throw std::runtime_error("python3 failed: " + python.readAllStandardError().toStdString());
    bool ok = false;
    const double seconds = python.readAllStandardOutput().trimmed().toDouble(&ok);
    if (!ok || seconds <= 0)
        throw std::runtime_error("python3 gave no time");
    return seconds;
}

// The answer body into the row table, as Worksheet::readRows does once the body has arrived.
void BM_ParseSampelAnswer(benchmark::State &state)
{
    static const QByteArray body = province().valuesAnswer(QStringLiteral("sampel"));
    const std::string_view view(body.constData(), std::size_t(body.size()));
    using Clock = std::chrono::steady_clock;
    Clock::duration parsing{};
    int rows = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        std::optional<RowTable> table = rowsFromValueRange(view);
        parsing += Clock::now() - start;
        rows = table->rowCount();
        benchmark::DoNotOptimize(table);
    }
    const double ours = std::chrono::duration<double>(parsing).count() / double(state.iterations());
    double python = 0;
    try {
        python = pythonLoadsSeconds(body, 5);
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
        return;
    }
    state.counters["rows"] = double(rows);
    state.counters["bodyBytes"] = double(body.size());
    state.counters["parseMs"] = ours * 1e3;
    state.counters["pythonLoadsMs"] = python * 1e3;
    state.counters["ratio"] = ours / python;
    state.SetLabel(std::string("simdjson kernel: ") + simdjson::builtin_implementation()->name());
}

} // namespace

BENCHMARK(BM_ReadSampel)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ParseSampelAnswer)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
