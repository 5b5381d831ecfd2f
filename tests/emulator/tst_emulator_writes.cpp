// Values writes (update, batchUpdate), input interpretation, formula results, grid limits and
// appendDimension.

#include "support/EmulatorFixture.h"
#include "support/JsonCompare.h"

#include <QTest>

// Makes the JSON type known to Qt's meta-type system, through which QTest stores the columns of a
// data table. It has to stand at global scope, because the macro specialises a Qt template.
Q_DECLARE_METATYPE(nlohmann::ordered_json)

using namespace emutest;

namespace {

// Common start of the targets. Note the two batch endpoints: "/values:batchUpdate" writes cells,
// while ":batchUpdate" directly after the id changes the spreadsheet itself.
const QByteArray kSpreadsheetPath = "/v4/spreadsheets/SPREADSHEET_ID";
// The space in the title means that ranges must put it in single quotes, and that a URL needs it
// percent-encoded.
const QString kGaris = QStringLiteral("garis kemiskinan");

// Two sheets for two needs: the first has filled cells, so that overwritten and untouched ones can
// be told apart; Sheet1 is empty with a grid of 1000 rows and 26 columns, for input and limit
// tests.
struct WriteFixture
{
    WriteFixture()
    {
        // The empty fourth list keeps "k5" in row 5, which is index 4 in the stored rows. Its
        // cells B to E are filled so that a write which skips one of them is visible.
        fixture.setSheet(kGaris, Json::parse(R"([["key", "val"], ["k1", 1], ["k2", 2], [], ["k5", "old-b", "old-c", "old-d", "old-e"]])"));
        // Added second, so it has sheetId 1, the id the appendDimension requests use.
        fixture.setSheet(QStringLiteral("Sheet1"), Json::array());
        client.setBearer(fixture.accessToken());
    }

    Json error(const Reply &reply) const { return reply.json()["error"]; }

    EmulatorFixture fixture;
    // Relies on fixture being declared first, since its initialiser uses it.
    TestClient client = fixture.client();
};

// Builds the full error object that a 400 reply is compared with, so tests need to state just the
// message.
Json invalidArgument(const QString &message)
{
    return {{"code", 400}, {"message", message.toStdString()}, {"status", "INVALID_ARGUMENT"}};
}

} // namespace

// Most checks look twice: at the reply the API gives and at the rows as stored, read from the
// fixture without going through the API. Every test starts from a new WriteFixture, so data rows
// run independently of each other. The tables come from the functions ending in _data, which QTest
// runs before the test of the same name.
class TestEmulatorWrites : public QObject
{
    Q_OBJECT

private slots:
    // The official client's update: null leaves a cell as it is.
    void updateLeavesNullCellsAlone()
    {
        WriteFixture w;
        // Decoded, %27, %20, %21 and %3A are the quote, space, exclamation mark and colon, so the
        // URL names the same range as the body.
        const Reply reply = w.client.send("PUT", kSpreadsheetPath + "/values/%27garis%20kemiskinan%27%21B5%3AE5?valueInputOption=USER_ENTERED",
                                          R"({"range":"'garis kemiskinan'!B5:E5","majorDimension":"ROWS","values":[["x",null,3.5,true]]})");
        QCOMPARE(reply.status, 200);
        // Four columns are spanned but three cells count as updated, since the null wrote nothing.
        QCOMPARE_JSON(reply.json(), (Json{{"spreadsheetId", "SPREADSHEET_ID"}, {"updatedRange", "'garis kemiskinan'!B5:E5"},
                                          {"updatedRows", 1}, {"updatedColumns", 4}, {"updatedCells", 3}}));
        QCOMPARE_JSON(w.fixture.rows(kGaris)[4], Json::parse(R"(["k5", "x", "old-c", 3.5, true])"));
    }

