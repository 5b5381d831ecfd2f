// Flicking through the "Pendataan" tab of a checker (PML) whose share is 20,000 households of the
// demo province: the sample screen in a phone-sized window, its list moved frame by frame as a
// fling at a steady speed moves it, each frame laid out (entries made, bound, placed; those that
// left destroyed) and drawn. It reports the longest and the mean frame, how many entries were
// alive at most and made in all, and the same flick through the same model with the plainest list
// entry (one rectangle and one text) measured in the same run, as a reference.
// Run offscreen: QT_QPA_PLATFORM=offscreen build/bench/bench_cards
#include "Screens.h"

#include "app/config/Application.h"
#include "app/features/dashboard/cloud/CloudController.h"
#include "data/store/StoreKeys.h"
#include "support/AppHarness.h"
#include "support/Tables.h"

#include <demo/DemoProvince.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <set>
#include <vector>

Q_IMPORT_QML_PLUGIN(KaweroPlugin)

using namespace kawero;

namespace {

constexpr int kHouseholds = 20000;
constexpr double kFrameMs = 1000.0 / 60;

// The demo province's households, every one of them in the share of one checker of one regency.
RowTable checkersShare(const Petugas &checker)
{
    demo::Options options;
    options.households = kHouseholds;
    options.today = QDate(2026, 12, 17);
    const Json workbook = demo::generateProvince(options);
    Json rows;
    for (const Json &sheet : workbook["spreadsheets"]["selora-demo"]["sheets"])
        if (sheet["title"] == "sampel")
            rows = sheet["rows"];
    const Json &header = rows[0];
    for (std::size_t c = 0; c < header.size(); ++c) {
        const std::string key = header[c].get<std::string>();
        const std::optional<QString> value = key == "kodePml" ? checker.kodePetugas
                                             : key == "kabkota" ? checker.kodekabkota
                                                                : std::nullopt;
        for (std::size_t r = 1; value && r < rows.size(); ++r)
            rows[r][c] = value->toStdString();
    }
    return test::rowTable(rows);
}

// The app's services with the checker chosen and his households in the store, and the cloud
// controller that restored them.
struct Phone {
    test::AppHarness app;
    CloudController *cloud = nullptr;

    Phone()
    {
        Petugas checker;
        checker.kodePetugas = QStringLiteral("76010901");
        checker.nama = QStringLiteral("Pemeriksa Bench");
        checker.status = QStringLiteral("PML");
        checker.kodekabkota = QStringLiteral("7601");
        checker.kabkota = QStringLiteral("Lembah Hijau");
        for (auto member : {&Petugas::pPemutakhiran, &Petugas::pPencacahan, &Petugas::pPemeriksaan,
                            &Petugas::pDokClean, &Petugas::pTerima, &Petugas::pOlah})
            checker.*member = 0;
        app.store->writeRows(keys::sampelTerpilih, checkersShare(checker));
        app.session.choose(checker);
        app.navigator.toNamed(QStringLiteral("/dashboard"));
        cloud = app.qmlRegistry.cloud();
        while (cloud->pendingWork() > 0)
            QCoreApplication::processEvents();
        if (cloud->listSampel()->count() != kHouseholds)
            qFatal("the households were not restored: %d", cloud->listSampel()->count());
    }
};

struct Flick {
    std::vector<double> frameMs;
    double longestMs = 0;
    double longestLayoutMs = 0;
    double totalMs = 0;
    int frames = 0;
    int aliveMax = 0;
    int made = 0;
};

// Moves list from its top to its end at pixelsPerFrame, laying out and drawing window each frame.
Flick flick(QQuickWindow &window, QQuickItem *list, double pixelsPerFrame)
{
    Flick out;
    auto *content = list->property("contentItem").value<QQuickItem *>();
    std::set<std::pair<QQuickItem *, QString>> alive;
    const auto count = [&] {
        std::set<std::pair<QQuickItem *, QString>> now;
        for (QQuickItem *child : content->childItems())
            if (child->objectName().startsWith(QLatin1String("ruta")))
                now.emplace(child, child->objectName());
        for (const auto &entry : now)
            out.made += alive.count(entry) ? 0 : 1;
        out.aliveMax = std::max(out.aliveMax, int(now.size()));
        alive = std::move(now);
    };
    list->setProperty("contentY", 0);
    window.grabWindow();
    count();
    const double end = list->property("contentHeight").toDouble() - list->height();
    QElapsedTimer timer;
    for (double y = pixelsPerFrame; y < end + pixelsPerFrame; y += pixelsPerFrame) {
        timer.start();
        list->setProperty("contentY", std::min(y, end));
        list->ensurePolished();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const double layoutMs = double(timer.nsecsElapsed()) / 1e6;
        window.grabWindow();
        const double frameMs = double(timer.nsecsElapsed()) / 1e6;
        out.longestLayoutMs = std::max(out.longestLayoutMs, layoutMs);
        out.longestMs = std::max(out.longestMs, frameMs);
        out.totalMs += frameMs;
        out.frameMs.push_back(frameMs);
        ++out.frames;
        count();
    }
    return out;
}

// The plainest list entry of the same height, for the reference flick.
const char *kReference = R"(
import QtQuick
ListView {
    spacing: 8
    clip: true
    delegate: Rectangle {
        required property int index
        required property string namaRuta
        objectName: "ruta" + index
        width: ListView.view.width
        height: 100
        color: "#FFF4DC"
        Text { x: 16; y: 10; text: parent.namaRuta }
    }
}
)";

