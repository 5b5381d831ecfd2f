// The cards of the sample tab against the emulator: the listing-update form and its sends, the
// household tap that opens the questionnaire, and the early detection of poverty.
#include "CloudFixture.h"

#include "app/config/AppPages.h"
#include "app/core/Navigator.h"
#include "app/core/Route.h"
#include "support/NoticeText.h"

#include <QSignalSpy>
#include <QTest>

using namespace kawero;
using namespace kawero::test;

namespace {

using Hasil = PemutakhiranForm::Hasil;

// P1's census blocks in 7601: U1 done with its counts, U2 without status or counts, U3 "Belum"
// with one count; U4 is another regency's.
Json blocks()
{
    return Json::parse(R"([
        ["no", "kabkota", "nks", "kodePcl", "kodePml", "sPemutakhiran", "keluargaAwal", "keluargaUpdate",
         "rutaUpdate", "desa", "bs", "sls", "tivaro"],
        ["U1", "7601", "11001", "P1", "M1", "Sudah", "12", "13", "11", "Sukamaju", "001B", "RT 001 [001]", "Y"],
        ["U2", "7601", "11002", "P1", "M1", "", "", "", "", "Sukamaju", "002B", "RT 002", ""],
        ["U3", "7601", "11003", "P1", "M1", "Belum", "5", "", "", "Sukamaju", "003B", "RT 003", ""],
        ["U4", "7602", "21001", "P9", "M2", "", "", "", "", "Tanjung", "004B", "RT 004", ""]
    ])");
}

// P1's households in 7601 with what the poverty card reads.
Json households()
{
    return Json::parse(R"json([
        ["no", "kabkota", "nks", "namaRuta", "kodePcl", "kodePml", "sPencacahan", "sPemeriksaan", "sMiskin", "miskin",
         "desa", "bs", "sls", "art", "totalKeluar", "komoditasMakan", "komoditasNonmakan"],
        ["1", "7601", "11001", "SITI AMINAH", "P1", "M1", "Sudah", "", "", "Miskin", "Sukamaju", "001B",
         "RT 001 [001] RW 002", "4", "900", "12", "8"],
        ["2", "7601", "11001", "Budi", "P1", "M1", "", "Sudah", "Miskin", "", "Sukamaju", "001B", "RT 001", "0",
         "1200", "3", "2"],
        ["1", "7601", "11001", "Siti (baris kedua)", "P1", "M1", "", "", "", "", "Sukamaju", "001B", "RT 001", "",
         "", "", ""],
        ["", "7601", "11002", "Tanpa Nomor", "P1", "M1", "", "", "Miskin", "", "Sukamaju", "002B", "RT 002", "2",
         "10", "1", "1"]
    ])json");
}

// The cloud controller of P1, an enumerator of 7601, with his census blocks and households
// loaded; the requests so far are forgotten.
struct CardsFixture : CloudFixture {
    Navigator navigator{context, AppPages::routes()};
    PemutakhiranForm *form = nullptr;

    CardsFixture()
    {
        context.navigator = &navigator;
        net.sheet("updating", blocks());
        net.sheet("sampel", households());
        make().pilihPetugas(officer("P1", "PCL", "7601"));
        form = cloud->formPemutakhiran();
        run(cloud->getUpdating());
        run(cloud->getSampel());
        settle();
        net.emulator.resetStats();
    }

    // The requests that change the spreadsheet since the fixture was made.
    qint64 writes() const
    {
        const auto stats = net.emulator.stats();
        return requestCount(stats, "PUT /v4/spreadsheets/{spreadsheetId}/values/{range}")
            + requestCount(stats, "POST /v4/spreadsheets/{spreadsheetId}/values:batchUpdate")
            + requestCount(stats, "POST /v4/spreadsheets/{spreadsheetId}/values/{range}:append");
    }

    // A block's cells as the worksheet holds them now, by header.
    QStringList cells(const QString &no, const QStringList &headers)
    {
        const auto sheet = run(net.gateway->openWorksheet(worksheets::updating));
        const auto rows = run(sheet->readRows());
        for (int r = 0; r < rows->rowCount(); ++r) {
            if (rows->value(r, "no") != std::optional<std::string_view>(no.toStdString()))
                continue;
            QStringList out;
            for (const QString &h : headers)
                out << QString::fromStdString(std::string(rows->value(r, h.toStdString()).value_or("?")));
            return out;
        }
        return {QStringLiteral("(no row)")};
    }

    // The block at index opened in a dialog of its own, as the card opens it.
    int open(int index)
    {
        form->buka(index);
        const int id = dialogs.open({});
        form->setDialog(id);
        return id;
    }
};

