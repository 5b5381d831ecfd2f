// The questionnaire controller of one visit: its start-up, its notices, the working values of each
// question, the location flow on the device's location as the test sets it, and the rules that
// enable Save.
#include "PertanyaanFixture.h"

#include "app/core/Notices.h"

#include <QSignalSpy>
#include <QTest>

using namespace kawero;
using namespace kawero::test;

namespace {

// Lists the question ids in the order the controller holds them. The const_cast is there because
// listPertanyaan() is called on a non-const controller; nothing is changed through it. A question
// without an id shows as "?", so it still takes its place in a comparison.
QStringList ids(const PertanyaanController &c)
{
    QStringList out;
    for (const Pertanyaan &q : const_cast<PertanyaanController &>(c).listPertanyaan()->questions())
        out << q.id.value_or("?");
    return out;
}

// The time matters as much as the place: the controller weighs it against the moment of its
// request, so a test passes the fake clock's now() for a fresh fix and an earlier time for a stale
// one.
GeoFix fixAt(double latitude, double longitude, const QDateTime &when)
{
    return GeoFix{latitude, longitude, when};
}

} // namespace

// The class holds no state of its own. The tests build their fixture inside the slot, so the
// store, clock, location and worksheet start afresh and no test depends on what another left
// behind.
class PertanyaanControllerTest : public QObject {
    Q_OBJECT
private slots:
    void questionsOfTheOfficersRoleOnly();
    void noStoredQuestionsLeavesTheOfficerUnread();
    void noticesReachOnlyTheirObservers();
    void answersKeepTheirFirstPlace();
    void timeListPieces();
    void eachQuestionKeepsItsOwnValues();
    void datePopupRecordsWhatItShows();
    void datePopupOffersTheSurveyYears();
    void timePopupRecordsWhatItShows();
    void locationFix();
    // QtTest pairs this slot with locationServiceAndPermission() by the "_data" ending and runs
    // that test once for each row added here. Renaming one of the two without the other breaks the
    // pair.
    void locationServiceAndPermission_data();
    void locationServiceAndPermission();
    void locationFailureEndsWithANotice();
    void locationNeverHangs();
    void locationTakesNoFixOlderThanItsRequest();
    void manualCoordinateWinsOverAFixUnderWay();
    void unreadableCoordinates();
    void completenessByRole_data();
    void completenessByRole();
    void oneVisitOneController();
    void missingAnswersAreNamed();
};

// The stored list mixes both roles, eight questions for PCL and two for PML. The filter must keep
// the stored order, since the ids are compared as a list and not as a set.
void PertanyaanControllerTest::questionsOfTheOfficersRoleOnly()
{
    for (const char *status : {"PCL", "PML"}) {
        // The role is settled in the fixture's constructor, so the loop needs a new fixture for
        // the second role.
        PertanyaanFixture f(status);
        PertanyaanController &c = f.open("7");
        if (QByteArray(status) == "PCL")
            QCOMPARE(ids(c), QStringList({"sPencacahan", "r203k", "koordinat", "jamKunjungan", "tglCacah",
                                          "tglLahirKrt", "catatanKor", "keteranganRuta"}));
        else
            QCOMPARE(ids(c), QStringList({"sPemeriksaan", "tglKirim"}));
        QCOMPARE(c.petugasAktif().status, std::optional<QString>(status));
    }
}

// Covers a store without the question list and one where it is an object instead of an array. Both
// must end in an empty list and not in an exception, while the household's row is still read.
void PertanyaanControllerTest::noStoredQuestionsLeavesTheOfficerUnread()
{
    for (const bool wrongShape : {false, true}) {
        PertanyaanFixture f;
        if (wrongShape)
            f.app.store->write(keys::daftarPertanyaan, Json{{"id", "r101"}});
        else
            f.app.store->remove(keys::daftarPertanyaan);
        // The store has to be altered before this call, because the new controller starts from
        // what is stored when the visit opens.
        PertanyaanController &c = f.open("7");
        QCOMPARE(c.listPertanyaan()->count(), 0);
        QCOMPARE(c.petugasAktif(), Petugas{}); // although an officer is chosen
        QCOMPARE(c.namaRuta(), QString("Ani"));
    }
}

