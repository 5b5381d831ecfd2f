// Spreadsheet metadata and values reads: field masks, render options, trimming, ranges.

#include "support/EmulatorFixture.h"
#include "support/JsonCompare.h"

#include <QTest>

Q_DECLARE_METATYPE(nlohmann::ordered_json)

using namespace emutest;

namespace {

const QByteArray kValues = "/v4/spreadsheets/SPREADSHEET_ID/values/";
const char *const kQuoteTitle = "it\x27s"; // a title with a quote in it

// A sheet with a title that needs quoting, an empty row inside, trailing empty cells and a formula.
std::unique_ptr<EmulatorFixture> readFixture()
{
    auto fixture = std::make_unique<EmulatorFixture>();
    fixture->setSheet(QStringLiteral("garis kemiskinan"),
                      Json::parse(R"([["no", "kabkota", "nilai", "aktif"],
                                      ["1", 7301, 3.5, true, null],
                                      [],
                                      ["3", null, {"formula": "=1+1"}, null, ""]])"));
    fixture->setSheet(QStringLiteral("Sheet1"), Json::array());
    fixture->setSheet(QString::fromLatin1(kQuoteTitle), Json::parse(R"([["q"]])"), 10, 3);
    return fixture;
}

// A sheet's properties as the full resource lists them (`full`) or as the official client's mask keeps them.
Json sheetProperties(int sheetId, const char *title, int rows, int columns, bool full)
{
    Json properties = {{"sheetId", sheetId}, {"title", title}};
    if (full) {
        properties["index"] = sheetId;
        properties["sheetType"] = "GRID";
    }
    properties["gridProperties"] = {{"rowCount", rows}, {"columnCount", columns}};
    return {{"properties", properties}};
}

TestClient authorised(EmulatorFixture &fixture)
{
    TestClient client = fixture.client();
    client.setBearer(fixture.accessToken());
    return client;
}

} // namespace

class TestEmulatorReads : public QObject
{
    Q_OBJECT

private slots:
    void metadata_data()
    {
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<Json>("expected");

        QTest::newRow("whole resource") << QByteArray() << Json{
            {"spreadsheetId", "SPREADSHEET_ID"},
            {"properties", {{"title", "Survey Selora"}, {"locale", "id_ID"}, {"autoRecalc", "ON_CHANGE"},
                            {"timeZone", "Asia/Makassar"}}},
            {"sheets", {sheetProperties(0, "garis kemiskinan", 1000, 26, true), sheetProperties(1, "Sheet1", 1000, 26, true),
                        sheetProperties(2, kQuoteTitle, 10, 3, true)}},
            {"spreadsheetUrl", "https://docs.google.com/spreadsheets/d/SPREADSHEET_ID/edit"}};
        QTest::newRow("nested mask, as the official client sends it")
            << QByteArray("?fields=sheets.properties%28title%2CsheetId%2CgridProperties%28rowCount%2CcolumnCount%29%29")
            << Json{{"sheets", {sheetProperties(0, "garis kemiskinan", 1000, 26, false),
                                sheetProperties(1, "Sheet1", 1000, 26, false), sheetProperties(2, kQuoteTitle, 10, 3, false)}}};
        QTest::newRow("paths with dots and slashes")
            << QByteArray("?fields=spreadsheetId,properties.title,sheets/properties/title")
            << Json{{"spreadsheetId", "SPREADSHEET_ID"},
                    {"properties", {{"title", "Survey Selora"}}},
                    {"sheets", {{{"properties", {{"title", "garis kemiskinan"}}}}, {{"properties", {{"title", "Sheet1"}}}},
                                {{"properties", {{"title", kQuoteTitle}}}}}}};
        QTest::newRow("known field the emulator never fills") << QByteArray("?fields=namedRanges,spreadsheetId")
                                                              << Json{{"spreadsheetId", "SPREADSHEET_ID"}};
    }

    void metadata()
    {
        QFETCH(QByteArray, query);
        QFETCH(Json, expected);
        auto fixture = readFixture();
        const Reply reply = authorised(*fixture).get("/v4/spreadsheets/SPREADSHEET_ID" + query);
        QCOMPARE(reply.status, 200);
        QCOMPARE_JSON(reply.json(), expected);
    }

