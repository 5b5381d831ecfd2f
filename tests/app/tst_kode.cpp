// The code tab's controller against the spreadsheet emulator, with the real store and services.
#include "app/features/dashboard/kode/KodeController.h"
#include "data/store/StoreKeys.h"
#include "gateway/GatewayFixture.h"
#include "support/AppHarness.h"
#include "support/AppOnEmulator.h"

#include <QRegularExpression>
#include <QTest>

using namespace kawero;
using namespace kawero::test;

namespace {

const Json kHeader = Json::array(
    {"no", "pekerjaan", "kbli", "kbji", "contoh", "catatan", "pertanyaan", "tanggapan", "status", "user"});

// Worksheet "kode" as the service holds it: three codes and a question.
Json kodeSheet()
{
    Json rows = Json::array({kHeader});
    rows.push_back({"1", "Operator Mesin", "28299", "8189", "Menjalankan mesin bubut di bengkel", "", "", "", "", ""});
    rows.push_back({"2", "Petani padi", "01121", "6111", "Teknisi MESIN tani ikut kode ini", "Pekerja keluarga juga",
                    "", "", "jawab", ""});
    rows.push_back({"3", "Guru", "85121", "2341", "", "", "", "", "", ""});
    rows.push_back({"f47ac10b-58cc-4372-a567-0e02b2c3d479", "", "", "", "", "", "Tukang pijat keliling?", "", "tanya",
                    "Budi Santoso"});
    return rows;
}

// The same rows as the store keeps them.
RowTable kodeRows()
{
    Json maps = Json::array();
    const Json sheet = kodeSheet();
    for (std::size_t r = 1; r < sheet.size(); ++r) {
        Json row = Json::object();
        for (std::size_t c = 0; c < kHeader.size(); ++c)
            row[kHeader[c].get<std::string>()] = sheet[r][c];
        maps.push_back(row);
    }
    return RowTable::fromJsonList(maps);
}

QStringList nos(const KodeListModel &model)
{
    QStringList out;
    for (int r = 0; r < model.count(); ++r)
        out << model.at(r).no.value_or("(none)");
    return out;
}

const QRegularExpression kUuidV4("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");

// The app's services against the emulator, and the code page.
struct Fixture : AppOnEmulator {
    QObject page; // the code page: its controller lives as long as it does

    explicit Fixture(bool withKode = true)
    {
        if (withKode)
            service.sheet("kode", kodeSheet());
    }

    KodeController *controller() { return KodeController::forPage(app.context, &page); }

    // The rows of worksheet "kode" as the app reads them.
    RowTable sheetRows()
    {
        const Spreadsheet book = run(app.sheets.openSpreadsheet(service.b.document));
        return *run(book.findWorksheet("kode")->readRows());
    }
};

} // namespace

class KodeTest : public QObject {
    Q_OBJECT
private slots:
    void recordsTakeTheirValuesAsStored();
    void search_data();
    void search();
    void closingTheSearchShowsEveryCode();
    void startsFromTheStoreWithoutReading();
    void readsTheWorksheetWhenTheStoreHasNone();
    void failedReadsChangeNothing_data();
    void failedReadsChangeNothing();
    void refreshDropsTheSearchAndEndsWithItsOutcome();
    void questionRowIsAppended_data();
    void questionRowIsAppended();
    void unsentQuestionKeepsTheFormAndItsText();
    void formClosedDuringTheSendIsLeftAlone();
    void pageGoneDuringTheSend();
};

