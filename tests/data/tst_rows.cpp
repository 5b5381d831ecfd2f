// Row tables: reading like header-keyed maps, the stored form, and the two parsers of outside
// bytes (the service's values answer and the store's bytes).
#include "data/records/RowTable.h"
#include "data/sheets/SheetsError.h"
#include "data/sheets/ValueRange.h"
#include "support/Tables.h"

#include <QTest>

using namespace kawero;
using kawero::test::rowTable;

namespace {

QString text(const Json &json)
{
    return QString::fromStdString(json.dump());
}

using Lines = std::vector<std::vector<std::string>>;

} // namespace

Q_DECLARE_METATYPE(Lines)

namespace {

// Lines of cells, header first, built as a read does: sharing held's rows when there is one.
RowTable build(const Lines &lines, std::shared_ptr<const RowTable> held = nullptr)
{
    RowTable::Builder builder;
    builder.shareRowsOf(std::move(held));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            builder.startRow();
        for (const std::string &cell : lines[i])
            builder.addCell(cell);
    }
    return builder.finish();
}

// A table that shares rows reads, selects and stores exactly as the same rows built alone.
void checkSameAsAlone(const RowTable &table, const Lines &lines)
{
    const RowTable alone = build(lines);
    QVERIFY(table == alone);
    QCOMPARE(text(table.toJsonList()), text(alone.toJsonList()));
    QCOMPARE(table.serialize(), alone.serialize());
    QCOMPARE(table.storedSize(), alone.bytes()->size());
    QVERIFY(RowTable::parseStored(table.serialize()) == alone);
    std::vector<int> backwards(std::size_t(table.rowCount()));
    for (int r = 0; r < table.rowCount(); ++r)
        backwards[std::size_t(r)] = table.rowCount() - 1 - r;
    const RowTable selected = table.select(backwards);
    QVERIFY(selected.compact());
    QCOMPARE(selected.serialize(), alone.select(backwards).serialize());
    std::vector<std::string_view> cells;
    for (int r = 0; r < table.rowCount(); ++r) {
        table.cells(r, cells);
        for (int c = 0; c < table.columnCount(); ++c)
            QCOMPARE(cells[std::size_t(c)], alone.cell(r, c));
    }
}

const std::string kLong(300, 'p'); // a cell whose length takes two bytes

const Lines kHeld = {{"no", "nama", "catatan"},
                     {"1", "Ani", kLong},
                     {"2", "Budi", ""},
                     {"3", "Citra", "✓"},
                     {"4", "Dewi", kLong + "x"},
                     {"5", "Eko", ""},
                     {"6", "Fitri", "akhir"}};

} // namespace

class RowsTest : public QObject {
    Q_OBJECT
private slots:
    void rowsReadLikeHeaderKeyedMaps();
    void storedFormRoundTrips();
    void rowsReadAgainShareTheHeldBytes_data();
    void rowsReadAgainShareTheHeldBytes();
    void sharingAcrossManyReadsStaysBounded();
    void olderListOfMapsReads();
    void damagedStoredBytesAreRefused_data();
    void damagedStoredBytesAreRefused();
    void valueRangeCellsBecomeTexts();
    void valueRangeEdges();
    void brokenValueRangesFail_data();
    void brokenValueRangesFail();
};