    // includeValuesInResponse: the written range as it is after the whole request, cells left
    // alone (null) included; responseValueRenderOption picks their form.
    void writesGiveTheirCellsBackWhenAsked()
    {
        WriteFixture w;
        // A5 is sent as null and comes back as "k5". B5 comes back as the string "3", because
        // without a render option the answer holds formatted results.
        const Reply put = w.client.send("PUT", kSpreadsheetPath + "/values/%27garis%20kemiskinan%27%21A5%3AC5?valueInputOption=USER_ENTERED"
                                        "&includeValuesInResponse=true",
                                        R"({"values":[[null,"=1+2","x"]]})");
        QCOMPARE(put.status, 200);
        QCOMPARE_JSON(put.json()["updatedData"], Json::parse(R"({"range":"'garis kemiskinan'!A5:C5","majorDimension":"ROWS",
                                                                 "values":[["k5","3","x"]]})"));
        // The null cell is returned but not counted.
        QCOMPARE_JSON(put.json()["updatedCells"], 2);

        // With FORMULA the formula comes back as typed, and the plain number 7 stays a number
        // instead of turning into text.
        const Reply batch = w.client.sendJson(
            "POST", kSpreadsheetPath + "/values:batchUpdate",
            Json{{"valueInputOption", "USER_ENTERED"}, {"includeValuesInResponse", true},
                 {"responseValueRenderOption", "FORMULA"},
                 {"data", {{{"range", "'garis kemiskinan'!A2:B2"}, {"values", {{nullptr, "=2*3"}}}},
                           {{"range", "'garis kemiskinan'!A5:B5"}, {"values", {{nullptr, 7}}}}}}});
        QCOMPARE(batch.status, 200);
        QCOMPARE_JSON(batch.json()["responses"][0]["updatedData"]["values"], Json::parse(R"([["k1","=2*3"]])"));
        QCOMPARE_JSON(batch.json()["responses"][1]["updatedData"]["values"], Json::parse(R"([["k5",7]])"));

        // Without it, no values; a value that is no truth value is refused.
        const Reply plain = w.client.sendJson("POST", kSpreadsheetPath + "/values:batchUpdate",
                                              Json{{"valueInputOption", "RAW"},
                                                   {"data", {{{"range", "Sheet1!A1"}, {"values", {{1}}}}}}});
        QVERIFY(!plain.json()["responses"][0].contains("updatedData"));
        // The data list is empty, so the string "yes" is the thing there is to refuse.
        const Reply bad = w.client.sendJson("POST", kSpreadsheetPath + "/values:batchUpdate",
                                            Json{{"valueInputOption", "RAW"}, {"includeValuesInResponse", "yes"},
                                                 {"data", Json::array()}});
        QCOMPARE(bad.status, 400);
    }

    void updateByColumns()
    {
        WriteFixture w;
        // By columns, the first list runs down B2 to B4 and the second starts at C2. The extent is
        // therefore two columns by three rows, B2:C4, although the second list has one value.
        const Reply reply = w.client.sendJson("PUT", kSpreadsheetPath + "/values/Sheet1!B2?valueInputOption=RAW",
                                              Json{{"majorDimension", "COLUMNS"}, {"values", {{1, 2, 3}, {"a"}}}});
        QCOMPARE(reply.status, 200);
        QCOMPARE_JSON(reply.json()["updatedRange"], "Sheet1!B2:C4");
        // Column A was never written, so it is null where a later cell follows; row 1 is empty,
        // and rows 3 and 4 end at column B with no null after it.
        QCOMPARE_JSON(w.fixture.rows(QStringLiteral("Sheet1")), Json::parse(R"([[], [null, 1, "a"], [null, 2], [null, 3]])"));
    }

