// Share reads: the rows of a worksheet that meet an officer's conditions, read without the rest,
// against the emulator (rows that move between the two reads included).
#include "GatewayFixture.h"

#include <QTest>

Q_DECLARE_METATYPE(kawero::Json)
Q_DECLARE_METATYPE(std::vector<kawero::CellEquals>)

using namespace kawero;
using namespace kawero::test;

namespace {

const QString kBatchGet = QStringLiteral("GET /v4/spreadsheets/{spreadsheetId}/values:batchGet");

// Households of two regencies: numeric and text keys, a short row, an empty row, cells right of the
// header, a repeated header text (the last column counts) and an empty header cell inside.
Json sampelRows()
{
    return Json::parse(R"([
        ["no", "kabkota", "nks", "kodePcl", "kodePml", "", "nama", "kabkota"],
        [1, "x", "101", "P1", "M1", "", "Ani", "7301"],
        [2, "x", "101", "P1", "M1", "", "Budi", "7301", "right of the header"],
        ["3", "x", "102", "P2", "M1", "", "Citra", "7302"],
        [4, "x", "102", "P2", "M1"],
        [],
        [6, "x", 103, "P1", "M2", "", "Eka", "7301"],
        [7, "x", 103, "P3", "M2", "", "Fajar", "7302"],
        [8.5, "x", 104, "P1", "M2", "", "Gita", "7301"],
        ["", "x", 104, "P1", "M2", "", "tanpa kunci", "7301"],
        [10, true, 105, "P3", "M1", "", "Hadi", "7301"]
    ])");
}

using Conditions = std::vector<CellEquals>;

// The rows of table that meet conditions, as the app filters a whole read.
RowTable filtered(const RowTable &table, const Conditions &conditions)
{
    std::vector<int> rows;
    for (int r = 0; r < table.rowCount(); ++r) {
        bool meets = true;
        for (const CellEquals &c : conditions)
            meets = meets && table.column(c.header) >= 0 && table.cell(r, table.column(c.header)) == c.text;
        if (meets)
            rows.push_back(r);
    }
    return table.select(rows);
}

QString rowsText(const RowTable &table)
{
    QStringList header;
    for (int c = 0; c < table.columnCount(); ++c)
        header << QString::fromUtf8(table.header(c).data(), qsizetype(table.header(c).size()));
    return header.join(u'|') + QLatin1Char(' ') + text(table.toJsonList());
}

ShareQuery query(const QString &title, Conditions conditions)
{
    return ShareQuery{title, std::move(conditions)};
}

// Counts the requests of one kind served, and calls a hook after each.
struct Served {
    explicit Served(sheetsemu::Emulator &emulator)
    {
        QObject::connect(&emulator, &sheetsemu::Emulator::requestServed, &emulator, [this](const QString &line) {
            const bool columns = line.contains(QLatin1String("values:batchGet")) && line.contains(QLatin1String("COLUMNS"));
            if (columns && afterColumns)
                afterColumns(++columnReads);
        });
    }
    int columnReads = 0;
    std::function<void(int)> afterColumns;
};

} // namespace

class GatewaySharesTest : public QObject {
    Q_OBJECT
private slots:
    void shareIsTheFilteredWholeRead_data();
    void shareIsTheFilteredWholeRead();
    void twoRequestsOnceTheHeaderIsKnown();
    void noRowMeetsTheConditions();
    void aMissingConditionColumnReadsWhole();
    void rowsThatMoveAreReadAgain_data();
    void rowsThatMoveAreReadAgain();
    void rowsThatKeepMovingAreReadWhole();
    void scatteredRowsInFewRanges();
    void severalWorksheetsInTwoRequests();
    void failuresOfAShare();
    void readsAskedTogether();
};

void GatewaySharesTest::shareIsTheFilteredWholeRead_data()
{
    QTest::addColumn<Conditions>("conditions");
    QTest::addColumn<int>("rows");
    QTest::newRow("enumerator") << Conditions{{"kodePcl", "P1"}, {"kabkota", "7301"}} << 5;
    QTest::newRow("checker") << Conditions{{"kodePml", "M2"}, {"kabkota", "7301"}} << 3;
    QTest::newRow("supervisor") << Conditions{{"kabkota", "7301"}} << 6;
    QTest::newRow("by the key") << Conditions{{"no", "8.5"}} << 1;
    QTest::newRow("an empty text with another") << Conditions{{"kabkota", "7301"}, {"", ""}} << 6;
    QTest::newRow("a number, a boolean beside") << Conditions{{"kabkota", "7301"}, {"nks", "105"}} << 1;
}

