// The sample tab's pull-to-refresh: its outcomes, its notices, its watchdog, one refresh at a time,
// and an officer chosen while it runs.
#include "CloudFixture.h"

#include "app/core/ListRefresh.h"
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
    void onePullAtATime();
    void officerChosenDuringAFailingRefresh_data();
    void officerChosenDuringAFailingRefresh();
};

namespace {

// The service holds its answers to reads of the worksheet titled title for a moment (real time).
void slowReads(CloudFixture &f, const QString &title, int times = 0)
{
    sheetsemu::FaultRule slow;
    slow.path = QStringLiteral("/values/'%1'").arg(title);
    slow.action = sheetsemu::FaultRule::Action::Delay;
    slow.delayMs = 300;
    if (times > 0)
        slow.times = times;
    f.net.emulator.addFault(slow);
}

// The reads of the refresh's three worksheets that f's service answered since its log was cleared.
QList<int> reads(const CloudFixture &f)
{
    QList<int> out;
    for (const char *title : {"sampel", "petugas", "garis kemiskinan"})
        out << f.net.reads(title);
    return out;
}

// The reads of one refresh alone, on a phone where P1 was chosen.
QList<int> readsOfOneRefresh()
{
    CloudFixture f;
    CloudController &cloud = f.make();
    cloud.pilihPetugas(officer("P1", "PCL", "7601"));
    f.settle();
    f.net.served.clear();
    if (!run(cloud.refresh()))
        return {};
    f.settle();
    return reads(f);
}

} // namespace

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
    slowReads(f, "sampel");

    cloud.refreshData();
    f.clock.advance(ListRefresh::kTimeoutMs - 1);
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

void CloudRefreshTest::onePullAtATime()
{
    CloudFixture f;
    CloudController &cloud = f.make();
    cloud.pilihPetugas(officer("P1", "PCL", "7601"));
    f.settle();
    slowReads(f, "petugas");
    f.net.served.clear();

    cloud.refreshData();
    QCOMPARE(cloud.refreshState(), Refresh::Refreshing);
    // A second pull starts nothing and says that the first still runs.
    cloud.refreshData();
    QCOMPARE(cloud.refreshState(), Refresh::Refreshing);
    QCOMPARE(message(f.notices), ListRefresh::kStillLoading);
    QCOMPARE(kind(f.notices), int(Notices::Info));
    QCOMPARE(f.notices.waiting(), 0);

    // Given up on screen, the refresh still runs: a pull now waits for it as well.
    f.clock.advance(ListRefresh::kTimeoutMs);
    QCOMPARE(cloud.refreshState(), Refresh::Idle);
    QCOMPARE(message(f.notices), QString("Refresh ulang ki"));
    f.notices.closeAll();
    QVERIFY(!run(cloud.refresh()));
    QCOMPARE(cloud.refreshState(), Refresh::Idle);
    QCOMPARE(message(f.notices), ListRefresh::kStillLoading);
    f.notices.closeAll();

    // One refresh ran, and ended with one outcome.
    f.settle();
    QCOMPARE(cloud.refreshState(), Refresh::Completed);
    QCOMPARE(message(f.notices), QString("Berhasil"));
    QCOMPARE(f.notices.waiting(), 0);
    // The three pulls cost the reads of one refresh alone, on a phone in the same state.
    const QList<int> once = readsOfOneRefresh();
    QVERIFY(!once.contains(0));
    QCOMPARE(reads(f), once);
}

void CloudRefreshTest::officerChosenDuringAFailingRefresh_data()
{
    QTest::addColumn<QString>("network");
    QTest::addColumn<QString>("notice"); // the failing step's error, as the officer reads it

    // Every step fails; the households' load, made for the former officer, still gives its error.
    QTest::newRow("no network") << "down" << "Tidak ada koneksi internet. Periksa sinyal lalu coba lagi.";
    // The households arrive for the former officer and are dropped; the next steps fail.
    QTest::newRow("households dropped") << "no officers" << "Lembar \"petugas\" tidak ada di spreadsheet. Hubungi admin.";
}

void CloudRefreshTest::officerChosenDuringAFailingRefresh()
{
    QFETCH(QString, network);
    QFETCH(QString, notice);

    CloudFixture f;
    CloudController &cloud = f.make();
    cloud.pilihPetugas(officer("P1", "PCL", "7601"));
    QVERIFY(run(cloud.getSampel()));
    f.settle();
    if (network == "down") {
        f.networkDown();
    } else {
        f.spreadsheetWithout({"petugas", "garis kemiskinan"});
        slowReads(f, "sampel");
    }
    f.notices.closeAll();

    cloud.refreshData();
    cloud.pilihPetugas(officer("M1", "PML", "7601")); // while the households are on their way
    f.settle();
    QCOMPARE(cloud.refreshState(), Refresh::Failed);
    QCOMPARE(kind(f.notices), int(Notices::Error));
    QCOMPARE(message(f.notices), notice);
    if (network == "down")
        QCOMPARE(cloud.pesanErrorSampel(), notice);
    // M1's households, from the rows on screen; nothing of the dropped load.
    QCOMPARE(CloudFixture::nos(*cloud.listSampel()), (QStringList{"1", "2"}));
}

QTEST_GUILESS_MAIN(CloudRefreshTest)
#include "tst_cloud_refresh.moc"