    // Each row holds what is sent and what is stored under either option. RAW keeps text exactly
    // as sent, apart from the empty string, which empties the cell under both.
    void valueInput_data()
    {
        QTest::addColumn<Json>("input");
        QTest::addColumn<Json>("userEntered");
        QTest::addColumn<Json>("raw");

        QTest::newRow("integer text") << Json("42") << Json(42) << Json("42");
        QTest::newRow("leading zeros") << Json("007") << Json(7) << Json("007");
        // Outer spaces are ignored and the commas group thousands, so " -1,234.5 " is -1234.5.
        QTest::newRow("grouped, signed, spaced") << Json(" -1,234.5 ") << Json(-1234.5) << Json(" -1,234.5 ");
        QTest::newRow("exponent") << Json("1e3") << Json(1000) << Json("1e3");
        // A group after a comma needs three digits, so "12,34" is no number.
        QTest::newRow("misplaced grouping stays text") << Json("12,34") << Json("12,34") << Json("12,34");
        QTest::newRow("two points stay text") << Json("1.2.3") << Json("1.2.3") << Json("1.2.3");
        QTest::newRow("true in any case") << Json("tRuE") << Json(true) << Json("tRuE");
        QTest::newRow("false") << Json("FALSE") << Json(false) << Json("FALSE");
        // USER_ENTERED takes the apostrophe off and stores the rest as text without interpreting
        // it; RAW leaves it in the cell.
        QTest::newRow("apostrophe keeps digits as text") << Json("'007") << Json("007") << Json("'007");
        QTest::newRow("apostrophe before a formula") << Json("'=1+1") << Json("=1+1") << Json("'=1+1");
        // Just the first apostrophe is removed.
        QTest::newRow("doubled apostrophe") << Json("''x") << Json("'x") << Json("''x");
        QTest::newRow("formula") << Json("=1+1") << Json{{"formula", "=1+1"}} << Json("=1+1");
        // Text that starts with a sign but is not a number is taken as a formula, with "=" put in
        // front of it.
        QTest::newRow("phone number with a plus") << Json("+62 812 3456") << Json{{"formula", "=+62 812 3456"}}
                                                  << Json("+62 812 3456");
        QTest::newRow("coordinate south of the equator") << Json("-5.14, 119.43") << Json{{"formula", "=-5.14, 119.43"}}
                                                         << Json("-5.14, 119.43");
        QTest::newRow("apostrophe before a sign") << Json("'-5.14, 119.43") << Json("-5.14, 119.43")
                                                  << Json("'-5.14, 119.43");
        // The number reading comes first, so "+3" is 3 and not the formula "=+3".
        QTest::newRow("signed number") << Json("+3") << Json(3) << Json("+3");
        // With nothing after it, a sign is plain text.
        QTest::newRow("a sign alone") << Json("-") << Json("-") << Json("-");
        QTest::newRow("text") << Json("Kab. Bone") << Json("Kab. Bone") << Json("Kab. Bone");
        // The null expected here stands for an empty cell, not for a stored value.
        QTest::newRow("empty string empties the cell") << Json("") << Json(nullptr) << Json(nullptr);
        QTest::newRow("JSON number") << Json(7.25) << Json(7.25) << Json(7.25);
        QTest::newRow("JSON boolean") << Json(false) << Json(false) << Json(false);
    }

    // Typing as a spreadsheet in en_US reads it.
    void valueInput()
    {
        QFETCH(Json, input);
        QFETCH(Json, userEntered);
        QFETCH(Json, raw);
        WriteFixture w;
        QVERIFY(w.fixture.emulator.setLocale(kSpreadsheet, QStringLiteral("en_US")));
        // Both options write to the same two cells, USER_ENTERED first, so the RAW pass also shows
        // that the earlier result is fully replaced.
        for (const auto &[option, expected] : {std::pair{"USER_ENTERED", userEntered}, std::pair{"RAW", raw}}) {
            // The nested Json::array calls are needed: in braces, a list holding the pair "before"
            // and a value would be read by nlohmann::json as an object. The input itself goes to
            // B1.
            const Reply reply = w.client.sendJson("PUT", kSpreadsheetPath + "/values/Sheet1!A1?valueInputOption=" + option,
                                                  Json{{"values", Json::array({Json::array({"before", input})})}});
            QCOMPARE(reply.status, 200);
            // Trailing empty cells are not stored, so an emptied B1 leaves a row of one cell. The
            // "before" in A1 makes sure there is a row to look at.
            const Json row = expected.is_null() ? Json{"before"} : Json{"before", expected};
            QCOMPARE_JSON(w.fixture.rows(QStringLiteral("Sheet1"))[0], row);
        }
    }

