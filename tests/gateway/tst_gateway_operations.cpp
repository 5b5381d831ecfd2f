// The four operations and their rules, against the emulator.
#include "GatewayFixture.h"

#include <QTest>

using namespace kawero;
using namespace kawero::test;

namespace {

Json regencyRows()
{
    return Json::parse(R"([
        ["kode", "kabkota", "gk2022", "aktif", "tanggal", "catatan"],
        ["7601", "Lembah Hijau", 512000, true, 45000, "", "right of the header"],
        [7602, "Kota Tanjung", 498500.5, false],
        [],
        ["7604", "", 0.1, "TRUE", 45000.5, "ok"],
        [],
        []
    ])");
}

} // namespace

class GatewayOperationsTest : public QObject {
    Q_OBJECT
private slots:
    void readRowsKeysEveryRowByTheHeader();
    void readRowsEdges();
    void findWorksheetMatchesTheTitleExactly();
    void writeExistingKeyInThreeRequests();
    void writeNewKeyBelowTheLastRowGrowingTheGrid();
    void newKeyGoesBelowTheLastKeyMovingNoRow_data();
    void newKeyGoesBelowTheLastKeyMovingNoRow();
    void newKeysWrittenAtOnceLandOnTwoRows_data();
    void newKeysWrittenAtOnceLandOnTwoRows();
    void aHeldBackBatchUpdateStillLandsOnItsOwnRows();
    void aRowWithoutKeyIsNeverWrittenOver();
    void anAppendWhoseAnswerWasLostIsNotRepeated();
    void writeRefusals();
    void writtenValuesReadBackAsWritten();
    void worksheetListIsKeptUntilATitleIsMissing();
    void writeManyRowsInFourRequests();
    void writeManyRowsOutcomes();
    void writeManyRowsLookUpALostAppend();
};

namespace {

qint64 metadataReads(const sheetsemu::Stats &stats)
{
    return requestCount(stats, "GET /v4/spreadsheets/{spreadsheetId}");
}

using Outcome = RowWrite::Outcome;

QList<int> outcomesOf(const std::vector<RowWrite> &writes)
{
    QList<int> out;
    for (const RowWrite &w : writes)
        out << int(w.outcome);
    return out;
}

} // namespace

void GatewayOperationsTest::readRowsKeysEveryRowByTheHeader()
{
    GatewayFixture f;
    f.sheet("garis kemiskinan", regencyRows());
    const Spreadsheet book = run(f.gateway->openSpreadsheet(f.a.document));
    const auto sheet = book.findWorksheet("garis kemiskinan");
    QVERIFY(sheet);
    f.emulator.resetStats();
    const auto rows = run(sheet->readRows());
    QCOMPARE(f.emulator.stats().totalRequests, qint64(1));
    QVERIFY(rows);
    const Json expected = Json::parse(R"([
        {"kode":"7601","kabkota":"Lembah Hijau","gk2022":"512000","aktif":"true","tanggal":"45000","catatan":""},
        {"kode":"7602","kabkota":"Kota Tanjung","gk2022":"498500.5","aktif":"false","tanggal":"","catatan":""},
        {"kode":"","kabkota":"","gk2022":"","aktif":"","tanggal":"","catatan":""},
        {"kode":"7604","kabkota":"","gk2022":"0.1","aktif":"TRUE","tanggal":"45000.5","catatan":"ok"}
    ])");
    QCOMPARE(text(rows->toJsonList()), text(expected));
}

void GatewayOperationsTest::readRowsEdges()
{
    GatewayFixture f;
    f.sheet("header only", Json::parse(R"([["no","nama"]])"));
    f.sheet("empty", Json::array());
    f.sheet("empty header", Json::parse(R"([[], ["1","Ani"]])"));
    f.sheet("repeated header", Json::parse(R"([["no","nama","no"], ["1","Ani","9"], ["2"]])"));
    const Spreadsheet book = run(f.gateway->openSpreadsheet(f.a.document));
    QVERIFY(!run(book.findWorksheet("header only")->readRows()));
    QVERIFY(!run(book.findWorksheet("empty")->readRows()));
    const auto rows = run(book.findWorksheet("empty header")->readRows());
    QVERIFY(rows);
    QVERIFY(rows->empty());
    // A repeated header text keeps its first place and the value of its last column.
    QCOMPARE(text(run(book.findWorksheet("repeated header")->readRows())->toJsonList()),
             QString(R"([{"no":"9","nama":"Ani"},{"no":"","nama":""}])"));
}

