// Reading a 20,000-household "sampel" worksheet through the app's gateway from the spreadsheet
// emulator over loopback: time, requests and bytes on the wire.
#include "data/sheets/SheetsGateway.h"
#include "platform/Clock.h"
#include "support/KeyDocuments.h"
#include "support/RunTask.h"

#include <demo/DemoProvince.h>
#include <sheetsemu/Emulator.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace kawero;

namespace {

constexpr int kHouseholds = 20000;

struct Province {
    QTemporaryDir dir;
    sheetsemu::Emulator emulator;
    test::KeyPair key = test::makeKeyDocument("bench@kawero-test.iam.gserviceaccount.com");
    SystemClock clock;
    std::unique_ptr<SheetsGateway> gateway;

    Province()
    {
        demo::Options options;
        options.households = kHouseholds;
        options.today = QDate(2026, 12, 17);
        Json workbook = demo::generateProvince(options);
        workbook["accounts"][key.clientEmail.toStdString()] = {{"public_key", key.publicKeyPem.toStdString()}};
        workbook["spreadsheets"]["selora-demo"]["editors"] = Json::array({key.clientEmail.toStdString()});
        const QString file = dir.filePath("workbook.json");
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(QByteArray::fromStdString(workbook.dump()));
        out.close();
        emulator.loadFile(file);
        emulator.listen();

        Settings settings;
        settings.spreadsheetId = "selora-demo";
        settings.serviceAccountA = key.document;
        settings.sheetsEndpoint = emulator.baseUrl();
        gateway = std::make_unique<SheetsGateway>(settings, clock);
    }
};

void BM_ReadSampel(benchmark::State &state)
{
    static Province province;
    test::run(province.gateway->openSpreadsheet(province.key.document)); // the token, once
    province.emulator.resetStats();
    int rows = 0;
    for (auto _ : state) {
        const Spreadsheet book = test::run(province.gateway->openSpreadsheet(province.key.document));
        rows = test::run(book.findWorksheet("sampel")->readRows())->rowCount();
    }
    const sheetsemu::Stats stats = province.emulator.stats();
    const double n = double(state.iterations());
    state.counters["rows"] = double(rows);
    state.counters["requests"] = double(stats.totalRequests) / n;
    state.counters["bytesOnWire"] = double(stats.bytesSent) / n;
    state.counters["bytesUp"] = double(stats.bytesReceived) / n;
    // The cells as compact JSON: what the answer would weigh without compression.
    state.counters["valuesJson"] = double(province.emulator.sheet("selora-demo", "sampel")->rows.dump().size());
}

} // namespace

BENCHMARK(BM_ReadSampel)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
