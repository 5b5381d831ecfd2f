// values:append: which table it finds, where the rows land, how INSERT_ROWS and OVERWRITE
// treat what lies below, and appends that arrive together.

#include "support/EmulatorFixture.h"
#include "support/JsonCompare.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTest>
#include <QTimer>

#include <algorithm>

// Lets JSON values travel through the QVariant columns of the data tables. Json is an alias of
// this type, so the one declaration covers both names.
Q_DECLARE_METATYPE(nlohmann::ordered_json)

using namespace emutest;

namespace {

const QByteArray kSpreadsheetPath = "/v4/spreadsheets/SPREADSHEET_ID";
const QString kSampel = QStringLiteral("sampel");

// One emulator and one client logged in as kEditor. Each test or table row makes its own, so
// sheets and faults do not carry over. The order of the members matters: client takes its base URL
// from fixture, which must be constructed first and is destroyed last.
struct AppendFixture
{
    AppendFixture() { client.setBearer(fixture.accessToken()); }

    // The range goes into the path as it stands, so callers must percent-encode characters such as
    // quotes themselves. The values are a list of rows, each a list of cells.
    Reply append(const QByteArray &range, const QByteArray &query, const Json &values)
    {
        return client.sendJson("POST", kSpreadsheetPath + "/values/" + range + ":append?" + query,
                               Json{{"values", values}});
    }

    EmulatorFixture fixture;
    TestClient client = fixture.client();
};

// The "updates" part of an expected answer. Equality of ordered_json depends on key order, so the
// keys must stay in the order in which the emulator writes them.
Json appended(const QString &updatedRange, int rows, int columns, int cells)
{
    return {{"spreadsheetId", "SPREADSHEET_ID"}, {"updatedRange", updatedRange.toStdString()},
            {"updatedRows", rows}, {"updatedColumns", columns}, {"updatedCells", cells}};
}

} // namespace

class TestEmulatorAppend : public QObject
{
    Q_OBJECT

private slots:
    // Two tables, A1:C2 and B4:D6 (row 5 starts in column C). The range picks the last table
    // it touches; a range that touches none is written at its first cell.
    void findsTheTable_data()
    {
        QTest::addColumn<QByteArray>("range");
        QTest::addColumn<Json>("tableRange");
        QTest::addColumn<QString>("updatedRange");

        // The row goes directly below the table and starts in the table's first column, not in the
        // range's. That is why a range in column C still gives B7.
        const Json lower = "Sheet1!B4:D6";
        QTest::newRow("whole sheet: the last table") << QByteArray("Sheet1") << lower << "Sheet1!B7";
        QTest::newRow("a cell of the table") << QByteArray("Sheet1!B4") << lower << "Sheet1!B7";
        // B5 itself is empty, but it lies within the rectangle B4:D6, and the rectangle is what
        // counts.
        QTest::newRow("a row of the table, from an empty cell") << QByteArray("Sheet1!B5:D5") << lower << "Sheet1!B7";
        // The range crosses the first table in B2:C2 and the second in B4:D4, and the lower one
        // wins.
        QTest::newRow("over both tables: the last") << QByteArray("Sheet1!B2:D4") << lower << "Sheet1!B7";
        QTest::newRow("around the table") << QByteArray("Sheet1!A3:G10") << lower << "Sheet1!B7";
        QTest::newRow("the first table") << QByteArray("Sheet1!A1") << Json("Sheet1!A1:C2") << "Sheet1!A3";
        QTest::newRow("a column through the first table") << QByteArray("Sheet1!A:A") << Json("Sheet1!A1:C2")
                                                          << "Sheet1!A3";
        // E4 borders on column D without being part of the table, so the answer has no tableRange
        // and the value is written in E4 itself.
        QTest::newRow("right of a table") << QByteArray("Sheet1!E4") << Json() << "Sheet1!E4";
        QTest::newRow("left of a table") << QByteArray("Sheet1!A4") << Json() << "Sheet1!A4";
        // A range that starts inside a table takes the whole table, wherever the range ends.
        QTest::newRow("down a column from inside a table") << QByteArray("Sheet1!C5:C") << lower << "Sheet1!B7";
        QTest::newRow("down a column from a table's last row") << QByteArray("Sheet1!B6:B") << lower << "Sheet1!B7";
        // The open range also passes rows 4 to 6, but the lower table begins in column B, so
        // column A meets only the first one.
        QTest::newRow("down column A from the first table's last row") << QByteArray("Sheet1!A2:A")
                                                                        << Json("Sheet1!A1:C2") << "Sheet1!A3";
        // Below a table, and at the empty row between two: the table the range reaches, if any.
        QTest::newRow("below the last table") << QByteArray("Sheet1!B7:B") << Json() << "Sheet1!B7";
        QTest::newRow("far below the last table") << QByteArray("Sheet1!A20") << Json() << "Sheet1!A20";
        QTest::newRow("the gap alone") << QByteArray("Sheet1!A3") << Json() << "Sheet1!A3";
        // The range starts in the empty row 3 and first meets data in B4. Its neighbour below,
        // A3:A, finds column A empty from there on and stays at A3.
        QTest::newRow("from the gap down a column of the table below") << QByteArray("Sheet1!B3:B") << lower
                                                                       << "Sheet1!B7";
        QTest::newRow("from the gap down a column no table reaches") << QByteArray("Sheet1!A3:A") << Json()
                                                                     << "Sheet1!A3";
    }

