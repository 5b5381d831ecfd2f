// The home controller against the emulator with a fresh store: its start, its two reads and the
// regency fallback with their log lines, the countdowns following the clock, and the
// pull-to-refresh with its notices and watchdog, one at a time.
#include "HomeFixture.h"

#include "app/core/ListRefresh.h"
#include "support/NoticeText.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

using namespace kawero;
using namespace kawero::test;

namespace {

// Collects the milestone texts in schedule order. An absent text becomes "?", so a lost cell shows
// up in a comparison instead of being skipped.
QStringList keterangan(const HomeController &home)
{
    QStringList out;
    // listJadwal() needs a controller that is not const, hence the cast. The loop only reads
    // through it.
    for (const Jadwal &j : const_cast<HomeController &>(home).listJadwal()->schedule())
        out << j.keterangan.value_or("?");
    return out;
}

// The regency names in list order, with "?" for a row that has none, as in keterangan().
QStringList regencies(const HomeController &home)
{
    QStringList out;
    for (const Kabupaten &k : home.listKabupaten())
        out << k.kabkota.value_or("?");
    return out;
}

// The texts after a prefix in the log, in order.
QStringList after(const LogCapture &log, const QString &prefix)
{
    // The prefix must stand at the start of a line. A line that is nothing but the prefix gives an
    // empty string, not a missing entry: that is how "ini cek " with no regency chosen is seen.
    QStringList out;
    for (const QString &line : log.lines())
        if (line.startsWith(prefix))
            out << line.mid(prefix.size());
    return out;
}

// The developer-log lines that are one of the fallback's fixed texts, in order.
QStringList fallbackLines(const LogCapture &log)
{
    // Lines are compared whole, so an "Init Error: " line between two of these texts does not
    // disturb the order the tests expect.
    static const QStringList fixed = {"cek tahap kedua", "cek tahap pertama", "cek salah", "log salah salah"};
    QStringList out;
    for (const QString &line : log.lines())
        if (fixed.contains(line))
            out << line;
    return out;
}

// A service-account key document the service does not know.
QByteArray strangerKey()
{
    return GatewayFixture::key("stranger@kawero-test.iam.gserviceaccount.com").document;
}

} // namespace

// Each test builds a HomeFixture of its own, so no store, clock or notice passes from one to the
// next. Qt Test runs the private slots in turn and calls a slot ending in _data first, to fill the
// table for the test of the same name.
class HomeControllerTest : public QObject {
    Q_OBJECT
private slots:
    void startFromTheStoreReadsNothing();
    void startWithAnEmptyStoreReadsBoth();
    void schedule_data();
    void schedule();
    void regencyFallback_data();
    void regencyFallback();
    void headerOnlyRegencySheetChangesNothing();
    void regencyReadLogsTheStoredOfficers();
    void countdownsFollowTheClock();
    void emptyScheduleSetsNoTimer();
    void refreshOutcomes_data();
    void refreshOutcomes();
    void slowRefreshSaysSoThenEnds();
    void onePullAtATime();
};

void HomeControllerTest::startFromTheStoreReadsNothing()
{
    HomeFixture f(false);
    // Both lists are written before home() is called, so that the controller finds them when it
    // starts.
    f.store->writeRows(keys::jadwalTerpilih, rowTable(jadwalRows()));
    f.store->writeRows(keys::grafik, rowTable(kabupatenRows()));
    HomeController &home = f.home();
    f.settle();
    // Checked after settle(): a read that had been started would have reached the service by now.
    QCOMPARE(f.net.served, QStringList());
    QCOMPARE(keterangan(home), (QStringList{"Rapat evaluasi", "PENCACAHAN tahap 2", "Pemeriksaan dokumen"}));
    QCOMPARE(regencies(home), (QStringList{"Lembah Hijau", "Kota Tanjung"}));
    // The second milestone falls on the fixture's today, as a local midnight. The countdown test
    // relies on this same row.
    QCOMPARE(home.listJadwal()->schedule()[1].tanggal, QDateTime(kToday, QTime(0, 0)));
    QVERIFY(home.tampilProvinsi());
    QCOMPARE(home.kabkotaTerpilih(), QString());
    QCOMPARE(home.refreshState(), Refresh::Idle);
}

