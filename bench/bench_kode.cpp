// The code tab with 5,000 codes: a keystroke in the search field (the search, and the list model
// update the screen reads, alone and with the real code page laying out its list), and the start
// of the tab from the store. Run offscreen: QT_QPA_PLATFORM=offscreen build/bench/bench_kode
#include "Screens.h"

#include "app/config/Application.h"
#include "app/features/dashboard/kode/KodeController.h"
#include "data/store/StoreKeys.h"
#include "support/AppHarness.h"

#include <demo/DemoProvince.h>

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

Q_IMPORT_QML_PLUGIN(KaweroPlugin)

using namespace kawero;

namespace {

constexpr int kCodes = 5000;

// The demo province's codes, repeated with a different place or manner of work until there are
// kCodes of them: the texts and codes of a real list, at the size of a large one.
RowTable codes()
{
    demo::Options options;
    options.households = 10;
    options.today = QDate(2026, 12, 17);
    const Json workbook = demo::generateProvince(options);
    Json sheet;
    for (const Json &s : workbook["spreadsheets"]["selora-demo"]["sheets"])
        if (s["title"] == "kode")
            sheet = s["rows"];
    const char *manners[] = {"", " di rumah", " keliling", " di pasar", " harian", " borongan", " musiman",
                             " di kota", " di desa", " milik keluarga", " sambilan", " upahan", " di pelabuhan",
                             " di pesisir", " skala kecil", " skala besar", " daring", " bersama kelompok",
                             " dengan alat sederhana", " dengan mesin", " tanpa upah", " pesanan"};
    const Json &header = sheet[0];
    Json rows = Json::array();
    for (int i = 0; int(rows.size()) < kCodes; ++i) {
        const Json &source = sheet[1 + std::size_t(i) % (sheet.size() - 1)];
        const std::string manner = manners[std::size_t(i) / (sheet.size() - 1) % std::size(manners)];
        Json row = Json::object();
        for (std::size_t c = 0; c < header.size(); ++c) {
            std::string cell = c < source.size() && source[c].is_string() ? source[c].get<std::string>() : "";
            if (header[c] == "no")
                cell = std::to_string(i + 1);
            if (header[c] == "pekerjaan" && !cell.empty())
                cell += manner;
            row[header[c].get<std::string>()] = cell;
        }
        rows.push_back(row);
    }
    return RowTable::fromJsonList(rows);
}

// The app's services with the codes in the store, and the code page's controller.
struct Tab {
    test::AppHarness app;
    QObject page;
    KodeController *kode = nullptr;

    Tab()
    {
        app.store->writeRows(keys::kode, codes());
        kode = KodeController::forPage(app.context, &page);
    }
};

// What one row of the list reads from the model.
void readRow(const KodeListModel &model, int row)
{
    const QModelIndex index = model.index(row);
    for (int role : {KodeListModel::TanyaRole, KodeListModel::KbliRole, KodeListModel::KbjiRole,
                     KodeListModel::JudulRole, KodeListModel::SubjudulRole})
        benchmark::DoNotOptimize(model.data(index, role));
}

// Two queries of the same length typed in turn, so that every keystroke changes the list.
const QString kQueries[][2] = {{"a", "u"}, {"buruh tani", "pekebun ke"}};

void BM_SearchKeystroke(benchmark::State &state)
{
    static Tab tab;
    KodeListModel &model = *tab.kode->listKodeTampil();
    const auto &queries = kQueries[state.range(0)];
    int turn = 0;
    int found = 0;
    for (auto _ : state) {
        tab.kode->setSearchText(queries[turn++ % 2]);
        // A phone shows some ten rows: their roles are read again after the reset.
        for (int r = 0; r < std::min(model.count(), 10); ++r)
            readRow(model, r);
        found += model.count();
    }
    state.counters["codes"] = double(tab.kode->listKode().size());
    state.counters["shown"] = double(found) / double(state.iterations());
    state.SetLabel(QStringLiteral("'%1' / '%2'").arg(queries[0], queries[1]).toStdString());
}

// The same keystroke with the real code page in a window: the list lays out its rows anew (made
// from the model, measured and placed) as it does before the next frame, and the rows that left
// are destroyed.
void BM_SearchKeystrokeOnScreen(benchmark::State &state)
{
    static Tab tab;
    static QQmlEngine engine;
    static QQuickWindow window;
    static QQuickItem *list = [] {
        Application::publish(tab.app.context, tab.app.qmlRegistry);
        QQuickItem *screen = bench::showScreen(engine, window, "qrc:/Kawero/app/features/dashboard/kode/KodeScreen.qml");
        auto *found = screen->findChild<QQuickItem *>(QStringLiteral("kodeList"));
        found->ensurePolished();
        return found;
    }();
    // The page made its own controller; search through it.
    KodeController *kode = list->parentItem()->property("controller").value<KodeController *>();
    const auto &queries = kQueries[state.range(0)];
    int turn = 0;
    for (auto _ : state) {
        kode->setSearchText(queries[turn++ % 2]);
        list->ensurePolished();
        // The rows that left are destroyed once the event loop turns.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["delegates"] = double(list->property("contentItem").value<QQuickItem *>()->childItems().size());
    state.SetLabel(QStringLiteral("'%1' / '%2'").arg(queries[0], queries[1]).toStdString());
}

// The tab's start from the store: the rows read, the codes built and the search index made.
void BM_StartFromStore(benchmark::State &state)
{
    static test::AppHarness app;
    app.store->writeRows(keys::kode, codes());
    for (auto _ : state) {
        auto page = std::make_unique<QObject>();
        benchmark::DoNotOptimize(KodeController::forPage(app.context, page.get()));
        state.PauseTiming();
        page.reset(); // the controller ends with its page
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_SearchKeystroke)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchKeystrokeOnScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StartFromStore)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    Application::prepareGui();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
