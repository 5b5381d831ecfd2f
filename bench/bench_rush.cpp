// The morning rush: 200 phones, each with its own client on the three shared service accounts,
// are opened cold within the same minute (their officer chosen the day before, nothing else kept:
// the token, the worksheet list and the start's reads all go to the service) and each pulls to
// refresh once its start has ended, against one spreadsheet service that enforces the service's
// quotas (60 reads per minute per account, 300 per project). What a phone was refused for the
// quota it reads again in the background, without a tap; a phone ends when nothing is left to
// read. How many phones end with their data, how long the slowest took, and how many requests
// each phone made, against the floor the quota sets: R reads served on account A, whose quota
// counts them in the clock's whole minutes, need ceil(R / 60) windows, so the last can end no
// earlier than ceil(R / 60) - 1 minutes after the first window opened. The rush writes nothing:
// writesPerPhone stays 0.
//
// Time is the benchmark's own: a clock that runs SCALE times faster than the real one drives the
// phones' waits, their watchdogs and the service's quota windows alike, so ten minutes of rush
// take half a minute. The service runs on a thread of its own; the phones share the main thread,
// as independent apps would each have their own.
//
//   bench_rush [--benchmark_filter=...]      environment: RUSH_PHONES (200), RUSH_SCALE (20)
#include "app/core/AppContext.h"
#include "app/core/ControllerRegistry.h"
#include "app/core/Dialogs.h"
#include "app/core/Notices.h"
#include "app/features/dashboard/cloud/CloudController.h"
#include "data/sheets/SheetsGateway.h"
#include "data/store/LocalStore.h"
#include "data/store/StoreKeys.h"
#include "platform/Clock.h"
#include "support/KeyDocuments.h"

#include <demo/DemoProvince.h>
#include <sheetsemu/Emulator.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

using namespace kawero;