    void metadataMaskErrors_data()
    {
        QTest::addColumn<QByteArray>("fields");
        QTest::addColumn<QString>("message");

        QTest::newRow("unknown leaf") << QByteArray("sheets.properties.colour")
                                      << "Error expanding 'fields' parameter. Cannot find matching fields for path "
                                         "'sheets.properties.colour'.";
        QTest::newRow("unknown branch names the whole path")
            << QByteArray("sheets.props(title)")
            << "Error expanding 'fields' parameter. Cannot find matching fields for path 'sheets.props.title'.";
        QTest::newRow("space after a comma") << QByteArray("properties,%20sheets.properties")
                                             << "Error expanding 'fields' parameter. Cannot find matching fields for "
                                                "path ' sheets.properties'.";
        QTest::newRow("unbalanced parenthesis") << QByteArray("sheets(properties")
                                                << "Error expanding 'fields' parameter. Invalid field selection: "
                                                   "sheets(properties";
    }

    void metadataMaskErrors()
    {
        QFETCH(QByteArray, fields);
        QFETCH(QString, message);
        auto fixture = readFixture();
        const Reply reply = authorised(*fixture).get("/v4/spreadsheets/SPREADSHEET_ID?fields=" + fields);
        QCOMPARE(reply.status, 400);
        QCOMPARE_JSON(reply.json(), (Json{{"error", {{"code", 400}, {"message", message.toStdString()},
                                                     {"status", "INVALID_ARGUMENT"}}}}));
    }

    void renderOptions_data()
    {
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<QByteArray>("values");

        QTest::newRow("default: formatted, rows")
            << QByteArray("") << QByteArray(R"([["no","kabkota","nilai","aktif"],["1","7301","3.5","TRUE"],[],["3","","2"]])");
        QTest::newRow("unformatted, as the official client asks")
            << QByteArray("?majorDimension=ROWS&valueRenderOption=UNFORMATTED_VALUE&dateTimeRenderOption=SERIAL_NUMBER")
            << QByteArray(R"([["no","kabkota","nilai","aktif"],["1",7301,3.5,true],[],["3","",2]])");
        QTest::newRow("formula") << QByteArray("?valueRenderOption=FORMULA")
                                 << QByteArray(R"([["no","kabkota","nilai","aktif"],["1",7301,3.5,true],[],["3","","=1+1"]])");
        QTest::newRow("columns") << QByteArray("?majorDimension=COLUMNS&valueRenderOption=UNFORMATTED_VALUE")
                                 << QByteArray(R"([["no","1","","3"],["kabkota",7301],["nilai",3.5,"",2],["aktif",true]])");
    }

    void renderOptions()
    {
        QFETCH(QByteArray, query);
        QFETCH(QByteArray, values);
        auto fixture = readFixture();
        const Reply reply = authorised(*fixture).get(kValues + "%27garis%20kemiskinan%27%21A1%3AZZZ" + query);
        QCOMPARE(reply.status, 200);
        const Json body = reply.json();
        QCOMPARE_JSON(body["range"], "'garis kemiskinan'!A1:Z1000");
        QCOMPARE_JSON(body["majorDimension"], query.contains("COLUMNS") ? "COLUMNS" : "ROWS");
        QCOMPARE_JSON(body["values"], Json::parse(values.toStdString()));
    }

    void emptyRangeHasNoValues()
    {
        auto fixture = readFixture();
        const Reply reply = authorised(*fixture).get(kValues + "Sheet1");
        QCOMPARE(reply.status, 200);
        QCOMPARE_JSON(reply.json(), (Json{{"range", "Sheet1!A1:Z1000"}, {"majorDimension", "ROWS"}}));
    }

    void rangeForms_data()
    {
        QTest::addColumn<QByteArray>("range");
        QTest::addColumn<QString>("echoed");

        QTest::newRow("quoted title, encoded") << QByteArray("%27garis%20kemiskinan%27") << "'garis kemiskinan'!A1:Z1000";
        QTest::newRow("quoted title, not encoded") << QByteArray("'garis kemiskinan'!B2") << "'garis kemiskinan'!B2";
        QTest::newRow("bare title with a space") << QByteArray("garis%20kemiskinan!B2") << "'garis kemiskinan'!B2";
        QTest::newRow("column") << QByteArray("%27garis%20kemiskinan%27%21A%3AA") << "'garis kemiskinan'!A1:A1000";
        QTest::newRow("row") << QByteArray("%27garis%20kemiskinan%27%211%3A1") << "'garis kemiskinan'!A1:Z1";
        QTest::newRow("from a cell down a column") << QByteArray("Sheet1!C5:C") << "Sheet1!C5:C1000";
        QTest::newRow("past the grid is clipped") << QByteArray("Sheet1!C998:AB1200") << "Sheet1!C998:Z1000";
        QTest::newRow("corners reversed") << QByteArray("Sheet1!E5:B2") << "Sheet1!B2:E5";
        QTest::newRow("lower case and absolute") << QByteArray("sheet1!$b$2:c3") << "Sheet1!B2:C3";
        QTest::newRow("doubled quote in a title") << QByteArray("%27it%27%27s%27%21A1") << "'it''s'!A1";
        QTest::newRow("cells alone are on the first sheet") << QByteArray("B2:C3") << "'garis kemiskinan'!B2:C3";
        QTest::newRow("title that looks like a cell is quoted") << QByteArray("%27A1%27") << "'A1'!A1:B2";
    }