void GatewaySharesTest::shareIsTheFilteredWholeRead()
{
    QFETCH(Conditions, conditions);
    QFETCH(int, rows);
    GatewayFixture f;
    f.sheet("sampel", sampelRows());
    const RowTable whole = run(f.gateway->readWorksheet({"sampel", Account::A}));
    const RowTable share = run(f.gateway->readShare(Account::A, query("sampel", conditions)));
    QCOMPARE(share.rowCount(), rows);
    QCOMPARE(rowsText(share), rowsText(filtered(whole, conditions)));
    QVERIFY(share == filtered(whole, conditions));
    QCOMPARE(share.serialize(), filtered(whole, conditions).serialize());

    // Read again while the share is on screen, it holds the rows that did not change once: they
    // share the bytes of those on screen (a single row is cheaper copied than the header it
    // would keep). A row changed in between reads as it is now.
    auto held = std::make_shared<const RowTable>(share);
    f.gateway->rememberRows("sampel", held);
    const RowTable again = run(f.gateway->readShare(Account::A, query("sampel", conditions)));
    QCOMPARE(!again.compact(), rows > 1);
    QCOMPARE(again.serialize(), share.serialize());
    Json changed = sampelRows();
    changed[8][6] = "Gita Baru";
    changed[1][6] = "Ani Baru";
    f.sheet("sampel", changed);
    const RowTable now = run(f.gateway->readShare(Account::A, query("sampel", conditions)));
    const RowTable expected = filtered(run(f.gateway->readWorksheet({"sampel", Account::A})), conditions);
    QCOMPARE(rowsText(now), rowsText(expected));
    QCOMPARE(now.serialize(), expected.serialize());
    // Once nothing holds the rows, a read keeps its own.
    held.reset();
    QVERIFY(run(f.gateway->readShare(Account::A, query("sampel", conditions))).compact());
}

void GatewaySharesTest::twoRequestsOnceTheHeaderIsKnown()
{
    GatewayFixture f;
    f.sheet("sampel", sampelRows());
    const Conditions enumerator{{"kodePcl", "P1"}, {"kabkota", "7301"}};
    run(f.gateway->openSpreadsheet(f.a.document)); // the worksheet list, kept
    f.emulator.resetStats();
    // Not knowing where the columns are, the first request finds them in the header.
    run(f.gateway->readShare(Account::A, query("sampel", enumerator)));
    QCOMPARE(requestCount(f.emulator.stats(), kBatchGet), qint64(3));
    f.emulator.resetStats();
    run(f.gateway->readShare(Account::A, query("sampel", enumerator)));
    QCOMPARE(f.emulator.stats().totalRequests, qint64(2));
    QCOMPARE(requestCount(f.emulator.stats(), kBatchGet), qint64(2));

    // A header kept from an earlier read (rows in the store) serves as well.
    GatewayFixture g;
    g.sheet("sampel", sampelRows());
    run(g.gateway->openSpreadsheet(g.a.document));
    RowTable::Builder stored;
    for (const char *header : {"no", "kabkota", "nks", "kodePcl", "kodePml", "", "nama", "kabkota"})
        stored.addCell(header);
    g.gateway->rememberHeader("sampel", stored.finish());
    g.emulator.resetStats();
    const RowTable share = run(g.gateway->readShare(Account::A, query("sampel", enumerator)));
    QCOMPARE(share.rowCount(), 5);
    QCOMPARE(g.emulator.stats().totalRequests, qint64(2));
}

void GatewaySharesTest::noRowMeetsTheConditions()
{
    GatewayFixture f;
    f.sheet("sampel", sampelRows());
    run(f.gateway->readShare(Account::A, query("sampel", {{"kabkota", "7301"}})));
    f.emulator.resetStats();
    const RowTable share = run(f.gateway->readShare(Account::A, query("sampel", {{"kabkota", "9999"}})));
    QCOMPARE(f.emulator.stats().totalRequests, qint64(1)); // the columns alone
    QCOMPARE(share.rowCount(), 0);
    QCOMPARE(share.columnCount(), 8);
    QCOMPARE(rowsText(share), QString("no|kabkota|nks|kodePcl|kodePml||nama|kabkota []"));
}