void KodeTest::recordsTakeTheirValuesAsStored()
{
    // A worksheet without "catatan" and "user": those fields are absent, an empty cell is "".
    const RowTable table = RowTable::fromJsonList(Json::parse(R"([
        {"no":"7","pekerjaan":" Sopir  angkot ","kbli":"049421","kbji":"","contoh":"","pertanyaan":"","tanggapan":"",
         "status":"TANYA"}
    ])"));
    const std::vector<Kode> codes = Kode::fromRows(table);
    QCOMPARE(codes.size(), size_t(1));
    const Kode &k = codes[0];
    QCOMPARE(k.pekerjaan, std::optional<QString>(" Sopir  angkot "));
    QCOMPARE(k.kbli, std::optional<QString>("049421"));
    QCOMPARE(k.kbji, std::optional<QString>(""));
    QVERIFY(!k.catatan);
    QVERIFY(!k.user);
    QVERIFY(!k.isQuestion()); // only "tanya" marks a question
}

void KodeTest::search_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("found");
    const QString question = "f47ac10b-58cc-4372-a567-0e02b2c3d479";
    QTest::newRow("empty: all") << "" << QStringList{"1", "2", "3", question};
    QTest::newRow("one blank: fields with a blank") << " " << QStringList{"1", "2", question};
    QTest::newRow("lower case") << "mesin" << QStringList{"1", "2"};
    QTest::newRow("upper case") << "MESIN" << QStringList{"1", "2"};
    QTest::newRow("not trimmed") << " mesin" << QStringList{"1", "2"};
    QTest::newRow("only the asker") << "budi" << QStringList{question};
    QTest::newRow("nothing") << "tukang las" << QStringList{};
    QTest::newRow("key and status are not searched") << "tanya" << QStringList{};
    QTest::newRow("never across two fields") << "mesin28" << QStringList{};
    QTest::newRow("a code") << "0112" << QStringList{"2"};
}

void KodeTest::search()
{
    QFETCH(QString, query);
    QFETCH(QStringList, found);
    AppHarness h;
    h.store->writeRows(keys::kode, kodeRows());
    QObject page;
    KodeController *kode = KodeController::forPage(h.context, &page);
    kode->search(query);
    QCOMPARE(nos(*kode->listKodeTampil()), found);
    QCOMPARE(kode->listKode().size(), size_t(4)); // the search never changes the list itself
}

void KodeTest::closingTheSearchShowsEveryCode()
{
    AppHarness h;
    h.store->writeRows(keys::kode, kodeRows());
    QObject page;
    KodeController *kode = KodeController::forPage(h.context, &page);
    kode->setSearchText("petani");
    QCOMPARE(nos(*kode->listKodeTampil()), QStringList{"2"});
    LogCapture log;
    kode->searchClosed();
    QCOMPARE(log.lines(), QStringList{"close ini"});
    QCOMPARE(kode->searchText(), QString());
    QCOMPARE(kode->listKodeTampil()->count(), 4);
}

void KodeTest::startsFromTheStoreWithoutReading()
{
    Fixture f;
    f.app.store->writeRows(keys::kode, kodeRows());
    Petugas andi;
    andi.kodePetugas = "P01";
    andi.nama = "Andi";
    andi.status = "PCL";
    f.app.store->write(keys::petugasTerpilih, andi.toJson());
    f.service.emulator.resetStats();

    KodeController *kode = f.controller();
    QCOMPARE(kode->listKodeTampil()->count(), 4);
    QCOMPARE(kode->petugasTerpilih().nama, std::optional<QString>("Andi"));
    QCOMPARE(kode->searchText(), QString());
    QCoreApplication::processEvents();
    QCOMPARE(f.service.emulator.stats().totalRequests, qint64(0));
}

void KodeTest::readsTheWorksheetWhenTheStoreHasNone()
{
    Fixture f;
    LogCapture log;
    KodeController *kode = f.controller();
    QTRY_COMPARE(kode->listKodeTampil()->count(), 4);
    QCOMPARE(kode->listKode()[3].user, std::optional<QString>("Budi Santoso"));
    QCOMPARE(*f.app.store->readRows(keys::kode), kodeRows());
    // Codes are read with the second service account; no officer is stored yet.
    const auto exchanges = f.service.emulator.stats().tokenExchanges;
    QCOMPARE(exchanges.size(), size_t(1));
    QVERIFY(exchanges.contains(f.service.b.clientEmail));
    QVERIFY(log.contains("Belum ada data nothing stored under \"petugasTerpilih\""));
    QVERIFY(!kode->petugasTerpilih().nama);
}

