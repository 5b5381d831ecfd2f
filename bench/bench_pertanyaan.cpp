// The questionnaire of one household on an enumerator's phone whose sample tab holds a regency's
// 20,000 households of the demo province, with the province's questions of the enumerator's role
// (every input type). Opening: the tap on the household's card (the sample tab finds its row and
// pushes the screen through the navigator), the controller made with the role's questions, the
// screen built, laid out and drawn. Saving: "Save" on a screen whose questions are all answered,
// until the answers are safe on disk and the send to the spreadsheet has ended, the "Input Data"
// dialog drawn. For each, the time and the longest block of the user-interface thread, against
// pushing an empty page through the same navigator in the same run; for the save also the
// reload of the households the save starts (its longest block, once the send has ended). The
// emulator serves from a process of its own, so that its work is not counted as the app's.
// Run offscreen: QT_QPA_PLATFORM=offscreen build/bench/bench_pertanyaan
#include "DemoService.h"
#include "Probes.h"
#include "ServedWorkbook.h"

#include "app/config/Application.h"
#include "app/features/dashboard/cloud/CloudController.h"
#include "app/features/dashboard/pertanyaan/PertanyaanController.h"
#include "data/records/Petugas.h"
#include "data/store/StoreKeys.h"
#include "support/AppHarness.h"
#include "support/RunTask.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

Q_IMPORT_QML_PLUGIN(KaweroPlugin)

using namespace kawero;

namespace {

constexpr int kHouseholds = 20000;

using Workbook = nlohmann::ordered_json;

Workbook &sheetRows(Workbook &workbook, const char *title)
{
    for (Workbook &sheet : workbook["spreadsheets"][bench::DemoService::kSpreadsheetId]["sheets"])
        if (sheet["title"] == title)
            return sheet["rows"];
    throw std::runtime_error(std::string("the demo province has no worksheet ") + title);
}

std::size_t columnOf(const Workbook &rows, const char *name)
{
    const auto &header = rows[0];
    for (std::size_t c = 0; c < header.size(); ++c)
        if (header[c] == name)
            return c;
    throw std::runtime_error(std::string("no column ") + name);
}

// The regency's province with every household given to its first enumerator: his code.
std::string giveToOneEnumerator(Workbook &workbook)
{
    const Workbook &officers = sheetRows(workbook, "petugas");
    const std::size_t status = columnOf(officers, "status");
    const std::size_t code = columnOf(officers, "kodePetugas");
    std::string enumerator;
    for (std::size_t r = 1; r < officers.size() && enumerator.empty(); ++r)
        if (officers[r][status] == "PCL")
            enumerator = officers[r][code].get<std::string>();
    Workbook &households = sheetRows(workbook, "sampel");
    const std::size_t column = columnOf(households, "kodePcl");
    for (std::size_t r = 1; r < households.size(); ++r)
        households[r].at(column) = enumerator;
    return enumerator;
}

// The route stack of the app's window, drawing each pushed screen at once, and the dialogs' host.
const char *kWindow = R"(
import QtQuick
import QtQuick.Controls
import Kawero
Item {
    width: 412
    height: 915
    StackView {
        id: stack
        objectName: "routeStack"
        anchors.fill: parent
        initialItem: Item {}
    }
    Connections {
        target: Navigator
        function onPushRequested(screen, properties, replace) {
            Navigator.attachScreen(stack.push(screen, properties, StackView.Immediate))
        }
        function onPopRequested() {
            stack.pop(StackView.Immediate)
        }
    }
    DialogHost { anchors.fill: parent }
}
)";

// The reference: an empty page of the app, with the app's background.
const char *kEmptyPage = R"(
import QtQuick
import QtQuick.Controls
import Kawero
Page {
    background: Rectangle { color: MyApp.theme.background }
}
)";

// An enumerator's phone on the served province: his households restored in the sample tab, the
// questions of his role stored, and the app's window.
struct Phone {
    std::string enumerator;
    std::unique_ptr<bench::ServedWorkbook> province;
    test::AppHarness app;
    CloudController *cloud = nullptr;
    QQmlEngine engine;
    QQuickWindow window;
    QQuickItem *stack = nullptr;
    QTemporaryDir pages;
    QUrl emptyPage;