    void rangeForms()
    {
        QFETCH(QByteArray, range);
        QFETCH(QString, echoed);
        auto fixture = readFixture();
        fixture->setSheet(QStringLiteral("A1"), Json::array(), 2, 2);
        const Reply reply = authorised(*fixture).get(kValues + range);
        QCOMPARE(reply.status, 200);
        QCOMPARE_JSON(reply.json()["range"], echoed.toStdString());
    }

    void rangeErrors_data()
    {
        QTest::addColumn<QByteArray>("range");
        QTest::addColumn<QString>("message");

        const QString limits = QStringLiteral("Range (%1) exceeds grid limits. Max rows: 1000, max columns: 26");
        QTest::newRow("row past the grid") << QByteArray("Sheet1%21A1001") << limits.arg("'Sheet1'!A1001");
        QTest::newRow("column past the grid") << QByteArray("Sheet1!AA1:AB2") << limits.arg("'Sheet1'!AA1:AB2");
        QTest::newRow("rows past the grid") << QByteArray("Sheet1!1001:1002") << limits.arg("'Sheet1'!1001:1002");
        QTest::newRow("unknown sheet") << QByteArray("Nope!A1") << "Unable to parse range: Nope!A1";
        QTest::newRow("three corners") << QByteArray("Sheet1!A1:B2:C3") << "Unable to parse range: Sheet1!A1:B2:C3";
        QTest::newRow("digits before letters") << QByteArray("Sheet1!1A") << "Unable to parse range: Sheet1!1A";
        QTest::newRow("column beyond ZZZ") << QByteArray("Sheet1!AAAA1") << "Unable to parse range: Sheet1!AAAA1";
        QTest::newRow("unterminated quote") << QByteArray("%27Sheet1!A1") << "Unable to parse range: 'Sheet1!A1";
        QTest::newRow("row zero") << QByteArray("Sheet1!A0") << "Unable to parse range: Sheet1!A0";
    }

    void rangeErrors()
    {
        QFETCH(QByteArray, range);
        QFETCH(QString, message);
        auto fixture = readFixture();
        const Reply reply = authorised(*fixture).get(kValues + range);
        QCOMPARE(reply.status, 400);
        QCOMPARE_JSON(reply.json(), (Json{{"error", {{"code", 400}, {"message", message.toStdString()},
                                                     {"status", "INVALID_ARGUMENT"}}}}));
    }

    void unknownRenderOption()
    {
        auto fixture = readFixture();
        const Reply reply = authorised(*fixture).get(kValues + "Sheet1?valueRenderOption=PRETTY");
        QCOMPARE(reply.status, 400);
        QCOMPARE_JSON(reply.json()["error"]["message"],
                      "Invalid value at 'value_render_option' (type.googleapis.com/google.apps.sheets.v4.ValueRenderOption), "
                      "\"PRETTY\"");
    }

    void batchGet()
    {
        auto fixture = readFixture();
        TestClient client = authorised(*fixture);
        const Reply reply = client.get("/v4/spreadsheets/SPREADSHEET_ID/values:batchGet?ranges=%27garis%20kemiskinan%27%21A%3AA"
                                       "&ranges=Sheet1%211%3A1&valueRenderOption=UNFORMATTED_VALUE");
        QCOMPARE(reply.status, 200);
        QCOMPARE_JSON(reply.json(), Json::parse(R"({"spreadsheetId": "SPREADSHEET_ID", "valueRanges": [
            {"range": "'garis kemiskinan'!A1:A1000", "majorDimension": "ROWS", "values": [["no"], ["1"], [], ["3"]]},
            {"range": "Sheet1!A1:Z1", "majorDimension": "ROWS"}]})"));