void report(benchmark::State &state, const char *prefix, const Flick &f)
{
    const std::string p(prefix);
    state.counters[p + "LongestFrameMs"] = f.longestMs;
    state.counters[p + "LongestLayoutMs"] = f.longestLayoutMs;
    state.counters[p + "MeanFrameMs"] = f.totalMs / std::max(1, f.frames);
    std::vector<double> sorted = f.frameMs;
    std::sort(sorted.begin(), sorted.end());
    if (!sorted.empty())
        state.counters[p + "P99FrameMs"] = sorted[sorted.size() * 99 / 100];
    state.counters[p + "FramesOver4Ms"] = double(std::count_if(sorted.begin(), sorted.end(), [](double ms) { return ms > 4; }));
    state.counters[p + "DelegatesAliveMax"] = f.aliveMax;
    state.counters[p + "DelegatesMade"] = f.made;
}

// The fling's speed in pixels per second is the argument.
void BM_FlickPendataan(benchmark::State &state)
{
    static Phone phone;
    static QQmlEngine engine;
    static QQuickWindow screenWindow;
    static QQuickWindow referenceWindow;
    static QQuickItem *list = nullptr;
    static QQuickItem *reference = nullptr;
    if (!list) {
        Application::publish(phone.app.context, phone.app.qmlRegistry);
        auto *screen = bench::showScreen(engine, screenWindow, "qrc:/Kawero/app/features/dashboard/cloud/CloudScreen.qml");
        // The "Pendataan" tab in view at once, without the swipe's animation.
        auto *tabs = screen->findChild<QQuickItem *>(QStringLiteral("cloudTabViews"));
        tabs->setProperty("currentIndex", 1);
        QMetaObject::invokeMethod(tabs->property("contentItem").value<QQuickItem *>(), "positionViewAtIndex",
                                  Q_ARG(int, 1), Q_ARG(int, 0));
        list = screen->findChild<QQuickItem *>(QStringLiteral("listPendataan"));
        screenWindow.grabWindow();
        if (list->mapToScene(QPointF(0, 0)).x() < 0 || list->mapToScene(QPointF(0, 0)).x() > 40)
            qFatal("the Pendataan tab is not in view");

        QQmlComponent referenceComponent(&engine);
        referenceComponent.setData(kReference, QUrl());
        reference = qobject_cast<QQuickItem *>(referenceComponent.create());
        if (!reference)
            qFatal("the reference list failed to load: %s", qPrintable(referenceComponent.errorString()));
        referenceWindow.resize(bench::kPage);
        reference->setParentItem(referenceWindow.contentItem());
        // The same place and size as the tab's list, on the same model.
        reference->setPosition(list->mapToScene(QPointF(0, 0)));
        reference->setSize(list->size());
        reference->setProperty("model", QVariant::fromValue<QObject *>(phone.cloud->listSampel()));
        referenceWindow.show();
    }
    const double pixelsPerFrame = double(state.range(0)) * kFrameMs / 1000.0;
    Flick card;
    Flick plain;
    for (auto _ : state) {
        card = flick(screenWindow, list, pixelsPerFrame);
        state.PauseTiming();
        plain = flick(referenceWindow, reference, pixelsPerFrame);
        state.ResumeTiming();
    }
    state.counters["households"] = phone.cloud->listSampel()->count();
    state.counters["frames"] = card.frames;
    report(state, "card", card);
    report(state, "reference", plain);
    state.counters["longestFrameRatio"] = card.longestMs / plain.longestMs;
    state.counters["meanFrameRatio"] = (card.totalMs / card.frames) / (plain.totalMs / plain.frames);
    state.counters["cacheBufferPx"] = list->property("cacheBuffer").toDouble();
    state.counters["viewportPx"] = list->height();
}

} // namespace

BENCHMARK(BM_FlickPendataan)->Arg(4000)->Arg(12000)->Unit(benchmark::kSecond)->Iterations(1);

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    Application::prepareGui();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