    // Typing as a spreadsheet in id_ID reads it: "," for decimals, "." for thousands, and dates
    // day first, kept as the days since 30 December 1899 (and the fraction of the day).
    void valueInputInIndonesian_data()
    {
        // RAW has no column here because the table is about how typed text is read.
        QTest::addColumn<Json>("input");
        QTest::addColumn<Json>("userEntered");

        QTest::newRow("decimal comma") << Json("1,5") << Json(1.5);
        QTest::newRow("thousands point") << Json("1.234") << Json(1234);
        // The points group and the comma starts the decimals, so " -1.234,5 " is -1234.5.
        QTest::newRow("both, signed") << Json(" -1.234,5 ") << Json(-1234.5);
        QTest::newRow("whole number") << Json("42") << Json(42);
        // A decimal comma cannot be followed by a point, so this is not a number in this locale.
        QTest::newRow("en_US grouping stays text") << Json("1,234.5") << Json("1,234.5");
        // Day first makes this 5 September 2022, day 44809. Read month first it would be 9 May,
        // day 44690.
        QTest::newRow("date") << Json("05-09-2022") << Json(44809);
        QTest::newRow("date with slashes, no zeros") << Json("5/9/2022") << Json(44809);
        // 14:07 is 14 * 60 + 7 = 847 minutes out of the 1440 in a day.
        QTest::newRow("date and time") << Json("05-09-2022 14:07") << Json(44809 + 847.0 / 1440.0);
        // 14 * 3600 + 7 * 60 + 30 = 50850 seconds out of 86400.
        QTest::newRow("date and time with seconds") << Json("05-09-2022 14:07:30")
                                                    << Json(44809 + 50850.0 / 86400.0);
        // The date must exist in the calendar; 31 February does not roll over into March.
        QTest::newRow("no such day stays text") << Json("31-02-2022") << Json("31-02-2022");
        // Hours end at 23, so 24:00 is not taken as the start of the next day.
        QTest::newRow("no such hour stays text") << Json("05-09-2022 24:00") << Json("05-09-2022 24:00");
        // The whole text has to be a single date; a valid date at its start is not enough.
        QTest::newRow("two dates stay text") << Json("05-09-2022 14:07,06-09-2022 08:00")
                                             << Json("05-09-2022 14:07,06-09-2022 08:00");
        QTest::newRow("apostrophe keeps a date as text") << Json("'05-09-2022") << Json("05-09-2022");
        // The rule for a leading sign holds in this locale as well: the text is no number, so it
        // becomes a formula.
        QTest::newRow("coordinate south of the equator") << Json("-5.14, 119.43") << Json{{"formula", "=-5.14, 119.43"}};
    }

    void valueInputInIndonesian()
    {
        QFETCH(Json, input);
        QFETCH(Json, userEntered);
        WriteFixture w;
        QVERIFY(w.fixture.emulator.setLocale(kSpreadsheet, QStringLiteral("id_ID")));
        // Here the input stands alone in A1. No row of the table empties the cell, so the stored
        // row exists.
        const Reply reply = w.client.sendJson("PUT", kSpreadsheetPath + "/values/Sheet1!A1?valueInputOption=USER_ENTERED",
                                              Json{{"values", Json::array({Json::array({input})})}});
        QCOMPARE(reply.status, 200);
        QCOMPARE_JSON(w.fixture.rows(QStringLiteral("Sheet1"))[0], Json::array({userEntered}));
        const Reply read = w.client.get(kSpreadsheetPath + "/values/Sheet1!A1?valueRenderOption=UNFORMATTED_VALUE");
        QCOMPARE(read.status, 200);
        // An object marks a formula. The one in the table does not parse, so reading it gives
        // #ERROR! while the stored cell keeps its text.
        const Json shown = userEntered.is_object() ? Json("#ERROR!") : userEntered;
        QCOMPARE_JSON(read.json()["values"][0][0], shown);
    }

