#pragma once

#include "app/core/AppContext.h"
#include "app/core/ControllerRegistry.h"
#include "app/core/Dialogs.h"
#include "app/core/Notices.h"
#include "app/features/dashboard/cloud/CloudController.h"
#include "app/features/dashboard/home/HomeController.h"
#include "cloud/CloudFixture.h"
#include "data/store/LocalStore.h"
#include "data/store/StoreKeys.h"
#include "gateway/GatewayFixture.h"
#include "support/Tables.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

namespace kawero::test {

// A spreadsheet's serial day number of a day.
inline qint64 serialOf(const QDate &day)
{
    return QDate(1899, 12, 30).daysTo(day);
}

// The home tab's clock reads 10:00 on this day.
inline const QDate kToday(2026, 12, 17);

// Three milestones: yesterday, today, in three days.
inline Json jadwalRows()
{
    return Json::array({Json::array({"no", "tanggal", "keterangan"}),
                        Json::array({"1", serialOf(kToday.addDays(-1)), "Rapat evaluasi"}),
                        Json::array({"2", serialOf(kToday), "PENCACAHAN tahap 2"}),
                        Json::array({"3", serialOf(kToday.addDays(3)), "Pemeriksaan dokumen"})});
}

// Two regencies, the officers' (see CloudFixture.h).
inline Json kabupatenRows()
{
    return Json::parse(R"([
        ["no", "kabkota", "pPemutakhiran", "pPencacahan", "pOlah", "pPemeriksaan"],
        ["1", "Lembah Hijau", 100, 50.5, 10, 25],
        ["2", "Kota Tanjung", 20, 0, 0, 0]
    ])");
}

// The home controller with the app's services, as the dashboard's bindings register it (and the
// cloud controller beside it, unless left out): a fresh store, the app's clock moved by hand at
// 10:00 on kToday, and the gateway on the emulator holding the small province with its schedule
// and regency progress.
struct HomeFixture {
    GatewayFixture net;
    QTemporaryDir dir;
    std::unique_ptr<LocalStore> store = LocalStore::open(dir.path());
    ManualClock clock{QDateTime(kToday, QTime(10, 0))};
    Notices notices{clock};
    Dialogs dialogs{nullptr};
    OfficerSession session{*store};
    ControllerRegistry registry; // after the services: its controllers go first
    AppContext context{store.get(), &clock, &registry, nullptr, &notices,
                       &dialogs, net.gateway.get(), &session, nullptr, dir.filePath("documents")};
    std::unique_ptr<SheetsGateway> otherGateway;

    explicit HomeFixture(bool withCloud = true)
    {
        for (const auto &[title, rows] : sheets())
            net.sheet(title, rows);
        HomeBinding::dependencies(context);
        if (withCloud)
            CloudBinding::dependencies(context);
    }

    ~HomeFixture() { settle(); }

    static std::vector<std::pair<QString, Json>> sheets()
    {
        return {{"sampel", sampelRows()},         {"updating", updatingRows()},         {"petugas", petugasRows()},
                {"garis kemiskinan", gkRows()},   {"pertanyaan", pertanyaanRows()},     {"fenomena", fenomenaRows()},
                {"jadwal", jadwalRows()},         {"kabupaten", kabupatenRows()}};
    }

    // The controller, made and started at the first call.
    HomeController &home() { return *registry.find<HomeController>(); }
    CloudController *cloud() { return registry.isRegistered<CloudController>() ? registry.find<CloudController>() : nullptr; }

    // The service holds its answers to reads of the schedule for a moment (real time).
    void slowSchedule()
    {
        sheetsemu::FaultRule slow;
        slow.path = QStringLiteral("/values/'jadwal'");
        slow.action = sheetsemu::FaultRule::Action::Delay;
        slow.delayMs = 300;
        net.emulator.addFault(slow);
    }

    // Runs the event loop until the controllers' work under way has ended.
    void settle()
    {
        const auto busy = [this] {
            return (registry.isCreated<HomeController>() && registry.find<HomeController>()->pendingWork() > 0)
                || (registry.isCreated<CloudController>() && registry.find<CloudController>()->pendingWork() > 0);
        };
        QElapsedTimer waited;
        waited.start();
        while (busy() && waited.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    // From now on the app reads another spreadsheet of the same service, reached with settings
    // changed by change: the province without the worksheets titled in missing.
    void useSpreadsheet(const QStringList &missing, const std::function<void(Settings &)> &change = {})
    {
        std::vector<std::pair<QString, Json>> kept;
        for (const auto &sheet : sheets()) {
            if (!missing.contains(sheet.first))
                kept.push_back(sheet);
        }
        Settings other = net.otherSpreadsheet(QStringLiteral("selora-lain-%1").arg(++spreadsheets_), kept);
        if (change)
            change(other);
        otherGateway = std::make_unique<SheetsGateway>(other, net.clock, GatewayFixture::quickOptions());
        context.sheets = otherGateway.get();
    }

private:
    int spreadsheets_ = 0;
};

} // namespace kawero::test