// Separates the two signals: changed() for observers of the whole controller and changedFor(id)
// for those of one question. An operation must send one notice on its own signal and none on the
// other, or a screen would redraw too much or miss a change.
void PertanyaanControllerTest::noticesReachOnlyTheirObservers()
{
    PertanyaanFixture f;
    PertanyaanController &c = f.open("7");
    // Both spies are created after the visit is opened, so notices sent during start-up are not
    // counted.
    QSignalSpy general(&c, &Controller::changed);
    QSignalSpy perId(&c, &PertanyaanController::changedFor);
    const QDateTime at(QDate(2026, 12, 17), QTime(9, 30));

    struct Case {
        const char *operation;
        std::function<void()> run;
        bool byId;
    };
    // The operations share one controller and run in this order, so a case starts from the values
    // the one before it left. The flag tells whether the notice carries a question id.
    const std::vector<Case> cases = {
        {"onUpdate", [&] { c.onUpdate("r203k", "5"); }, false},
        {"nilailah", [&] { c.nilailah("sPencacahan", "Sudah"); }, true},
        {"ambilhari", [&] { c.ambilhari("tglCacah", "17-12-2026"); }, true},
        {"tambahhari", [&] { c.tambahhari("tglCacah", at.date()); }, true},
        {"ambiljam", [&] { c.ambiljam("jamKunjungan", ""); }, false},
        {"tambahjam", [&] { c.tambahjam("jamKunjungan", at); }, false},
        {"ubahjam", [&] { c.ubahjam("jamKunjungan", at); }, false},
        {"hapusjam", [&] { c.hapusjam("jamKunjungan", 0); }, false},
        {"ambilderajat", [&] { c.ambilderajat("koordinat", "-4.5, 119"); }, false},
    };
    for (const Case &k : cases) {
        // Without clearing, the counts would add up over the cases and the comparison with 0 or 1
        // would fail from the second case of a kind on.
        general.clear();
        perId.clear();
        k.run();
        QCOMPARE(general.count(), k.byId ? 0 : 1);
        QCOMPARE(perId.count(), k.byId ? 1 : 0);
        // The id is the signal's first argument. The message names the operation, which the two
        // count comparisons above cannot do when they fail.
        if (k.byId)
            QVERIFY2(perId.at(0).at(0).toString() == "sPencacahan" || perId.at(0).at(0).toString() == "tglCacah",
                     k.operation);
    }
}

// Answering again replaces the value where it stands: "r203k" goes from 5 to 6 and remains ahead
// of "sPencacahan", both in the answers and in the logged line.
void PertanyaanControllerTest::answersKeepTheirFirstPlace()
{
    PertanyaanFixture f;
    PertanyaanController &c = f.open("7");
    LogCapture log;
    c.onUpdate("r203k", "5");
    c.onUpdate("sPencacahan", "Sudah");
    c.onUpdate("r203k", "6");
    QCOMPARE(text(c.jawaban()), QString(R"({"r203k":"6","sPencacahan":"Sudah"})"));
    QVERIFY(log.contains("{r203k: 6, sPencacahan: Sudah}"));
}

// The stored text is cut at the commas and the pieces are not trimmed, so a space after a comma
// stays with the time that follows it.
void PertanyaanControllerTest::timeListPieces()
{
    PertanyaanFixture f;
    PertanyaanController &c = f.open("7");
    c.ambiljam("jamKunjungan", "");
    // An empty text has to give an empty list, not a list holding one empty time.
    QCOMPARE(c.daftarJam("jamKunjungan"), QStringList());
    c.ambiljam("jamKunjungan", "05-09-2022 14:07, 06-09-2022 08:00");
    QCOMPARE(c.daftarJam("jamKunjungan"), QStringList({"05-09-2022 14:07", " 06-09-2022 08:00"}));
    // "Jam" adds the current minute; the answer joins the times with a bare comma.
    c.jamSekarang("jamKunjungan");
    QCOMPARE(c.jawaban()["jamKunjungan"].get<std::string>(),
             std::string("05-09-2022 14:07, 06-09-2022 08:00,17-12-2026 10:00"));
    // The index counts from 0 in the list shown, so 1 is " 06-09-2022 08:00". Its leading space
    // leaves with it, which is why the remaining two times are joined by a bare comma.
    c.hapusJam("jamKunjungan", 1);
    QCOMPARE(c.jawaban()["jamKunjungan"].get<std::string>(), std::string("05-09-2022 14:07,17-12-2026 10:00"));
}