    // One input with the three ways to read it back: the bare value, the text a user would see,
    // and what was typed. For a cell without a formula the last gives the stored value.
    void rendering_data()
    {
        QTest::addColumn<Json>("input");
        QTest::addColumn<Json>("unformatted");
        QTest::addColumn<Json>("formatted");
        QTest::addColumn<Json>("formula");

        QTest::newRow("arithmetic") << Json("=(1+2)*3/2") << Json(4.5) << Json("4.5") << Json("=(1+2)*3/2");
        // The sum of the two doubles is 0.30000000000000004. The unformatted value shows it in
        // full, the formatted one rounds it to 0.3.
        QTest::newRow("binary fractions print plainly") << Json("=0.1+0.2") << Json(0.30000000000000004) << Json("0.3")
                                                        << Json("=0.1+0.2");
        // An error is the cell's value, returned as text with a successful reply; the formula
        // itself stays readable.
        QTest::newRow("division by zero") << Json("=1/0") << Json("#DIV/0!") << Json("#DIV/0!") << Json("=1/0");
        // A formula that can be parsed but names something unknown gives #NAME?, while one that
        // cannot be parsed gives #ERROR!.
        QTest::newRow("functions are beyond the emulator") << Json("=SUM(A1:A2)") << Json("#NAME?") << Json("#NAME?")
                                                           << Json("=SUM(A1:A2)");
        // Held in a variable because the same text is both the input and the expected formula.
        const Json importXml = R"(=IMPORTXML("https://bps.go.id/x", "//td[@class='garis']"))";
        QTest::newRow("unknown function") << importXml << Json("#NAME?") << Json("#NAME?") << importXml;
        QTest::newRow("formula that does not parse") << Json("=(1+2") << Json("#ERROR!") << Json("#ERROR!") << Json("=(1+2");
        // The digit groups have no operator between them, so the formula made from this text does
        // not parse.
        QTest::newRow("phone number with a plus") << Json("+62 812 3456") << Json("#ERROR!") << Json("#ERROR!")
                                                  << Json("=+62 812 3456");
        QTest::newRow("coordinate south of the equator") << Json("-5.14, 119.43") << Json("#ERROR!") << Json("#ERROR!")
                                                         << Json("=-5.14, 119.43");
        QTest::newRow("doubled sign") << Json("--") << Json("#ERROR!") << Json("#ERROR!") << Json("=--");
        // Unlike the coordinate, this parses, as a minus before a name, and fails at the name.
        QTest::newRow("sign before a name") << Json("-desa") << Json("#NAME?") << Json("#NAME?") << Json("=-desa");
        QTest::newRow("sign before arithmetic") << Json("-(1+2)*2") << Json(-6) << Json("-6") << Json("=-(1+2)*2");
        // Stored as text, so the three forms agree, and even FORMULA does not bring the apostrophe
        // back.
        QTest::newRow("apostrophe keeps the text") << Json("'-5.14, 119.43") << Json("-5.14, 119.43")
                                                   << Json("-5.14, 119.43") << Json("-5.14, 119.43");
        QTest::newRow("negative number") << Json("-5") << Json(-5) << Json("-5") << Json(-5);
        QTest::newRow("number with a plus") << Json("+3") << Json(3) << Json("3") << Json(3);
        // The minus binds more tightly than the power: (-2)^2 is 4, and 50% adds 0.5. The other
        // order would give -3.5.
        QTest::newRow("power and percent") << Json("=-2^2+50%") << Json(4.5) << Json("4.5") << Json("=-2^2+50%");
        // Formatting changes a very large number to "1E+20", but 1234567.891 below is printed in
        // full.
        QTest::newRow("large number") << Json(1e20) << Json(1e20) << Json("1E+20") << Json(1e20);
        QTest::newRow("decimal number") << Json(1234567.891) << Json(1234567.891) << Json("1234567.891") << Json(1234567.891);
        QTest::newRow("boolean") << Json(true) << Json(true) << Json("TRUE") << Json(true);
    }

