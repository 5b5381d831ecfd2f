// Reading the 20,000-household "sampel" worksheet of the demo province (83 columns):
// - through the app's gateway from the spreadsheet emulator over loopback, whole and as an
//   officer's share (time, requests, bytes on the wire, against the whole read in the same run);
// - the client's own part of a whole read: the compressed answer inflated and read into the row
//   table on the app's path (piece by piece), timed in the same run as CPython's json.loads on the
//   inflated body, and the inflate alone in the app's pieces against zlib's into one whole buffer;
// - the rows of half the households taken out of the table (RowTable::select).
#include "DemoService.h"

#include "data/sheets/AnswerBody.h"
#include "data/sheets/ValueRange.h"
#include "support/RunTask.h"

#include <sheetsemu/Emulator.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryFile>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <stdexcept>

using namespace kawero;

namespace {

constexpr int kHouseholds = 20000;

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

bench::DemoService &province()
{
    static bench::DemoService service(kHouseholds);
    return service;
}

const QByteArray &compressedSampel()
{
    static const QByteArray body = province().compressedValuesAnswer(QStringLiteral("sampel"));
    return body;
}

const QByteArray &sampelBody()
{
    static const QByteArray body = *gunzip(compressedSampel());
    return body;
}

// Bytes on the wire of one whole read of "sampel" through the gateway.
double wholeReadBytes()
{
    static const double bytes = [] {
        bench::DemoService &service = province();
        test::run(service.gateway().openSpreadsheet(service.keyDocument()));
        service.emulator().resetStats();
        test::run(service.gateway().readWorksheet(worksheets::sampel));
        return double(service.emulator().stats().bytesSent);
    }();
    return bytes;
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

// The first officer of a role in "petugas", and the conditions of his share of "sampel".
std::vector<CellEquals> officerConditions(const std::string &role)
{
    bench::DemoService &service = province();
    const RowTable officers = test::run(service.gateway().readWorksheet(worksheets::petugas));
    for (int r = 0; r < officers.rowCount(); ++r) {
        if (officers.value(r, "status") != role)
            continue;
        const std::string code(*officers.value(r, "kodePetugas"));
        const std::string regency(*officers.value(r, "kodekabkota"));
        if (role == "PCL")
            return {{"kodePcl", code}, {"kabkota", regency}};
        if (role == "PML")
            return {{"kodePml", code}, {"kabkota", regency}};
        return {{"kabkota", regency}};
    }
    throw std::runtime_error("the demo province has no " + role);
}

// An officer's share of "sampel" (0: an enumerator, 1: a checker, 2: a supervisor), the header
// known as on a phone that kept its rows.
void BM_ReadShare(benchmark::State &state)
{
    static const char *const roles[] = {"PCL", "PML", "SUPERVISOR"};
    const std::string role = roles[state.range(0)];
    bench::DemoService &service = province();
    const double whole = wholeReadBytes();
    const std::vector<CellEquals> conditions = officerConditions(role);
    const QString title = QStringLiteral("sampel");
    service.gateway().rememberHeader(title, test::run(service.gateway().readShare(Account::A, {title, conditions})));
    service.emulator().resetStats();
    int rows = 0;
    for (auto _ : state)
        rows = test::run(service.gateway().readShare(Account::A, {title, conditions})).rowCount();
    const sheetsemu::Stats stats = service.emulator().stats();
    const double n = double(state.iterations());
    state.counters["rows"] = double(rows);
    state.counters["requests"] = double(stats.totalRequests) / n;
    state.counters["bytesOnWire"] = double(stats.bytesSent) / n;
    state.counters["wholeBytesOnWire"] = whole;
    state.counters["ofWhole"] = double(stats.bytesSent) / n / whole;
    state.SetLabel(role);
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

// What the client does with the answer once it has arrived, as Worksheet::readRows does it:
// inflate it piece by piece (ahead, on a thread of its own) and read the pieces into the row table.
void BM_InflateAndParseSampelAnswer(benchmark::State &state)
{
    const QByteArray &compressed = compressedSampel();
    Clock::duration reading{};
    int rows = 0;
    std::size_t tableBytes = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        std::optional<RowTable> table = rowsFromAnswer(AnswerBody{compressed, true});
        reading += Clock::now() - start;
        rows = table->rowCount();
        tableBytes = table->bytes()->size();
        benchmark::DoNotOptimize(table);
    }
    const double ours = seconds(reading) / double(state.iterations());
    double python = 0;
    try {
        python = pythonLoadsSeconds(sampelBody(), 5);
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
        return;
    }
    state.counters["rows"] = double(rows);
    state.counters["compressedBytes"] = double(compressed.size());
    state.counters["bodyBytes"] = double(sampelBody().size());
    state.counters["tableBytes"] = double(tableBytes);
    state.counters["inflateAndParseMs"] = ours * 1e3;
    state.counters["pythonLoadsMs"] = python * 1e3;
    state.counters["ratio"] = ours / python;
}

// zlib's inflate of a gzip stream into a buffer of the size its trailer gives: the reference the
// app's inflater is measured against.
QByteArray zlibGunzip(const QByteArray &compressed)
{
    const auto *end = reinterpret_cast<const unsigned char *>(compressed.constData() + compressed.size());
    const qsizetype size = qsizetype(end[-4] | end[-3] << 8 | end[-2] << 16 | std::uint32_t(end[-1]) << 24);
    QByteArray out(size, Qt::Uninitialized);
    z_stream stream{};
    inflateInit2(&stream, 16 + MAX_WBITS);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.constData()));
    stream.avail_in = uInt(compressed.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw std::runtime_error("zlib cannot inflate the answer");
    return out;
}

// The inflate alone, on one thread: 0 zlib into one whole buffer, 1 the app's pieces inflated in
// step (each into the same piece of room), on the same answer. The readers inflate the same pieces
// ahead of their reading, on a thread of their own.
void BM_Inflate(benchmark::State &state)
{
    const QByteArray &compressed = compressedSampel();
    const bool app = state.range(0) == 1;
    std::string piece(AnswerPieces::kPieceBytes, '\0');
    for (auto _ : state) {
        if (app) {
            AnswerPieces pieces(std::string_view(compressed.constData(), std::size_t(compressed.size())), true);
            std::size_t made = 0;
            while (const std::optional<std::size_t> n = pieces.read(piece.data())) {
                if (*n == 0)
                    break;
                made += *n;
            }
            if (made != std::size_t(sampelBody().size())) {
                state.SkipWithError("the pieces do not make the answer");
                return;
            }
        } else {
            QByteArray body = zlibGunzip(compressed);
            benchmark::DoNotOptimize(body);
        }
    }
    state.counters["bodyBytes"] = double(sampelBody().size());
    state.SetLabel(app ? "app (zlib, 64 KiB pieces, in step)" : "zlib, whole buffer");
}

// 10,000 of the 20,000 households' rows (every other one) as a table of their own.
void BM_SelectHalf(benchmark::State &state)
{
    static const RowTable all = *rowsFromAnswer(AnswerBody{compressedSampel(), true});
    std::vector<int> rows;
    for (int r = 0; r < all.rowCount(); r += 2)
        rows.push_back(r);
    for (auto _ : state) {
        RowTable half = all.select(rows);
        benchmark::DoNotOptimize(half);
    }
    state.counters["rows"] = double(rows.size());
    state.counters["ofRows"] = double(all.rowCount());
}

} // namespace

BENCHMARK(BM_ReadSampel)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadShare)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_InflateAndParseSampelAnswer)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Inflate)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SelectHalf)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
