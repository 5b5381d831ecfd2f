// Phones sharing the service accounts' quota: in a rush beyond it, every refresh ends before its
// watchdog would give it up, with its data or saying that the service is busy.
#include "CloudFixture.h"

#include "app/core/ListRefresh.h"
#include "support/NoticeText.h"

#include <QTest>

using namespace kawero;
using namespace kawero::test;

namespace {

// One more phone of the province: its own store, clock, services and gateway, the same accounts.
struct Phone {
    QTemporaryDir dir;
    std::unique_ptr<LocalStore> store = LocalStore::open(dir.path());
    ManualClock clock{QDateTime(QDate(2026, 12, 17), QTime(8, 0))};
    ControllerRegistry registry;
    Notices notices{clock};
    Dialogs dialogs{nullptr};
    SheetsGateway gateway;
    OfficerSession session{*store};
    AppContext context{store.get(), &clock, &registry, nullptr, &notices,
                       &dialogs, &gateway, &session, nullptr, dir.filePath("documents")};
    CloudController cloud{context};

    Phone(const GatewayFixture &net, ManualClock &netClock)
        : gateway(net.settings(), netClock, GatewayFixture::quickOptions())
    {
    }
};

} // namespace

class CloudQuotaTest : public QObject {
    Q_OBJECT
private slots:
    void aRushEndsWithinTheWatchdog();
};

void CloudQuotaTest::aRushEndsWithinTheWatchdog()
{
    CloudFixture f;
    sheetsemu::Quota quota;
    // Per account and minute: the five phones' worksheet lists and a few of their reads. The rush
    // starts as a minute does, and ends before the next.
    quota.readsPerUser = 10;
    f.net.emulator.setQuota(quota);
    const QDateTime now = f.net.clock.now();
    f.net.clock.setNow(QDateTime(now.date(), QTime(now.time().hour(), now.time().minute())).addSecs(60));
    std::vector<std::unique_ptr<Phone>> phones;
    for (int i = 0; i < 5; ++i) {
        phones.push_back(std::make_unique<Phone>(f.net, f.net.clock));
        phones.back()->cloud.pilihPetugas(officer("M1", "PML", "7601"));
    }
    f.net.emulator.resetStats();
    const QDateTime start = f.net.clock.now();

    std::vector<QCoro::Task<bool>> refreshes;
    for (auto &phone : phones)
        refreshes.push_back(phone->cloud.refresh());
    int loaded = 0;
    for (std::size_t i = 0; i < phones.size(); ++i) {
        Phone &phone = *phones[i];
        if (run(std::move(refreshes[i]))) {
            ++loaded;
            QCOMPARE(phone.cloud.refreshState(), Refresh::Completed);
            QCOMPARE(message(phone.notices), QString("Berhasil"));
        } else {
            // Refused for the quota, the phone says that the service is busy.
            QCOMPARE(phone.cloud.refreshState(), Refresh::Failed);
            QCOMPARE(message(phone.notices), QString("Server sedang sibuk. Tunggu beberapa menit lalu coba lagi."));
        }
    }
    // The account's reads of the minute went to the first comers: the phones they did not reach
    // say that the service is busy.
    QVERIFY2(loaded < int(phones.size()), qPrintable(QString::number(loaded)));
    QVERIFY(f.net.emulator.stats().quotaRefusals > 0);
    const qint64 took = start.msecsTo(f.net.clock.now());
    QVERIFY2(took < ListRefresh::kTimeoutMs, qPrintable(QString::number(took)));
    for (auto &phone : phones) {
        while (phone->cloud.pendingWork() > 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

QTEST_GUILESS_MAIN(CloudQuotaTest)
#include "tst_cloud_quota.moc"