void GatewaySharesTest::aMissingConditionColumnReadsWhole()
{
    GatewayFixture f;
    f.sheet("sampel", sampelRows());
    run(f.gateway->openSpreadsheet(f.a.document));
    f.emulator.resetStats();
    std::vector<ShareQuery> queries;
    queries.push_back(query("sampel", {{"kodePetugas", "P1"}, {"kabkota", "7301"}}));
    std::vector<ShareResult> results = run(f.gateway->readShares(Account::A, std::move(queries)));
    QVERIFY(results[0].whole);
    QCOMPARE(results[0].take().rowCount(), 10); // every row, for the caller to filter
    QCOMPARE(requestCount(f.emulator.stats(), kBatchGet), qint64(2));
    QCOMPARE(f.emulator.stats().totalRequests, qint64(2));

    // Nothing below the header in the columns: the whole read decides (rows, or none: a failure).
    f.sheet("kosong", Json::parse(R"([["no", "kabkota"], [], [null, null, "elsewhere"]])"));
    queries.clear();
    queries.push_back(query("kosong", {{"kabkota", "7301"}}));
    results = run(f.gateway->readShares(Account::A, std::move(queries)));
    QVERIFY(results[0].whole);
    QCOMPARE(results[0].take().rowCount(), 2);
    f.sheet("header only", Json::parse(R"([["no", "kabkota"]])"));
    QCOMPARE(errorOf([&] { run(f.gateway->readShare(Account::A, query("header only", {{"kabkota", "7301"}}))); }),
             QString("the worksheet \"header only\" has no rows"));
}

void GatewaySharesTest::rowsThatMoveAreReadAgain_data()
{
    // What a person does to the worksheet between the columns read and the rows read.
    QTest::addColumn<Json>("changed");
    QTest::addColumn<int>("rowCount");    // of the grid afterwards
    QTest::addColumn<int>("columnReads"); // the columns are read again, and once more when they moved

    Json sorted = sampelRows();
    std::swap(sorted[1], sorted[4]);
    QTest::newRow("sorted") << sorted << 1000 << 2;
    Json deleted = sampelRows();
    deleted.erase(2);
    QTest::newRow("a row deleted") << deleted << 1000 << 2;
    Json emptied = sampelRows();
    emptied.erase(emptied.size() - 1);
    emptied[emptied.size() - 1] = Json::array();
    QTest::newRow("the last rows emptied") << emptied << 1000 << 2;
    QTest::newRow("rows deleted from the grid") << Json(Json::parse(R"([["no", "kabkota", "nks", "kodePcl", "kodePml", "", "nama", "kabkota"],
        [1, "x", "101", "P1", "M1", "", "Ani", "7301"]])")) << 3 << 2;
    Json column = sampelRows();
    for (Json &row : column)
        if (!row.empty())
            row.insert(row.begin() + 1, "inserted");
    QTest::newRow("a column inserted") << column << 1000 << 3;
    Json retyped = sampelRows();
    retyped[1][0] = "01";
    QTest::newRow("a key retyped") << retyped << 1000 << 2;
    Json sameKey = sampelRows(); // two rows without a key trade places: their cells tell them apart
    sameKey[4] = Json::parse(R"(["", "x", "102", "P2", "M1", "", "Dewi", "7301"])");
    std::swap(sameKey[4], sameKey[9]);
    QTest::newRow("rows of one key swapped") << sameKey << 1000 << 2;
}