const QStringList kCounts{"sPemutakhiran", "keluargaAwal", "keluargaUpdate", "rutaUpdate"};

} // namespace

class CloudCardsTest : public QObject {
    Q_OBJECT
private slots:
    void openingABlockShowsItsStoredValues();
    void countFieldsTakeDigitsOnly();
    void emptyCountStopsTheSend();
    void onlyTouchedKeysAreSent_data();
    void onlyTouchedKeysAreSent();
    void nothingChangedSendsNothing();
    void newNoGetsANewRow();
    void notWrittenIsAFailure();
    void aStatusWithoutItsColumnIsAFailure();
    void sendErrorKeepsTheDialog();
    void blockWithoutNo();
    void secondTapDoesNotSendTwice();
    void lateAnswerClosesOnlyItsOwnDialog();
    void tapOpensTheQuestionnaireWithTheFirstRow();
    void tapWithoutARowOpensNothing();
    void deteksiMiskin();
};

void CloudCardsTest::openingABlockShowsItsStoredValues()
{
    CardsFixture f;
    QCOMPARE(CloudFixture::nos(*f.cloud->listUpdating()), (QStringList{"U1", "U2", "U3"}));
    f.form->buka(0);
    QCOMPARE(f.cloud->statusTerpilih(), QStringLiteral("Sudah"));
    QVERIFY(f.form->formTampil());
    QCOMPARE(f.form->teks(), (QVariantMap{{"keluargaAwal", "12"}, {"keluargaUpdate", "13"}, {"rutaUpdate", "11"}}));
    QVERIFY(f.cloud->isianUpdate().isEmpty());

    // A block without status opens with neither box selected and without the form.
    f.form->pilihStatus("Belum");
    f.form->buka(1);
    QCOMPARE(f.cloud->statusTerpilih(), QString());
    QVERIFY(!f.form->formTampil());
    QVERIFY(f.cloud->isianUpdate().isEmpty());
}

void CloudCardsTest::countFieldsTakeDigitsOnly()
{
    CardsFixture f;
    LogCapture log;
    f.form->buka(0);
    f.cloud->onUpdate("keluargaAwal", "14");
    f.cloud->onUpdate("keluargaAwal", "14a");
    f.cloud->onUpdate("rutaUpdate", "-3");
    f.cloud->onUpdate("rutaUpdate", "");
    f.cloud->onUpdate("sPemutakhiran", "Selesai");
    f.cloud->onUpdate("desa", "Lain");
    QCOMPARE(f.cloud->isianUpdate(), (QVariantMap{{"keluargaAwal", "14"}, {"rutaUpdate", ""}}));
    QCOMPARE(log.lines().filter("listing update: refused").size(), 4);
    QVERIFY(f.form->polaAngka().match("0123").hasMatch());
}

void CloudCardsTest::emptyCountStopsTheSend()
{
    CardsFixture f;
    // U3 is "Belum" with one count: selecting "Sudah" shows the form with two empty fields.
    const int dialog = f.open(2);
    f.form->pilihStatus("Sudah");
    f.cloud->onUpdate("keluargaUpdate", "7");
    QCOMPARE(run(f.form->simpanIsian()), Hasil::TidakLengkap);
    QCOMPARE(f.form->galat(), (QVariantMap{{"rutaUpdate", PemutakhiranForm::kWajibDiisi}}));
    QCOMPARE(f.form->galat().value("rutaUpdate").toString(), QStringLiteral("Wajib diisi bosku"));
    QVERIFY(f.dialogs.isOpen(dialog));
    QCOMPARE(f.writes(), qint64(0));
    QVERIFY(!f.notices.showing());

    // Switching to "Belum" drops the form and its messages; the counts typed are still sent.
    f.form->pilihStatus("Belum");
    QVERIFY(f.form->galat().isEmpty());
    LogCapture log;
    QCOMPARE(run(f.form->simpanIsian()), Hasil::Terkirim);
    QVERIFY(log.contains("tidak ada form validasi"));
    QCOMPARE(f.cells("U3", kCounts), (QStringList{"Belum", "5", "7", ""}));
}