    Phone()
    {
        Workbook workbook = bench::regencyProvince(kHouseholds);
        enumerator = giveToOneEnumerator(workbook);
        province = std::make_unique<bench::ServedWorkbook>(std::move(workbook));
        // The service's tokens are checked against the time of day: the gateway keeps it.
        app.context.sheets = &province->gateway();

        const std::optional<Worksheet> sheet = test::run(app.context.sheets->openWorksheet(worksheets::petugas));
        for (const Petugas &p : Petugas::fromRows(*test::run(sheet->readRows())))
            if (p.kodePetugas == QString::fromStdString(enumerator))
                app.session.choose(p);
        app.navigator.toNamed(QStringLiteral("/dashboard"));
        cloud = app.qmlRegistry.cloud();
        settle();
        if (!test::run(cloud->getSampel()) || !test::run(cloud->getPertanyaan()))
            throw std::runtime_error("the enumerator's households or questions were not read");
        settle();
        if (cloud->listSampel()->count() != kHouseholds)
            throw std::runtime_error("the sample tab does not hold the regency");
        app.store->flush();

        Application::publish(app.context, app.qmlRegistry);
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData(kWindow, QUrl());
        auto *root = qobject_cast<QQuickItem *>(component.create());
        if (!root)
            throw std::runtime_error(component.errorString().toStdString());
        window.resize(412, 915);
        root->setParentItem(window.contentItem());
        window.show();
        stack = root->findChild<QQuickItem *>(QStringLiteral("routeStack"));
        window.grabWindow();

        QFile page(pages.filePath(QStringLiteral("EmptyPage.qml")));
        if (!page.open(QIODevice::WriteOnly) || page.write(kEmptyPage) < 0)
            throw std::runtime_error("cannot write the empty page");
        emptyPage = QUrl::fromLocalFile(page.fileName());
    }