void HomeControllerTest::startWithAnEmptyStoreReadsBoth()
{
    HomeFixture f(false);
    // What the store holds under a key may be no rows at all: it is read again.
    f.store->write(keys::grafik, Json::object({{"not", "rows"}}));
    LogCapture log;
    HomeController &home = f.home();
    f.settle();
    // One read for each list: neither the missing schedule nor the unusable regency value is asked
    // for twice.
    QCOMPARE(f.net.reads("jadwal"), 1);
    QCOMPARE(f.net.reads("kabupaten"), 1);
    QCOMPARE(keterangan(home).size(), 3);
    QCOMPARE(regencies(home), (QStringList{"Lembah Hijau", "Kota Tanjung"}));
    // What was read is also written back in the form the service gave it, header row included, so
    // the next start can do without the network.
    QCOMPARE(f.store->readRows(keys::jadwalTerpilih), std::optional<RowTable>(rowTable(jadwalRows())));
    QCOMPARE(f.store->readRows(keys::grafik), std::optional<RowTable>(rowTable(kabupatenRows())));
    // A first attempt that succeeds logs this one text. The other fixed texts belong to the second
    // attempt.
    QCOMPARE(fallbackLines(log), QStringList{"cek tahap kedua"});
}

void HomeControllerTest::schedule_data()
{
    QTest::addColumn<QString>("tanggal");
    QTest::addColumn<bool>("loads");

    // This cell goes into the sheet as a JSON number, the other two as text.
    QTest::newRow("one milestone") << "45000" << true;
    QTest::newRow("a date with a time of day") << "45000.5" << false;
    QTest::newRow("an empty cell") << "" << false;
}

void HomeControllerTest::schedule()
{
    QFETCH(QString, tanggal);
    QFETCH(bool, loads);

    HomeFixture f(false);
    HomeController &home = f.home();
    f.settle();
    // Taken after the start's own read has filled the store, so a failed read can be shown to
    // leave these rows alone.
    const auto storedBefore = f.store->readRows(keys::jadwalTerpilih);

    // The worksheet holds exactly one milestone now.
    const Json cell = tanggal == "45000" ? Json(45000) : Json(tanggal.toStdString());
    const Json one = Json::array({Json::array({"no", "tanggal", "keterangan"}), Json::array({"9", cell, "Rapat"})});
    f.net.sheet("jadwal", one);
    LogCapture log;
    // The result tells whether the list was replaced. A bad cell ends in false and a log line, not
    // in an exception that reaches the caller.
    QCOMPARE(run(home.getJadwal()), loads);
    if (loads) {
        QCOMPARE(keterangan(home), QStringList{"Rapat"});
        // Serial days count from 30 December 1899, so 45000 is 15 March 2023, at local midnight.
        QCOMPARE(home.listJadwal()->schedule()[0].tanggal, QDateTime(QDate(2023, 3, 15), QTime(0, 0)));
        QCOMPARE(f.store->readRows(keys::jadwalTerpilih), std::optional<RowTable>(rowTable(one)));
    } else {
        // The three milestones from the start are still shown: the new rows replace the list only
        // when all of them can be read.
        QCOMPARE(keterangan(home).size(), 3);
        QCOMPARE(f.store->readRows(keys::jadwalTerpilih), storedBefore);
        const QStringList errors = after(log, "Init Error yayaya: ");
        QCOMPARE(errors.size(), 1);
        // The logged detail names the column at fault, which is what a maintainer needs to find
        // the cell.
        QVERIFY2(errors[0].contains("tanggal"), qPrintable(errors[0]));
    }
}

void HomeControllerTest::regencyFallback_data()
{
    QTest::addColumn<bool>("aAccepted");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("lines");

    // The first attempt uses account B and logs "cek tahap kedua"; the second uses A and logs "cek
    // tahap pertama". The last text gives the outcome of the second: "cek salah" when A succeeds,
    // "log salah salah" when it fails too.
    QTest::newRow("B rejected, A accepted") << true << true
                                            << QStringList{"cek tahap kedua", "cek tahap pertama", "cek salah"};
    QTest::newRow("both rejected") << false << false
                                   << QStringList{"cek tahap kedua", "cek tahap pertama", "log salah salah"};
}

