// Opening the local store with a whole regency's households cached, and turning the rows into
// Sampel records: what the app does at every start.
#include "data/records/Sampel.h"
#include "data/store/LocalStore.h"
#include "data/store/StoreKeys.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace kawero;

namespace {

constexpr int kRows = 20000;
constexpr int kColumns = 80;

Json householdRows()
{
    const char *named[] = {"no", "kabkota", "nks", "ruta", "namaRuta", "kodePcl", "kodePml", "sPemutakhiran",
                           "keluargaAwal", "keluargaUpdate", "rutaUpdate", "sPencacahan", "sPemeriksaan", "sOlah",
                           "sDokClean", "sMiskin", "miskin", "desa", "bs", "art", "komoditasMakan",
                           "komoditasNonmakan", "balita", "wanitaSubur", "supir", "berobat", "obatSendiri",
                           "internet", "tabungan", "sekolah", "hp", "pegawai", "berusaha", "merokok", "bermotor",
                           "ledeng", "bansos", "lpg", "kb", "asuransi", "namaArt", "sls", "totalKeluar"};
    std::vector<std::string> header(std::begin(named), std::end(named));
    for (int c = int(header.size()); c < kColumns; ++c)
        header.push_back("jawaban" + std::to_string(c));

    Json rows = Json::array();
    for (int r = 0; r < kRows; ++r) {
        Json row = Json::object();
        for (size_t c = 0; c < header.size(); ++c) {
            const std::string &key = header[c];
            if (key == "no")
                row[key] = std::to_string(r + 1);
            else if (key == "namaArt")
                row[key] = "Ani Lestari,Budi Santoso,Citra Dewi";
            else if (c >= 22 && c < 40)
                row[key] = (r + c) % 3 == 0 ? "true" : "false";
            else
                row[key] = "v" + std::to_string((r * 31 + c) % 997);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

struct CachedStore {
    QTemporaryDir dir;
    CachedStore()
    {
        auto store = LocalStore::open(dir.path());
        store->writeRows(keys::sampelTerpilih, RowTable::fromJsonList(householdRows()));
    }
};

CachedStore &cached()
{
    static CachedStore instance;
    return instance;
}

// Until open() returns: what stands between starting the app and its first screen.
void BM_OpenStore(benchmark::State &state)
{
    const QString dir = cached().dir.path();
    for (auto _ : state) {
        auto store = LocalStore::open(dir);
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = kRows;
}

// Until the households can be read.
void BM_OpenAndRead(benchmark::State &state)
{
    const QString dir = cached().dir.path();
    for (auto _ : state) {
        auto store = LocalStore::open(dir);
        benchmark::DoNotOptimize(store->readRows(keys::sampelTerpilih));
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = kRows;
}

void BM_ParseSampel(benchmark::State &state)
{
    auto store = LocalStore::open(cached().dir.path());
    const auto rows = std::make_shared<const RowTable>(*store->readRows(keys::sampelTerpilih));
    for (auto _ : state) {
        auto records = Sampel::fromRows(rows);
        benchmark::DoNotOptimize(records.data());
    }
    state.counters["rows"] = kRows;
}

// Until the households are records, as the sample tab shows them.
void BM_OpenAndParse(benchmark::State &state)
{
    const QString dir = cached().dir.path();
    for (auto _ : state) {
        auto store = LocalStore::open(dir);
        auto records = Sampel::fromRows(std::make_shared<const RowTable>(*store->readRows(keys::sampelTerpilih)));
        benchmark::DoNotOptimize(records.data());
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
}

void BM_SaveRows(benchmark::State &state)
{
    QTemporaryDir dir;
    auto store = LocalStore::open(dir.path());
    const RowTable rows = RowTable::fromJsonList(householdRows());
    for (auto _ : state) {
        store->writeRows(keys::sampelTerpilih, rows);
        store->flush();
    }
}

} // namespace

BENCHMARK(BM_OpenStore)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenAndRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ParseSampel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAndParse)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveRows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
