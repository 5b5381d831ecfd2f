// Saving a questionnaire against the emulator: the answers reach the household's row and read back
// as given, or wait in the offline list (one merged entry per household, newer answers winning),
// and the badge counts what waits.
#include "PertanyaanFixture.h"
#include "support/RunTask.h"

#include <QSignalSpy>
#include <QTest>

#include <sqlite3.h>

#include <algorithm>
#include <vector>

using namespace kawero;
using namespace kawero::test;

namespace {

using K = PertanyaanController::Kiriman;

// The service refuses every write of the values until the faults are cleared.
void refuseWrites(PertanyaanFixture &f)
{
    f.service.refuse("PUT", "/values/");
    f.service.refuse("POST", "/values");
}

// The household's row as the sample tab holds it after its reload.
QString reloaded(PertanyaanFixture &f, const std::string &no, const char *key)
{
    const RowTable &rows = *f.app.qmlRegistry.cloud()->sampelTerpilih();
    for (int r = 0; r < rows.rowCount(); ++r)
        if (rows.value(r, "no") == no)
            return toQString(std::string(rows.value(r, key).value_or("(no column)")));
    return QStringLiteral("(no row)");
}

QStringList queuedIds(const Json &list)
{
    QStringList out;
    for (const Json &e : list)
        out << toQString(e.value("id", std::string("?")));
    return out;
}

} // namespace

class PertanyaanKirimTest : public QObject {
    Q_OBJECT
private slots:
    void savedAnswersReachTheRowAsGiven();
    void nothingIsSentBeforeTheAnswersAreOnDisk();
    void failedSavesQueueOneEntryPerHousehold();
    void directSendTakesWhatItWroteFromTheQueue();
    void queuedAnswersShowWhenTheHouseholdOpens();
    void listSentMeanwhileStartsAfresh();
    void writeThatReportsFalseIsKept();
    void sendWaitsForASyncUnderWay();
    void saveWaitsForAFixUnderWay();
    void answersOfAVisitLeftWhileWaitingStayQueued();
};

void PertanyaanKirimTest::savedAnswersReachTheRowAsGiven()
{
    PertanyaanFixture f;
    PertanyaanController &c = f.open("7");
    QVERIFY(!c.bisaSimpan());
    // One answer of each type, as the inputs record them.
    c.pilihOpsi("sPencacahan", "Sudah");
    c.ketikAngka("r203k", "1,2345", 6);
    c.koordinatManual("koordinat", "-4.0123456, 119.6234567");
    c.jamSekarang("jamKunjungan");
    c.tanggalSekarang("tglCacah");
    QVERIFY(c.bisaSimpan());
    // Every state the screen is told of, from Save until the send ends.
    struct Seen {
        bool aman;
        bool bisaSimpan;
        K kiriman;
    };
    std::vector<Seen> seen;
    QObject::connect(&c, &PertanyaanController::changed, &c,
                     [&] { seen.push_back({c.jawabanAman(), c.bisaSimpan(), c.kiriman()}); });
    c.updateSampel();
    QVERIFY(!c.bisaSimpan()); // one save at a time
    QTRY_COMPARE(c.kiriman(), K::Terkirim);
    f.settle();
    // On the device before it was sent, and Save off until the send had ended.
    const auto firstSafe = std::find_if(seen.begin(), seen.end(), [](const Seen &s) { return s.aman; });
    QVERIFY(firstSafe != seen.end());
    QCOMPARE(firstSafe->kiriman, K::Mengirim);
    for (const Seen &s : seen)
        if (s.kiriman != K::Terkirim)
            QVERIFY(!s.bisaSimpan);

    // Every answer reads back from the spreadsheet exactly as the officer gave it.
    const std::vector<std::pair<const char *, const char *>> expected = {
        {"sPencacahan", "Sudah"},         {"r203k", "12345"},           {"koordinat", "-4.0123456, 119.6234567"},
        {"jamKunjungan", "05-09-2022 14:07,06-09-2022 08:00,17-12-2026 10:00"},
        {"tglCacah", "17-12-2026"},       {"miskin", "Miskin"}, // untouched
    };
    for (const auto &[key, value] : expected)
        QCOMPARE(reloaded(f, "7", key), QString(value));
    QCOMPARE(f.queued().size(), size_t(0));
    QCOMPARE(f.app.session.badge(), 0);
    QVERIFY(c.bisaSimpan()); // saved; the officer may save again
}