void GatewaySharesTest::rowsThatMoveAreReadAgain()
{
    QFETCH(Json, changed);
    QFETCH(int, rowCount);
    QFETCH(int, columnReads);
    GatewayFixture f;
    f.sheet("sampel", sampelRows());
    const Conditions enumerator{{"kodePcl", "P1"}, {"kabkota", "7301"}};
    run(f.gateway->readShare(Account::A, query("sampel", enumerator)));
    Served served(f.emulator);
    served.afterColumns = [&](int n) {
        if (n == 1)
            f.sheet("sampel", changed, rowCount);
    };
    f.emulator.resetStats();
    std::vector<ShareQuery> queries;
    queries.push_back(query("sampel", enumerator));
    std::vector<ShareResult> results = run(f.gateway->readShares(Account::A, std::move(queries)));
    QVERIFY(!results[0].whole);
    const RowTable share = results[0].take();
    const RowTable whole = run(f.gateway->readWorksheet({"sampel", Account::A}));
    QCOMPARE(rowsText(share), rowsText(filtered(whole, enumerator)));
    QVERIFY(share.rowCount() > 0);
    QCOMPARE(served.columnReads, columnReads);
}

void GatewaySharesTest::rowsThatKeepMovingAreReadWhole()
{
    GatewayFixture f;
    f.sheet("sampel", sampelRows());
    const Conditions supervisor{{"kabkota", "7301"}};
    run(f.gateway->readShare(Account::A, query("sampel", supervisor)));
    Served served(f.emulator);
    // Every columns read is followed by a person sorting the worksheet one way, then the other.
    served.afterColumns = [&](int n) {
        Json rows = sampelRows();
        std::reverse(rows.begin() + 1, rows.end() - (n % 2));
        f.sheet("sampel", rows);
    };
    f.emulator.resetStats();
    std::vector<ShareQuery> queries;
    queries.push_back(query("sampel", supervisor));
    std::vector<ShareResult> results = run(f.gateway->readShares(Account::A, std::move(queries)));
    QVERIFY(results[0].whole);
    QCOMPARE(served.columnReads, 2);
    QCOMPARE(requestCount(f.emulator.stats(), kBatchGet), qint64(5));
    QCOMPARE(f.emulator.stats().totalRequests, qint64(5));
    const RowTable whole = results[0].take();
    QCOMPARE(whole.rowCount(), 10);
    QCOMPARE(rowsText(filtered(whole, supervisor)), rowsText(filtered(run(f.gateway->readWorksheet({"sampel", Account::A})), supervisor)));
}

void GatewaySharesTest::scatteredRowsInFewRanges()
{
    // Every third of 900 households is the supervisor's: 300 runs of one row, read in at most 100.
    Json rows = Json::array({Json::array({"no", "kabkota", "nama"})});
    for (int i = 1; i <= 900; ++i)
        rows.push_back(Json::array({i, i % 3 == 0 ? "7301" : "7302", "ruta " + std::to_string(i)}));
    GatewayFixture f;
    f.sheet("sampel", rows, 1000, 3);
    QStringList served;
    QObject::connect(&f.emulator, &sheetsemu::Emulator::requestServed, [&](const QString &line) { served << line; });
    const RowTable share = run(f.gateway->readShare(Account::A, query("sampel", {{"kabkota", "7301"}})));
    QCOMPARE(share.rowCount(), 300);
    QCOMPARE(share.cell(299, 2), std::string_view("ruta 900"));
    const QString rowsRead = served.filter(QStringLiteral("majorDimension=ROWS")).value(0);
    QCOMPARE(rowsRead.count(QStringLiteral("ranges=")), 101); // the header and 100 runs
    // The runs closest together are read as one, the rows between them dropped.
    QVERIFY(rowsRead.contains(QStringLiteral("ranges=%27sampel%27%21A4%3AC604&"))); // 'sampel'!A4:C604
    const RowTable whole = run(f.gateway->readWorksheet({"sampel", Account::A}));
    QVERIFY(share == filtered(whole, {{"kabkota", "7301"}}));
}