void GatewayOperationsTest::findWorksheetMatchesTheTitleExactly()
{
    GatewayFixture f;
    f.sheet("sampel", Json::parse(R"([["no"]])"), 40, 3);
    f.sheet("Sampel lama", Json::parse(R"([["no"]])"));
    const Spreadsheet book = run(f.gateway->openSpreadsheet(f.b.document));
    const auto sheet = book.findWorksheet("sampel");
    QVERIFY(sheet);
    QCOMPARE(sheet->info().rowCount, 40);
    QCOMPARE(sheet->info().columnCount, 3);
    QVERIFY(!book.findWorksheet("Sampel"));
    QVERIFY(!book.findWorksheet("sampel "));
    QCOMPARE(book.worksheets().size(), size_t(2));
}

void GatewayOperationsTest::writeExistingKeyInThreeRequests()
{
    GatewayFixture f;
    f.sheet("sampel", Json::parse(R"([
        ["no", "nama", "sPencacahan", "r203k", "catatan"],
        [1, "Ani", "Belum", 2, "lama"],
        ["2", "Budi", "Belum", "", "tetap"]
    ])"));
    const Spreadsheet book = run(f.gateway->openSpreadsheet(f.c.document));
    const auto sheet = book.findWorksheet("sampel");
    f.emulator.resetStats();
    const Json answers = {{"sPencacahan", "Sudah"}, {"r203k", "3"}, {"bukanKolom", "abaikan"}, {"id", "2"}};
    QVERIFY(run(sheet->writeRowByKey("2", answers)));
    // The lookup, column A with the cells the update replaces, the update.
    QCOMPARE(f.emulator.stats().totalRequests, qint64(3));

    QVERIFY(run(sheet->writeRowByKey("1", Json{{"catatan", "baru"}})));
    const Json expected = Json::parse(R"([
        ["no", "nama", "sPencacahan", "r203k", "catatan"],
        [1, "Ani", "Belum", 2, "baru"],
        ["2", "Budi", "Sudah", 3, "tetap"]
    ])");
    QCOMPARE(text(f.cells("sampel")), text(expected));
}

void GatewayOperationsTest::writeNewKeyBelowTheLastRowGrowingTheGrid()
{
    GatewayFixture f;
    // The grid is full: three rows in use, three rows in the grid.
    f.sheet("kode", Json::parse(R"([["no","pertanyaan","status","user"],["1","a","",""],["2","b","",""]])"), 3, 4);
    const Spreadsheet book = run(f.gateway->openSpreadsheet(f.b.document));
    const auto sheet = book.findWorksheet("kode");
    QVERIFY(run(sheet->writeRowByKey("7f3c2a9e-0b1d-4c2e-9f7a-1b2c3d4e5f60",
                                      Json{{"pertanyaan", "Operator mesin?"}, {"status", "tanya"}})));
    QVERIFY(run(sheet->writeRowByKey("001", Json{{"user", "Andi"}})));
    QCOMPARE(f.emulator.sheet(GatewayFixture::kSpreadsheet, "kode")->rowCount, 5);

    const auto rows = run(book.findWorksheet("kode")->readRows());
    QCOMPARE(rows->rowCount(), 4);
    QCOMPARE(rows->rowToJson(2).dump(),
             Json::parse(R"({"no":"7f3c2a9e-0b1d-4c2e-9f7a-1b2c3d4e5f60","pertanyaan":"Operator mesin?","status":"tanya","user":""})")
                 .dump());
    QCOMPARE(rows->value(3, "no"), std::optional<std::string_view>("001")); // the key reads back as written
    // A second write of the same new key finds its row instead of appending again.
    QVERIFY(run(sheet->writeRowByKey("001", Json{{"status", "jawab"}})));
    QCOMPARE(run(book.findWorksheet("kode")->readRows())->rowCount(), 4);
}