void CloudCardsTest::onlyTouchedKeysAreSent_data()
{
    QTest::addColumn<int>("block");
    QTest::addColumn<QVariantMap>("entered"); // in order of entry; "sPemutakhiran" is a box tap
    QTest::addColumn<QStringList>("row");     // sPemutakhiran, keluargaAwal, keluargaUpdate, rutaUpdate

    QTest::newRow("Belum alone") << 0 << QVariantMap{{"sPemutakhiran", "Belum"}} << QStringList{"Belum", "12", "13", "11"};
    QTest::newRow("one count of a done block")
        << 0 << QVariantMap{{"keluargaUpdate", "20"}} << QStringList{"Sudah", "12", "20", "11"};
    QTest::newRow("Sudah with three counts") << 1
                                             << QVariantMap{{"sPemutakhiran", "Sudah"}, {"keluargaAwal", "3"},
                                                            {"keluargaUpdate", "4"}, {"rutaUpdate", "4"}}
                                             << QStringList{"Sudah", "3", "4", "4"};
}

void CloudCardsTest::onlyTouchedKeysAreSent()
{
    QFETCH(int, block);
    QFETCH(QVariantMap, entered);
    QFETCH(QStringList, row);

    CardsFixture f;
    const int dialog = f.open(block);
    for (auto it = entered.begin(); it != entered.end(); ++it) {
        if (it.key() == "sPemutakhiran")
            f.form->pilihStatus(it.value().toString());
        else
            f.cloud->onUpdate(it.key(), it.value().toString());
    }
    // Every other cell of the row keeps its value, and so do the other rows.
    const QStringList others{"no", "kabkota", "nks", "desa", "sls", "tivaro"};
    const QString no = (*f.cloud->listUpdating()->records())[std::size_t(block)].no.value();
    const QStringList before = f.cells(no, others);
    const QStringList neighbour = f.cells("U4", kCounts);

    QCOMPARE(run(f.form->simpanIsian()), Hasil::Terkirim);
    QCOMPARE(f.cells(no, kCounts), row);
    QCOMPARE(f.cells(no, others), before);
    QCOMPARE(f.cells("U4", kCounts), neighbour);
    QCOMPARE(f.writes(), qint64(1));
    QVERIFY(!f.dialogs.isOpen(dialog));
    QCOMPARE(message(f.notices), QStringLiteral("Berhasil"));
    QCOMPARE(f.notices.current().value("title").toString(), QStringLiteral("Status Pengiriman"));
    QCOMPARE(kind(f.notices), int(Notices::Success));
    QCOMPARE(f.notices.current().value("position").toInt(), int(Notices::Bottom));
    // The blocks are read again: the list shows what was sent.
    f.settle();
    QCOMPARE((*f.cloud->listUpdating()->records())[std::size_t(block)].sPemutakhiran, std::optional<QString>(row[0]));
}

void CloudCardsTest::nothingChangedSendsNothing()
{
    CardsFixture f;
    const int other = f.dialogs.open({});
    const int dialog = f.open(0);
    QCOMPARE(run(f.form->simpanIsian()), Hasil::TanpaPerubahan);
    QCOMPARE(f.writes(), qint64(0));
    QCOMPARE(f.net.emulator.stats().totalRequests, qint64(0));
    QVERIFY(!f.dialogs.isOpen(dialog));
    QVERIFY(f.dialogs.isOpen(other));
    QVERIFY(!f.notices.showing());
}

void CloudCardsTest::newNoGetsANewRow()
{
    CardsFixture f;
    // U2's row has gone from the worksheet since the list was read.
    Json sheet = blocks();
    sheet.erase(sheet.begin() + 2);
    f.net.sheet("updating", sheet);
    f.open(1);
    f.form->pilihStatus("Belum");
    QCOMPARE(run(f.form->simpanIsian()), Hasil::Terkirim);
    const Json cells = f.net.cells("updating");
    QCOMPARE(cells.size(), std::size_t(5));
    QCOMPARE(text(cells[4][0]), QStringLiteral(R"("U2")"));
    QCOMPARE(f.cells("U2", kCounts), (QStringList{"Belum", "", "", ""}));
    QCOMPARE(f.cells("U1", kCounts), (QStringList{"Sudah", "12", "13", "11"}));
    QCOMPARE(f.cells("U4", {"no", "kabkota"}), (QStringList{"U4", "7602"}));
}

void CloudCardsTest::notWrittenIsAFailure()
{
    CardsFixture f;
    // A worksheet whose header row is empty takes no row: the send reports false.
    f.net.sheet("updating", Json::parse(R"([[], ["U1"], ["U2"]])"));
    const int dialog = f.open(1);
    f.form->pilihStatus("Belum");
    LogCapture log;
    QCOMPARE(run(f.form->simpanIsian()), Hasil::Gagal);
    QCOMPARE(message(f.notices), QStringLiteral("Gagal Kirim karena lembar \"updating\" belum berisi baris judul"));
    QCOMPARE(f.notices.current().value("title").toString(), QStringLiteral("Perhatian"));
    QCOMPARE(kind(f.notices), int(Notices::Error));
    QCOMPARE(f.notices.current().value("position").toInt(), int(Notices::Top));
    QVERIFY(f.dialogs.isOpen(dialog));
    QVERIFY(log.startsWith("listing update of \"U2\" not sent: "));
    QCOMPARE(f.writes(), qint64(0));
}