    // Runs the event loop until the sample tab's loaders have ended.
    void settle()
    {
        while (cloud->pendingWork() > 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    QQuickItem *top() const { return stack->property("currentItem").value<QQuickItem *>(); }

    // Back to the sample tab; the screen left and its controller are gone.
    void back()
    {
        app.dialogs.closeAll();
        app.navigator.back();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
};

// Made by the first benchmark, gone before the application object.
std::unique_ptr<Phone> thePhone;

Phone &phone()
{
    if (!thePhone)
        thePhone = std::make_unique<Phone>();
    return *thePhone;
}

// A household in the middle of the list, as the officer would reach it.
constexpr int kHousehold = kHouseholds / 2;

struct Figures {
    double longestMs = 0;
    double totalMs = 0;
    int runs = 0;
    void add(double blockMs, double ms)
    {
        longestMs = std::max(longestMs, blockMs);
        totalMs += ms;
        ++runs;
    }
    double meanMs() const { return totalMs / std::max(1, runs); }
};

// Pushes an empty page through the navigator, laid out and drawn: the reference.
Figures emptyPush(Phone &p, int times)
{
    Figures f;
    for (int i = 0; i < times; ++i) {
        QElapsedTimer timer;
        timer.start();
        bench::BlockProbe probe;
        p.app.navigator.push(p.emptyPage, {});
        p.window.grabWindow();
        f.add(probe.longestMs(), double(timer.nsecsElapsed()) / 1e6);
        p.back();
    }
    return f;
}

void BM_OpenQuestionnaire(benchmark::State &state)
{
    Phone &p = phone();
    Figures open;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        bench::BlockProbe probe;
        p.cloud->bukaKuesioner(kHousehold);
        p.window.grabWindow();
        open.add(probe.longestMs(), double(timer.nsecsElapsed()) / 1e6);
        state.PauseTiming();
        if (p.top()->objectName() != QLatin1String("pertanyaanView"))
            state.SkipWithError("the questionnaire did not open");
        auto *controller = p.top()->property("controller").value<PertanyaanController *>();
        state.counters["questions"] = controller->listPertanyaan()->rowCount();
        p.back();
        state.ResumeTiming();
    }
    const Figures reference = emptyPush(p, int(state.iterations()));
    state.counters["households"] = p.cloud->listSampel()->count();
    state.counters["uiBlockMaxMs"] = open.longestMs;
    state.counters["meanMs"] = open.meanMs();
    state.counters["emptyPageBlockMaxMs"] = reference.longestMs;
    state.counters["emptyPageMeanMs"] = reference.meanMs();
    state.counters["blockRatio"] = open.longestMs / reference.longestMs;
    state.counters["meanRatio"] = open.meanMs() / reference.meanMs();
}

// Every question of the role answered through the inputs' own calls; the option questions take
// their first or second option in turn, so that every save writes something new.
void answerAll(PertanyaanController &c, int turn)
{
    PertanyaanModel &model = *c.listPertanyaan();
    for (int r = 0; r < model.rowCount(); ++r) {
        const QModelIndex index = model.index(r);
        const QString id = model.data(index, PertanyaanModel::IdRole).toString();
        const QString type = model.data(index, PertanyaanModel::JenisRole).toString();
        if (type == QLatin1String("pilihanbanyak")) {
            const QVariantList options = model.data(index, PertanyaanModel::OpsiRole).toList();
            c.pilihOpsi(id, options.at(turn % std::min(2, int(options.size()))).toMap().value("kode").toString());
        } else if (type == QLatin1String("angka")) {
            const QString count = QString::number(2 + turn % 5);
            c.ketikAngka(id, count, int(count.size()));
        } else if (type == QLatin1String("koordinat")) {
            c.koordinatManual(id, QStringLiteral("-4.0123456, 119.6234567"));
        } else if (type == QLatin1String("jam")) {
            if (c.daftarJam(id).isEmpty()) // a visit's time, once
                c.jamSekarang(id);
        } else if (type == QLatin1String("tanggal")) {
            c.tanggalSekarang(id);
        }
    }
}

void BM_SaveQuestionnaire(benchmark::State &state)
{
    Phone &p = phone();
    Figures save;
    double longestReloadBlock = 0;
    double longestSafeMs = 0;
    int turn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        p.cloud->bukaKuesioner(kHousehold);
        QQuickItem *screen = p.top();
        auto *controller = screen->property("controller").value<PertanyaanController *>();
        answerAll(*controller, turn++);
        p.window.grabWindow();
        if (!controller->bisaSimpan())
            state.SkipWithError("Save is not enabled");
        state.ResumeTiming();

        QElapsedTimer timer;
        timer.start();
        double safeMs = -1;
        {
            bench::BlockProbe probe;
            QMetaObject::invokeMethod(screen, "simpan"); // what "Save" does
            while (controller->kiriman() == PertanyaanController::Mengirim) {
                QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
                if (safeMs < 0 && controller->jawabanAman())
                    safeMs = double(timer.nsecsElapsed()) / 1e6;
            }
            p.window.grabWindow();
            save.add(probe.longestMs(), double(timer.nsecsElapsed()) / 1e6);
        }
        longestSafeMs = std::max(longestSafeMs, safeMs);

        state.PauseTiming();
        if (controller->kiriman() != PertanyaanController::Terkirim)
            state.SkipWithError("the answers were not sent");
        {
            bench::BlockProbe probe;
            p.settle(); // the reload of the households the save started
            longestReloadBlock = std::max(longestReloadBlock, probe.longestMs());
        }
        p.back();
        state.ResumeTiming();
    }
    const Figures reference = emptyPush(p, int(state.iterations()));
    state.counters["households"] = p.cloud->listSampel()->count();
    state.counters["uiBlockMaxMs"] = save.longestMs;
    state.counters["meanMs"] = save.meanMs();
    state.counters["safeOnDiskMaxMs"] = longestSafeMs;
    state.counters["reloadBlockMaxMs"] = longestReloadBlock;
    state.counters["emptyPageBlockMaxMs"] = reference.longestMs;
    state.counters["blockRatio"] = save.longestMs / reference.longestMs;
}

} // namespace

BENCHMARK(BM_OpenQuestionnaire)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(BM_SaveQuestionnaire)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    Application::prepareGui();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    thePhone.reset();
}