// An administrator who clears a household leaves an empty row, or a row without its key, among
// the others. A new key goes below the last row that holds a key, and no row moves.
void GatewayOperationsTest::newKeyGoesBelowTheLastKeyMovingNoRow_data()
{
    QTest::addColumn<Json>("rows");
    QTest::addColumn<Json>("after");
    QTest::newRow("an emptied middle row")
        << Json::parse(R"([["no","nama"],["1","Ani"],[],["3","Citra"],["4","Dedi"]])")
        << Json::parse(R"([["no","nama"],["1","Ani"],[],["3","Citra"],["4","Dedi"],[9,"Budi"]])");
    QTest::newRow("emptied rows, the first household's too")
        << Json::parse(R"([["no","nama"],[],[],["3","Citra"]])")
        << Json::parse(R"([["no","nama"],[],[],["3","Citra"],[9,"Budi"]])");
    QTest::newRow("a key cleared in the middle")
        << Json::parse(R"([["no","nama"],["1","Ani"],[null,"Eko"],["3","Citra"]])")
        << Json::parse(R"([["no","nama"],["1","Ani"],[null,"Eko"],["3","Citra"],[9,"Budi"]])");
    QTest::newRow("the last key cleared, its answers kept")
        << Json::parse(R"([["no","nama"],["1","Ani"],[],["3","Citra"],[null,"Eko"]])")
        << Json::parse(R"([["no","nama"],["1","Ani"],[],["3","Citra"],[null,"Eko"],[9,"Budi"]])");
    QTest::newRow("the header alone") << Json::parse(R"([["no","nama"]])")
                                      << Json::parse(R"([["no","nama"],[9,"Budi"]])");
}

void GatewayOperationsTest::newKeyGoesBelowTheLastKeyMovingNoRow()
{
    QFETCH(Json, rows);
    QFETCH(Json, after);
    GatewayFixture f;
    f.sheet("sampel", rows);
    const auto sheet = run(f.gateway->openWorksheet({"sampel", Account::B}));
    QVERIFY(run(sheet->writeRowByKey("9", Json{{"nama", "Budi"}})));
    QCOMPARE(text(f.cells("sampel")), text(after));
}

void GatewayOperationsTest::newKeysWrittenAtOnceLandOnTwoRows_data()
{
    QTest::addColumn<Json>("rows");
    QTest::newRow("rows without a gap") << Json::parse(R"([["no","nama","sPencacahan"],["1","Ani","Belum"]])");
    QTest::newRow("an emptied middle row")
        << Json::parse(R"([["no","nama","sPencacahan"],["1","Ani","Belum"],[],["3","Dedi","Belum"]])");
}

void GatewayOperationsTest::newKeysWrittenAtOnceLandOnTwoRows()
{
    QFETCH(Json, rows);
    GatewayFixture f;
    f.sheet("sampel", rows);
    // Two phones (two clients, two accounts) look the sheet up at the same moment, then write.
    SheetsGateway other(f.settings(), f.clock, GatewayFixture::quickOptions());
    const Spreadsheet mine = run(f.gateway->openSpreadsheet(f.b.document));
    const Spreadsheet theirs = run(other.openSpreadsheet(f.c.document));
    f.emulator.resetStats();
    auto first = mine.findWorksheet("sampel")->writeRowByKey("21", Json{{"nama", "Budi"}, {"sPencacahan", "Sudah"}});
    auto second = theirs.findWorksheet("sampel")->writeRowByKey("22", Json{{"nama", "Citra"}, {"sPencacahan", "Sudah"}});
    QVERIFY(run(std::move(first)));
    QVERIFY(run(std::move(second)));
    QCOMPARE(f.emulator.stats().totalRequests, qint64(4)); // a lookup and an append each

    // Each got a row of its own below the last one, in whichever order the service took them;
    // the rows that were there stay where they were.
    Json cells = f.cells("sampel");
    QCOMPARE(cells.size(), rows.size() + 2);
    const std::size_t last = cells.size() - 1;
    if (cells[last - 1][0] == 22)
        std::swap(cells[last - 1], cells[last]);
    Json expected = rows;
    expected.push_back(Json::parse(R"([21,"Budi","Sudah"])"));
    expected.push_back(Json::parse(R"([22,"Citra","Sudah"])"));
    QCOMPARE(text(cells), text(expected));
}