void CloudCardsTest::aStatusWithoutItsColumnIsAFailure()
{
    CardsFixture f;
    // The status header has a trailing blank: the status has nowhere to go.
    Json sheet = blocks();
    sheet[0][5] = "sPemutakhiran ";
    f.net.sheet("updating", sheet);
    const int dialog = f.open(2);
    f.form->pilihStatus("Sudah");
    f.cloud->onUpdate("keluargaAwal", "6");
    f.cloud->onUpdate("keluargaUpdate", "7");
    f.cloud->onUpdate("rutaUpdate", "8");
    QCOMPARE(run(f.form->simpanIsian()), Hasil::Gagal);
    QCOMPARE(message(f.notices),
             QStringLiteral("Gagal Kirim karena kolom \"sPemutakhiran\" tidak ada di lembar \"updating\" (hubungi admin)"));
    QVERIFY(f.dialogs.isOpen(dialog));
    // The counts that had their columns were written; the status was not, and the form keeps it.
    QCOMPARE(f.cells("U3", {"sPemutakhiran ", "keluargaAwal", "keluargaUpdate", "rutaUpdate"}),
             (QStringList{"Belum", "6", "7", "8"}));
    QCOMPARE(f.form->isianUpdate().value("sPemutakhiran").toString(), QStringLiteral("Sudah"));
}

void CloudCardsTest::sendErrorKeepsTheDialog()
{
    CardsFixture f;
    f.net.refuse("POST", "values:batchUpdate");
    const int dialog = f.open(0);
    f.form->pilihStatus("Belum");
    LogCapture log;
    QCOMPARE(run(f.form->simpanIsian()), Hasil::Gagal);
    // The officer reads what happened in his language; the service's own text goes to the log.
    QCOMPARE(message(f.notices), QStringLiteral("Gagal Kirim karena Akses ke spreadsheet ditolak. Hubungi admin."));
    QVERIFY(log.lines().join(u'\n').contains("The caller does not have permission"));
    QVERIFY(f.dialogs.isOpen(dialog));
    QVERIFY(!f.form->mengirim());
    f.settle();
    QCOMPARE(f.cells("U1", kCounts), (QStringList{"Sudah", "12", "13", "11"}));
    // The officer may try again once the service takes it.
    f.net.emulator.clearFaults();
    f.notices.closeAll();
    QCOMPARE(run(f.form->simpanIsian()), Hasil::Terkirim);
    QCOMPARE(f.cells("U1", kCounts), (QStringList{"Belum", "12", "13", "11"}));
}

void CloudCardsTest::blockWithoutNo()
{
    CardsFixture f;
    Json sheet = blocks();
    sheet[2][0] = "";
    f.net.sheet("updating", sheet);
    run(f.cloud->getUpdating());
    f.net.emulator.resetStats();
    const int dialog = f.open(1);
    f.form->pilihStatus("Belum");
    QCOMPARE(run(f.form->simpanIsian()), Hasil::Gagal);
    QCOMPARE(message(f.notices), QStringLiteral("Gagal Kirim karena blok sensus ini tidak bernomor"));
    QVERIFY(f.dialogs.isOpen(dialog));
    QCOMPARE(f.net.emulator.stats().totalRequests, qint64(0));
}

void CloudCardsTest::secondTapDoesNotSendTwice()
{
    CardsFixture f;
    f.open(0);
    f.form->pilihStatus("Belum");
    auto first = f.form->simpanIsian();
    QVERIFY(f.form->mengirim());
    QCOMPARE(run(f.form->simpanIsian()), Hasil::Sibuk);
    QCOMPARE(run(std::move(first)), Hasil::Terkirim);
    QVERIFY(!f.form->mengirim());
    QCOMPARE(f.writes(), qint64(1));
    QCOMPARE(f.notices.waiting(), 0);
}

