// The demo province as a workbook: determinism, sheet headers, grid sizes and options.

#include "WorkbookView.h"

#include <QTest>

#include <set>

// The shared 1200-household book is built once, and the tests that need another size or option
// build their own. Each function ending in _data fills the table for the test of the same name,
// which then runs once per table row.
class DemoWorkbookTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void sameOptionsGiveTheSameBytes();
    void sheetsHaveTheirHeaders_data();
    void sheetsHaveTheirHeaders();
    void sampelStartsWithTheKnownColumns();
    void gridsHoldTheirRows_data();
    void gridsHoldTheirRows();
    void householdCountIsExact_data();
    void householdCountIsExact();
    void rejectsBadOptions_data();
    void rejectsBadOptions();

private:
    // The reference book. It is filled before the first test runs, and later tests only compare
    // against it, so a test that changed it would upset the ones after it.
    Json book_;
};

using Keys = std::vector<std::string>;
// Qt Test keeps table columns as QVariant, so the vector must be a known metatype before addColumn
// and QFETCH use it.
Q_DECLARE_METATYPE(Keys)

void DemoWorkbookTest::initTestCase()
{
    // Qt Test calls this once before the other slots, which spares them from generating the same
    // 1200 households again.
    book_ = makeBook(1200);
}

void DemoWorkbookTest::sameOptionsGiveTheSameBytes()
{
    // Comparing the serialized text is stricter than comparing values, as it also catches a change
    // in how a number or string is written.
    const std::string dumped = book_.dump();
    QCOMPARE(makeBook(1200).dump(), dumped);
    // The 8 differs from the 7 used further down, where the results have to match book_. Without
    // this check, a generator that ignored the argument would pass the line above.
    QVERIFY(makeBook(1200, 8).dump() != dumped);

    // Another date moves the schedule and the interview dates, not the province itself.
    demo::Options later;
    // The seed has to be the one that gives book_, or the petugas rows would differ for a reason
    // other than the date.
    later.seed = 7;
    later.today = demoToday.addDays(1);
    const Json moved = demo::generateProvince(later);
    QVERIFY(moved.dump() != dumped);
    QVERIFY(SheetView(moved, "petugas").rows() == SheetView(book_, "petugas").rows());

    // The id may only serve as the key under "spreadsheets". The whole workbook below it must
    // equal the reference, so an id that leaked into a cell or influenced the generated data would
    // fail here.
    const Json named = makeBook(1200, 7, "other-id");
    QVERIFY(named["spreadsheets"].contains("other-id"));
    QVERIFY(named["spreadsheets"]["other-id"] == book_["spreadsheets"]["selora-demo"]);
}

// Headers are compared as vectors, so both the names and their order count, and an extra column at
// the end fails too. The sampel sheet is left to its own test, which fixes only its leading
// columns.
void DemoWorkbookTest::sheetsHaveTheirHeaders_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<Keys>("header");
    QTest::newRow("updating") << "updating"
                              << Keys{"no", "kabkota", "nks", "kodePcl", "kodePml", "sPemutakhiran", "keluargaAwal",
                                      "keluargaUpdate", "rutaUpdate", "desa", "bs", "sls", "tivaro"};
    QTest::newRow("petugas") << "petugas"
                             << Keys{"kodePetugas", "kabkota", "nama", "status", "kodekabkota", "pPemutakhiran",
                                     "pPencacahan", "pPemeriksaan", "pDokClean", "pTerima", "pOlah"};
    QTest::newRow("garis kemiskinan") << "garis kemiskinan" << Keys{"kode", "kabkota", "gk2022"};
    QTest::newRow("pertanyaan") << "pertanyaan"
                                << Keys{"id", "pertanyaan", "ketPertanyaan", "jenisPertanyaan", "rincian",
                                        "keterangan", "petugas"};
    QTest::newRow("fenomena") << "fenomena"
                              << Keys{"no", "wilayah", "fenomena", "kategori", "bekerja", "pendapatan",
                                      "pengangguran", "bak", "link", "petugas", "waktu", "delete"};
    QTest::newRow("jadwal") << "jadwal" << Keys{"no", "tanggal", "keterangan"};
    QTest::newRow("kabupaten") << "kabupaten"
                               << Keys{"no", "kabkota", "pPemutakhiran", "pPencacahan", "pOlah", "pPemeriksaan"};
    QTest::newRow("kode") << "kode"
                          << Keys{"no", "pekerjaan", "kbli", "kbji", "contoh", "catatan", "pertanyaan", "tanggapan",
                                  "status", "user"};
}

void DemoWorkbookTest::sheetsHaveTheirHeaders()
{
    QFETCH(QString, title);
    QFETCH(Keys, header);
    QCOMPARE(SheetView(book_, title.toStdString()).header, header);
}