void HomeControllerTest::regencyFallback()
{
    QFETCH(bool, aAccepted);
    QFETCH(bool, result);
    QFETCH(QStringList, lines);

    HomeFixture f(false);
    HomeController &home = f.home();
    f.settle();
    // B is a stranger to the service; A, when rejected, is known but not allowed on the spreadsheet.
    const KeyPair outsider = GatewayFixture::key("outsider@kawero-test.iam.gserviceaccount.com");
    // Registering the key makes the outsider known to the service, so its refusal comes from the
    // spreadsheet and not from the sign-in. The two attempts then fail for different reasons.
    f.net.emulator.addAccount(outsider.clientEmail, outsider.publicKeyPem);
    f.useSpreadsheet({}, [&](Settings &s) {
        // B is refused in both rows of the table, so the fallback to A is taken each time.
        s.serviceAccountB = strangerKey();
        if (!aAccepted)
            s.serviceAccountA = outsider.document;
    });

    LogCapture log;
    QCOMPARE(run(home.getData()), result);
    QCOMPARE(fallbackLines(log), lines);
    const QStringList errors = after(log, "Init Error: ");
    // One line for each failed attempt: B alone gives one, B and A give two.
    QCOMPARE(errors.size(), result ? 1 : 2);
    // The officer reads why, in Indonesian; the log keeps each attempt's own detail. The first
    // attempt's error stays after the second attempt's success.
    QCOMPARE(home.pesanError(), QString("Akses ke spreadsheet ditolak. Hubungi admin."));
    // With both refused, the officer's text is the same as with one, but the two log lines must
    // differ, or the detail of an attempt would be lost.
    if (result)
        QCOMPARE(regencies(home), (QStringList{"Lembah Hijau", "Kota Tanjung"}));
    else
        QVERIFY(errors[0] != errors[1]);
}

void HomeControllerTest::headerOnlyRegencySheetChangesNothing()
{
    HomeFixture f(false);
    HomeController &home = f.home();
    f.settle();
    // The start has stored the two regencies. The failing read below must leave them there.
    const auto stored = f.store->readRows(keys::grafik);
    f.net.sheet("kabupaten", Json::parse(R"([["no", "kabkota", "pPemutakhiran", "pPencacahan", "pOlah", "pPemeriksaan"]])"));

    LogCapture log;
    QVERIFY(!run(home.getData()));
    // Both accounts reach the same sheet, so an empty one fails the first attempt and the second
    // alike.
    QCOMPARE(after(log, "Init Error: ").size(), 2);
    QCOMPARE(fallbackLines(log).last(), QString("log salah salah"));
    // A sheet without data rows counts as a failure and not as an empty list, so the charts keep
    // the last known regencies.
    QCOMPARE(regencies(home), (QStringList{"Lembah Hijau", "Kota Tanjung"}));
    QCOMPARE(f.store->readRows(keys::grafik), stored);
    QCOMPARE(home.pesanError(), QString("Lembar \"kabupaten\" di spreadsheet masih kosong. Hubungi admin."));
}

void HomeControllerTest::regencyReadLogsTheStoredOfficers()
{
    HomeFixture f(false);
    HomeController &home = f.home();
    f.settle();

    LogCapture missing;
    // No officers are stored yet. That is logged as an error, but the regency read itself still
    // succeeds.
    QVERIFY(run(home.getDataTemp(worksheets::kabupaten)));
    QCOMPARE(after(missing, "error ini dataPetugas ").size(), 1);
    QCOMPARE(after(missing, "ini cek "), QStringList{""});

    f.store->writeRows(keys::dataPetugas, rowTable(petugasRows()));
    // Sets the name that the next read prints after "ini cek "; before this call it was empty.
    home.ambilkabupaten("Lembah Hijau");
    // Begun only after the officers are stored, so that the lines counted below come from the
    // second read.
    LogCapture stored;
    QVERIFY(run(home.getDataTemp(worksheets::kabupatenCadangan)));
    QCOMPARE(after(stored, "data sudah ada "), QStringList{"4"});
    QCOMPARE(after(stored, "ini cek "), QStringList{"Lembah Hijau"});
    QVERIFY(after(stored, "error ini dataPetugas ").isEmpty());
}