void CloudCardsTest::lateAnswerClosesOnlyItsOwnDialog()
{
    CardsFixture f;
    const int first = f.open(0);
    f.form->pilihStatus("Belum");
    auto sending = f.form->simpanIsian();

    // While U1 is sent, the officer closes its dialog and opens U2's, and fills it in.
    f.dialogs.close(first);
    const int second = f.open(1);
    QVERIFY(!f.form->mengirim());
    f.form->pilihStatus("Sudah");
    for (const char *key : {"keluargaAwal", "keluargaUpdate", "rutaUpdate"})
        f.cloud->onUpdate(key, "9");

    QCOMPARE(run(std::move(sending)), Hasil::Terkirim);
    QVERIFY(f.dialogs.isOpen(second));
    QCOMPARE(f.form->isianUpdate().value("keluargaAwal").toString(), QStringLiteral("9"));
    // U1 got what was entered for it when "Simpan" was pressed, U2 nothing yet.
    QCOMPARE(f.cells("U1", kCounts), (QStringList{"Belum", "12", "13", "11"}));
    QCOMPARE(f.cells("U2", kCounts), (QStringList{"", "", "", ""}));

    QCOMPARE(run(f.form->simpanIsian()), Hasil::Terkirim);
    QVERIFY(!f.dialogs.isOpen(second));
    QCOMPARE(f.cells("U2", kCounts), (QStringList{"Sudah", "9", "9", "9"}));
}

void CloudCardsTest::tapOpensTheQuestionnaireWithTheFirstRow()
{
    CardsFixture f;
    QSignalSpy pushed(&f.navigator, &Navigator::pushRequested);
    LogCapture log;
    // Household "1" appears twice in the worksheet; the first row is the one opened.
    f.cloud->bukaKuesioner(0);
    QCOMPARE(pushed.count(), 1);
    QCOMPARE(pushed[0][0].toUrl(), screenUrl("app/features/dashboard/pertanyaan/PertanyaanView.qml"));
    const QVariantMap row = pushed[0][1].toMap().value("row").toMap();
    QCOMPARE(row.value("namaRuta").toString(), QStringLiteral("SITI AMINAH"));
    QCOMPARE(row.value("totalKeluar").toString(), QStringLiteral("900"));
    QCOMPARE(row.size(), 17);
    Json first = Json::object();
    const Json sheet = households();
    for (std::size_t c = 0; c < sheet[0].size(); ++c)
        first[sheet[0][c].get<std::string>()] = sheet[1][c];
    const qsizetype logged = log.indexOf("Data jawaban disini");
    QVERIFY(logged >= 0);
    QCOMPARE(log.lines().value(logged + 1), QString::fromStdString(first.dump()));
    QCOMPARE(f.navigator.depth(), 1);
}

void CloudCardsTest::tapWithoutARowOpensNothing()
{
    CardsFixture f;
    QSignalSpy pushed(&f.navigator, &Navigator::pushRequested);
    LogCapture log;
    f.cloud->bukaKuesioner(3); // no "no"
    f.cloud->bukaKuesioner(42);
    QVERIFY(f.cloud->deteksiMiskin(3).isEmpty());
    QCOMPARE(pushed.count(), 0);
    QCOMPARE(log.lines().filter("the household has no \"no\"").size(), 2);
    QVERIFY(log.contains("no household at 42 of the list"));
}

void CloudCardsTest::deteksiMiskin()
{
    CardsFixture f;
    run(f.cloud->getGk()); // 7601: 512000
    QCOMPARE(CloudFixture::nos(*f.cloud->listMiskin()), (QStringList{"1", "2", ""}));

    const QVariantMap siti = f.cloud->deteksiMiskin(0);
    QCOMPARE(siti.value("pengamatan").toString(), QStringLiteral("Miskin"));
    QVERIFY(siti.value("pengamatanMiskin").toBool());
    QCOMPARE(siti.value("pengeluaran").toString(), QString());
    QVERIFY(!siti.value("pengeluaranMiskin").toBool());
    QVERIFY(!siti.value("gagalHitung").toBool());
    QVERIFY(siti.value("keterangan").toString().startsWith(
        "1. Nilai pengeluaran per kapita per bulan: Rp.225 lebih kecil dari Garis Kemiskinan Lembah Hijau yaitu "
        "Rp.512,000. Jumlah komoditas makanan: 12. Jumlah komoditas bukan makanan: 8.\n Cek kembali"));

    // Budi has no members entered: the red bar, and no amount (not Siti's).
    const QVariantMap budi = f.cloud->deteksiMiskin(1);
    QVERIFY(budi.value("gagalHitung").toBool());
    QVERIFY(budi.value("pengeluaranMiskin").toBool());
    QVERIFY(budi.value("keterangan").toString().startsWith(
        "1. Nilai pengeluaran per kapita per bulan belum dapat dihitung. Garis Kemiskinan Lembah Hijau yaitu "
        "Rp.512,000. Jumlah komoditas makanan: 3."));
}

QTEST_GUILESS_MAIN(CloudCardsTest)
#include "tst_cloud_cards.moc"