// The fixture has two date questions and two option questions for this role, so a value kept per
// type instead of per id would show up here as a mix-up.
void PertanyaanControllerTest::eachQuestionKeepsItsOwnValues()
{
    PertanyaanFixture f;
    PertanyaanController &c = f.open("7");
    // Each input starts from its own stored value.
    QCOMPARE(c.teksTanggal("tglCacah"), QString("05-09-2022"));
    QCOMPARE(c.teksTanggal("tglLahirKrt"), QString("01-01-1980"));
    QCOMPARE(c.pilihan("sPencacahan"), QString("Belum"));
    QCOMPARE(c.pilihan("catatanKor"), QString("1"));
    // The number input starts with thousands separators: the stored "1234" is shown as "1,234".
    QCOMPARE(c.angkaAwal("r203k"), QString("1,234"));
    QCOMPARE(c.teksKoordinat("koordinat"), QString("-4.5, 119.25"));
    // The fraction becomes minutes and seconds: 0.5 × 60 = 30' for -4.5 and 0.25 × 60 = 15' for
    // 119.25. The minus sign stays on the degrees.
    QCOMPARE(c.teksDerajat("koordinat"), QString("-4° 30' 0.00\", 119° 15' 0.00\""));
    QCOMPARE(c.daftarJam("jamKunjungan"), QStringList({"05-09-2022 14:07", "06-09-2022 08:00"}));

    // A choice or a date of one question is never shown or recorded for another.
    c.pilihOpsi("catatanKor", "2");
    c.tanggalSekarang("tglLahirKrt");
    QCOMPARE(c.pilihan("sPencacahan"), QString("Belum"));
    QCOMPARE(c.pilihan("catatanKor"), QString("2"));
    QCOMPARE(c.teksTanggal("tglCacah"), QString("05-09-2022"));
    QCOMPARE(c.teksTanggal("tglLahirKrt"), QString("17-12-2026"));
    // Only the two questions touched appear. Values read from the row are shown in their inputs
    // but do not count as answers of this visit.
    QCOMPARE(text(c.jawaban()), QString(R"({"catatanKor":"2","tglLahirKrt":"17-12-2026"})"));
}

void PertanyaanControllerTest::datePopupRecordsWhatItShows()
{
    PertanyaanFixture f;
    // The worksheet is replaced before the visit opens, because open() reads the row from it. The
    // new one leaves "tglCacah" empty and gives "tglLahirKrt" a year outside the range offered.
    f.service.sheet("sampel", Json::parse(R"([["no", "namaRuta", "tglCacah", "tglLahirKrt"], ["7", "Ani", "", "01-01-1980"]])"));
    PertanyaanController &c = f.open("7");
    // Untouched, the popup of a question without a date shows today, and "OK" records it.
    QCOMPARE(c.tanggalAwal("tglCacah"), QDate(2026, 12, 17));
    c.tanggalOk("tglCacah");
    QCOMPARE(c.teksTanggal("tglCacah"), QString("17-12-2026"));
    // With a date the popup shows it (on the nearest year offered), and "OK" records nothing new.
    QCOMPARE(c.tanggalAwal("tglLahirKrt"), QDate(2025, 1, 1));
    // ambilhari() sets the working value without recording an answer, so neither this date nor the
    // one put back below appears in the answers.
    c.ambilhari("tglLahirKrt", "29-02-2024");
    // The year 2024 is moved to 2025, the first one offered. That year has no 29 February, so the
    // day drops to 28 instead of giving an invalid date.
    QCOMPARE(c.tanggalAwal("tglLahirKrt"), QDate(2025, 2, 28));
    c.ambilhari("tglLahirKrt", "01-01-1980");
    // The popup stands on 01-01-2025 while the question holds 01-01-1980. Recording the popup's
    // date here would overwrite a birth date the officer never touched.
    c.tanggalOk("tglLahirKrt");
    QCOMPARE(text(c.jawaban()), QString(R"({"tglCacah":"17-12-2026"})"));
    // Moving the picker records each date picked.
    c.pilihTanggal("tglLahirKrt", QDate(2026, 3, 4));
    QCOMPARE(c.teksTanggal("tglLahirKrt"), QString("04-03-2026"));
    QCOMPARE(c.jawaban()["tglLahirKrt"].get<std::string>(), std::string("04-03-2026"));
}

