// The cloud controller with a supervisor whose regency holds all 20,000 households of the demo
// province: getSampel (read over loopback from the emulator, filter, records, store write), the
// start-up restore of the same rows from the store, and an offline sync right after those rows
// were stored. Time, the longest stretch the user-interface thread was blocked (a 1 ms timer on it
// measures the gaps between its ticks), and how far the process's peak resident memory rose. The
// emulator serves from a process of its own, so that its work is not counted as the app's. Run one
// benchmark per process (--benchmark_filter) for a clean peak.
#include "DemoService.h"
#include "Probes.h"
#include "ServedWorkbook.h"
#include "SupervisorStore.h"

#include "app/core/AppContext.h"
#include "app/core/ControllerRegistry.h"
#include "app/core/Dialogs.h"
#include "app/core/Notices.h"
#include "app/features/dashboard/cloud/CloudController.h"
#include "data/store/LocalStore.h"
#include "data/store/OfflineList.h"
#include "data/store/StoreKeys.h"
#include "support/RunTask.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>

using namespace kawero;

namespace {

constexpr int kHouseholds = 20000;

double peakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}


// The app's services around one cloud controller, on a store in a temporary folder.
struct Phone {
    QTemporaryDir dir;
    std::unique_ptr<LocalStore> store;
    ManualClock clock;
    ControllerRegistry registry;
    Notices notices{clock};
    Dialogs dialogs{nullptr};
    SheetsGateway offline{Settings{}, clock}; // for a start that must not reach the network
    std::unique_ptr<OfficerSession> session;
    AppContext context;

    Phone(SheetsGateway *gateway, const QString &storeDir = {})
        : store(LocalStore::open(storeDir.isEmpty() ? dir.path() : storeDir))
        , session(std::make_unique<OfficerSession>(*store))
        , context{store.get(), &clock, &registry, nullptr, &notices, &dialogs, gateway ? gateway : &offline,
                  session.get(), nullptr, dir.filePath("documents")}
    {
    }
};

// A supervisor's store with the regency's households, written by the demo store writer in a
// process of its own, in dir. False when it was not written.
bool writeSupervisorStore(const QString &dir)
{
    QProcess writer;
    writer.start(QStringLiteral(KAWERO_DEMO_STORE), {"--data-dir", dir, "--households", QString::number(kHouseholds)});
    return writer.waitForFinished(120000) && writer.exitCode() == 0;
}

Petugas supervisor(SheetsGateway &gateway)
{
    const std::optional<Worksheet> sheet = test::run(gateway.openWorksheet(worksheets::petugas));
    for (const Petugas &p : Petugas::fromRows(*test::run(sheet->readRows())))
        if (p.status == QStringLiteral("SUPERVISOR"))
            return p;
    throw std::runtime_error("the demo province has no supervisor");
}

void BM_GetSampel(benchmark::State &state)
{
    bench::ServedWorkbook province(bench::regencyProvince(kHouseholds));
    Phone phone(&province.gateway());
    CloudController cloud(phone.context);
    cloud.pilihPetugas(supervisor(province.gateway())); // also the token and worksheet list
    while (cloud.pendingWork() > 0)
        QCoreApplication::processEvents();

    const double peakBefore = peakRssMb();
    double longestBlock = 0;
    for (auto _ : state) {
        bench::BlockProbe probe;
        if (!test::run(cloud.getSampel()) || cloud.listSampel()->count() != kHouseholds)
            state.SkipWithError("getSampel did not load the households");
        longestBlock = std::max(longestBlock, probe.longestMs());
        phone.store->flush();
    }
    state.counters["households"] = cloud.listSampel()->count();
    state.counters["uiBlockMaxMs"] = longestBlock;
    state.counters["peakRssGrowthMB"] = peakRssMb() - peakBefore;
    state.counters["peakRssMB"] = peakRssMb();
}