namespace {

constexpr const char *kSpreadsheet = "selora-demo";
constexpr int kHouseholds = 300; // a small sheet: the rush is about the quota, not the bytes

int setting(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

// Real time, SCALE times faster.
class ScaledClock final : public Clock {
public:
    ScaledClock(double scale, QDateTime start)
        : scale_(scale)
        , start_(std::move(start))
    {
        real_.start();
    }
    QDateTime now() const override { return start_.addMSecs(qint64(double(real_.nsecsElapsed()) / 1e6 * scale_)); }
    void singleShot(int ms, QObject *context, std::function<void()> fn) override
    {
        QTimer::singleShot(int(std::ceil(ms / scale_)), Qt::PreciseTimer, context, std::move(fn));
    }

private:
    double scale_;
    QDateTime start_;
    QElapsedTimer real_;
};

// The spreadsheet service on a thread of its own; every call to it is made on that thread.
class Service {
public:
    Service(const QString &workbook, ScaledClock &clock)
    {
        thread_.start();
        anchor_.moveToThread(&thread_);
        on([&] {
            emulator_ = new sheetsemu::Emulator;
            emulator_->loadFile(workbook);
            emulator_->setClock([&clock] { return clock.now().toSecsSinceEpoch(); });
            emulator_->listen();
        });
    }
    ~Service()
    {
        on([&] { delete emulator_; });
        thread_.quit();
        thread_.wait();
    }
    template <class Fn>
    void on(Fn fn)
    {
        QMetaObject::invokeMethod(&anchor_, fn, Qt::BlockingQueuedConnection);
    }
    QUrl baseUrl()
    {
        QUrl url;
        on([&] { url = emulator_->baseUrl(); });
        return url;
    }
    sheetsemu::Stats stats()
    {
        sheetsemu::Stats s;
        on([&] { s = emulator_->stats(); });
        return s;
    }
    sheetsemu::Emulator *emulator_ = nullptr;

private:
    QThread thread_;
    QObject anchor_;
};

// One phone: its own store, services, client and cloud controller, on the shared clock.
struct Phone {
    QTemporaryDir dir;
    std::unique_ptr<LocalStore> store = LocalStore::open(dir.path());
    ControllerRegistry registry;
    Notices notices;
    Dialogs dialogs{nullptr};
    SheetsGateway gateway;
    OfficerSession session{*store};
    AppContext context;
    CloudController cloud;
    QDateTime opened, started, refreshed, ended;
    bool done = false;
    bool loaded = false;

    // The officer was chosen on the phone the day before.
    Phone(ScaledClock &clock, const Settings &settings, const Petugas &officer)
        : notices(clock)
        , gateway(settings, clock)
        , context{store.get(), &clock,   &registry, nullptr, &notices,
                  &dialogs,    &gateway, &session,  nullptr, dir.filePath("documents")}
        , cloud(context)
    {
        store->write(keys::petugasTerpilih, officer.toJson());
    }
};

void settle(const std::vector<std::unique_ptr<Phone>> &phones)
{
    for (const auto &phone : phones)
        while (phone->cloud.pendingWork() > 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Every list of the phone came from the service: the officer's households and census blocks, the
// officers, the poverty line, the questions and the phenomena (the store held only the officer).
bool hasItsData(Phone &phone)
{
    for (const char *key : {keys::sampelTerpilih, keys::updatingTerpilih, keys::dataPetugas, keys::gk2022,
                            keys::daftarPertanyaan, keys::fenomenaTerpilih})
        if (!phone.store->bytes(key))
            return false;
    return phone.cloud.listPetugas()->count() > 0 && phone.cloud.gkTerpilihValue().known();
}

// Opens the app after openMs (the start's reads), pulls to refresh pullMs after its start ended,
// and ends once nothing is left to read, in the foreground or in the background.
QCoro::Task<> morning(Phone &phone, ScaledClock &clock, int openMs, int pullMs)
{
    co_await clock.wait(openMs, &phone.cloud);
    phone.opened = clock.now();
    phone.cloud.onInit();
    while (phone.cloud.pendingWork() > 0)
        co_await clock.wait(500, &phone.cloud);
    co_await clock.wait(pullMs, &phone.cloud);
    phone.started = clock.now();
    co_await phone.cloud.refresh();
    phone.refreshed = clock.now();
    while (phone.cloud.pendingWork() > 0 || phone.cloud.retryWaiting())
        co_await clock.wait(500, &phone.cloud);
    phone.ended = clock.now();
    phone.loaded = hasItsData(phone);
    phone.done = true;
}

void BM_Rush(benchmark::State &state)
{
    const int phonesCount = setting("RUSH_PHONES", 200);
    const double scale = setting("RUSH_SCALE", 20);

    // The province, three accounts of one project, every phone's officer from its officer list.
    QTemporaryDir dir;
    demo::Options options;
    options.households = kHouseholds;
    options.today = QDate(2026, 12, 17);
    nlohmann::ordered_json workbook = demo::generateProvince(options);
    std::vector<test::KeyPair> keys;
    for (const char *name : {"a", "b", "c"}) {
        keys.push_back(test::makeKeyDocument(QStringLiteral("kawero-%1@selora-demo.iam.gserviceaccount.com").arg(name)));
        workbook["accounts"][keys.back().clientEmail.toStdString()] = {{"public_key", keys.back().publicKeyPem.toStdString()}};
        workbook["spreadsheets"][kSpreadsheet]["editors"].push_back(keys.back().clientEmail.toStdString());
    }
    std::vector<Petugas> officers;
    {
        const auto &sheets = workbook["spreadsheets"][kSpreadsheet]["sheets"];
        for (const auto &sheet : sheets) {
            if (sheet["title"] != "petugas")
                continue;
            const auto &rows = sheet["rows"];
            Json list = Json::array();
            for (std::size_t r = 1; r < rows.size(); ++r) {
                Json map = Json::object();
                for (std::size_t c = 0; c < rows[0].size(); ++c)
                    map[rows[0][c].get<std::string>()] = rows[r][c].is_string() ? rows[r][c].get<std::string>()
                                                                                 : rows[r][c].dump();
                list.push_back(map);
            }
            officers = Petugas::fromJsonList(list);
        }
    }
    QFile file(dir.filePath("workbook.json"));
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray::fromStdString(workbook.dump()));
    file.close();

    ScaledClock clock(scale, QDateTime(QDate(2026, 12, 17), QTime(7, 0)));
    Service service(file.fileName(), clock);
    Settings settings;
    settings.spreadsheetId = kSpreadsheet;
    settings.serviceAccountA = keys[0].document;
    settings.serviceAccountB = keys[1].document;
    settings.serviceAccountC = keys[2].document;
    settings.sheetsEndpoint = service.baseUrl();

    // The quotas are on from the first request.
    service.on([&] {
        service.emulator_->setQuota(sheetsemu::Quota{});
        service.emulator_->resetStats();
    });
    std::vector<std::unique_ptr<Phone>> phones;
    for (int i = 0; i < phonesCount; ++i)
        phones.push_back(std::make_unique<Phone>(clock, settings, officers[std::size_t(i) % officers.size()]));

    for (auto _ : state) {
        // Everyone opens the app within the same minute, and pulls within a minute of its start.
        const QDateTime rushStart = clock.now();
        for (auto &phone : phones)
            morning(*phone, clock, int(QRandomGenerator::global()->bounded(60000)),
                    int(QRandomGenerator::global()->bounded(60000)));
        while (std::any_of(phones.begin(), phones.end(), [](const auto &p) { return !p->done; }))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

        const sheetsemu::Stats stats = service.stats();
        int succeeded = 0;
        qint64 slowestMs = 0;
        qint64 slowestPhoneMs = 0;
        QDateTime lastEnd = rushStart;
        for (const auto &phone : phones) {
            succeeded += phone->loaded ? 1 : 0;
            slowestMs = std::max(slowestMs, phone->started.msecsTo(phone->refreshed));
            slowestPhoneMs = std::max(slowestPhoneMs, phone->opened.msecsTo(phone->ended));
            lastEnd = std::max(lastEnd, phone->ended);
        }
        // The reads on account A (every read of the households, blocks, officers and poverty
        // lines, and the worksheet lists) fill whole-minute windows of 60 from the one the rush
        // began in.
        const auto readsA = stats.reads.find(keys[0].clientEmail);
        const qint64 reads = readsA == stats.reads.end() ? 0 : readsA->second;
        QDateTime firstWindow = rushStart;
        firstWindow.setTime(QTime(rushStart.time().hour(), rushStart.time().minute()));
        const double floorMin = std::ceil(double(reads) / 60.0) - 1.0;
        const double lastMin = double(firstWindow.msecsTo(lastEnd)) / 60000.0;
        state.counters["phones"] = phonesCount;
        state.counters["succeeded"] = succeeded;
        state.counters["slowestRefreshMin"] = double(slowestMs) / 60000.0;
        state.counters["slowestPhoneMin"] = double(slowestPhoneMs) / 60000.0;
        state.counters["lastEndMin"] = lastMin;
        state.counters["floorMin"] = floorMin;
        state.counters["lastEndOverFloor"] = floorMin > 0 ? lastMin / floorMin : 0;
        state.counters["readsOnAPerPhone"] = double(reads) / phonesCount;
        state.counters["requestsPerPhone"] = double(stats.totalRequests) / phonesCount;
        state.counters["refusalsPerPhone"] = double(stats.quotaRefusals) / phonesCount;
        qint64 writes = 0;
        for (const auto &[endpoint, count] : stats.requests)
            if (!endpoint.startsWith(QLatin1String("GET")) && !endpoint.contains(QLatin1String("/token")))
                writes += count;
        state.counters["writesPerPhone"] = double(writes) / phonesCount;
    }
    settle(phones);
}

} // namespace

BENCHMARK(BM_Rush)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