// While another connection holds the database the store cannot commit: Save keeps the answers in
// memory and waits, with the event loop running, and sends nothing; "Siap" stays off. Once the
// answers are on disk they are sent.
void PertanyaanKirimTest::nothingIsSentBeforeTheAnswersAreOnDisk()
{
    PertanyaanFixture f;
    PertanyaanController &c = f.open("7");
    c.ketikAngka("r203k", "6", 1);
    QVERIFY(f.app.store->flush()); // the fixture's own writes are in
    sqlite3 *other = nullptr;
    QCOMPARE(sqlite3_open(f.app.store->databasePath().toUtf8().constData(), &other), SQLITE_OK);
    sqlite3_busy_timeout(other, 5000);
    QCOMPARE(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    c.updateSampel();
    QTest::qWait(100);
    QVERIFY(!c.jawabanAman());
    QCOMPARE(c.kiriman(), K::Mengirim);
    QCOMPARE(requestCount(f.service.emulator.stats(), "PUT /v4/spreadsheets/{spreadsheetId}/values/{range}"), qint64(0));

    QCOMPARE(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    QTRY_VERIFY(c.jawabanAman());
    QTRY_COMPARE(c.kiriman(), K::Terkirim);
    f.settle();
    QCOMPARE(text(f.sheetRow("7")["r203k"]), text(Json(6)));
    QCOMPARE(f.queued().size(), size_t(0));
}

void PertanyaanKirimTest::failedSavesQueueOneEntryPerHousehold()
{
    PertanyaanFixture f;
    refuseWrites(f);
    {
        PertanyaanController &c = f.open("7");
        c.onUpdate("r203k", "5");
        c.onUpdate("catatanKor", "2");
        c.updateSampel();
        QTRY_COMPARE(c.kiriman(), K::Tersimpan);
        QCOMPARE(f.app.session.badge(), 1);
    }
    {
        PertanyaanController &c = f.open("9");
        c.onUpdate("r203k", "7");
        c.updateSampel();
        QTRY_COMPARE(c.kiriman(), K::Tersimpan);
    }
    {
        // Household 7 again: its newer answers merge over the queued ones, in the first place.
        PertanyaanController &c = f.open("7");
        c.onUpdate("r203k", "6");
        c.onUpdate("miskin", "Tidak");
        c.updateSampel();
        QTRY_COMPARE(c.kiriman(), K::Tersimpan);
    }
    f.settle();
    QCOMPARE(text(f.queued()), QString(R"([{"r203k":"6","catatanKor":"2","miskin":"Tidak","id":"7"},)"
                                       R"({"r203k":"7","id":"9"}])"));
    QCOMPARE(f.app.session.badge(), 2);
    QCOMPARE(text(f.sheetRow("7")["r203k"]), text(Json("1234"))); // nothing written
}

void PertanyaanKirimTest::directSendTakesWhatItWroteFromTheQueue()
{
    PertanyaanFixture f;
    refuseWrites(f);
    PertanyaanController &first = f.open("7");
    first.onUpdate("r203k", "5");
    first.onUpdate("miskin", "Tidak");
    first.updateSampel();
    QTRY_COMPARE(first.kiriman(), K::Tersimpan);

    // A later visit sends a newer count: it is written, and leaves the queue.
    f.service.emulator.clearFaults();
    PertanyaanController &second = f.open("7");
    second.ketikAngka("r203k", "6", 1);
    second.updateSampel();
    QTRY_COMPARE(second.kiriman(), K::Terkirim);
    f.settle();
    QCOMPARE(text(f.queued()), QString(R"([{"miskin":"Tidak","id":"7"}])"));
    QCOMPARE(f.app.session.badge(), 1);

    // The sync sends what was left, and never the older count over the newer one.
    const CloudController::SyncResult sync = run(f.app.qmlRegistry.cloud()->updateOffline());
    QCOMPARE(sync.sent, 1);
    f.settle();
    QCOMPARE(text(f.sheetRow("7")["r203k"]), text(Json(6)));
    QCOMPARE(text(f.sheetRow("7")["miskin"]), text(Json("Tidak")));
    QCOMPARE(f.queued().size(), size_t(0));
}

void PertanyaanKirimTest::queuedAnswersShowWhenTheHouseholdOpens()
{
    PertanyaanFixture f;
    refuseWrites(f);
    PertanyaanController &first = f.open("8");
    first.pilihOpsi("sPencacahan", "Belum");
    first.ketikAngka("r203k", "42", 2);
    first.onUpdate("miskin", "Miskin");
    first.updateSampel();
    QTRY_COMPARE(first.kiriman(), K::Tersimpan);

    PertanyaanController &again = f.open("8");
    QCOMPARE(again.pilihan("sPencacahan"), QString("Belum"));
    QCOMPARE(again.angkaAwal("r203k"), QString("42"));
    // The row with the queued answers is complete: any answer enables Save.
    QVERIFY(!again.bisaSimpan());
    again.onUpdate("catatanKp", "1");
    QVERIFY(again.bisaSimpan());
}

void PertanyaanKirimTest::listSentMeanwhileStartsAfresh()
{
    PertanyaanFixture f;
    refuseWrites(f);
    PertanyaanController &other = f.open("9");
    other.onUpdate("r203k", "8");
    other.updateSampel();
    QTRY_COMPARE(other.kiriman(), K::Tersimpan);
    PertanyaanController &c = f.open("7");
    c.onUpdate("r203k", "5");
    c.updateSampel();
    QTRY_COMPARE(c.kiriman(), K::Tersimpan);
    QCOMPARE(queuedIds(f.queued()), QStringList({"9", "7"}));

    // A sync sends the whole list meanwhile, then the signal is lost again.
    f.service.emulator.clearFaults();
    QCOMPARE(run(f.app.qmlRegistry.cloud()->updateOffline()).sent, 2);
    QVERIFY(!f.app.store->read(keys::listoffline));
    refuseWrites(f);
    c.onUpdate("miskin", "Tidak");
    c.updateSampel();
    QTRY_COMPARE(c.kiriman(), K::Tersimpan);
    // The list starts afresh with this household: the entries already sent are not queued again.
    QCOMPARE(text(f.queued()), QString(R"([{"r203k":"5","miskin":"Tidak","id":"7"}])"));
    QCOMPARE(f.app.session.badge(), 1);
}

void PertanyaanKirimTest::writeThatReportsFalseIsKept()
{
    PertanyaanFixture f;
    PertanyaanController &c = f.open("7");
    // The worksheet lost its header row: the write reports that it wrote nothing.
    Json rows = sampelSheet();
    rows[0] = Json::array();
    f.service.sheet("sampel", rows);
    c.onUpdate("r203k", "5");
    c.updateSampel();
    QTRY_COMPARE(c.kiriman(), K::Tersimpan);
    QCOMPARE(text(f.queued()), QString(R"([{"r203k":"5","id":"7"}])"));
    QCOMPARE(f.app.session.badge(), 1);
}

void PertanyaanKirimTest::sendWaitsForASyncUnderWay()
{
    PertanyaanFixture f;
    run(offline::queue(*f.app.store, Json{{"r203k", "5"}, {"id", "7"}}));
    CloudController &cloud = *f.app.qmlRegistry.cloud();
    f.settle();
    // The sync's write of the older count is slow to land.
    sheetsemu::FaultRule slow;
    slow.method = "POST";
    slow.path = "values:batchUpdate";
    slow.action = sheetsemu::FaultRule::Action::Delay;
    slow.delayMs = 400;
    f.service.emulator.addFault(slow);
    auto syncing = cloud.updateOffline();
    QVERIFY(cloud.syncing());

    PertanyaanController &c = f.open("7");
    c.ketikAngka("r203k", "6", 1);
    c.updateSampel();
    QTRY_COMPARE(c.kiriman(), K::Terkirim);
    QVERIFY(!cloud.syncing());
    f.settle();
    // The newer count was written after the sync's older one, not before it.
    QCOMPARE(text(f.sheetRow("7")["r203k"]), text(Json(6)));
    QCOMPARE(f.queued().size(), size_t(0));
    QCOMPARE(f.app.session.badge(), 0);
}

void PertanyaanKirimTest::saveWaitsForAFixUnderWay()
{
    PertanyaanFixture f;
    PertanyaanController &c = f.open("7");
    f.app.location.fail("woken up");
    c.onUpdate("r203k", "5");
    c.locationPermission("koordinat");
    c.updateSampel();
    // Kept on the device at once, and counted; sent once the fix is in.
    QCOMPARE(c.kiriman(), K::MenungguLokasi);
    QTRY_VERIFY(c.jawabanAman());
    QCOMPARE(text(f.queued()), QString(R"([{"r203k":"5","id":"7"}])"));
    QCOMPARE(f.app.session.badge(), 1);
    QCOMPARE(requestCount(f.service.emulator.stats(), "PUT /v4/spreadsheets/{spreadsheetId}/values/{range}"), 0);

    f.app.location.answer(GeoFix{-4.25, 119.5, f.app.clock.now()});
    QTRY_COMPARE(c.kiriman(), K::Terkirim);
    f.settle();
    QCOMPARE(text(f.sheetRow("7")["koordinat"]), text(Json("-4.25, 119.5")));
    QCOMPARE(text(f.sheetRow("7")["r203k"]), text(Json(5)));
    QCOMPARE(f.queued().size(), size_t(0));
    QCOMPARE(f.app.session.badge(), 0);
}

void PertanyaanKirimTest::answersOfAVisitLeftWhileWaitingStayQueued()
{
    PertanyaanFixture f;
    PertanyaanController &c = f.open("7");
    f.app.location.fail("woken up");
    c.onUpdate("r203k", "5");
    c.locationPermission("koordinat");
    c.updateSampel();
    QTRY_VERIFY(c.jawabanAman());
    // The officer leaves before the fix comes: the visit ends, its answers wait for the sync.
    QPointer<PertanyaanController> gone(&c);
    f.pages.clear();
    QTRY_VERIFY(!gone);
    f.app.location.answer(GeoFix{-4.25, 119.5, f.app.clock.now()});
    f.settle();
    QCOMPARE(text(f.queued()), QString(R"([{"r203k":"5","id":"7"}])"));
    QCOMPARE(f.app.session.badge(), 1);
}

QTEST_GUILESS_MAIN(PertanyaanKirimTest)
#include "tst_pertanyaan_kirim.moc"