void KodeTest::failedReadsChangeNothing_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("logged");
    QTest::newRow("no worksheet") << "missing" << "Init Error: the worksheet \"kode\" was not found";
    QTest::newRow("header only") << "header" << "Init Error: the worksheet \"kode\" has no rows";
    QTest::newRow("refused") << "refused" << "Init Error: The caller does not have permission";
}

void KodeTest::failedReadsChangeNothing()
{
    QFETCH(QString, failure);
    QFETCH(QString, logged);
    Fixture f(failure != "missing");
    if (failure == "header")
        f.service.sheet("kode", Json::array({kHeader}));
    if (failure == "refused")
        f.service.refuse("GET", "/values/");
    f.app.store->writeRows(keys::kode, kodeRows());
    KodeController *kode = f.controller();
    kode->search("mesin");

    LogCapture log;
    QVERIFY(!run(kode->getData()));
    QVERIFY2(log.contains(logged), qPrintable(log.lines().join('\n')));
    QCOMPARE(nos(*kode->listKodeTampil()), QStringList({"1", "2"})); // the search in force stays
    QCOMPARE(*f.app.store->readRows(keys::kode), kodeRows());
}

void KodeTest::refreshDropsTheSearchAndEndsWithItsOutcome()
{
    Fixture f;
    f.app.store->writeRows(keys::kode, kodeRows());
    KodeController *kode = f.controller();
    kode->setSearchText("mesin");
    Json more = kodeSheet();
    more.push_back({"4", "Sopir angkot", "49421", "8322", "", "", "", "", "", ""});
    f.service.sheet("kode", more);

    kode->refresh();
    QCOMPARE(kode->refreshState(), Refresh::Refreshing);
    kode->refresh(); // a second pull while the first runs starts nothing
    QTRY_COMPARE(kode->refreshState(), Refresh::Completed);
    QCOMPARE(f.service.emulator.stats().requests["GET /v4/spreadsheets/{spreadsheetId}/values/{range}"], qint64(1));
    QCOMPARE(kode->listKodeTampil()->count(), 5); // every row, until the search changes
    QCOMPARE(kode->searchText(), QString("mesin"));

    f.service.refuse("GET", "/values/");
    QVERIFY(!run(kode->reload()));
    QCOMPARE(kode->refreshState(), Refresh::Failed);
    QCOMPARE(kode->listKodeTampil()->count(), 5);
}

void KodeTest::questionRowIsAppended_data()
{
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("nama");
    QTest::addColumn<QString>("user");
    QTest::newRow("officer") << true << "Andi Wijaya" << "Andi Wijaya";
    QTest::newRow("officer without a name") << true << "" << "";
    QTest::newRow("no officer") << false << "" << "No name";
}

void KodeTest::questionRowIsAppended()
{
    QFETCH(bool, stored);
    QFETCH(QString, nama);
    QFETCH(QString, user);
    Fixture f;
    if (stored) {
        Petugas officer;
        officer.nama = nama;
        f.app.store->write(keys::petugasTerpilih, officer.toJson());
    }
    KodeController *kode = f.controller();
    QTRY_COMPARE(kode->listKodeTampil()->count(), 4);
    kode->setSearchText("pijat");

    // Text that the service would read as a formula or a number is written as typed.
    const QString text = "=1+1 tukang <b>pijat</b> keliling, 007";
    EditableText draft;
    draft.setText(text);
    const int form = f.app.dialogs.open({{"title", "Kegiatan/Pekerjaan"}});
    QVERIFY(run(kode->kirimPertanyaan(&draft, form)));
    QVERIFY(!kode->isLoading());
    QVERIFY(!f.app.dialogs.isOpen(form));
    QCOMPARE(draft.text(), QString());
    QVERIFY(!f.app.notices.showing());

    const RowTable rows = f.sheetRows();
    QCOMPARE(rows.rowCount(), 5); // just below the last row
    const Json row = rows.rowToJson(4);
    QVERIFY2(kUuidV4.match(toQString(row["no"])).hasMatch(), row.dump().c_str());
    QCOMPARE(toQString(row["pertanyaan"]), text);
    QCOMPARE(toQString(row["status"]), QString("tanya"));
    QCOMPARE(toQString(row["user"]), user);
    for (const char *other : {"pekerjaan", "kbli", "kbji", "contoh", "catatan", "tanggapan"})
        QCOMPARE(toQString(row[other]), QString());

    // The list is read again and shows the question, unfiltered.
    QTRY_COMPARE(kode->listKodeTampil()->count(), 5);
    QVERIFY(kode->listKode()[4].isQuestion());
}