void HomeControllerTest::countdownsFollowTheClock()
{
    HomeFixture f(false);
    f.store->writeRows(keys::jadwalTerpilih, rowTable(jadwalRows()));
    HomeController &home = f.home();
    JadwalModel &cards = *home.listJadwal();
    const auto text = [&cards](int row) { return cards.countdownAt(row).text; };
    // There is no settle() before this: the stored schedule is on the cards as soon as home()
    // returns. A milestone runs to the end of its day, so today's card has 14 hours to go.
    QCOMPARE(text(1), QString("14 Jam"));
    QCOMPARE(cards.countdownAt(0).status, QString("Lewat"));

    // Every minute, on the app's clock.
    QSignalSpy changes(&cards, &QAbstractItemModel::dataChanged);
    f.clock.advance(HomeController::kRecomputeMs - 1);
    // One millisecond short of the interval nothing is recomputed. The next millisecond takes the
    // time left just under 14 hours, and whole hours are cut, not rounded: "13 Jam".
    QCOMPARE(text(1), QString("14 Jam"));
    f.clock.advance(1);
    QCOMPARE(text(1), QString("13 Jam"));
    QCOMPARE(changes.size(), 1); // only the card whose text changed
    QCOMPARE(cards.data(cards.index(1), cards.roleNames().key("hitungMundur")).toString(), QString("13 Jam"));

    // Back at the front after the phone slept: at once, without waiting for the minute.
    f.clock.setNow(QDateTime(kToday, QTime(23, 30)));
    // Setting the clock does not recompute the cards, so the old text still stands although only
    // half an hour is left.
    QCOMPARE(text(1), QString("13 Jam"));
    // The signal is emitted by hand in place of the platform. Leaving the front must change
    // nothing; only the return to Active recomputes.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    QCOMPARE(text(1), QString("13 Jam"));
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    QCOMPARE(text(1), QString("0 Jam"));
    QCOMPARE(cards.countdownAt(1).status, QString("Tinggal"));
    // One minute past the midnight that ends the day is enough for the card to turn to "Lewat" and
    // take the passed colour.
    f.clock.setNow(QDateTime(kToday.addDays(1), QTime(0, 1)));
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    QCOMPARE(cards.countdownAt(1).status, QString("Lewat"));
    QCOMPARE(cards.data(cards.index(1), cards.roleNames().key("warna")).value<QColor>(),
             countdown::colour(countdown::Urgency::Passed));
}

void HomeControllerTest::emptyScheduleSetsNoTimer()
{
    HomeFixture f(false);
    f.net.sheet("jadwal", Json::parse(R"([["no", "tanggal", "keterangan"]])"));
    // With the regencies stored, the schedule is the only list that still has to be read at the
    // start.
    f.store->writeRows(keys::grafik, rowTable(kabupatenRows()));
    HomeController &home = f.home();
    f.settle();
    QCOMPARE(home.listJadwal()->count(), 0);
    home.jadwalSlider()->attach();
    QVERIFY(!home.jadwalSlider()->running());
    // With no cards there is neither a slide to turn nor a countdown to recompute, so nothing may
    // be left waiting on the clock.
    QCOMPARE(f.clock.pendingTimers(), 0);
}

void HomeControllerTest::refreshOutcomes_data()
{
    // The worksheets left out of the spreadsheet; a read of one of them fails and names it.
    QTest::addColumn<QStringList>("missing");
    QTest::addColumn<QString>("failing"); // the worksheet whose error the notice shows; "" for none

    QTest::newRow("everything loads") << QStringList{} << "";
    // Regency progress loads: the older regency error must not be what the notice says.
    QTest::newRow("only the schedule fails") << QStringList{"jadwal"} << "jadwal";
    QTest::newRow("only the officers fail") << QStringList{"petugas"} << "petugas";
    QTest::newRow("regency progress fails") << QStringList{"kabupaten"} << "kabupaten";
    // Two failures still give one notice, and the officers' error goes before the schedule's.
    QTest::newRow("the officers and the schedule fail") << QStringList{"petugas", "jadwal"} << "petugas";
}

