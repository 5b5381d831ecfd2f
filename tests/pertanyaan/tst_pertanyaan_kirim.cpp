// Saving a questionnaire against the emulator: the answers reach the household's row and read back
// as given, or wait in the offline list (one merged entry per household, newer answers winning),
// and the badge counts what waits.
#include "PertanyaanFixture.h"
#include "support/RunTask.h"

#include <QSignalSpy>
#include <QTest>

#include <csignal>

#include <sys/resource.h>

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
    f.service.refuse("POST", "/values");
}

// Household 7 saved with a count while a position fix for it is sought.
PertanyaanController &saveWhileAFixIsSought(PertanyaanFixture &f)
{
    PertanyaanController &c = f.open("7");
    f.app.location.fail("woken up");
    c.onUpdate("r203k", "5");
    c.locationPermission("koordinat");
    c.updateSampel();
    return c;
}

// Every write of the values is answered only after delayMs.
void slowWrites(PertanyaanFixture &f, int delayMs)
{
    sheetsemu::FaultRule slow;
    slow.method = "POST";
    slow.path = "values:batchUpdate";
    slow.action = sheetsemu::FaultRule::Action::Delay;
    slow.delayMs = delayMs;
    f.service.emulator.addFault(slow);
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
    void directSendTakesTheHouseholdsWholeEntry();
    void queuedAnswersShowWhenTheHouseholdOpens();
    void listSentMeanwhileStartsAfresh();
    void writeThatReportsFalseIsKept();
    void sendWaitsForASyncUnderWay();
    void saveWaitsForAFixUnderWay();
    void answersOfAVisitLeftWhileWaitingStayQueued();
    void aFixThatNeverComesIsSaidAndTheAnswersGo();
    void saveSaysWhyAnswersWait_data();
    void saveSaysWhyAnswersWait();
    void aFailedCommitIsTriedAgainBeforeSiap();
    void sentAnswersShowUntilTheListHoldsThem();
    void aSyncWaitsForASendUnderWay();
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

void PertanyaanKirimTest::directSendTakesTheHouseholdsWholeEntry()
{
    PertanyaanFixture f;
    refuseWrites(f);
    PertanyaanController &first = f.open("7");
    first.onUpdate("r203k", "5");
    first.onUpdate("miskin", "Tidak");
    first.updateSampel();
    QTRY_COMPARE(first.kiriman(), K::Tersimpan);

    // A later visit sends a newer count: the household's whole entry goes with it (the answer
    // queued earlier too), and only then does the dialog say it was sent.
    f.service.emulator.clearFaults();
    PertanyaanController &second = f.open("7");
    second.ketikAngka("r203k", "6", 1);
    second.updateSampel();
    QTRY_COMPARE(second.kiriman(), K::Terkirim);
    QCOMPARE(second.pesanKiriman(), QString("Jawaban terkirim."));
    f.settle();
    QCOMPARE(f.queued().size(), size_t(0));
    QCOMPARE(f.app.session.badge(), 0);
    QCOMPARE(text(f.sheetRow("7")["r203k"]), text(Json(6)));
    QCOMPARE(text(f.sheetRow("7")["miskin"]), text(Json("Tidak")));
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
    slowWrites(f, 400);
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
    PertanyaanController &c = saveWhileAFixIsSought(f);
    // Kept on the device at once, and counted; sent once the fix is in.
    QCOMPARE(c.kiriman(), K::MenungguLokasi);
    QTRY_VERIFY(c.jawabanAman());
    QCOMPARE(text(f.queued()), QString(R"([{"r203k":"5","id":"7"}])"));
    QCOMPARE(f.app.session.badge(), 1);
    QCOMPARE(requestCount(f.service.emulator.stats(), "POST /v4/spreadsheets/{spreadsheetId}/values:batchUpdate"), 0);
    QVERIFY(!c.bisaSelesai()); // "Siap" waits for the fix: leaving now would drop it

    f.app.location.answer(GeoFix{-4.25, 119.5, f.app.clock.now()});
    QTRY_COMPARE(c.kiriman(), K::Terkirim);
    QVERIFY(c.bisaSelesai());
    f.settle();
    QCOMPARE(text(f.sheetRow("7")["koordinat"]), text(Json("-4.25, 119.5")));
    QCOMPARE(text(f.sheetRow("7")["r203k"]), text(Json(5)));
    QCOMPARE(f.queued().size(), size_t(0));
    QCOMPARE(f.app.session.badge(), 0);
}

void PertanyaanKirimTest::answersOfAVisitLeftWhileWaitingStayQueued()
{
    PertanyaanFixture f;
    PertanyaanController &c = saveWhileAFixIsSought(f);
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

void PertanyaanKirimTest::aFixThatNeverComesIsSaidAndTheAnswersGo()
{
    PertanyaanFixture f;
    PertanyaanController &c = saveWhileAFixIsSought(f);
    QTRY_VERIFY(c.jawabanAman());
    QVERIFY(!c.bisaSelesai());
    // No fix within the limit: the answers go without the coordinate, and the dialog says so.
    f.app.clock.advance(PertanyaanController::kBatasLokasiMs);
    QTRY_COMPARE(c.kiriman(), K::Terkirim);
    QVERIFY(c.bisaSelesai());
    QCOMPARE(c.pesanKiriman(), QString("Jawaban terkirim. Lokasi tidak didapat: jawaban disimpan tanpa koordinat."));
    f.settle();
    QCOMPARE(text(f.sheetRow("7")["r203k"]), text(Json(5)));
    QCOMPARE(text(f.sheetRow("7")["koordinat"]), text(Json("-4.5, 119.25"))); // as it was
}

void PertanyaanKirimTest::saveSaysWhyAnswersWait_data()
{
    QTest::addColumn<Json>("sheet");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("queued");
    QTest::addColumn<QString>("r203kAfter");

    // A header with a trailing blank: that question's answer has no column.
    Json blank = sampelSheet();
    blank[0][6] = "r203k ";
    QTest::newRow("a question without its column")
        << blank
        << QString("Jawaban pertanyaan berikut belum terkirim karena kolomnya tidak ada di spreadsheet: "
                   "Banyaknya ART (Kor). Jawaban itu disimpan di HP ini; hubungi admin.")
        << QString(R"([{"r203k":"5","id":"7"}])") << QString(R"("1234")");
    // Household 7 is gone from the worksheet: nothing is added for it.
    Json gone = sampelSheet();
    gone.erase(gone.begin() + 1);
    QTest::newRow("a household no longer in the sample")
        << gone
        << QString("Belum terkirim: ruta ini tidak ditemukan di spreadsheet. Jawaban disimpan di HP ini; hubungi "
                   "pengawas.")
        << QString(R"([{"r203k":"5","miskin":"Tidak","id":"7"}])") << QString();
}

void PertanyaanKirimTest::saveSaysWhyAnswersWait()
{
    QFETCH(Json, sheet);
    QFETCH(QString, message);
    QFETCH(QString, queued);
    QFETCH(QString, r203kAfter);
    PertanyaanFixture f;
    PertanyaanController &c = f.open("7");
    f.service.sheet("sampel", sheet);
    c.onUpdate("r203k", "5");
    c.onUpdate("miskin", "Tidak");
    c.updateSampel();
    QTRY_COMPARE(c.kiriman(), K::Tersimpan);
    QCOMPARE(c.pesanKiriman(), message);
    f.settle();
    QCOMPARE(text(f.queued()), queued);
    QCOMPARE(f.app.session.badge(), 1);
    const Json cells = f.service.cells("sampel");
    QCOMPARE(cells.size(), sheet.size()); // no row added
    if (!r203kAfter.isEmpty()) {
        // What had its column was written; the rest waits.
        QCOMPARE(text(f.sheetRow("7")["miskin"]), text(Json("Tidak")));
        QCOMPARE(text(cells[1][6]), r203kAfter);
    }
}

void PertanyaanKirimTest::aFailedCommitIsTriedAgainBeforeSiap()
{
    PertanyaanFixture f;
    refuseWrites(f);
    PertanyaanController &c = f.open("7");
    c.onUpdate("r203k", "5");
    // The storage is full: no file of this process may grow.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit full{1, limit.rlim_max};
    setrlimit(RLIMIT_FSIZE, &full);
    c.updateSampel();
    QTRY_COMPARE(c.kiriman(), K::Tersimpan);
    QVERIFY(!c.jawabanAman());
    QVERIFY(!c.bisaSelesai());
    QVERIFY(c.pesanKiriman().startsWith("Jawaban BELUM aman tersimpan di HP ini (penyimpanan gagal, dicoba lagi). "
                                        "Jangan tutup aplikasi. "));
    // The next try still fails; once there is room, the one after holds.
    f.app.clock.advance(PengirimanJawaban::kUlangSimpanAwalMs);
    QTest::qWait(50);
    QVERIFY(!c.bisaSelesai());
    setrlimit(RLIMIT_FSIZE, &limit);
    f.app.clock.advance(2 * PengirimanJawaban::kUlangSimpanAwalMs);
    QTRY_VERIFY(c.bisaSelesai());
    QCOMPARE(c.pesanKiriman(), QString("Belum terkirim. Jawaban disimpan di HP ini dan dikirim nanti lewat tombol "
                                       "kirim di halaman Sampel."));
    // On disk: a store opened afresh from the same folder holds the entry.
    f.settle();
    QVERIFY(f.app.store->flush());
    const auto reopened = LocalStore::open(f.app.dir.path());
    QCOMPARE(text(offline::entries(*reopened)), QString(R"([{"r203k":"5","id":"7"}])"));
}

void PertanyaanKirimTest::sentAnswersShowUntilTheListHoldsThem()
{
    PertanyaanFixture f;
    CloudController &cloud = *f.app.qmlRegistry.cloud();
    f.settle();
    // The write goes through; the reload of the households after it does not.
    sheetsemu::FaultRule reads;
    reads.method = "GET";
    reads.path = "values";
    reads.status = 403;
    PertanyaanController &c = f.open("7");
    c.ketikAngka("r203k", "6", 1);
    sheetsemu::FaultRule afterWrite;
    afterWrite.method = "POST";
    afterWrite.path = "values:batchUpdate";
    afterWrite.action = sheetsemu::FaultRule::Action::Delay;
    afterWrite.before = [&] { f.service.emulator.addFault(reads); };
    f.service.emulator.addFault(afterWrite);
    c.updateSampel();
    QTRY_COMPARE(c.kiriman(), K::Terkirim);
    f.settle();
    QCOMPARE(f.queued().size(), size_t(0));

    // Reopened from the list on screen, which is older than the write: the sent count shows.
    PertanyaanController &again = f.open("7");
    again.bukaRuta(Json{{"no", "7"}, {"r203k", "1234"}});
    QCOMPARE(again.angkaAwal("r203k"), QString("6"));

    // Once the list is read again, it holds the count itself.
    f.service.emulator.clearFaults();
    QVERIFY(run(cloud.getSampel()));
    PertanyaanController &later = f.open("7");
    later.bukaRuta(Json{{"no", "7"}, {"r203k", "1234"}});
    QCOMPARE(later.angkaAwal("r203k"), QString("1,234"));
}

void PertanyaanKirimTest::aSyncWaitsForASendUnderWay()
{
    PertanyaanFixture f;
    CloudController &cloud = *f.app.qmlRegistry.cloud();
    f.settle();
    slowWrites(f, 300);
    PertanyaanController &c = f.open("7");
    c.ketikAngka("r203k", "6", 1);
    c.updateSampel();
    QTRY_VERIFY(c.jawabanAman());
    QCOMPARE(c.kiriman(), K::Mengirim);
    // The sync starts while the send writes household 7: it waits, and then finds it sent.
    const CloudController::SyncResult sync = run(cloud.updateOffline());
    QCOMPARE(c.kiriman(), K::Terkirim);
    QCOMPARE(sync.sent, 0);
    QCOMPARE(sync.waiting, 0);
    // The send's write, and none of the sync's.
    QCOMPARE(requestCount(f.service.emulator.stats(), "POST /v4/spreadsheets/{spreadsheetId}/values:batchUpdate"), 1);
    f.settle();
    QCOMPARE(text(f.sheetRow("7")["r203k"]), text(Json(6)));
}

QTEST_GUILESS_MAIN(PertanyaanKirimTest)
#include "tst_pertanyaan_kirim.moc"