void DemoWorkbookTest::sampelStartsWithTheKnownColumns()
{
    // These 63 names are a fixed prefix. With at least 75 columns required below, 12 or more
    // follow them, and those may change freely as long as their names stay unique.
    const Keys known = {
        "no", "kabkota", "nks", "ruta", "namaRuta", "kodePcl", "kodePml", "sPemutakhiran", "keluargaAwal",
        "keluargaUpdate", "rutaUpdate", "sPencacahan", "sPemeriksaan", "sOlah", "sDokClean", "sMiskin", "miskin",
        "desa", "bs", "art", "komoditasMakan", "komoditasNonmakan", "balita", "wanitaSubur", "supir", "berobat",
        "obatSendiri", "internet", "tabungan", "sekolah", "hp", "pegawai", "berusaha", "merokok", "bermotor",
        "ledeng", "bansos", "lpg", "kb", "asuransi", "namaArt", "sls", "totalKeluar", "r203k", "r203kp",
        "catatanKor", "catatanKp", "keluarMakan", "keluarNonmakan", "tglKirim", "tglCacah", "tglPeriksa",
        "jamKunjungan", "koordinat", "hasilKunjungan", "statusBangunan", "sumberAir", "penerangan", "bahanBakar",
        "luasLantai", "jumlahKamar", "pendapatan", "pengeluaranPangan"};
    const Keys header = SheetView(book_, "sampel").header;
    // This check must come first: QVERIFY leaves the test when it fails, so the iterator range on
    // the next line cannot run past the end of a short header.
    QVERIFY(header.size() >= 75 && header.size() <= 90);
    QCOMPARE(Keys(header.begin(), header.begin() + static_cast<long>(known.size())), known);
    // A set drops duplicates, so the sizes agree only when no column name occurs twice.
    QCOMPARE(std::set<std::string>(header.begin(), header.end()).size(), header.size());
}

// The sizes cover the smallest allowed book, the shared one and a large one, since padding and row
// widths must hold whatever the number of households.
void DemoWorkbookTest::gridsHoldTheirRows_data()
{
    QTest::addColumn<int>("households");
    QTest::newRow("one household") << 1;
    QTest::newRow("default") << 1200;
    QTest::newRow("benchmark size") << 20000;
}

void DemoWorkbookTest::gridsHoldTheirRows()
{
    QFETCH(int, households);
    // The 1200 case copies the shared book instead of generating it again. The reference taken
    // next points into this local, which therefore has to stay alive for the whole test.
    const Json book = households == 1200 ? book_ : makeBook(households);
    const Json &workbook = book["spreadsheets"]["selora-demo"];
    QVERIFY(workbook["title"] == "Survei Sosial Ekonomi Selora");
    QVERIFY(workbook["editors"].is_array());

    std::set<std::string> titles;
    std::set<int> ids;
    for (const Json &sheet : workbook["sheets"]) {
        const std::string title = sheet["title"].get<std::string>();
        titles.insert(title);
        ids.insert(sheet["sheetId"].get<int>());
        const Json &rows = sheet["rows"];
        // The first row is the header, and its width is the measure for every other row of the
        // sheet.
        const std::size_t width = rows[0].size();
        // The grid must be at least one row taller than its content. With one household, sampel
        // has a header and one data row, so its rowCount has to be 3 or more.
        QVERIFY2(sheet["rowCount"].get<std::size_t>() >= rows.size() + 1, title.c_str());
        QVERIFY2(sheet["columnCount"].get<std::size_t>() >= width, title.c_str());
        // The message is built only for a row that fails, because dumping each of 20000 rows would
        // be slow.
        for (const Json &row : rows)
            if (row.size() != width)
                QFAIL(qPrintable(QString::fromStdString(title + ": row of another width: " + row.dump())));
    }
    // Set equality fails on a missing sheet as well as on an unexpected one, so a new sheet has to
    // be added here.
    QCOMPARE(titles,
             (std::set<std::string>{"sampel", "updating", "petugas", "garis kemiskinan", "pertanyaan", "fenomena",
                                    "jadwal", "kabupaten", "kode"}));
    // Two differently titled sheets that share a sheetId would leave fewer ids than titles.
    QCOMPARE(ids.size(), titles.size());
}

// The counts are the minimum, one that is no multiple of ten, and a large one that is.
void DemoWorkbookTest::householdCountIsExact_data()
{
    QTest::addColumn<int>("households");
    QTest::newRow("1") << 1;
    QTest::newRow("13: a partial block") << 13;
    QTest::newRow("20000") << 20000;
}

void DemoWorkbookTest::householdCountIsExact()
{
    QFETCH(int, households);
    const Json book = makeBook(households);
    const SheetView sampel(book, "sampel");
    QCOMPARE(sampel.size(), static_cast<std::size_t>(households));
    // A repeated "no" would collapse in the set and make it smaller than the sheet.
    std::set<std::string> keys;
    for (std::size_t r = 0; r < sampel.size(); ++r)
        keys.insert(sampel.text(r, "no"));
    QCOMPARE(keys.size(), sampel.size());
    // Ten households a block; only the last block of a regency may have fewer.
    const SheetView updating(book, "updating");
    // Enough blocks for every household, but fewer than six to spare, as each of six regencies can
    // leave at most nine places free. For 13 households that allows 2 to 7 blocks, and for 20000
    // it allows 2000 to 2005.
    QVERIFY(updating.size() * 10 >= sampel.size());
    QVERIFY(updating.size() * 10 < sampel.size() + 6 * 10);
}

// Each row breaks one rule and keeps the other option valid, so the exception can only come from
// the value under test. The upper limit is probed with the first count beyond it.
void DemoWorkbookTest::rejectsBadOptions_data()
{
    QTest::addColumn<int>("households");
    QTest::addColumn<QString>("id");
    QTest::newRow("no households") << 0 << "selora-demo";
    QTest::newRow("negative") << -5 << "selora-demo";
    QTest::newRow("too many") << demo::maxHouseholds + 1 << "selora-demo";
    QTest::newRow("empty id") << 10 << "";
}

void DemoWorkbookTest::rejectsBadOptions()
{
    QFETCH(int, households);
    QFETCH(QString, id);
    demo::Options options;
    options.households = households;
    options.spreadsheetId = id.toStdString();
    // Returning normally fails the test, and so does throwing an exception of an unrelated type.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, demo::generateProvince(options));
}

// The tests need no window system, so this main creates a QCoreApplication. The .moc include after
// it is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(DemoWorkbookTest)
#include "tst_demo_workbook.moc"