// The range offered ends with the clock's year and by default begins one year earlier; a first
// year in the settings replaces the lower end only.
void PertanyaanControllerTest::datePopupOffersTheSurveyYears()
{
    {
        PertanyaanFixture f;
        PertanyaanController &c = f.open("7");
        QCOMPARE(c.tahunAwal(), 2025); // the year before the clock's, always
        QCOMPARE(c.tahunAkhir(), 2026);
    }
    {
        // On 2 January an interview of 30 December can still be entered.
        PertanyaanFixture f;
        // At this date the range becomes 2026 to 2027, so last December is still within reach.
        f.app.clock.setNow(QDateTime(QDate(2027, 1, 2), QTime(9, 0)));
        PertanyaanController &c = f.open("7");
        QCOMPARE(c.tahunAwal(), 2026);
        // The popup's state travels as a map: bukaTanggal() hands it out, the picker changes year,
        // month and day in it, and putarTanggal() takes the whole map back and sets the date.
        QVariantMap roda = c.bukaTanggal("tglCacah");
        QCOMPARE(roda.value("tahunAwal").toInt(), 2026);
        roda["tahun"] = 2026;
        roda["bulan"] = 12;
        roda["hari"] = 30;
        c.putarTanggal("tglCacah", roda);
        QCOMPARE(c.teksTanggal("tglCacah"), QString("30-12-2026"));
    }
    // The first year has to be in the settings when the app's services are built, so this part
    // uses the harness directly and repeats the fixture's steps of storing questions and choosing
    // an officer.
    Settings settings;
    settings.firstDateYear = 1940;
    AppHarness h(settings);
    h.store->write(keys::daftarPertanyaan, questions());
    h.session.choose(officer("P1", "PCL", "7601"));
    // Declared after the harness, so the page is destroyed before the services its controller
    // works with.
    QObject page;
    PertanyaanController *c = h.qmlRegistry.pertanyaan(&page);
    QCOMPARE(c->tahunAwal(), 1940);
    QCOMPARE(c->tahunAkhir(), 2026);
    c->bukaRuta(QVariantMap{{"no", "7"}, {"tglLahirKrt", "01-01-1980"}});
    // With 1940 to 2026 on offer, 1980 is in range and is shown as it is, where the default range
    // would have moved it to 2025.
    QCOMPARE(c->tanggalAwal("tglLahirKrt"), QDate(1980, 1, 1));
}

void PertanyaanControllerTest::timePopupRecordsWhatItShows()
{
    PertanyaanFixture f;
    PertanyaanController &c = f.open("7");
    // Empties the two times household 7 starts with, so the answers below hold nothing but the
    // times added here.
    c.ambiljam("jamKunjungan", "");
    // The fixture's clock starts at 10:00, and 95 minutes later it is 11:35. The extra 42 seconds
    // show that the popup drops seconds.
    f.app.clock.advance(95 * 60 * 1000 + 42000); // 11:35:42
    // The popup opens on the current minute; "OK" without moving the picker adds that.
    QCOMPARE(c.bukaJamManual("jamKunjungan"), QDateTime(QDate(2026, 12, 17), QTime(11, 35)));
    c.jamOk("jamKunjungan");
    QCOMPARE(c.jawaban()["jamKunjungan"].get<std::string>(), std::string("17-12-2026 11:35"));
    // Moved, it adds the time picked.
    c.bukaJamManual("jamKunjungan");
    c.ubahjam("jamKunjungan", QDateTime(QDate(2026, 12, 16), QTime(7, 5)));
    c.jamOk("jamKunjungan");
    // Times stay in the order they were added: 16-12-2026 07:05 follows 17-12-2026 11:35 although
    // it is earlier.
    QCOMPARE(c.jawaban()["jamKunjungan"].get<std::string>(), std::string("17-12-2026 11:35,16-12-2026 07:05"));
}