// A sync looks its keys up, and its batch update reaches the service only after another phone
// has added a household. The rows it looked up have not moved: each entry lands in its own row,
// and none is counted as written in another household's row.
void GatewayOperationsTest::aHeldBackBatchUpdateStillLandsOnItsOwnRows()
{
    GatewayFixture f;
    f.sheet("sampel", Json::parse(R"([["no","nama","sPencacahan"],["698","Ani","Belum"],[],
        ["700","Budi","Belum"],["701","Citra","Belum"]])"));
    SheetsGateway other(f.settings(), f.clock, GatewayFixture::quickOptions());
    const auto syncing = run(f.gateway->openWorksheet({"sampel", Account::B}));
    const auto adding = run(other.openWorksheet({"sampel", Account::C}));
    run(syncing->readRows()); // both phones hold their tokens
    run(adding->readRows());

    sheetsemu::FaultRule heldBack;
    heldBack.method = "POST";
    heldBack.path = "values:batchUpdate$";
    heldBack.action = sheetsemu::FaultRule::Action::Delay;
    heldBack.delayMs = 400;
    f.emulator.addFault(heldBack);
    f.emulator.resetStats();
    bool synced = false;
    std::vector<RowWrite> outcomes;
    const std::vector<KeyedValues> entries = {{"701", Json{{"id", "701"}, {"sPencacahan", "Sudah"}}},
                                              {"700", Json{{"id", "700"}, {"sPencacahan", "Pindah"}}}};
    // Named: the captures of a coroutine lambda live in the lambda, not in its frame.
    const auto syncBoth = [&]() -> QCoro::Task<> {
        outcomes = co_await syncing->writeRowsByKey(entries);
        synced = true;
    };
    const QCoro::Task<> sync = syncBoth();
    QTRY_COMPARE(requestCount(f.emulator.stats(), "POST /v4/spreadsheets/{spreadsheetId}/values:batchUpdate"), qint64(1));
    QVERIFY(run(adding->writeRowByKey("702", Json{{"nama", "Dedi"}, {"sPencacahan", "Belum"}})));
    QVERIFY(!synced); // the new row was added while the batch update was held back
    QTRY_VERIFY(synced);

    QCOMPARE(outcomesOf(outcomes), QList<int>(2, int(Outcome::Written)));
    QCOMPARE(text(f.cells("sampel")), text(Json::parse(R"([["no","nama","sPencacahan"],["698","Ani","Belum"],[],
        ["700","Budi","Pindah"],["701","Citra","Sudah"],[702,"Dedi","Belum"]])")));
}

void GatewayOperationsTest::aRowWithoutKeyIsNeverWrittenOver()
{
    GatewayFixture f;
    // Someone typed a note below the last household, leaving column A empty.
    f.sheet("sampel", Json::parse(R"([["no","nama","catatan"],["1","Ani",""],[null,null,"cek ulang blok 3"]])"));
    const Spreadsheet book = run(f.gateway->openSpreadsheet(f.c.document));
    QVERIFY(run(book.findWorksheet("sampel")->writeRowByKey("2", Json{{"nama", "Budi"}})));
    QCOMPARE(text(f.cells("sampel")), text(Json::parse(R"([["no","nama","catatan"],["1","Ani"],
        [null,null,"cek ulang blok 3"],[2,"Budi"]])")));
}

void GatewayOperationsTest::anAppendWhoseAnswerWasLostIsNotRepeated()
{
    GatewayFixture f;
    f.sheet("sampel", Json::parse(R"([["no","nama"],["1","Ani"]])"));
    const Spreadsheet book = run(f.gateway->openSpreadsheet(f.c.document));
    const auto sheet = book.findWorksheet("sampel");
    QVERIFY(run(sheet->writeRowByKey("1", Json{{"nama", "Ani"}}))); // the connection is in use before

    // The service carries the append out, then the connection breaks before its answer.
    sheetsemu::FaultRule lost;
    lost.method = "POST";
    lost.path = ":append$";
    lost.action = sheetsemu::FaultRule::Action::CommitThenDrop;
    lost.times = 1;
    f.emulator.addFault(lost);
    f.emulator.resetStats();
    QVERIFY(run(sheet->writeRowByKey("2", Json{{"nama", "Budi"}})));
    QCOMPARE(text(f.cells("sampel")), text(Json::parse(R"([["no","nama"],["1","Ani"],[2,"Budi"]])")));
    // A lookup, the lost append, and the lookup that finds the key: no second append.
    const auto requests = f.emulator.stats().requests;
    QCOMPARE(requests.at("POST /v4/spreadsheets/{spreadsheetId}/values/{range}:append"), qint64(1));
    QCOMPARE(f.emulator.stats().totalRequests, qint64(3));

    // An append that never reached the service (refused for its quota) is simply sent again.
    sheetsemu::FaultRule refused;
    refused.method = "POST";
    refused.path = ":append$";
    refused.status = 429;
    refused.times = 1;
    f.emulator.clearFaults();
    f.emulator.addFault(refused);
    QVERIFY(run(sheet->writeRowByKey("3", Json{{"nama", "Citra"}})));
    QCOMPARE(text(f.cells("sampel")), text(Json::parse(R"([["no","nama"],["1","Ani"],[2,"Budi"],[3,"Citra"]])")));
}

void GatewayOperationsTest::writeRefusals()
{
    GatewayFixture f;
    f.sheet("updating", Json::parse(R"([["no","sPemutakhiran"],["1","Belum"]])"));
    f.sheet("no header", Json::parse(R"([[], ["1","x"]])"));
    f.sheet("blank", Json::array());
    const Spreadsheet book = run(f.gateway->openSpreadsheet(f.a.document));
    const auto sheet = book.findWorksheet("updating");
    const Json values = {{"sPemutakhiran", "Sudah"}};
    QCOMPARE(errorOf([&] { run(sheet->writeRowByKey("", values)); }), QString("the row key is empty"));
    QCOMPARE(errorOf([&] { run(sheet->writeRowByKey("1", Json::object())); }), QString("there are no values to write"));
    QCOMPARE(errorOf([&] { run(sheet->writeRowByKey("no", values)); }),
             QString("the key \"no\" is the header of column A"));
    QVERIFY(!run(book.findWorksheet("no header")->writeRowByKey("2", values)));
    QVERIFY(!run(book.findWorksheet("blank")->writeRowByKey("2", values)));
    QCOMPARE(text(f.cells("updating")), text(Json::parse(R"([["no","sPemutakhiran"],["1","Belum"]])")));
}

void GatewayOperationsTest::writtenValuesReadBackAsWritten()
{
    GatewayFixture f;
    const std::vector<std::pair<std::string, std::string>> typed = {
        {"formula", "=IMPORTXML(\"http://x\",\"//a\")"},
        {"quoted", "'kutip"},
        {"phone", "+62 812 3456 7890"},
        {"coordinate", "-5.14, 119.43"},
        {"leadingZero", "01"},
        {"longId", "73010012345678901"},
        {"date", "05-09-2022"},
        {"grouped", "1,234"},
        {"decimal", "1.234"},
        {"whole", "12"},
        {"negative", "-4"},
        {"word", "TRUE"},
        {"flag", "true"},
        {"empty", ""},
    };
    Json header = Json::array({"no"});
    Json values = Json::object();
    for (const auto &[column, text] : typed) {
        header.push_back(column);
        values[column] = text;
    }
    f.sheet("sampel", Json::array({header, Json::array({"5"})}));
    const Spreadsheet book = run(f.gateway->openSpreadsheet(f.c.document));
    QVERIFY(run(book.findWorksheet("sampel")->writeRowByKey("5", values)));
    QVERIFY(run(book.findWorksheet("sampel")->writeRowByKey("05-09", values))); // a new key, too

    const auto rows = run(book.findWorksheet("sampel")->readRows());
    QCOMPARE(rows->rowCount(), 2);
    QCOMPARE(rows->value(1, "no"), std::optional<std::string_view>("05-09"));
    for (int r = 0; r < 2; ++r)
        for (const auto &[column, text] : typed)
            QCOMPARE(QString::fromStdString(std::string(*rows->value(r, column))), QString::fromStdString(text));
    // Only canonical whole numbers and booleans are stored as such; nothing became a formula.
    const Json cells = f.cells("sampel");
    QCOMPARE(cells[1][header.size() - 5].dump(), std::string("12"));
    for (const Json &row : cells)
        for (const Json &cell : row)
            QVERIFY(!cell.is_object());
}

void GatewayOperationsTest::worksheetListIsKeptUntilATitleIsMissing()
{
    GatewayFixture f;
    f.sheet("sampel", Json::parse(R"([["no"],["1"]])"));
    QVERIFY(run(f.gateway->openWorksheet({"sampel", Account::A})));
    QVERIFY(run(f.gateway->openWorksheet({"sampel", Account::B}))); // another account, the same list
    QVERIFY(run(f.gateway->openSpreadsheet(f.c.document)).findWorksheet("sampel"));
    QCOMPARE(metadataReads(f.emulator.stats()), qint64(1));

    // A worksheet added since the list was read: found after one more read of the list.
    f.sheet("kode", Json::parse(R"([["no"],["1"]])"));
    const auto kode = run(f.gateway->openWorksheet({"kode", Account::A}));
    QVERIFY(kode);
    QCOMPARE(run(kode->readRows())->rowCount(), 1);
    QCOMPARE(metadataReads(f.emulator.stats()), qint64(2));
    QVERIFY(run(f.gateway->openWorksheet({"kode", Account::A})));
    QCOMPARE(metadataReads(f.emulator.stats()), qint64(2));

    // A title that is not there: none, after reading the list again once.
    QVERIFY(!run(f.gateway->openWorksheet({"jadwal", Account::A})));
    QCOMPARE(metadataReads(f.emulator.stats()), qint64(3));
    // findWorksheet on an opened spreadsheet cannot read it again at once; the next opening does.
    f.sheet("jadwal", Json::parse(R"([["no"],["1"]])"));
    QVERIFY(run(f.gateway->openSpreadsheet(f.a.document)).findWorksheet("jadwal"));
    QCOMPARE(metadataReads(f.emulator.stats()), qint64(4));
}

void GatewayOperationsTest::writeManyRowsInFourRequests()
{
    GatewayFixture f;
    f.sheet("sampel", Json::parse(R"([
        ["no", "nama", "sPencacahan", "r203k"],
        ["1", "Ani", "Belum", ""],
        ["2", "Budi", "Belum", ""],
        ["3", "Citra", "Belum", ""]
    ])"));
    const auto sheet = run(f.gateway->openWorksheet({"sampel", Account::B}));
    run(sheet->readRows()); // the token, once
    f.emulator.resetStats();
    std::vector<KeyedValues> rows;
    for (const char *key : {"3", "9", "1", "8"})
        rows.push_back({key, Json{{"id", key}, {"sPencacahan", "Sudah"}, {"r203k", "2"}}});
    const std::vector<RowWrite> writes = run(sheet->writeRowsByKey(rows));
    QCOMPARE(outcomesOf(writes), QList<int>(4, int(Outcome::Written)));
    // The lookup, column A with the cells the update replaces, a batch update, an append.
    QCOMPARE(f.emulator.stats().totalRequests, qint64(4));
    QCOMPARE(text(run(sheet->readRows())->toJsonList()), text(Json::parse(R"([
        {"no":"1","nama":"Ani","sPencacahan":"Sudah","r203k":"2"},
        {"no":"2","nama":"Budi","sPencacahan":"Belum","r203k":""},
        {"no":"3","nama":"Citra","sPencacahan":"Sudah","r203k":"2"},
        {"no":"9","nama":"","sPencacahan":"Sudah","r203k":"2"},
        {"no":"8","nama":"","sPencacahan":"Sudah","r203k":"2"}
    ])")));
}

void GatewayOperationsTest::writeManyRowsOutcomes()
{
    GatewayFixture f;
    f.sheet("sampel", Json::parse(R"([["no","nama"],["1","Ani"]])"));
    f.sheet("no header", Json::parse(R"([[], ["1","x"]])"));
    const auto sheet = run(f.gateway->openWorksheet({"sampel", Account::B}));
    const std::vector<RowWrite> writes = run(sheet->writeRowsByKey({
        {"", Json{{"nama", "tanpa kunci"}}},
        {"1", Json::object()},
        {"no", Json{{"nama", "judul"}}},
        {"5", Json{{"nama", "Eko lama"}}},
        {"5", Json{{"nama", "Eko"}}},
    }));
    QCOMPARE(outcomesOf(writes), (QList<int>{int(Outcome::Failed), int(Outcome::Failed), int(Outcome::Failed),
                                             int(Outcome::Failed), int(Outcome::Written)}));
    QCOMPARE(writes[0].error, QString("the row key is empty"));
    QCOMPARE(writes[1].error, QString("there are no values to write"));
    QCOMPARE(writes[2].error, QString("the key \"no\" is the header of column A"));
    QCOMPARE(writes[3].error, QString("the key \"5\" is written by a later entry"));
    // The key given twice went into one row, with its last values.
    QCOMPARE(text(run(sheet->readRows())->toJsonList()), QString(R"([{"no":"1","nama":"Ani"},{"no":"5","nama":"Eko"}])"));

    const auto headless = run(f.gateway->openWorksheet({"no header", Account::B}));
    QCOMPARE(outcomesOf(run(headless->writeRowsByKey({{"2", Json{{"nama", "x"}}}}))), QList<int>{int(Outcome::NotWritten)});

    // A failed batch update fails its rows only; the append goes through.
    sheetsemu::FaultRule refused;
    refused.path = "values:batchUpdate";
    refused.status = 400;
    f.emulator.addFault(refused);
    const std::vector<RowWrite> mixed = run(sheet->writeRowsByKey({{"1", Json{{"nama", "Ana"}}}, {"6", Json{{"nama", "Fajar"}}}}));
    QCOMPARE(outcomesOf(mixed), (QList<int>{int(Outcome::Failed), int(Outcome::Written)}));
    QCOMPARE(mixed[0].error, QString("Request contains an invalid argument."));
}

void GatewayOperationsTest::writeManyRowsLookUpALostAppend()
{
    GatewayFixture f;
    f.sheet("sampel", Json::parse(R"([["no","nama"],["1","Ani"]])"));
    const auto sheet = run(f.gateway->openWorksheet({"sampel", Account::B}));
    // The append is carried out, but its answer is lost: the keys are looked up, found, and not
    // appended again.
    sheetsemu::FaultRule cut;
    cut.method = "POST";
    cut.path = ":append$";
    cut.action = sheetsemu::FaultRule::Action::CommitThenDrop;
    cut.times = 1;
    f.emulator.addFault(cut);
    const std::vector<RowWrite> writes =
        run(sheet->writeRowsByKey({{"7", Json{{"nama", "Gita"}}}, {"8", Json{{"nama", "Hadi"}}}}));
    QCOMPARE(outcomesOf(writes), QList<int>(2, int(Outcome::Written)));
    QCOMPARE(run(sheet->readRows())->rowCount(), 3);
    QCOMPARE(f.emulator.stats().requests.at("POST /v4/spreadsheets/{spreadsheetId}/values/{range}:append"), qint64(1));
}

QTEST_GUILESS_MAIN(GatewayOperationsTest)
#include "tst_gateway_operations.moc"