        const Reply failed = client.get("/v4/spreadsheets/SPREADSHEET_ID/values:batchGet?ranges=Sheet1!A1&ranges=Sheet1!A1001");
        QCOMPARE(failed.status, 400);
        QCOMPARE_JSON(failed.json()["error"]["message"],
                      "Range ('Sheet1'!A1001) exceeds grid limits. Max rows: 1000, max columns: 26");
    }

    // A worksheet's header row and whole columns read by columns, then runs of its rows by rows,
    // as a share of a worksheet is read.
    void batchGetOfColumnsAndRowRuns()
    {
        auto fixture = readFixture();
        TestClient client = authorised(*fixture);
        const QByteArray batch = "/v4/spreadsheets/SPREADSHEET_ID/values:batchGet?valueRenderOption=UNFORMATTED_VALUE"
                                 "&dateTimeRenderOption=SERIAL_NUMBER&prettyPrint=false";
        const Reply columns = client.get(batch + "&majorDimension=COLUMNS&ranges=%27garis%20kemiskinan%27%211%3A1"
                                                 "&ranges=%27garis%20kemiskinan%27%21A%3AA&ranges=%27garis%20kemiskinan%27%21B%3AB"
                                                 "&ranges=%27garis%20kemiskinan%27%21C%3AC&ranges=Sheet1%21A%3AA");
        QCOMPARE(columns.status, 200);
        QCOMPARE_JSON(columns.json(), Json::parse(R"({"spreadsheetId": "SPREADSHEET_ID", "valueRanges": [
            {"range": "'garis kemiskinan'!A1:Z1", "majorDimension": "COLUMNS",
             "values": [["no"], ["kabkota"], ["nilai"], ["aktif"]]},
            {"range": "'garis kemiskinan'!A1:A1000", "majorDimension": "COLUMNS", "values": [["no", "1", "", "3"]]},
            {"range": "'garis kemiskinan'!B1:B1000", "majorDimension": "COLUMNS", "values": [["kabkota", 7301]]},
            {"range": "'garis kemiskinan'!C1:C1000", "majorDimension": "COLUMNS", "values": [["nilai", 3.5, "", 2]]},
            {"range": "Sheet1!A1:A1000", "majorDimension": "COLUMNS"}]})"));

        // Empty rows that end a range are left out, those inside stay as empty lines.
        const Reply rows = client.get(batch + "&majorDimension=ROWS&ranges=%27garis%20kemiskinan%27%211%3A1"
                                              "&ranges=%27garis%20kemiskinan%27%21A2%3AD3&ranges=%27garis%20kemiskinan%27%21A3%3AD4"
                                              "&ranges=%27garis%20kemiskinan%27%21A5%3AD9");
        QCOMPARE(rows.status, 200);
        QCOMPARE_JSON(rows.json(), Json::parse(R"({"spreadsheetId": "SPREADSHEET_ID", "valueRanges": [
            {"range": "'garis kemiskinan'!A1:Z1", "majorDimension": "ROWS", "values": [["no", "kabkota", "nilai", "aktif"]]},
            {"range": "'garis kemiskinan'!A2:D3", "majorDimension": "ROWS", "values": [["1", 7301, 3.5, true]]},
            {"range": "'garis kemiskinan'!A3:D4", "majorDimension": "ROWS", "values": [[], ["3", "", 2]]},
            {"range": "'garis kemiskinan'!A5:D9", "majorDimension": "ROWS"}]})"));

        // A run that starts below the grid (rows were deleted since the columns were read) fails
        // the whole request.
        const Reply below = client.get(batch + "&ranges=%27garis%20kemiskinan%27%21A2%3AD3"
                                               "&ranges=%27garis%20kemiskinan%27%21A1001%3AD1002");
        QCOMPARE(below.status, 400);
        QCOMPARE_JSON(below.json()["error"]["message"],
                      "Range ('garis kemiskinan'!A1001:D1002) exceeds grid limits. Max rows: 1000, max columns: 26");
    }

    void compactWhenPrettyPrintIsOff()
    {
        auto fixture = readFixture();
        const Reply reply = authorised(*fixture).get(kValues + "Sheet1?prettyPrint=false");
        QCOMPARE(reply.body, QByteArray(R"({"range":"Sheet1!A1:Z1000","majorDimension":"ROWS"})"));
    }
};

QTEST_GUILESS_MAIN(TestEmulatorReads)
#include "tst_emulator_reads.moc"