void PertanyaanControllerTest::locationFix()
{
    PertanyaanFixture f;
    PertanyaanController &c = f.open("7");
    QCOMPARE(f.app.location.positionRequests, 1); // opening asked once, for nothing
    // Ends the request made on opening. Left pending, it would be counted by waiting() and could
    // take the answer meant for the request under test.
    f.app.location.fail("woken up");
    LogCapture log;
    QSignalSpy general(&c, &Controller::changed);

    c.locationPermission("koordinat");
    QVERIFY(c.mencariLokasi("koordinat"));
    QCOMPARE(general.count(), 1);
    c.locationPermission("koordinat"); // a second tap while seeking asks nothing more
    QCOMPARE(f.app.location.waiting(), 1);

    // Stamped with the clock's present time, so it is not older than the request and is accepted
    // at once.
    f.app.location.answer(fixAt(-4.0123456, 119.6234567, f.app.clock.now()));
    QVERIFY(!c.mencariLokasi("koordinat"));
    QCOMPARE(c.teksKoordinat("koordinat"), QString("-4.0123456, 119.6234567"));
    // For the latitude, 0.0123456 × 60 = 0.740736, so 0' and 0.740736 × 60 = 44.44". For the
    // longitude, 0.6234567 × 60 = 37.407402, so 37' and 0.407402 × 60 = 24.44".
    QCOMPARE(c.teksDerajat("koordinat"), QString("-4° 0' 44.44\", 119° 37' 24.44\""));
    QCOMPARE(c.jawaban()["koordinat"].get<std::string>(), std::string("-4.0123456, 119.6234567"));
    const QStringList lines = log.lines();
    // Other lines may come before the first marker, so the check looks it up and then requires the
    // three lines to follow one another directly.
    const qsizetype start = lines.indexOf("llllooooo");
    QVERIFY(start >= 0);
    QCOMPARE(lines.mid(start, 3), QStringList({"llllooooo", "-4.0123456, 119.6234567", "ooooo"}));
    QCOMPARE(general.count(), 3); // start, end, and the answer
    QVERIFY(!f.app.notices.showing());
}

void PertanyaanControllerTest::locationServiceAndPermission_data()
{
    // The first two columns are the location service at the tap and after a request to turn it on;
    // the next two are the permission at the tap and the reply to a prompt. The last three are
    // what is expected. Permissions are stored as int and cast back in the test.
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("enabledOnRequest");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("seeks");
    QTest::addColumn<int>("serviceRequests");
    QTest::addColumn<int>("permissionRequests");
    using P = Location::Permission;
    QTest::newRow("on, granted") << true << true << int(P::Granted) << int(P::Granted) << true << 0 << 0;
    QTest::newRow("off, turned on") << false << true << int(P::Granted) << int(P::Granted) << true << 1 << 0;
    QTest::newRow("off, stays off") << false << false << int(P::Granted) << int(P::Granted) << false << 1 << 0;
    QTest::newRow("denied, then granted") << true << true << int(P::Denied) << int(P::Granted) << true << 0 << 1;
    QTest::newRow("denied, refused") << true << true << int(P::Denied) << int(P::Denied) << false << 0 << 1;
    // With this status no prompt is made, so the reply column plays no part, and the position is
    // requested all the same.
    QTest::newRow("refused for good: asked no more") << true << true << int(P::Other) << int(P::Denied) << true
                                                     << 0 << 0;
}

void PertanyaanControllerTest::locationServiceAndPermission()
{
    QFETCH(bool, enabled);
    QFETCH(bool, enabledOnRequest);
    QFETCH(int, status);
    QFETCH(int, answer);
    PertanyaanFixture f;
    PertanyaanController &c = f.open("7");
    f.app.location.fail("woken up");
    // The device's state is set after opening and before the tap, since the tap is what consults
    // it.
    f.app.location.enabled = enabled;
    f.app.location.enabledOnRequest = enabledOnRequest;
    f.app.location.status = Location::Permission(status);
    f.app.location.answerToPrompt = Location::Permission(answer);
    c.locationPermission("koordinat");
    QFETCH(bool, seeks);
    // The flag the screen shows and the request held by the device must agree; a flag left on
    // without a request would show a search that cannot end.
    QCOMPARE(c.mencariLokasi("koordinat"), seeks);
    QCOMPARE(f.app.location.waiting(), seeks ? 1 : 0);
    // QTEST compares the value with the column of that name in the current row, so no QFETCH is
    // needed for it.
    QTEST(f.app.location.serviceRequests, "serviceRequests");
    QTEST(f.app.location.permissionRequests, "permissionRequests");
    QVERIFY(!f.app.notices.showing()); // a refusal stops without a message
}