void HomeControllerTest::refreshOutcomes()
{
    QFETCH(QStringList, missing);
    QFETCH(QString, failing);

    HomeFixture f;
    HomeController &home = f.home();
    f.settle();
    // An earlier failed regency read left its error behind.
    f.useSpreadsheet({"kabupaten"});
    QVERIFY(!run(home.getData()));
    // pesanError() outlives a later success, so a refresh that took its notice from there would
    // name "kabupaten" even when only "jadwal" is missing.
    const QString stale = home.pesanError();
    QVERIFY(!stale.isEmpty());

    f.useSpreadsheet(missing);
    // Clears what came before, so the notice read below can only be the refresh's own.
    f.notices.closeAll();
    home.refreshData();
    // The state changes within the call, before any answer has come back.
    QCOMPARE(home.refreshState(), Refresh::Refreshing);
    f.settle();
    // The refresh ends in a single notice, with none queued behind it.
    QCOMPARE(f.notices.waiting(), 0);
    if (failing.isEmpty()) {
        QCOMPARE(home.refreshState(), Refresh::Completed);
        QCOMPARE(message(f.notices), QString("Berhasil"));
        QCOMPARE(kind(f.notices), int(Notices::Success));
    } else {
        QCOMPARE(home.refreshState(), Refresh::Failed);
        QCOMPARE(kind(f.notices), int(Notices::Error));
        QCOMPARE(message(f.notices), QStringLiteral("Lembar \"%1\" tidak ada di spreadsheet. Hubungi admin.").arg(failing));
        // When "kabupaten" is missing again, the new error has the same words as the old one, so
        // the two can only be told apart in the other rows.
        if (failing != "kabupaten")
            QVERIFY(message(f.notices) != stale);
    }
    f.clock.advance(Notices::kLifetimeMs);
    QVERIFY(!f.notices.showing());
}

void HomeControllerTest::slowRefreshSaysSoThenEnds()
{
    HomeFixture f;
    HomeController &home = f.home();
    f.settle();
    // The service takes its time with the schedule: longer than the watchdog on the app's clock.
    f.slowSchedule();

    home.refreshData();
    // Until the last millisecond of the watchdog the refresh is shown as running and no notice
    // appears.
    f.clock.advance(ListRefresh::kTimeoutMs - 1);
    QCOMPARE(home.refreshState(), Refresh::Refreshing);
    QVERIFY(!f.notices.showing());
    f.clock.advance(1);
    // A timeout is no failure: the state goes back to Idle, and the notice is of the Info kind.
    QCOMPARE(home.refreshState(), Refresh::Idle);
    QCOMPARE(message(f.notices), QString("Refresh ulang ki"));
    QCOMPARE(kind(f.notices), int(Notices::Info));

    // The refresh was not stopped: its end follows, with its own notice after the first.
    f.settle();
    QCOMPARE(home.refreshState(), Refresh::Completed);
    // The success notice waits behind the one on screen and is shown when that one's lifetime is
    // over.
    QCOMPARE(f.notices.waiting(), 1);
    f.clock.advance(Notices::kLifetimeMs);
    QCOMPARE(message(f.notices), QString("Berhasil"));
}

void HomeControllerTest::onePullAtATime()
{
    HomeFixture f;
    HomeController &home = f.home();
    f.settle();
    f.slowSchedule();
    // The start has read the schedule too, so the reads are counted from here.
    const int before = f.net.reads("jadwal");

    home.refreshData();
    // The second pull is turned away with a notice and leaves the first one running.
    home.refreshData();
    QCOMPARE(home.refreshState(), Refresh::Refreshing);
    QCOMPARE(message(f.notices), ListRefresh::kStillLoading);
    QCOMPARE(kind(f.notices), int(Notices::Info));
    f.clock.advance(ListRefresh::kTimeoutMs);
    QCOMPARE(home.refreshState(), Refresh::Idle);
    QCOMPARE(message(f.notices), QString("Refresh ulang ki"));
    // Given up on screen, it still runs: a pull waits for it.
    f.notices.closeAll();
    // A refused pull gives false and does not put the state back to Refreshing, although the first
    // refresh is still under way.
    QVERIFY(!run(home.refresh()));
    QCOMPARE(home.refreshState(), Refresh::Idle);
    QCOMPARE(message(f.notices), ListRefresh::kStillLoading);
    f.notices.closeAll();

    f.settle();
    QCOMPARE(home.refreshState(), Refresh::Completed);
    QCOMPARE(message(f.notices), QString("Berhasil"));
    QCOMPARE(f.notices.waiting(), 0);
    // Three pulls, one read: the refused ones never reached the service.
    QCOMPARE(f.net.reads("jadwal"), before + 1);
}

// This main creates the application object behind qGuiApp, whose state signal the countdown test
// emits.
QTEST_MAIN(HomeControllerTest)
#include "tst_home_controller.moc"
