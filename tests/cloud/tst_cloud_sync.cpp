// The offline list's sync from the sample tab's header button, against the emulator.
#include "CloudFixture.h"

#include "data/store/OfflineList.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace kawero;
using namespace kawero::test;

namespace {

Json entry(const std::string &id, const std::string &answer)
{
    return Json{{"id", id}, {"r101", answer}, {"sPencacahan", "Sudah"}};
}

QStringList ids(const Json &list)
{
    QStringList out;
    for (const Json &e : list)
        out << QString::fromStdString(e.value("id", std::string("?")));
    return out;
}

// Households 1..count, with the answer columns the entries fill.
Json households(int count)
{
    Json rows = Json::array({Json::array({"no", "kabkota", "kodePcl", "kodePml", "r101", "sPencacahan"})});
    for (int i = 1; i <= count; ++i)
        rows.push_back(Json::array({std::to_string(i), "7601", "P1", "M1", "", "Belum"}));
    return rows;
}

// The sync with the tokens and the worksheet list already at hand, as in an app that has run.
struct SyncFixture : CloudFixture {
    explicit SyncFixture(int count = 6)
    {
        net.sheet("sampel", households(count));
        make().pilihPetugas(officer("S1", "SUPERVISOR", "7601"));
        run(cloud->getSampel());
        run(cloud->getPertanyaan()); // account B's token
        settle();
        net.emulator.resetStats();
    }

    Json stored() const { return offline::entries(*store); }
    qint64 requests() const { return net.emulator.stats().totalRequests; }
};

} // namespace

class CloudSyncTest : public QObject {
    Q_OBJECT
private slots:
    void nothingQueued();
    void fiftyEntriesInThreeRequests();
    void failedWritesKeepTheirEntries();
    void entriesQueuedDuringTheSyncStay();
    void answersWithoutAColumnStayAndAreNamed();
    void oneSyncAtATime();
};

void CloudSyncTest::nothingQueued()
{
    SyncFixture f;
    LogCapture log;
    const auto never = run(f.cloud->updateOffline());
    QVERIFY(!never.ran);
    QVERIFY(log.lines().isEmpty());

    f.store->write(keys::listoffline, Json::array());
    const auto empty = run(f.cloud->updateOffline());
    QVERIFY(empty.ran);
    QCOMPARE(log.lines(), QStringList{"kosong"});
    QCOMPARE(f.requests(), qint64(0));

    // Nothing waits: the button's dialog shows.
    QSignalSpy sent(f.cloud.get(), &CloudController::kuesionerTerkirim);
    run(f.cloud->kirimKuesioner());
    QCOMPARE(sent.count(), 1);
}

void CloudSyncTest::fiftyEntriesInThreeRequests()
{
    SyncFixture f(45);
    for (int i = 1; i <= 50; ++i) // 46..50 are no household of "sampel"
        run(offline::queue(*f.store, entry(std::to_string(i), std::to_string(i * 2))));
    f.cloud->updatebadges(50);
    LogCapture log;
    const auto sync = run(f.cloud->updateOffline());
    // The keys, column A with the cells the update replaces, one batch of updates; no append.
    QCOMPARE(f.requests(), qint64(3));
    QCOMPARE(sync.sent, 45);
    QCOMPARE(sync.notFound, 5);
    QCOMPARE(sync.waiting, 5);
    QCOMPARE(ids(f.stored()), (QStringList{"46", "47", "48", "49", "50"}));
    QCOMPARE(f.cloud->jumlahOffline(), 5);
    QVERIFY(!log.contains("okay"));
    QVERIFY(log.contains("ruta 46 tidak ada di lembar \"sampel\"; jawabannya tetap di antrean"));

    const auto sheet = run(f.net.gateway->openWorksheet({"sampel", Account::B}));
    const auto rows = run(sheet->readRows());
    QCOMPARE(rows->rowCount(), 45); // no household out of nothing
    for (int r = 0; r < 45; ++r) {
        QCOMPARE(rows->value(r, "no"), std::optional<std::string_view>(std::to_string(r + 1)));
        QCOMPARE(rows->value(r, "r101"), std::optional<std::string_view>(std::to_string((r + 1) * 2)));
        QCOMPARE(rows->value(r, "sPencacahan"), std::optional<std::string_view>("Sudah"));
    }
}