void RowsTest::rowsReadLikeHeaderKeyedMaps()
{
    // A short row reads "" past its end; cells right of the header are dropped; a repeated header
    // text keeps its first place and shows its last column.
    const RowTable t = rowTable({{"no", "nama", "no", ""}, {"1", "Ani", "9", "x", "dropped"}, {"2"}, {}});
    QCOMPARE(t.columnCount(), 4);
    QCOMPARE(t.rowCount(), 3);
    QCOMPARE(text(t.toJsonList()), QString(R"([{"no":"9","nama":"Ani","":"x"},{"no":"","nama":"","":""},)"
                                           R"({"no":"","nama":"","":""}])"));
    QCOMPARE(t.value(0, "no"), std::optional<std::string_view>("9"));
    QCOMPARE(t.value(1, "nama"), std::optional<std::string_view>(""));
    QCOMPARE(t.value(0, "kabkota"), std::nullopt);
    QCOMPARE(t.cell(0, 0), std::string_view("1"));
    QCOMPARE(t.column("no"), 2);

    const RowTable some = t.select({2, 0});
    QCOMPARE(some.rowCount(), 2);
    QCOMPARE(text(some.rowToJson(1)), text(t.rowToJson(0)));
    QCOMPARE(some.header(2), std::string_view("no"));
    // Rows taken out are a table like any other: the same as one built from their cells, and
    // their stored form reads back.
    const RowTable longRows = rowTable({{"no", "teks"}, {"1", std::string(300, 'x').c_str()}, {"2", "✓"}, {"3"}});
    for (const std::vector<int> &rows : std::vector<std::vector<int>>{{2, 0}, {}, {1, 1}, {0, 1, 2}}) {
        const RowTable taken = longRows.select(rows);
        Json expected = Json::array();
        for (const int r : rows)
            expected.push_back(longRows.rowToJson(r));
        QCOMPARE(text(taken.toJsonList()), text(expected));
        QVERIFY(RowTable::parseStored(taken.serialize()) == taken);
        QCOMPARE(taken.column("teks"), 1);
    }
    QVERIFY(longRows.select({0, 1, 2}) == longRows);
    QVERIFY(RowTable().empty());
    QCOMPARE(RowTable().toJsonList().dump(), std::string("[]"));
}

void RowsTest::storedFormRoundTrips()
{
    const RowTable t = rowTable({{"no", "teks", "catatan"},
                                 {"1", "kutip \" garis \\ tab\t baris\n kendali \x01 nbsp\u00a0 ✓", ""},
                                 {"", "", ""},
                                 {"3", std::string(300, 'x').c_str(), "akhir"}});
    // A table read from its stored form shares the bytes; a copy reads the same.
    const RowTable shared = RowTable::parseStored(t.bytes());
    QVERIFY(shared == t);
    QCOMPARE(shared.bytes().get(), t.bytes().get());
    QVERIFY(RowTable::parseStored(t.serialize()) == t);
    QCOMPARE(shared.cell(2, 1).size(), size_t(300));
    QVERIFY(!(rowTable({{"no"}, {"1"}}) == rowTable({{"no"}, {"2"}})));

    for (const RowTable &edge : {RowTable(), rowTable({{"no", "nama"}}), rowTable({{}, {}, {}})})
        QVERIFY(RowTable::parseStored(edge.serialize()) == edge);
    QVERIFY(rowTable({{}, {"1"}}).empty()); // no header: no rows
}

void RowsTest::rowsReadAgainShareTheHeldBytes_data()
{
    QTest::addColumn<Lines>("lines");
    QTest::addColumn<bool>("shares"); // whether the result keeps the held bytes

    QTest::newRow("the same rows") << kHeld << true;
    QTest::newRow("moved, one changed, one new, one gone")
        << Lines{{"no", "nama", "catatan"}, {"6", "Fitri", "akhir"}, {"2", "Budi", "pindah"}, {"1", "Ani", kLong},
                 {"7", "Gita", ""}, {"4", "Dewi", kLong + "x"}, {"3", "Citra", "✓"}}
        << true;
    // A short row ends in empty cells, like the held row it equals.
    QTest::newRow("short rows, a row twice") << Lines{{"no", "nama", "catatan"}, {"5", "Eko"}, {"5", "Eko", ""}, {"2", "Budi"},
                                                      {"1", "Ani", kLong}, {"4", "Dewi", kLong + "x"}}
                                             << true;
    QTest::newRow("another header of the same width") << Lines{{"a", "b", "c"}, {"1", "Ani", kLong}, {"2", "Budi", ""},
                                                               {"3", "Citra", "✓"}, {"4", "Dewi", kLong + "x"}}
                                                       << true;
    // Held bytes kept for one row in six would cost more than the rows themselves.
    QTest::newRow("mostly changed") << Lines{{"no", "nama", "catatan"}, {"1", "Ani", kLong}, {"2", "B", ""}, {"3", "C", ""},
                                             {"4", "D", ""}, {"5", "E", ""}, {"6", "F", ""}}
                                    << false;
    QTest::newRow("every row changed") << Lines{{"no", "nama", "catatan"}, {"1", "Ana", kLong}} << false;
    QTest::newRow("another width") << Lines{{"no", "nama"}, {"2", "Budi"}, {"5", "Eko"}} << false;
    QTest::newRow("header alone") << Lines{{"no", "nama", "catatan"}} << false;
    QTest::newRow("no header") << Lines{} << false;
}

