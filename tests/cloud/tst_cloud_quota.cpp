// Phones sharing the service accounts' quota: a rush of refreshes waits, and every refresh ends
// with its data.
#include "CloudFixture.h"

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
    AppContext context{store.get(), &clock, &registry, nullptr, &notices, &dialogs, &gateway, &session, dir.filePath("documents")};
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
    void aRushOfRefreshesWaitsForTheQuota();
};

void CloudQuotaTest::aRushOfRefreshesWaitsForTheQuota()
{
    CloudFixture f;
    sheetsemu::Quota quota;
    quota.readsPerUser = 4; // per account and minute, so that five phones exceed it many times over
    f.net.emulator.setQuota(quota);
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
    for (std::size_t i = 0; i < phones.size(); ++i) {
        QVERIFY(run(std::move(refreshes[i])));
        QCOMPARE(phones[i]->cloud.refreshState(), Refresh::Completed);
        QCOMPARE(CloudFixture::nos(*phones[i]->cloud.listSampel()), (QStringList{"1", "2", "3"}));
        QCOMPARE(phones[i]->cloud.listPetugas()->count(), 4);
        QCOMPARE(phones[i]->cloud.gkTerpilih().kode, std::optional<QString>("7601"));
    }
    // Every phone read its worksheet list, its households, officers and poverty line on account
    // A: 20 reads at 4 a minute take at least four whole minutes more, spent waiting.
    const auto stats = f.net.emulator.stats();
    QVERIFY(stats.quotaRefusals > 0);
    QVERIFY2(start.secsTo(f.net.clock.now()) >= 4 * 60, qPrintable(QString::number(start.secsTo(f.net.clock.now()))));
    for (auto &phone : phones) {
        while (phone->cloud.pendingWork() > 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

QTEST_GUILESS_MAIN(CloudQuotaTest)
#include "tst_cloud_quota.moc"