void CloudSyncTest::failedWritesKeepTheirEntries()
{
    SyncFixture f;
    for (const char *id : {"1", "2", "9"}) // 9 is no household of "sampel" yet
        run(offline::queue(*f.store, entry(id, "5")));
    QStringList served;
    QObject listening; // ends the connection before served goes
    QObject::connect(&f.net.emulator, &sheetsemu::Emulator::requestServed, &listening,
                     [&](const QString &line) { served << line.section(' ', 0, 1); });
    sheetsemu::FaultRule refused;
    refused.path = "values:batchUpdate";
    refused.status = 500;
    f.net.emulator.addFault(refused);
    QSignalSpy sent(f.cloud.get(), &CloudController::kuesionerTerkirim);

    const auto partly = run(f.cloud->kirimKuesioner());
    QCOMPARE(partly.sent, 0);
    QCOMPARE(partly.failed, 2);
    QCOMPARE(partly.notFound, 1);
    QCOMPARE(ids(f.stored()), (QStringList{"1", "2", "9"}));
    QCOMPARE(f.cloud->jumlahOffline(), 3);
    QCOMPARE(sent.count(), 0);
    QCOMPARE(f.notices.current().value("message").toString(),
             QString("3 kuesioner belum terkirim; 1 ruta tidak ditemukan di spreadsheet (hubungi pengawas), "
                     "coba lagi nanti"));
    QCOMPARE(f.notices.current().value("kind").toInt(), int(Notices::Warning));
    f.settle();
    // The households were read again once the sync had ended.
    // (indexOf looks for a whole-line match.)
    const auto read = served.indexOf(QRegularExpression("GET .*/values:batchGet\\?ranges=%27sampel%27.*ROWS.*"));
    QVERIFY(read > served.lastIndexOf(QRegularExpression("POST .*values:batchUpdate")));

    // No network: nothing goes, nothing is lost.
    f.networkDown();
    const auto offlineSync = run(f.cloud->kirimKuesioner());
    QCOMPARE(offlineSync.sent, 0);
    QCOMPARE(ids(f.stored()), (QStringList{"1", "2", "9"}));
    QCOMPARE(f.cloud->jumlahOffline(), 3);
    f.settle();

    // A worksheet whose header row is empty takes no row: the writes report false, the entries stay.
    f.context.sheets = f.net.gateway.get();
    f.net.emulator.clearFaults();
    f.net.sheet("sampel", Json::parse(R"([[], ["1"], ["2"]])"));
    QCOMPARE(run(f.cloud->updateOffline()).waiting, 3);
    QCOMPARE(ids(f.stored()), (QStringList{"1", "2", "9"}));

    // Once household 9 is in "sampel", everything goes.
    f.net.sheet("sampel", households(9));
    f.notices.closeAll();
    const auto rest = run(f.cloud->kirimKuesioner());
    QCOMPARE(rest.sent, 3);
    QVERIFY(!f.store->bytes(keys::listoffline));
    QCOMPARE(f.cloud->jumlahOffline(), 0);
    QCOMPARE(sent.count(), 1);
    QVERIFY(!f.notices.showing());
}

void CloudSyncTest::entriesQueuedDuringTheSyncStay()
{
    SyncFixture f;
    for (const char *id : {"1", "2", "3"})
        run(offline::queue(*f.store, entry(id, "1")));
    sheetsemu::FaultRule slow;
    slow.path = "values:batchGet";
    slow.action = sheetsemu::FaultRule::Action::Delay;
    slow.delayMs = 300;
    f.net.emulator.addFault(slow);

    auto sync = f.cloud->updateOffline();
    // While it runs: household 2 is answered again, household 4 fails to send.
    run(offline::queue(*f.store, entry("2", "7")));
    run(offline::queue(*f.store, entry("4", "1")));
    const auto result = run(std::move(sync));
    QCOMPARE(result.sent, 3);
    QCOMPARE(result.waiting, 2);
    QCOMPARE(f.cloud->jumlahOffline(), 2);
    const Json left = f.stored();
    QCOMPARE(ids(left), (QStringList{"2", "4"}));
    QCOMPARE(left[0]["r101"].get<std::string>(), std::string("7")); // the newer answers, to be sent next time
}

void CloudSyncTest::answersWithoutAColumnStayAndAreNamed()
{
    SyncFixture f;
    f.cloud->pilihPetugas(officer("P1", "PCL", "7601")); // whose questions name r101
    run(f.cloud->getPertanyaan());
    f.settle();
    // The header of r101 has a trailing blank: its answers have no column.
    Json rows = households(6);
    rows[0][4] = "r101 ";
    f.net.sheet("sampel", rows);
    for (const char *id : {"1", "2"})
        run(offline::queue(*f.store, entry(id, "5")));
    LogCapture log;
    const auto sync = run(f.cloud->kirimKuesioner());
    QCOMPARE(sync.sent, 0);
    QCOMPARE(sync.noColumn, QStringList{"r101"});
    // What had its column went; the rest waits, and the officer reads which question.
    QCOMPARE(text(f.stored()), QString(R"([{"id":"1","r101":"5"},{"id":"2","r101":"5"}])"));
    QCOMPARE(f.cloud->jumlahOffline(), 2);
    QCOMPARE(f.notices.current().value("message").toString(),
             QString("2 kuesioner belum terkirim; kolom pertanyaan ini tidak ada di spreadsheet (hubungi admin): "
                     "Jumlah ART"));
    QVERIFY(log.contains("kolom tidak ada di lembar \"sampel\": r101"));
    f.settle();
    const Json cells = f.net.cells("sampel");
    QCOMPARE(text(cells[1]), text(Json::parse(R"(["1","7601","P1","M1",null,"Sudah"])")));
}

void CloudSyncTest::oneSyncAtATime()
{
    SyncFixture f;
    run(offline::queue(*f.store, entry("1", "1")));
    sheetsemu::FaultRule slow;
    slow.path = "values:batchGet";
    slow.action = sheetsemu::FaultRule::Action::Delay;
    slow.delayMs = 200;
    f.net.emulator.addFault(slow);
    int lookups = 0; // of the keys, before a write (the households' reads ask for a major dimension)
    QObject listening;
    QObject::connect(&f.net.emulator, &sheetsemu::Emulator::requestServed, &listening, [&](const QString &line) {
        lookups += line.contains(QLatin1String("values:batchGet")) && !line.contains(QLatin1String("majorDimension"));
    });

    auto first = f.cloud->kirimKuesioner();
    QVERIFY(f.cloud->syncing());
    const auto second = run(f.cloud->kirimKuesioner()); // a second press
    QVERIFY(!second.ran);
    QCOMPARE(run(std::move(first)).sent, 1);
    QVERIFY(!f.cloud->syncing());
    f.settle();
    QCOMPARE(lookups, 1);
}

QTEST_GUILESS_MAIN(CloudSyncTest)
#include "tst_cloud_sync.moc"
