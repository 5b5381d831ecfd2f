// The sample tab's pull-to-refresh: its outcomes, its notices and its watchdog.
#include "CloudFixture.h"

#include "app/core/RefreshWatchdog.h"
#include "support/NoticeText.h"

#include <QTest>

using namespace kawero;
using namespace kawero::test;

class CloudRefreshTest : public QObject {
    Q_OBJECT
private slots:
    void outcomes_data();
    void outcomes();
    void slowRefreshSaysSoThenEnds();
};

void CloudRefreshTest::outcomes_data()
{
    QTest::addColumn<QString>("network");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<int>("state");

    QTest::newRow("everything loads") << "up" << "Berhasil" << int(Refresh::Completed);
    // Households and officers fail; the poverty line alone is enough.
    QTest::newRow("only the poverty line") << "only gk" << "Berhasil" << int(Refresh::Completed);
    // All three fail: the households' error, and the households on screen stay.
    QTest::newRow("no network") << "down" << "" << int(Refresh::Failed);
}

void CloudRefreshTest::outcomes()
{
    QFETCH(QString, network);
    QFETCH(QString, notice);
    QFETCH(int, state);

    CloudFixture f;
    CloudController &cloud = f.make();
    cloud.pilihPetugas(officer("P1", "PCL", "7601"));
    QVERIFY(run(cloud.getSampel()));
    f.settle();
    if (network == "down")
        f.networkDown();
    else if (network == "only gk")
        f.spreadsheetWithout({"sampel", "petugas"});

    f.notices.closeAll();
    cloud.refreshData();
    QCOMPARE(cloud.refreshState(), Refresh::Refreshing);
    QVERIFY(!f.notices.showing());
    f.settle();
    QCOMPARE(int(cloud.refreshState()), state);
    QCOMPARE(CloudFixture::nos(*cloud.listSampel()), (QStringList{"1", "2"}));
    if (state == int(Refresh::Completed)) {
        QCOMPARE(message(f.notices), notice);
        QCOMPARE(kind(f.notices), int(Notices::SuccessAccent));
    } else {
        QVERIFY(!cloud.pesanErrorSampel().isEmpty());
        QCOMPARE(message(f.notices), cloud.pesanErrorSampel());
        QCOMPARE(kind(f.notices), int(Notices::Error));
    }
    QCOMPARE(f.notices.waiting(), 0);
    f.clock.advance(Notices::kLifetimeMs);
    QVERIFY(!f.notices.showing());
}

void CloudRefreshTest::slowRefreshSaysSoThenEnds()
{
    CloudFixture f;
    CloudController &cloud = f.make();
    cloud.pilihPetugas(officer("P1", "PCL", "7601"));
    f.settle();
    // The service takes its time with the households: longer than the watchdog on the app's clock.
    sheetsemu::FaultRule slow;
    slow.path = "/values/'sampel'";
    slow.action = sheetsemu::FaultRule::Action::Delay;
    slow.delayMs = 300;
    f.net.emulator.addFault(slow);

    cloud.refreshData();
    f.clock.advance(RefreshWatchdog::kTimeoutMs - 1);
    QCOMPARE(cloud.refreshState(), Refresh::Refreshing);
    QVERIFY(!f.notices.showing());
    f.clock.advance(1);
    QCOMPARE(cloud.refreshState(), Refresh::Idle);
    QCOMPARE(message(f.notices), QString("Refresh ulang ki"));
    QCOMPARE(kind(f.notices), int(Notices::Info));

    // The refresh was not stopped: its end follows, with its own notice after the first.
    f.settle();
    QCOMPARE(cloud.refreshState(), Refresh::Completed);
    QCOMPARE(CloudFixture::nos(*cloud.listSampel()), (QStringList{"1", "2"}));
    QCOMPARE(f.notices.waiting(), 1);
    f.clock.advance(Notices::kLifetimeMs);
    QCOMPARE(message(f.notices), QString("Berhasil"));
}

QTEST_GUILESS_MAIN(CloudRefreshTest)
#include "tst_cloud_refresh.moc"