void RowsTest::rowsReadAgainShareTheHeldBytes()
{
    QFETCH(Lines, lines);
    QFETCH(bool, shares);
    auto held = std::make_shared<const RowTable>(build(kHeld));
    const RowTable table = build(lines, held);
    QCOMPARE(!table.compact(), shares);
    checkSameAsAlone(table, lines);
    QVERIFY(table.bytesHeld() <= 2 * table.storedSize());
    // The held table may go: the bytes it lent stay with the rows that share them.
    held.reset();
    checkSameAsAlone(table, lines);
}

void RowsTest::sharingAcrossManyReadsStaysBounded()
{
    // Each day one row changes and the list is read again while the last read is held: every
    // day's table reads as built alone, and the bytes held for it stay within twice its own.
    Lines lines = kHeld;
    auto held = std::make_shared<const RowTable>(build(lines));
    for (int day = 1; day <= 8; ++day) {
        lines[std::size_t(day % 6 + 1)][1] += "-" + std::to_string(day);
        auto table = std::make_shared<const RowTable>(build(lines, held));
        checkSameAsAlone(*table, lines);
        QVERIFY2(table->bytesHeld() <= 2 * table->storedSize(), qPrintable(QString::number(day)));
        held = std::move(table); // the day before is let go
    }
}

void RowsTest::olderListOfMapsReads()
{
    const RowTable t = RowTable::parseStored(R"([{"no":"1","nama":"Ani"},{"nama":"Budi","no":"2"}])");
    QCOMPARE(text(t.toJsonList()), QString(R"([{"no":"1","nama":"Ani"},{"no":"2","nama":"Budi"}])"));
    QVERIFY(RowTable::parseStored("[]").empty());
    QVERIFY(RowTable::fromJsonList(Json::parse(R"([{"no":"1","nama":"Ani"}])"))
            == rowTable({{"no", "nama"}, {"1", "Ani"}}));
}

void RowsTest::damagedStoredBytesAreRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("cut") << QByteArray(R"([{"no":"1"},{"no":)");
    QTest::newRow("a map") << QByteArray(R"({"kode":"7601"})");
    QTest::newRow("number cell") << QByteArray(R"([{"no":1}])");
    QTest::newRow("more text after") << QByteArray(R"([{"no":"1"}] {})");
    QTest::newRow("scalar") << QByteArray("17");
    QTest::newRow("maps with other keys") << QByteArray(R"([{"no":"1"},{"nama":"Ani"}])");
    QTest::newRow("maps with fewer keys") << QByteArray(R"([{"no":"1","nama":"Ani"},{"no":"2"}])");
    QTest::newRow("map repeating a key") << QByteArray(R"([{"no":"1","no":"2"}])");
    QTest::newRow("null cell in a map") << QByteArray(R"([{"no":null}])");
    QTest::newRow("element not a map") << QByteArray(R"([{"no":"1"},"2"])");
    QTest::newRow("bad UTF-8 in a map") << QByteArray("[{\"no\":\"\xff\"}]");
    const QByteArray stored =
        QByteArray::fromStdString(rowTable({{"no", "nama"}, {"1", "Ani"}, {"2", "Budi"}}).serialize());
    QTest::newRow("stored, cut") << stored.left(stored.size() - 2);
    QTest::newRow("stored, cut in the counts") << stored.left(12);
    QTest::newRow("stored, more bytes after") << stored + "x";
    QByteArray tooMany = stored;
    tooMany[12] = char(0xff); // rows: far more than the bytes can hold
    tooMany[13] = char(0xff);
    QTest::newRow("stored, counts beyond the bytes") << tooMany;
    QByteArray longCell = stored;
    longCell[16] = char(0x7f); // the first header cell claims 127 bytes
    QTest::newRow("stored, a cell past the end") << longCell;
    QByteArray notText = stored;
    notText[17] = char(0xff);
    QTest::newRow("stored, not UTF-8") << notText;
    // Texts are checked as UTF-8 in stretches of cells: a character never runs from one cell into
    // the next, and a text after a long one (its length in two bytes) is checked too.
    QTest::newRow("stored, a character split between cells")
        << QByteArray::fromStdString(rowTable({{"a", "b"}, {"\xc3", "\xa9"}}).serialize());
    QTest::newRow("stored, a character cut before a long text")
        << QByteArray::fromStdString(rowTable({{"a", "b"}, {"x\xc3", std::string(300, 'y').c_str()}}).serialize());
    QTest::newRow("stored, not UTF-8 after a long text")
        << QByteArray::fromStdString(rowTable({{"a", "b"}, {std::string(300, 'y').c_str(), "\xff"}}).serialize());
    QTest::newRow("stored, not UTF-8 at the end")
        << QByteArray::fromStdString(rowTable({{"a", "b"}, {"1", "2"}, {"3", "\xe2\x9c"}}).serialize());
}

