// The supervisor's three progress workbooks, each of 20,000 records of the demo province gathered in
// one regency, exported through the export object the panels use (the writer on the thread pool,
// the outcome back on the user-interface thread): the time from the tap to the outcome, the longest
// stretch the user-interface thread was blocked (a 1 ms timer on it measures the gaps between its
// ticks), and how far the resident memory rose at its peak against the bytes of the records' own
// texts (every cell of the rows they read from). The demo has ten households to a census block, so
// the 2,000 blocks of 20,000 households are repeated to 20,000 rows for the listing-update export.
#include "DemoService.h"
#include "Probes.h"
#include "SupervisorStore.h"

#include "app/features/dashboard/cloud/SampelModel.h"
#include "app/features/dashboard/cloud/UpdatingModel.h"
#include "app/features/dashboard/cloud/export/Ekspor.h"
#include "data/records/Sampel.h"
#include "data/records/Updating.h"
#include "support/RunTask.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

using namespace kawero;

namespace {

constexpr int kRecords = 20000;



// Gives freed memory back and starts the peak afresh from the resident memory now, which it gives.
long resetPeakKb()
{
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        throw std::runtime_error("cannot reset the peak resident memory");
    clear.close();
    return bench::statusKb("VmRSS");
}

std::size_t textBytes(const RowTable &rows)
{
    std::size_t bytes = 0;
    for (int r = 0; r < rows.rowCount(); ++r)
        for (int c = 0; c < rows.columnCount(); ++c)
            bytes += rows.cell(r, c).size();
    return bytes;
}

// The first rows of table, repeated until there are count of them.
RowTable repeated(const RowTable &table, int count)
{
    RowTable::Builder builder;
    for (int c = 0; c < table.columnCount(); ++c)
        builder.addCell(table.header(c));
    for (int r = 0; r < count; ++r) {
        builder.startRow();
        for (int c = 0; c < table.columnCount(); ++c)
            builder.addCell(table.cell(r % table.rowCount(), c));
    }
    return builder.finish();
}

// The supervisor's households and census blocks, as the sample tab holds them.
struct Province {
    QTemporaryDir documents;
    std::shared_ptr<const RowTable> sampelRows;
    std::shared_ptr<const RowTable> updatingRows;
    SampelModel households;
    UpdatingModel blocks;

    Province()
    {
        {
            bench::DemoService service(kRecords, bench::gatherInOneRegency);
            sampelRows = std::make_shared<const RowTable>(
                test::run(service.gateway().readWorksheet(worksheets::sampel)));
            const RowTable updating =
                test::run(service.gateway().readWorksheet(worksheets::updating));
            updatingRows = std::make_shared<const RowTable>(repeated(updating, kRecords));
        }
        households.setRecords(std::make_shared<const std::vector<Sampel>>(Sampel::fromRows(sampelRows)));
        blocks.setRecords(std::make_shared<const std::vector<Updating>>(Updating::fromRows(*updatingRows)));
        if (households.count() != kRecords || blocks.count() != kRecords)
            throw std::runtime_error("the demo province gave a different number of records");
    }
};

Province &province()
{
    static Province instance;
    return instance;
}

void measure(benchmark::State &state, const std::function<bool(Ekspor &)> &start, const RowTable &rows)
{
    Ekspor ekspor(province().documents.path());
    double longestBlock = 0;
    double growthKb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const long before = resetPeakKb();
        state.ResumeTiming();
        bench::BlockProbe probe;
        QEventLoop loop;
        bool ok = false;
        QObject::connect(&ekspor, &Ekspor::selesai, &loop, [&](Notices::Kind jenis) {
            ok = jenis == Notices::Success;
            loop.quit();
        });
        if (!start(ekspor)) {
            state.SkipWithError("the export did not start");
            return;
        }
        loop.exec();
        longestBlock = std::max(longestBlock, probe.longestMs());
        growthKb = std::max(growthKb, double(bench::statusKb("VmHWM") - before));
        if (!ok)
            state.SkipWithError("the export failed");
    }
    const double text = double(textBytes(rows));
    state.counters["records"] = kRecords;
    state.counters["textMB"] = text / 1e6;
    state.counters["peakGrowthMB"] = growthKb * 1024 / 1e6;
    state.counters["growthPerText"] = growthKb * 1024 / text;
    state.counters["uiBlockMaxMs"] = longestBlock;
}

void BM_TempPencacahan(benchmark::State &state)
{
    measure(state, [](Ekspor &e) { return e.tempPencacahan(&province().households); }, *province().sampelRows);
}

void BM_TempPemeriksaan(benchmark::State &state)
{
    measure(state, [](Ekspor &e) { return e.tempPemeriksaan(&province().households); }, *province().sampelRows);
}

void BM_TempMutakhir(benchmark::State &state)
{
    measure(state, [](Ekspor &e) { return e.tempMutakhir(&province().blocks); }, *province().updatingRows);
}

} // namespace

BENCHMARK(BM_TempPencacahan)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_TempPemeriksaan)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_TempMutakhir)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    province();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