// A failed search must leave things as they were: the coordinate from the row and its degrees line
// remain, no answer is recorded, and a warning points to entering the coordinate by hand.
void PertanyaanControllerTest::locationFailureEndsWithANotice()
{
    PertanyaanFixture f;
    PertanyaanController &c = f.open("7");
    f.app.location.fail("woken up");
    LogCapture log;
    c.locationPermission("koordinat");
    f.app.location.fail("the receiver broke");
    QVERIFY(!c.mencariLokasi("koordinat"));
    QVERIFY(log.contains("the receiver broke"));
    QCOMPARE(c.teksKoordinat("koordinat"), QString("-4.5, 119.25"));
    QCOMPARE(c.teksDerajat("koordinat"), QString("-4° 30' 0.00\", 119° 15' 0.00\""));
    QVERIFY(!c.jawaban().contains("koordinat"));
    QCOMPARE(f.app.notices.current().value("message").toString(),
             QString("Lokasi belum didapat. Coba lagi, atau isi koordinat lewat Manual."));
    QCOMPARE(f.app.notices.current().value("kind").toInt(), int(Notices::Warning));
}

// The time limit runs on the fake clock, so the test checks both sides of it without waiting: one
// millisecond before, the search is still on, and at the limit it has ended with a notice.
void PertanyaanControllerTest::locationNeverHangs()
{
    PertanyaanFixture f;
    PertanyaanController &c = f.open("7");
    f.app.location.fail("woken up");
    c.locationPermission("koordinat");
    f.app.clock.advance(PertanyaanController::kBatasLokasiMs - 1);
    QVERIFY(c.mencariLokasi("koordinat"));
    f.app.clock.advance(1);
    QVERIFY(!c.mencariLokasi("koordinat"));
    QVERIFY(f.app.notices.showing());
    // A fix that comes after the time limit counts for nothing.
    f.app.location.answer(fixAt(-5, 120, f.app.clock.now()));
    QCOMPARE(c.teksKoordinat("koordinat"), QString("-4.5, 119.25"));
    QVERIFY(!c.jawaban().contains("koordinat"));
    // The next tap asks again.
    c.locationPermission("koordinat");
    f.app.location.answer(fixAt(-5, 120, f.app.clock.now()));
    // Whole degrees are written with one decimal, "-5.0, 120.0", not "-5, 120".
    QCOMPARE(c.teksKoordinat("koordinat"), QString("-5.0, 120.0"));
}

void PertanyaanControllerTest::locationTakesNoFixOlderThanItsRequest()
{
    PertanyaanFixture f;
    PertanyaanController &c = f.open("7");
    f.app.location.fail("woken up");
    c.locationPermission("koordinat");
    // A fix kept from a minute ago is not where the officer stands: the request asks again.
    f.app.location.answer(fixAt(-1, 100, f.app.clock.now().addSecs(-60)));
    // The stale fix neither ends the search nor reaches the input; one new request has taken the
    // place of the one it answered.
    QVERIFY(c.mencariLokasi("koordinat"));
    QCOMPARE(f.app.location.waiting(), 1);
    f.app.location.answer(fixAt(-2, 110, f.app.clock.now()));
    QCOMPARE(c.teksKoordinat("koordinat"), QString("-2.0, 110.0"));

    // Only stale fixes: the request gives up with its notice.
    c.locationPermission("koordinat");
    // Each stale fix uses up one try. The request made after the last permitted one is not
    // renewed, so a device that keeps repeating an old position cannot hold the search open.
    for (int i = 0; i < PertanyaanController::kFixLamaMaks; ++i)
        f.app.location.answer(fixAt(-1, 100, f.app.clock.now().addSecs(-60)));
    QVERIFY(!c.mencariLokasi("koordinat"));
    // Giving up keeps the fix accepted earlier.
    QCOMPARE(c.teksKoordinat("koordinat"), QString("-2.0, 110.0"));
    QVERIFY(f.app.notices.showing());
}