    void findsTheTable()
    {
        QFETCH(QByteArray, range);
        QFETCH(Json, tableRange);
        QFETCH(QString, updatedRange);
        AppendFixture a;
        // A null keeps an empty cell in its column and [] is an empty row. Row 3 thus separates
        // the tables, while row 5 stays joined to its neighbours through columns C and D.
        a.fixture.setSheet(QStringLiteral("Sheet1"), Json::parse(R"([["x","y","z"],["x","y","z"],[],
            [null,"x","y"],[null,null,"y","z"],[null,"x","y","z"]])"));
        const Reply reply = a.append(range, "valueInputOption=RAW", {{"new"}});
        QCOMPARE(reply.status, 200);
        Json expected = {{"spreadsheetId", "SPREADSHEET_ID"}};
        // Without a table the key is missing altogether, not null. It has to be added before
        // "updates" because the comparison is sensitive to key order.
        if (!tableRange.is_null())
            expected["tableRange"] = tableRange;
        expected["updates"] = appended(updatedRange, 1, 1, 1);
        QCOMPARE_JSON(reply.json(), expected);
    }

    // The official client's append. A row that holds data but no key in column A still belongs
    // to the table: the new row goes below it, whatever the insert option.
    void keylessRowIsNeverWrittenOver_data()
    {
        QTest::addColumn<Json>("rows");
        QTest::addColumn<QByteArray>("insertDataOption");
        QTest::addColumn<Json>("response");
        QTest::addColumn<Json>("after");

        // Row 4 has a value only in column B, yet it extends the table to A1:C4. The empty row 5
        // ends the table, and "catatan" in row 6 stands apart from it.
        const Json keyless = Json::parse(R"([["no","nama","desa"],["1","Ani","Bone"],["2","Budi","Wajo"],
                                             [null,"pindah ke Wajo"],[],["catatan"]])");
        // Both options give the same answer, so only the sheet's content afterwards shows which
        // one was applied.
        const Json response = {{"spreadsheetId", "SPREADSHEET_ID"}, {"tableRange", "sampel!A1:C4"},
                               {"updates", appended(QStringLiteral("sampel!A5:C5"), 1, 3, 3)}};
        // A new row 5 is pushed in, so the old empty row becomes row 6 and "catatan" moves to row
        // 7.
        QTest::newRow("insert rows") << keyless << QByteArray("INSERT_ROWS") << response
            << Json::parse(R"([["no","nama","desa"],["1","Ani","Bone"],["2","Budi","Wajo"],[null,"pindah ke Wajo"],
                               [3,"Cici","Soppeng"],[],["catatan"]])");
        // The values fill the empty row 5 and "catatan" stays in row 6.
        QTest::newRow("overwrite") << keyless << QByteArray("OVERWRITE") << response
            << Json::parse(R"([["no","nama","desa"],["1","Ani","Bone"],["2","Budi","Wajo"],[null,"pindah ke Wajo"],
                               [3,"Cici","Soppeng"],["catatan"]])");

        // D3 meets the block A1:C2 only diagonally at C2, and that is enough to make the table
        // A1:D3. The new row therefore goes to row 4, though it has just three cells.
        const Json corner = Json::parse(R"([["no","nama","desa"],["1","Ani","Bone"],[null,null,null,"lihat foto"]])");
        const Json cornerResponse = {{"spreadsheetId", "SPREADSHEET_ID"}, {"tableRange", "sampel!A1:D3"},
                                     {"updates", appended(QStringLiteral("sampel!A4:C4"), 1, 3, 3)}};
        QTest::newRow("touching by a corner only") << corner << QByteArray("OVERWRITE") << cornerResponse
            << Json::parse(R"([["no","nama","desa"],["1","Ani","Bone"],[null,null,null,"lihat foto"],
                               [3,"Cici","Soppeng"]])");
    }

    void keylessRowIsNeverWrittenOver()
    {
        QFETCH(Json, rows);
        QFETCH(QByteArray, insertDataOption);
        QFETCH(Json, response);
        QFETCH(Json, after);
        AppendFixture a;
        a.fixture.setSheet(kSampel, rows);
        // The encoded quotes spell 'sampel'!A1. USER_ENTERED turns the text "3" into the number 3,
        // as the expected rows show, whereas the strings placed by setSheet remain strings.
        const Reply reply = a.append("%27sampel%27!A1", "valueInputOption=USER_ENTERED&insertDataOption=" + insertDataOption,
                                     {{"3", "Cici", "Soppeng"}});
        QCOMPARE(reply.status, 200);
        QCOMPARE_JSON(reply.json(), response);
        QCOMPARE_JSON(a.fixture.rows(kSampel), after);
    }

    // A row wider than the table reaches a note beside it: OVERWRITE writes over the note,
    // INSERT_ROWS moves it down with its row.
    void insertRowsAndOverwrite_data()
    {
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<Json>("after");

        // The grid grows from the fixture's default of 1000 rows to 1001, and the note moves from
        // D3 to D4.
        QTest::newRow("insert rows") << QByteArray("valueInputOption=RAW&insertDataOption=INSERT_ROWS") << 1001
                                     << Json::parse(R"([["k","v"],["k1",1],["k2",2,"x","y"],[null,null,null,"catatan"]])");
        // The fourth value lands on D3 and replaces the note, and the grid keeps its 1000 rows.
        QTest::newRow("overwrite") << QByteArray("valueInputOption=RAW&insertDataOption=OVERWRITE") << 1000
                                   << Json::parse(R"([["k","v"],["k1",1],["k2",2,"x","y"]])");
        QTest::newRow("overwrite by default") << QByteArray("valueInputOption=RAW") << 1000
                                              << Json::parse(R"([["k","v"],["k1",1],["k2",2,"x","y"]])");
    }

    void insertRowsAndOverwrite()
    {
        QFETCH(QByteArray, query);
        QFETCH(int, rowCount);
        QFETCH(Json, after);
        AppendFixture a;
        // Column C is empty between the table and the note in D3, so the table is only A1:B2. A
        // row of four cells written at A3 still reaches the note.
        a.fixture.setSheet(kSampel, Json::parse(R"([["k","v"],["k1",1],[null,null,null,"catatan"]])"));
        const Reply reply = a.append("sampel!A1", query, {{"k2", 2, "x", "y"}});
        QCOMPARE(reply.status, 200);
        QCOMPARE_JSON(reply.json()["tableRange"], "sampel!A1:B2");
        QCOMPARE_JSON(reply.json()["updates"], appended(QStringLiteral("sampel!A3:D3"), 1, 4, 4));
        // The grid size tells an inserted row from one written into existing space, which the
        // answer alone does not.
        QCOMPARE(a.fixture.emulator.sheet(kSpreadsheet, kSampel)->rowCount, rowCount);
        QCOMPARE_JSON(a.fixture.rows(kSampel), after);
    }

    // No table: the range's first cell. A full grid grows to take the rows, even with OVERWRITE.
    void appendToEmptyAndFullSheets()
    {
        AppendFixture a;
        // An empty array gives a sheet without any content, so there is no table to find.
        a.fixture.setSheet(QStringLiteral("Sheet1"), Json::array());
        const Reply first = a.append("Sheet1!B2", "valueInputOption=RAW", {{"a"}});
        QCOMPARE(first.status, 200);
        QVERIFY(!first.json().contains("tableRange"));
        QCOMPARE_JSON(first.json()["updates"]["updatedRange"], "Sheet1!B2");

        // The grid is 2 rows by 1 column and completely filled. Two more rows, the wider one with
        // two cells, need A3:B4, so it has to grow in both directions to 4 by 2.
        a.fixture.setSheet(QStringLiteral("full"), Json::parse(R"([["h"], ["1"]])"), 2, 1);
        const Reply grown = a.append("full", "valueInputOption=RAW", {{"2", "x"}, {"3"}});
        QCOMPARE(grown.status, 200);
        QCOMPARE_JSON(grown.json()["updates"]["updatedRange"], "full!A3:B4");
        const auto full = a.fixture.emulator.sheet(kSpreadsheet, QStringLiteral("full"));
        QCOMPARE(full->rowCount, 4);
        QCOMPARE(full->columnCount, 2);
    }

    // Two surveyors' phones append at once, each with its own account and connection; the one
    // answered last still finds the other's row in the table and goes below it. Below an emptied
    // row, only an append from the last row keeps the rows where they are.
    void simultaneousAppendsLandOnTwoRows_data()
    {
        // The landed rows are counted from 0, so {2, 3} means sheet rows 3 and 4. The kept rows
        // must be unchanged at the top afterwards, and rowCount is the number of rows with their
        // content, not the size of the grid.
        QTest::addColumn<Json>("rows");
        QTest::addColumn<QByteArray>("append");
        QTest::addColumn<QList<int>>("landed");
        QTest::addColumn<Json>("kept");
        QTest::addColumn<int>("rowCount");

        const Json full = Json::parse(R"([["no","nama"],["1","Ani"]])");
        const Json gap = Json::parse(R"([["no","nama"],["1","Ani"],[],["3","Dedi"]])");
        QTest::newRow("from A1, inserting rows") << full << QByteArray("%27sampel%27!A1:append?insertDataOption=INSERT_ROWS&")
                                                 << QList<int>{2, 3} << full << 4;
        // %3A is an encoded colon, so this range reads A2:A, from the last row down column A. The
        // trailing & is needed because valueInputOption is added directly behind it.
        QTest::newRow("from the last row, over empty cells")
            << full << QByteArray("%27sampel%27!A2%3AA:append?insertDataOption=OVERWRITE&") << QList<int>{2, 3} << full << 4;
        // A4:A starts in the separate one-row table below the gap, so the new rows follow it as
        // rows 5 and 6 and nothing moves.
        QTest::newRow("below an emptied row, from the last row")
            << gap << QByteArray("%27sampel%27!A4%3AA:append?insertDataOption=OVERWRITE&") << QList<int>{4, 5} << gap << 6;
        // From A1 the table ends at row 2. The first append inserts row 3, the second finds the
        // table one row longer and inserts row 4, and the household in row 4 ends up in row 6.
        QTest::newRow("below an emptied row, from A1, inserting rows: they land in the gap")
            << gap << QByteArray("%27sampel%27!A1:append?insertDataOption=INSERT_ROWS&") << QList<int>{2, 3}
            << Json::parse(R"([["no","nama"],["1","Ani"]])") << 6; // the household below moved down two rows
    }

    void simultaneousAppendsLandOnTwoRows()
    {
        QFETCH(Json, rows);
        QFETCH(QByteArray, append);
        QFETCH(QList<int>, landed);
        QFETCH(Json, kept);
        QFETCH(int, rowCount);
        AppendFixture a;
        a.fixture.setSheet(kSampel, rows);
        // The fixture gives edit access to kEditor only, and the second phone writes as kOutsider.
        QVERIFY(a.fixture.emulator.grant(kSpreadsheet, kOutsider));
        sheetsemu::FaultRule slowFirst;
        slowFirst.method = "POST";
        // The pattern keeps the rule for the appends. Token requests are POSTs too, and the ones
        // made below would otherwise use up its single turn.
        slowFirst.path = QStringLiteral(":append$");
        slowFirst.action = sheetsemu::FaultRule::Action::Delay;
        slowFirst.delayMs = 30;
        // Only one append is held back, for 30 ms, which gives the other a chance to overtake it.
        slowFirst.times = 1;
        QVERIFY(a.fixture.emulator.addFault(slowFirst));

        // A manager for each phone keeps the two requests on separate connections.
        QNetworkAccessManager phones[2];
        QList<QNetworkReply *> replies;
        // Both tokens are fetched before anything is posted, because accessToken runs an event
        // loop of its own and would let a first append finish before the second is sent.
        const QByteArray tokens[2] = {a.fixture.accessToken(kEditor), a.fixture.accessToken(kOutsider)};
        const char *names[2] = {"Budi", "Cici"};
        for (int i = 0; i < 2; ++i) {
            QNetworkRequest request(QUrl(a.fixture.emulator.baseUrl().toString()
                                         + "/v4/spreadsheets/SPREADSHEET_ID/values/" + QString::fromLatin1(append)
                                         + "valueInputOption=USER_ENTERED"));
            request.setRawHeader("Authorization", "Bearer " + tokens[i]);
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
            // The number at the front makes nlohmann read the inner braces as a row. Two strings
            // there could be taken for a key and its value.
            replies << phones[i].post(request, QByteArray::fromStdString(Json{{"values", {{i + 2, names[i]}}}}.dump()));
        }
        QEventLoop loop;
        // The replies make no progress until the loop runs, so connecting after both posts misses
        // no signal. The first reply to finish sees the other still open, and the second one ends
        // the loop.
        for (QNetworkReply *reply : replies)
            QObject::connect(reply, &QNetworkReply::finished, &loop, [&] {
                if (std::all_of(replies.begin(), replies.end(), [](QNetworkReply *r) { return r->isFinished(); }))
                    loop.quit();
            });
        QTimer::singleShot(10000, &loop, &QEventLoop::quit); // only if an answer never comes
        loop.exec();

        QList<int> at;
        const Json after = a.fixture.rows(kSampel);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(replies[i]->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
            const Json body = Json::parse(replies[i]->readAll().toStdString());
            const QString range = QString::fromStdString(body["updates"]["updatedRange"].get<std::string>());
            // From "sampel!A3:B3" this takes "A3:B3", then "A3", then "3", and gives index 2.
            // Dropping one character works only for columns with a single letter.
            const int row = range.section(u'!', 1).section(u':', 0, 0).mid(1).toInt() - 1;
            QCOMPARE_JSON(after[std::size_t(row)][1], names[i]); // each answer names the row it wrote
            at << row;
            replies[i]->deleteLater();
        }
        // Either phone may get either row, so only the pair of rows is compared.
        std::sort(at.begin(), at.end());
        QCOMPARE(at, landed);
        // A lost or overwritten append would leave fewer rows than expected.
        QCOMPARE(after.size(), std::size_t(rowCount));
        for (std::size_t r = 0; r < kept.size(); ++r) // the rows above stayed where they were
            QCOMPARE_JSON(after[r], kept[r]);
    }
};

// QNetworkAccessManager and the event loops need an application object, and a QCoreApplication
// without a GUI is enough.
QTEST_GUILESS_MAIN(TestEmulatorAppend)
#include "tst_emulator_append.moc"
