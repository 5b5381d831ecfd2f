// Opening the local store of a supervisor's phone (the demo province's 20,000 households in one
// regency, and every other key the app caches) and turning the households into Sampel records:
// what the app does at every start. Time, and the peak memory of doing it in a fresh process,
// against the bytes of the households' texts and against the process before the store is opened.
#include "DemoService.h"
#include "Probes.h"
#include "SupervisorStore.h"

#include "data/records/Sampel.h"
#include "data/store/LocalStore.h"
#include "data/store/StoreKeys.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>

using namespace kawero;

namespace {

constexpr int kHouseholds = 20000;
constexpr const char *kPeakMemoryArg = "--peak-memory";

struct SupervisorStore {
    QTemporaryDir dir;
    SupervisorStore()
    {
        bench::DemoService service(kHouseholds, bench::gatherInOneRegency);
        auto store = LocalStore::open(dir.path());
        bench::cacheAsSupervisor(service, *store);
    }
};

const QString &storeDir()
{
    static SupervisorStore instance;
    static const QString path = instance.dir.path();
    return path;
}

std::shared_ptr<const RowTable> households(const LocalStore &store)
{
    std::optional<RowTable> rows = store.readRows(keys::sampelTerpilih);
    if (!rows)
        throw std::runtime_error("the store holds no households");
    return std::make_shared<const RowTable>(std::move(*rows));
}

// Until open() returns: what stands between starting the app and its first screen.
void BM_OpenStore(benchmark::State &state)
{
    const QString dir = storeDir();
    for (auto _ : state) {
        auto store = LocalStore::open(dir);
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
}

void BM_BuildSampel(benchmark::State &state)
{
    auto store = LocalStore::open(storeDir());
    const auto rows = households(*store);
    for (auto _ : state) {
        auto records = Sampel::fromRows(rows);
        benchmark::DoNotOptimize(records.data());
    }
    state.counters["records"] = rows->rowCount();
}

// The peak memory of opening the store and building the records, measured by a fresh process of
// this program (this one holds the emulator's leftovers): kilobytes before and at the peak.
struct PeakMemory {
    double beforeKb = 0, peakKb = 0, afterKb = 0, textBytes = 0;
};

PeakMemory measurePeakMemory(const QString &dir)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kPeakMemoryArg), dir});
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        throw std::runtime_error("the measuring process failed: " + child.readAllStandardError().toStdString());
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    if (figures.size() != 4)
        throw std::runtime_error("the measuring process gave no figures");
    return {figures[0].toDouble(), figures[1].toDouble(), figures[2].toDouble(), figures[3].toDouble()};
}

// Until the households are records, as the sample tab shows them.
void BM_OpenAndBuildSampel(benchmark::State &state)
{
    const QString dir = storeDir();
    int records = 0;
    for (auto _ : state) {
        auto store = LocalStore::open(dir);
        auto list = Sampel::fromRows(households(*store));
        records = int(list.size());
        benchmark::DoNotOptimize(list.data());
        state.PauseTiming();
        list.clear();
        store.reset();
        state.ResumeTiming();
    }
    PeakMemory memory;
    try {
        memory = measurePeakMemory(dir);
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
        return;
    }
    const double grownBytes = (memory.peakKb - memory.beforeKb) * 1024;
    state.counters["records"] = records;
    state.counters["textMB"] = memory.textBytes / 1e6;
    state.counters["peakGrowthMB"] = grownBytes / 1e6;
    state.counters["growthPerText"] = grownBytes / memory.textBytes;
    state.counters["settledGrowthMB"] = (memory.afterKb - memory.beforeKb) * 1024 / 1e6;
    state.counters["processBeforeMB"] = memory.beforeKb * 1024 / 1e6;
    state.counters["processPeakMB"] = memory.peakKb * 1024 / 1e6;
    state.counters["peakPerBefore"] = memory.peakKb / memory.beforeKb;
}

void BM_SaveHouseholds(benchmark::State &state)
{
    const auto rows = households(*LocalStore::open(storeDir()));
    QTemporaryDir dir;
    auto store = LocalStore::open(dir.path());
    for (auto _ : state) {
        store->writeRows(keys::sampelTerpilih, *rows);
        store->flush();
    }
}


// The measuring process: prints the resident kilobytes before opening the store, at the peak and
// once the records are built, and the bytes of the households' cell texts.
int peakMemory(const char *dir)
{
    const long before = bench::statusKb("VmRSS");
    auto store = LocalStore::open(QString::fromLocal8Bit(dir));
    const auto rows = households(*store);
    const auto records = Sampel::fromRows(rows);
    const long peak = bench::statusKb("VmHWM");
    const long after = bench::statusKb("VmRSS");
    std::size_t text = 0;
    for (int r = 0; r < rows->rowCount(); ++r)
        for (int c = 0; c < rows->columnCount(); ++c)
            text += rows->cell(r, c).size();
    if (before <= 0 || peak <= 0 || records.empty())
        return 1;
    std::printf("%ld %ld %ld %zu\n", before, peak, after, text);
    return 0;
}

} // namespace

BENCHMARK(BM_OpenStore)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BuildSampel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAndBuildSampel)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveHouseholds)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], kPeakMemoryArg) == 0)
        return peakMemory(argv[2]);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