void BM_RestoreFromStore(benchmark::State &state)
{
    QTemporaryDir cached;
    if (!writeSupervisorStore(cached.path())) {
        state.SkipWithError("the demo store was not written");
        return;
    }

    const double peakBefore = peakRssMb();
    double longestBlock = 0;
    int shown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto phone = std::make_unique<Phone>(nullptr, cached.path());
        state.ResumeTiming();
        bench::BlockProbe probe;
        CloudController cloud(phone->context);
        cloud.onInit();
        while (cloud.pendingWork() > 0)
            QCoreApplication::processEvents();
        longestBlock = std::max(longestBlock, probe.longestMs());
        shown = cloud.listSampel()->count();
        if (shown != kHouseholds)
            state.SkipWithError("the households were not restored");
    }
    state.counters["households"] = shown;
    state.counters["uiBlockMaxMs"] = longestBlock;
    state.counters["peakRssGrowthMB"] = peakRssMb() - peakBefore;
    state.counters["peakRssMB"] = peakRssMb();
}

// The end of an offline sync right after a supervisor's refresh stored the regency's households:
// the sync's durable write of the offline list queues behind the writer's commit of those rows.
// The whole sync runs (CloudController::updateOffline against a small "sampel" served by the
// emulator in a process of its own); the figure is the longest block of the user-interface thread
// meanwhile, against the time the writer takes to commit the regency's rows alone, measured in the
// same iterations (what a durable write waited for on that thread before it was awaited).
void BM_SyncAfterRegencyStored(benchmark::State &state)
{
    QTemporaryDir cached;
    if (!writeSupervisorStore(cached.path())) {
        state.SkipWithError("the demo store was not written");
        return;
    }
    const std::optional<RowTable> regency = LocalStore::open(cached.path())->readRows(keys::sampelTerpilih);
    if (!regency || regency->rowCount() != kHouseholds) {
        state.SkipWithError("the demo store holds no regency");
        return;
    }
    nlohmann::ordered_json workbook;
    workbook["spreadsheets"][bench::DemoService::kSpreadsheetId]["sheets"] = nlohmann::ordered_json::parse(R"([
        {"sheetId": 0, "title": "sampel", "rows": [["no", "nama", "sPencacahan", "r101"],
            ["1", "Ani", "Belum", ""], ["2", "Budi", "Belum", ""], ["3", "Citra", "Belum", ""]]}])");
    bench::ServedWorkbook served(std::move(workbook));
    Phone phone(&served.gateway());
    CloudController cloud(phone.context);
    const Json entry = {{"id", "2"}, {"sPencacahan", "Sudah"}, {"r101", "3"}};
    test::run(offline::queue(*phone.store, entry));
    if (test::run(cloud.updateOffline()).sent != 1) { // the token and the worksheet list, once
        state.SkipWithError("the sync did not send");
        return;
    }

    double longestBlock = 0, commitMs = 0, syncMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        test::run(offline::queue(*phone.store, entry));
        QElapsedTimer commit;
        commit.start();
        phone.store->writeRows(keys::sampelTerpilih, *regency);
        phone.store->flush();
        commitMs = std::max(commitMs, commit.nsecsElapsed() / 1e6);
        state.ResumeTiming();

        QElapsedTimer sync;
        sync.start();
        phone.store->writeRows(keys::sampelTerpilih, *regency); // what the refresh stores at its end
        bench::BlockProbe probe;
        const CloudController::SyncResult result = test::run(cloud.updateOffline());
        longestBlock = std::max(longestBlock, probe.longestMs());
        syncMs = std::max(syncMs, sync.nsecsElapsed() / 1e6);
        if (result.sent != 1 || result.waiting != 0)
            state.SkipWithError("the sync did not send its entry");
    }
    state.counters["households"] = regency->rowCount();
    state.counters["uiBlockMaxMs"] = longestBlock;
    state.counters["regencyCommitMaxMs"] = commitMs;
    state.counters["syncMaxMs"] = syncMs;
    state.counters["blockPerCommit"] = longestBlock / commitMs;
}

} // namespace

BENCHMARK(BM_GetSampel)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_RestoreFromStore)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_SyncAfterRegencyStored)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