void RowsTest::damagedStoredBytesAreRefused()
{
    QFETCH(QByteArray, bytes);
    QVERIFY_THROWS_EXCEPTION(RowTableError, RowTable::parseStored(bytes.toStdString()));
}

void RowsTest::valueRangeCellsBecomeTexts()
{
    const auto t = rowsFromValueRange(R"({"range":"'sampel'!A1:Z1000","majorDimension":"ROWS","values":[
        ["no","angka","pecahan","besar","negatif","ya","tidak","kosong","eksponen","kecil","panjang","raksasa"],
        [7301, 512000, 0.1, 12345678901234567, -5, true, false, null, 1e21, 1.5e-7, 6666666666666666666.5,
         123456789012345678901234567890, "right of the header"],
        ["teks \"kutip\" ✓"],
        [ "  spasi  " ,
          "\u00e9\/"	, "" ]
    ]})");
    QVERIFY(t);
    QCOMPARE(text(t->rowToJson(0)),
             QString(R"({"no":"7301","angka":"512000","pecahan":"0.1","besar":"12345678901234567","negatif":"-5",)"
                     R"("ya":"true","tidak":"false","kosong":"","eksponen":"1e+21","kecil":"1.5e-7",)"
                     R"("panjang":"6666666666666667000","raksasa":"1.2345678901234568e+29"})"));
    QCOMPARE(t->value(1, "no"), std::optional<std::string_view>("teks \"kutip\" ✓"));
    QCOMPARE(t->value(1, "kecil"), std::optional<std::string_view>(""));
    // Spaces inside a text are its own, those around it are not.
    QCOMPARE(t->value(2, "no"), std::optional<std::string_view>("  spasi  "));
    QCOMPARE(t->value(2, "angka"), std::optional<std::string_view>("\xc3\xa9/"));
    QCOMPARE(t->value(2, "pecahan"), std::optional<std::string_view>(""));
}

void RowsTest::valueRangeEdges()
{
    // Fewer than two rows give none; an empty first row gives an empty table.
    QVERIFY(!rowsFromValueRange(R"({"range":"'x'!A1:Z1000","majorDimension":"ROWS"})"));
    QVERIFY(!rowsFromValueRange(R"({"values":[["no"]]})"));
    const auto emptyHeader = rowsFromValueRange(R"({"values":[[],["1","Ani"]]})");
    QVERIFY(emptyHeader);
    QVERIFY(emptyHeader->empty());
    const auto blankRows = rowsFromValueRange(R"({"values":[["no"],[],["2"]]})");
    QCOMPARE(blankRows->rowCount(), 2);
    QCOMPARE(blankRows->value(0, "no"), std::optional<std::string_view>(""));
}

void RowsTest::brokenValueRangesFail_data()
{
    QTest::addColumn<QString>("body");
    QTest::newRow("cut") << R"({"values":[["no"],["1")";
    QTest::newRow("not an object") << R"([["no"],["1"]])";
    QTest::newRow("values not rows") << R"({"values":["no","1"]})";
    QTest::newRow("values twice") << R"({"values":[["no"],["1"]],"values":[]})";
    QTest::newRow("list in a cell") << R"({"values":[["no"],[[1]]]})";
    QTest::newRow("object in a cell") << R"({"values":[["no"],[{"a":1}]]})";
    QTest::newRow("more text after") << R"({"values":[["no"],["1"]]} x)";
    QTest::newRow("not JSON") << "<html>502</html>";
    QTest::newRow("empty") << "";
}

void RowsTest::brokenValueRangesFail()
{
    QFETCH(QString, body);
    const std::string bytes = body.toStdString();
    QVERIFY_THROWS_EXCEPTION(SheetsError, rowsFromValueRange(bytes));
}

QTEST_GUILESS_MAIN(RowsTest)
#include "tst_rows.moc"