void GatewaySharesTest::severalWorksheetsInTwoRequests()
{
    GatewayFixture f;
    f.sheet("sampel", sampelRows());
    const Json officers = Json::parse(R"([["kodePetugas", "status"], ["P1", "PCL"], [7, true]])");
    f.sheet("petugas", officers);
    f.sheet("updating", Json::parse(R"([["no", "kabkota", "kodePcl"], ["b1", "7301", "P1"], ["b2", "7302", "P1"],
                                        ["b3", "7301", "P2"], ["b4", "7301", "P1"]])"));
    for (const char *title : {"sampel", "updating"})
        f.gateway->rememberHeader(title, run(f.gateway->readWorksheet({title, Account::A})));
    f.emulator.resetStats();
    const Conditions enumerator{{"kodePcl", "P1"}, {"kabkota", "7301"}};
    std::vector<ShareQuery> queries;
    queries.push_back(query("sampel", enumerator));
    queries.push_back(query("updating", enumerator));
    queries.push_back(query("petugas", {})); // whole, in the request of the rows
    std::vector<ShareResult> results = run(f.gateway->readShares(Account::A, std::move(queries)));
    QCOMPARE(f.emulator.stats().totalRequests, qint64(2));
    QCOMPARE(results[0].take().rowCount(), 5);
    QCOMPARE(rowsText(results[1].take()), QString(R"(no|kabkota|kodePcl [{"no":"b1","kabkota":"7301","kodePcl":"P1"},)"
                                                  R"({"no":"b4","kabkota":"7301","kodePcl":"P1"}])"));
    QVERIFY(results[2].whole);
    const RowTable petugas = results[2].take();
    QVERIFY(petugas == run(f.gateway->readWorksheet({"petugas", Account::A})));
    QCOMPARE(rowsText(petugas), QString(R"(kodePetugas|status [{"kodePetugas":"P1","status":"PCL"},)"
                                        R"({"kodePetugas":"7","status":"true"}])"));
}

void GatewaySharesTest::failuresOfAShare()
{
    GatewayFixture f;
    f.sheet("sampel", sampelRows());
    std::vector<ShareQuery> queries;
    queries.push_back(query("sampel", {{"kabkota", "7301"}}));
    queries.push_back(query("updating", {{"kabkota", "7301"}}));
    std::vector<ShareResult> results = run(f.gateway->readShares(Account::A, std::move(queries)));
    QCOMPARE(results[0].take().rowCount(), 6); // a missing worksheet fails its own query alone
    QCOMPARE(errorOf([&] { results[1].take(); }), QString("the worksheet \"updating\" was not found"));

    f.refuse("GET", "values:batchGet");
    QCOMPARE(errorOf([&] { run(f.gateway->readShare(Account::A, query("sampel", {{"kabkota", "7301"}}))); }),
             QString("The caller does not have permission"));
}

void GatewaySharesTest::readsAskedTogether()
{
    GatewayFixture f;
    f.sheet("sampel", sampelRows());
    f.sheet("petugas", Json::parse(R"([["kodePetugas", "status"], ["P1", "PCL"]])"));
    f.gateway->rememberHeader("sampel", run(f.gateway->readWorksheet({"sampel", Account::A})));
    f.emulator.resetStats();
    // Asked before the event loop turns: one readShares, the same query read once for both.
    const Conditions enumerator{{"kodePcl", "P1"}, {"kabkota", "7301"}};
    auto first = f.gateway->readShareTogether({"sampel", Account::A}, enumerator);
    auto again = f.gateway->readShareTogether({"sampel", Account::A}, enumerator);
    auto officers = f.gateway->readShareTogether({"petugas", Account::A});
    const RowTable share = run(std::move(first)).take();
    QCOMPARE(share.rowCount(), 5);
    QVERIFY(run(std::move(again)).take() == share);
    QCOMPARE(run(std::move(officers)).take().rowCount(), 1);
    QCOMPARE(f.emulator.stats().totalRequests, qint64(2));

    // A failed request fails every read that was in it; the next ones go out afresh.
    sheetsemu::FaultRule refused;
    refused.path = "values:batchGet";
    refused.status = 403;
    f.emulator.addFault(refused);
    auto failing = f.gateway->readShareTogether({"sampel", Account::A}, enumerator);
    auto failingToo = f.gateway->readShareTogether({"petugas", Account::A});
    const QString error = errorOf([&] { run(std::move(failing)).take(); });
    QCOMPARE(error, QString("The caller does not have permission"));
    QCOMPARE(errorOf([&] { run(std::move(failingToo)).take(); }), error);
    f.emulator.clearFaults();
    QCOMPARE(run(f.gateway->readShareTogether({"sampel", Account::A}, enumerator)).take().rowCount(), 5);
}

QTEST_GUILESS_MAIN(GatewaySharesTest)
#include "tst_gateway_shares.moc"