void PertanyaanControllerTest::manualCoordinateWinsOverAFixUnderWay()
{
    PertanyaanFixture f;
    PertanyaanController &c = f.open("7");
    f.app.location.fail("woken up");
    c.locationPermission("koordinat");
    // Typing a coordinate ends the search at once. It must also outlast the pending request,
    // otherwise the late fix below would overwrite what the officer entered.
    c.koordinatManual("koordinat", "-3.25, 118.5");
    QVERIFY(!c.mencariLokasi("koordinat"));
    // The degrees line follows the text typed.
    QCOMPARE(c.teksDerajat("koordinat"), QString("-3° 15' 0.00\", 118° 30' 0.00\""));
    f.app.location.answer(fixAt(-5, 120, f.app.clock.now()));
    QCOMPARE(c.teksKoordinat("koordinat"), QString("-3.25, 118.5"));
    QCOMPARE(c.jawaban()["koordinat"].get<std::string>(), std::string("-3.25, 118.5"));
}

// Tries an empty text, a single number and a latitude that is not a number. All three give an
// empty degrees line and a logged message, not a leftover or half-computed value.
void PertanyaanControllerTest::unreadableCoordinates()
{
    PertanyaanFixture f;
    PertanyaanController &c = f.open("7");
    for (const char *text : {"", "-4.5", "utara, 119.5"}) {
        // A new capture in each round, so the message found comes from this text and not from an
        // earlier one.
        LogCapture log;
        // Fills the degrees line with a readable coordinate first; otherwise an empty line
        // afterwards would not show that it had been cleared.
        c.ambilderajat("koordinat", "-4.5, 119.25");
        c.ambilderajat("koordinat", text);
        QVERIFY2(log.contains("tak ada data koordinat"), text);
        QCOMPARE(c.teksDerajat("koordinat"), QString());
    }
    // Any text typed is kept as the answer, and the degrees line is then empty.
    c.koordinatManual("koordinat", "dekat masjid");
    QCOMPARE(c.teksKoordinat("koordinat"), QString("dekat masjid"));
    QCOMPARE(c.teksDerajat("koordinat"), QString());
}

// Save depends on the row with this visit's answers laid over it, and on there being an answer at
// all. An answer can fill a gap in the row, as "miskin" does for household 8, or open one, as an
// emptied "r203k" does for household 7.
void PertanyaanControllerTest::completenessByRole_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("household");
    QTest::addColumn<QString>("answers");
    QTest::addColumn<bool>("enabled");
    // 7 holds every key an enumerator needs; 8 lacks "miskin"; 9 every key a checker needs.
    QTest::newRow("PCL, no answer yet") << "PCL" << "7" << "{}" << false;
    QTest::newRow("PCL, any answer") << "PCL" << "7" << R"({"jamKunjungan": "x"})" << true;
    QTest::newRow("PCL, a required key emptied") << "PCL" << "7" << R"({"r203k": ""})" << false;
    QTest::newRow("PCL, missing key") << "PCL" << "8" << R"({"r203k": "4"})" << false;
    QTest::newRow("PCL, missing key answered") << "PCL" << "8" << R"({"miskin": "Miskin"})" << true;
    QTest::newRow("no officer status") << "" << "7" << R"({"r203k": "4"})" << true;
    QTest::newRow("PML, checker's keys") << "PML" << "9" << R"({"sPemeriksaan": "Sudah"})" << true;
    // Household 7 is complete for an enumerator, but checker's columns such as "art" are empty, so
    // the one answer given is not enough.
    QTest::newRow("PML, needs its own keys") << "PML" << "7" << R"({"sPemeriksaan": "Sudah"})" << false;
    QTest::newRow("PML, miskin plays no part") << "PML" << "9" << R"({"miskin": ""})" << true;
    QTest::newRow("PML, tglKirim emptied") << "PML" << "9" << R"({"tglKirim": ""})" << false;
}

void PertanyaanControllerTest::completenessByRole()
{
    QFETCH(QString, status);
    QFETCH(QString, household);
    QFETCH(QString, answers);
    // The fixture looks at the second letter of the status, which an empty text lacks. The row
    // without a status therefore starts with "XX" and is then given an officer with no fields set.
    PertanyaanFixture f(status.isEmpty() ? "XX" : status.toLatin1().constData());
    if (status.isEmpty())
        f.app.session.choose(Petugas{});
    f.app.store->write(keys::daftarPertanyaan, questions()); // the officer change kept another role's
    PertanyaanController &c = f.open(household.toStdString());
    const Json given = Json::parse(answers.toStdString());
    for (const auto &[key, value] : given.items())
        c.onUpdate(toQString(key), toQString(value.get<std::string>()));
    // The completeness check and the state of the Save button are held to the same column, so the
    // two cannot drift apart unnoticed.
    QTEST(c.mapContainsValues(c.baris()), "enabled");
    QTEST(c.bisaSimpan(), "enabled");
}