    void rendering()
    {
        QFETCH(Json, input);
        QFETCH(Json, unformatted);
        QFETCH(Json, formatted);
        QFETCH(Json, formula);
        WriteFixture w;
        QCOMPARE(w.client.sendJson("PUT", kSpreadsheetPath + "/values/Sheet1!A1?valueInputOption=USER_ENTERED",
                                   Json{{"values", {{input}}}})
                     .status,
                 200);
        // One write is followed by three reads of the same cell, so the differences come from the
        // render option alone.
        for (const auto &[option, expected] : {std::pair{"UNFORMATTED_VALUE", unformatted}, std::pair{"FORMATTED_VALUE", formatted},
                                               std::pair{"FORMULA", formula}}) {
            const Reply reply = w.client.get(kSpreadsheetPath + "/values/Sheet1!A1?valueRenderOption=" + option);
            QCOMPARE_JSON(reply.json()["values"], Json{{expected}});
        }
    }

    // The path column is the part after the spreadsheet's path. Rows differ from a valid request
    // in one respect, so that the message expected is the one that applies.
    void updateRefusals_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");

        QTest::newRow("no valueInputOption") << QByteArray("/values/Sheet1!A1") << QByteArray(R"({"values":[[1]]})")
                                             << "'valueInputOption' is required but not specified";
        QTest::newRow("body range differs") << QByteArray("/values/Sheet1!A1?valueInputOption=RAW")
                                            << QByteArray(R"({"range":"Sheet1!A2","values":[[1]]})")
                                            << "Request range[Sheet1!A1] does not match value's range[Sheet1!A2]";
        // B5:E5 has four columns, so the fifth value would go to F.
        QTest::newRow("wider than the range") << QByteArray("/values/Sheet1!B5:E5?valueInputOption=RAW")
                                              << QByteArray(R"({"values":[[1,2,3,4,5]]})")
                                              << "Requested writing within range [Sheet1!B5:E5], but tried writing to column [F]";
        // The third list would go to row 3, below the last row of A1:G2.
        QTest::newRow("taller than the range") << QByteArray("/values/Sheet1!A1:G2?valueInputOption=RAW")
                                               << QByteArray(R"({"values":[[1],[2],[3]]})")
                                               << "Requested writing within range [Sheet1!A1:G2], but tried writing to row [3]";
        // The message repeats the range as requested, with the title in quotes.
        QTest::newRow("starting below the grid") << QByteArray("/values/Sheet1%21A1001?valueInputOption=RAW")
                                                 << QByteArray(R"({"values":[[1]]})")
                                                 << "Range ('Sheet1'!A1001) exceeds grid limits. Max rows: 1000, max columns: 26";
        // A single cell is just a starting point, so the values set the size. Two rows and a
        // widest row of three cells from Y999 reach AA1000; the row still fits, but AA is column
        // 27 of 26.
        QTest::newRow("running past the grid") << QByteArray("/values/Sheet1!Y999?valueInputOption=RAW")
                                               << QByteArray(R"({"values":[[1,2,3],[4]]})")
                                               << "Range ('Sheet1'!Y999:AA1000) exceeds grid limits. Max rows: 1000, max columns: 26";
        // The indexes count from 0: first row, second cell.
        QTest::newRow("nested list as a cell") << QByteArray("/values/Sheet1!A1?valueInputOption=RAW")
                                               << QByteArray(R"({"values":[[1,[2]]]})") << "Invalid values[0][1]: list_value";
        QTest::newRow("unknown body field") << QByteArray("/values/Sheet1!A1?valueInputOption=RAW")
                                            << QByteArray(R"({"vals":[[1]]})")
                                            << "Invalid JSON payload received. Unknown name \"vals\": Cannot find field.";
        QTest::newRow("not JSON") << QByteArray("/values/Sheet1!A1?valueInputOption=RAW") << QByteArray("{values")
                                  << "Invalid JSON payload received. Unexpected token.";
    }

    void updateRefusals()
    {
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        WriteFixture w;
        const Json before = w.fixture.rows(QStringLiteral("Sheet1"));
        // Sent as raw bytes, since one of the bodies is not JSON at all.
        const Reply reply = w.client.send("PUT", kSpreadsheetPath + path, body);
        QCOMPARE(reply.status, 400);
        QCOMPARE_JSON(w.error(reply), invalidArgument(message));
        // A refused write must leave the sheet as it was, including requests whose first cells
        // would have fitted.
        QCOMPARE_JSON(w.fixture.rows(QStringLiteral("Sheet1")), before);
    }

    // The write that hit the grid's edge succeeds once appendDimension has grown the grid.
    void appendDimensionMakesRoom()
    {
        WriteFixture w;
        // Kept in a variable so that the very same request is tried before and after the grid
        // grows.
        const QByteArray put = kSpreadsheetPath + "/values/Sheet1%21A1001?valueInputOption=RAW";
        QCOMPARE(w.client.sendJson("PUT", put, Json{{"values", {{1}}}}).status, 400);

        // The sheet is addressed by its id, 1, not by its title.
        const Reply grown = w.client.send("POST", kSpreadsheetPath + ":batchUpdate",
                                          R"({"requests":[{"appendDimension":{"sheetId":1,"dimension":"ROWS","length":100}}]})");
        QCOMPARE(grown.status, 200);
        // One empty object in replies stands for the one request made.
        QCOMPARE_JSON(grown.json(), (Json{{"spreadsheetId", "SPREADSHEET_ID"}, {"replies", {Json::object()}}}));
        // 1000 rows and 100 more.
        QCOMPARE(w.fixture.emulator.sheet(kSpreadsheet, QStringLiteral("Sheet1"))->rowCount, 1100);

        const Reply written = w.client.sendJson("PUT", put, Json{{"values", {{1}}}});
        QCOMPARE(written.status, 200);
        QCOMPARE_JSON(written.json()["updatedRange"], "Sheet1!A1001");
    }

    // The first two rows separate a request name that does not exist from one that is recognised
    // but not served; they get different messages.
    void spreadsheetBatchUpdateRefusals_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");

        QTest::newRow("unknown request") << QByteArray(R"({"requests":[{"frobnicate":{}}]})")
                                         << "Invalid JSON payload received. Unknown name \"frobnicate\" at 'requests[0]': "
                                            "Cannot find field.";
        QTest::newRow("request the emulator does not serve") << QByteArray(R"({"requests":[{"addSheet":{}}]})")
                                                             << "Invalid requests[0]: addSheet is not served by this emulator";
        // The first request is valid and would add 5 rows. The test below expects 1000 and not
        // 1005, so nothing is applied when a later request fails.
        QTest::newRow("unknown sheet, after a valid request")
            << QByteArray(R"({"requests":[{"appendDimension":{"sheetId":1,"dimension":"ROWS","length":5}},
                                          {"appendDimension":{"sheetId":99,"dimension":"COLUMNS","length":1}}]})")
            << "Invalid requests[1].appendDimension: No grid with id: 99";
        // An absent length is treated like one that is too small, not as an unknown or required
        // field.
        QTest::newRow("no length") << QByteArray(R"({"requests":[{"appendDimension":{"sheetId":1,"dimension":"ROWS"}}]})")
                                   << "Invalid requests[0].appendDimension: length must be greater than 0";
    }

    void spreadsheetBatchUpdateRefusals()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        WriteFixture w;
        const Reply reply = w.client.send("POST", kSpreadsheetPath + ":batchUpdate", body);
        QCOMPARE(reply.status, 400);
        QCOMPARE_JSON(w.error(reply), invalidArgument(message));
        // Covers the whole table: no refused batch may change the grid.
        QCOMPARE(w.fixture.emulator.sheet(kSpreadsheet, QStringLiteral("Sheet1"))->rowCount, 1000);
    }

    // Two ranges lie in the same row with a gap at C5, which shows that they are written
    // separately and leave the cells between them alone.
    void batchUpdate()
    {
        WriteFixture w;
        const Reply reply = w.client.send("POST", kSpreadsheetPath + "/values:batchUpdate",
                                          R"({"valueInputOption":"USER_ENTERED","data":[
                                                {"range":"'garis kemiskinan'!B5","values":[["a"]]},
                                                {"range":"'garis kemiskinan'!D5","values":[["=1+1"]]},
                                                {"range":"Sheet1!A1:B2","values":[[1,2],[3,4]]}]})");
        QCOMPARE(reply.status, 200);
        // The totals add up the three responses: rows 1 + 1 + 2 = 4, columns 1 + 1 + 2 = 4, cells
        // 1 + 1 + 4 = 6. Row 5 is counted twice because two ranges touch it, but sheets are
        // counted once each, which gives 2.
        QCOMPARE_JSON(reply.json(), Json::parse(R"({"spreadsheetId": "SPREADSHEET_ID",
            "totalUpdatedRows": 4, "totalUpdatedColumns": 4, "totalUpdatedCells": 6, "totalUpdatedSheets": 2,
            "responses": [
              {"spreadsheetId": "SPREADSHEET_ID", "updatedRange": "'garis kemiskinan'!B5", "updatedRows": 1, "updatedColumns": 1, "updatedCells": 1},
              {"spreadsheetId": "SPREADSHEET_ID", "updatedRange": "'garis kemiskinan'!D5", "updatedRows": 1, "updatedColumns": 1, "updatedCells": 1},
              {"spreadsheetId": "SPREADSHEET_ID", "updatedRange": "Sheet1!A1:B2", "updatedRows": 2, "updatedColumns": 2, "updatedCells": 4}]})"));
        // The formula is stored as an object; C5 and E5 keep their old values.
        QCOMPARE_JSON(w.fixture.rows(kGaris)[4], Json::parse(R"(["k5", "a", "old-c", {"formula": "=1+1"}, "old-e"])"));
    }

    // The first range is valid and the second starts below the grid. If ranges were applied as
    // they are checked, "changed" would already stand in A1 when the second one fails.
    void batchUpdateIsAllOrNothing()
    {
        WriteFixture w;
        const Json before = w.fixture.rows(kGaris);
        const Reply reply = w.client.send("POST", kSpreadsheetPath + "/values:batchUpdate",
                                          R"({"valueInputOption":"RAW","data":[
                                                {"range":"'garis kemiskinan'!A1","values":[["changed"]]},
                                                {"range":"Sheet1!A1001","values":[[1]]}]})");
        QCOMPARE(reply.status, 400);
        // The message for a single update is reused, with the position in data, counted from 0, in
        // front.
        QCOMPARE_JSON(w.error(reply), invalidArgument(
            "Invalid data[1]: Range ('Sheet1'!A1001) exceeds grid limits. Max rows: 1000, max columns: 26"));
        QCOMPARE_JSON(w.fixture.rows(kGaris), before);
    }
};

// Runs without a GUI, but with the event loop that client and emulator need to talk to each other.
QTEST_GUILESS_MAIN(TestEmulatorWrites)
#include "tst_emulator_writes.moc"