void KodeTest::unsentQuestionKeepsTheFormAndItsText()
{
    Fixture f;
    f.app.store->writeRows(keys::kode, kodeRows());
    KodeController *kode = f.controller();
    f.service.refuse("POST", ":append$");
    LogCapture log;
    EditableText draft;
    draft.setText("Penambang pasir sungai, KBLI berapa?");
    const int form = f.app.dialogs.open({{"title", "Kegiatan/Pekerjaan"}});

    QVERIFY(!run(kode->kirimPertanyaan(&draft, form)));
    QVERIFY(f.app.dialogs.isOpen(form));
    QCOMPARE(draft.text(), QString("Penambang pasir sungai, KBLI berapa?"));
    QVERIFY(!kode->isLoading());
    QCOMPARE(f.app.notices.current().value("message").toString(), KodeController::kNotSent);
    QCOMPARE(f.app.notices.current().value("kind").toInt(), int(Notices::Error));
    QVERIFY(log.contains("Init Error: The caller does not have permission"));
    QCOMPARE(f.sheetRows().rowCount(), 4);
    QCOMPARE(kode->listKode().size(), size_t(4));
}

void KodeTest::formClosedDuringTheSendIsLeftAlone()
{
    Fixture f;
    f.app.store->writeRows(keys::kode, kodeRows());
    KodeController *kode = f.controller();
    EditableText draft;
    draft.setText("Buruh bongkar muat di pelabuhan ikan?");
    const int form = f.app.dialogs.open({{"title", "Kegiatan/Pekerjaan"}});

    QCoro::Task<bool> sending = kode->kirimPertanyaan(&draft, form);
    QVERIFY(kode->isLoading());
    // "Kirim" again while the question is on its way sends nothing more.
    QVERIFY(!run(kode->kirimPertanyaan(&draft, form)));
    f.app.dialogs.close(form);
    const int detail = f.app.dialogs.open({{"title", "Operator Mesin"}});

    QVERIFY(run(std::move(sending)));
    QVERIFY(f.app.dialogs.isOpen(detail));
    QCOMPARE(f.app.dialogs.openCount(), 1);
    QCOMPARE(draft.text(), QString());
    QCOMPARE(f.sheetRows().rowCount(), 5);
}

void KodeTest::pageGoneDuringTheSend()
{
    Fixture f;
    f.app.store->writeRows(keys::kode, kodeRows());
    auto page = std::make_unique<QObject>();
    QPointer<KodeController> kode = KodeController::forPage(f.app.context, page.get());
    EditableText draft;
    draft.setText("Pembuat gula aren, industri atau dagang?");
    const int form = f.app.dialogs.open({{"title", "Kegiatan/Pekerjaan"}});

    QCoro::Task<bool> sending = kode->kirimPertanyaan(&draft, form);
    page.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!kode);

    QVERIFY(run(std::move(sending)));
    QCOMPARE(f.sheetRows().rowCount(), 5);
    QCOMPARE(draft.text(), QString());
    QVERIFY(!f.app.dialogs.isOpen(form));
}

QTEST_GUILESS_MAIN(KodeTest)
#include "tst_kode.moc"