// Ties a controller to its page: the same page gets the same controller again, another page gets
// its own, and destroying a page ends the controller it had.
void PertanyaanControllerTest::oneVisitOneController()
{
    PertanyaanFixture f;
    // The route registers the questionnaire's controller; its screen takes it.
    f.app.navigator.toNamed("/dashboard");
    f.app.navigator.toNamed("/pertanyaan");
    PertanyaanController &first = f.open("7");
    QVERIFY(f.app.registry.isCreated<PertanyaanController>());
    QCOMPARE(&first, f.app.registry.find<PertanyaanController>());
    QCOMPARE(f.app.qmlRegistry.pertanyaan(f.pages.back().get()), &first); // the same page asks again

    // A second screen opened while the first is there gets its own.
    PertanyaanController &second = f.open("8");
    QVERIFY(&second != &first);
    second.onUpdate("r203k", "9");
    QCOMPARE(first.namaRuta(), QString("Ani"));
    QCOMPARE(second.namaRuta(), QString("Budi"));
    // The answer given in the second visit must not reach the first, or it could be saved to the
    // wrong household.
    QVERIFY(first.jawaban().empty());

    // It ends with its page.
    QPointer<PertanyaanController> gone(&second);
    f.pages.pop_back();
    // The controller may go only once the event loop runs, so this keeps processing events until
    // the pointer clears. The reference "second" must not be used from here on.
    QTRY_VERIFY(!gone);
}

// Tells two gaps apart: a key that is in the row but empty is for the officer to answer, while a
// key absent from the row is a problem of the spreadsheet, worded so and also logged.
void PertanyaanControllerTest::missingAnswersAreNamed()
{
    PertanyaanFixture f;
    PertanyaanController &c = f.open("7");
    // A row whose "r203k" is empty and which has no "miskin" key at all (no question asks it).
    LogCapture log;
    c.bukaRuta(Json{{"no", "7"}, {"sPencacahan", "Sudah"}, {"r203k", ""}, {"r203kp", "4"}, {"catatanKor", "1"},
                    {"catatanKp", "1"}});
    QVERIFY(log.contains("kolom wajib \"miskin\" tidak ada di baris ruta 7 dan tidak ditanyakan"));
    QCOMPARE(c.belumDijawab(),
             QStringList({"belum ada jawaban di kunjungan ini", "Banyaknya ART (Kor)",
                          "kolom \"miskin\" tidak ada di data ruta ini (masalah spreadsheet, hubungi admin)"}));
    // One answer removes two entries: the remark that this visit has no answers yet, and the
    // question's own text.
    c.ketikAngka("r203k", "3", 1);
    QCOMPARE(c.belumDijawab(),
             QStringList({"kolom \"miskin\" tidak ada di data ruta ini (masalah spreadsheet, hubungi admin)"}));
    // A required column that is absent keeps Save off even after the other gaps are filled.
    QVERIFY(!c.bisaSimpan());
    // With the key there but empty, it is the officer's to answer (no question asks it: its id).
    c.bukaRuta(Json{{"no", "7"}, {"sPencacahan", "Sudah"}, {"r203k", "3"}, {"r203kp", "4"}, {"catatanKor", "1"},
                    {"catatanKp", "1"}, {"miskin", ""}});
    QCOMPARE(c.belumDijawab(), QStringList({"miskin"}));
    // Opening the row again on the same controller keeps the answer typed before, which is also
    // why the remark about a visit without answers does not return above.
    QVERIFY(c.adaPerubahan());
}

// Runs the tests on a QCoreApplication, so there is an event loop but no display is needed. The
// moc output is included below because the Q_OBJECT class is declared in this source file and not
// in a header.
QTEST_GUILESS_MAIN(PertanyaanControllerTest)
#include "tst_pertanyaan_controller.moc"
