// The workbook file: its documented format, saving on every change, and refusing bad files.

#include "support/EmulatorFixture.h"
#include "support/JsonCompare.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace emutest;

namespace {

// True only if the file opened and took the full text. The file is closed on return, so an
// emulator can load it straight away.
bool writeText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// Gives null when the file cannot be opened and a discarded value when its content is not JSON; it
// does not throw on bad content, because the last parse argument turns exceptions off.
Json readJson(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Json();
    return Json::parse(file.readAll().toStdString(), nullptr, false);
}

// The example of the format, with a real key so the account is usable.
QByteArray exampleWorkbook()
{
    // The second row holds one cell of each kind the format knows: string, number, boolean, null
    // and formula.
    const Json workbook = {
        {"accounts", {{kEditor.toStdString(), {{"public_key", keyOf(kEditor).publicKeyPem.toStdString()}}}}},
        {"spreadsheets",
         {{"SPREADSHEET_ID",
           {{"title", "Survey Selora"},
            {"editors", {kEditor.toStdString()}},
            {"sheets", Json::parse(R"([{"sheetId": 0, "title": "sampel", "rowCount": 1000, "columnCount": 26,
                                         "rows": [["no", "kabkota"], ["1", 7301, true, null, {"formula": "=1+1"}]]}])")}}}}}};
    return QByteArray::fromStdString(workbook.dump(2));
}

} // namespace

// The tests look at the workbook from both sides. Some write a file by hand and load it, others
// change data through the API and read the file that results. Files live in a QTemporaryDir that
// is removed when the test ends, and refusals are checked by the text of the error as well as by
// the false return.
class TestEmulatorWorkbook : public QObject
{
    Q_OBJECT

private slots:
    void servesTheDocumentedFormat()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("workbook.json"));
        QVERIFY(writeText(path, exampleWorkbook()));
        sheetsemu::Emulator emulator;
        QString error;
        QVERIFY2(emulator.loadFile(path, &error), qPrintable(error));
        // Fixes the emulator's time before the first request, so the outcome does not depend on
        // when the test runs.
        emulator.setClock([] { return kNow; });
        QVERIFY(emulator.listen());

        EmulatorFixture signer; // only for its signing helpers; the accounts share keys
        TestClient client(emulator.baseUrl());
        // The assertion is signed by the fixture but posted to the emulator that loaded the file,
        // so it is accepted only if the public key was read correctly.
        const Reply token = client.postForm("/token", EmulatorFixture::tokenForm(signer.sign(signer.assertionClaims())));
        QCOMPARE(token.status, 200);
        client.setBearer(QByteArray::fromStdString(token.json()["access_token"].get<std::string>()));
        // Unformatted values keep the string "1" apart from the number 7301, show the null cell as
        // an empty string and the formula =1+1 as its result, 2.
        const Reply values = client.get("/v4/spreadsheets/SPREADSHEET_ID/values/sampel?valueRenderOption=UNFORMATTED_VALUE");
        QCOMPARE_JSON(values.json()["values"], Json::parse(R"([["no", "kabkota"], ["1", 7301, true, "", 2]])"));
    }

    // Every change through the API lands in the file at once, and a new emulator reads it back.
    void savesEveryChange()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("workbook.json"));
        EmulatorFixture fixture;
        fixture.setSheet(QStringLiteral("sampel"), Json::parse(R"([["no", "kabkota"]])"));
        // Set after the sheet is in place. The tests below never call saveFile() on this emulator,
        // so what the file holds comes from saving on change.
        fixture.emulator.setDataFile(path);
        TestClient client = fixture.client();
        client.setBearer(fixture.accessToken());

        // USER_ENTERED interprets the input before it is stored: "1" becomes a number, "=2*3" a
        // formula object, and "'007" the text 007 without its apostrophe.
        QCOMPARE(client.send("POST", "/v4/spreadsheets/SPREADSHEET_ID/values/sampel!A1:append?valueInputOption=USER_ENTERED",
                             "{\"values\": [[\"1\", \"=2*3\", \"'007\"]]}")
                     .status,
                 200);
        QCOMPARE_JSON(readJson(path)["spreadsheets"]["SPREADSHEET_ID"]["sheets"][0]["rows"],
                      Json::parse(R"([["no", "kabkota"], [1, {"formula": "=2*3"}, "007"]])"));
        QCOMPARE(client.send("POST", "/v4/spreadsheets/SPREADSHEET_ID:batchUpdate",
                             R"({"requests": [{"appendDimension": {"sheetId": 0, "dimension": "COLUMNS", "length": 4}}]})")
                     .status,
                 200);
        // The grid had 26 columns, and 4 more make 30; a change of the grid alone is saved too.
        QCOMPARE_JSON(readJson(path)["spreadsheets"]["SPREADSHEET_ID"]["sheets"][0]["columnCount"], 30);

        sheetsemu::Emulator reloaded;
        QVERIFY(reloaded.loadFile(path));
        const auto sheet = reloaded.sheet(kSpreadsheet, QStringLiteral("sampel"));
        // Must hold before the next lines dereference the result.
        QVERIFY(sheet);
        QCOMPARE(sheet->columnCount, 30);
        QCOMPARE_JSON(sheet->rows, fixture.rows(QStringLiteral("sampel")));
        // Loading and saving again has to give equal JSON, so nothing is lost or altered on the
        // way through an emulator.
        QVERIFY(reloaded.saveFile(dir.filePath(QStringLiteral("copy.json"))));
        QCOMPARE_JSON(readJson(dir.filePath(QStringLiteral("copy.json"))), readJson(path));
    }

    // A refused write leaves the file as it was.
    void failedWriteSavesNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("workbook.json"));
        EmulatorFixture fixture;
        // A grid of 5 rows and 2 columns, small enough to run past with a short write.
        fixture.setSheet(QStringLiteral("sampel"), Json::array(), 5, 2);
        // Saved once by hand so that the file exists and there is a state to compare with.
        QVERIFY(fixture.emulator.saveFile(path));
        fixture.emulator.setDataFile(path);
        const Json before = readJson(path);
        TestClient client = fixture.client();
        client.setBearer(fixture.accessToken());
        // Two rows starting at A5 would need row 6 of a 5-row grid, so the whole write is refused,
        // including the first value, which would have fitted.
        QCOMPARE(client.send("PUT", "/v4/spreadsheets/SPREADSHEET_ID/values/sampel!A5?valueInputOption=RAW",
                             R"({"values": [[1], [2]]})")
                     .status,
                 400);
        QCOMPARE_JSON(readJson(path), before);
    }

    // Each row gives just one sheet object; the test wraps it in an otherwise valid document. The
    // complaint is a part of the expected error, not all of it.
    void refusesInvalidFiles_data()
    {
        QTest::addColumn<QByteArray>("sheet");
        QTest::addColumn<QString>("complaint");

        QTest::newRow("more rows than the grid") << QByteArray(R"({"title": "s", "rowCount": 1, "rows": [[1], [2]]})")
                                                 << "2 rows exceed rowCount 1";
        QTest::newRow("a row wider than the grid")
            << QByteArray(R"({"title": "s", "columnCount": 2, "rows": [[1, 2, 3]]})") << "a row of 3 cells exceeds columnCount 2";
        QTest::newRow("a cell of another kind") << QByteArray(R"({"title": "s", "rows": [[{"value": 1}]]})")
                                                << "a cell is a string, number, boolean, null or {\"formula\": \"=...\"}";
        QTest::newRow("no title") << QByteArray(R"({"rows": []})") << "title is required";
        QTest::newRow("zero rows") << QByteArray(R"({"title": "s", "rowCount": 0})") << "rowCount must be a positive integer";
    }

    void refusesInvalidFiles()
    {
        QFETCH(QByteArray, sheet);
        QFETCH(QString, complaint);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("workbook.json"));
        // Accounts are empty and the spreadsheet holds this sheet alone, so a refusal can come
        // only from the sheet.
        QVERIFY(writeText(path, R"({"accounts": {}, "spreadsheets": {"S": {"sheets": [)" + sheet + "]}}}"));
        sheetsemu::Emulator emulator;
        QString error;
        QVERIFY(!emulator.loadFile(path, &error));
        // On a mismatch the actual error is printed, which shows at once which rule fired instead.
        QVERIFY2(error.contains(complaint), qPrintable(error));
    }

    // Whole documents this time, because the errors lie outside a single sheet or between two of
    // them.
    void refusesBadAccountsAndDuplicates_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("complaint");

        QTest::newRow("not JSON") << QByteArray("{") << "parse error";
        // The PEM lines are in order but what stands between them is no key, so the check has to
        // go beyond the framing.
        QTest::newRow("public key that is none")
            << QByteArray(R"({"accounts": {"a@b": {"public_key": "-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n"}}})")
            << "account a@b: public_key is not a PEM public key";
        // The titles "x" and "X" clash, so titles are compared without regard to case, and the
        // message names the second. The ids differ, which leaves the title as the sole reason.
        QTest::newRow("two sheets with one title")
            << QByteArray(R"({"spreadsheets": {"S": {"sheets": [{"sheetId": 0, "title": "x"}, {"sheetId": 1, "title": "X"}]}}})")
            << "sheet title X is used twice";
        // Here the titles differ and just the id repeats.
        QTest::newRow("two sheets with one id")
            << QByteArray(R"({"spreadsheets": {"S": {"sheets": [{"sheetId": 3, "title": "x"}, {"sheetId": 3, "title": "y"}]}}})")
            << "sheetId 3 is used twice";
    }

    void refusesBadAccountsAndDuplicates()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, complaint);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("workbook.json"));
        QVERIFY(writeText(path, document));
        sheetsemu::Emulator emulator;
        QString error;
        QVERIFY(!emulator.loadFile(path, &error));
        QVERIFY2(error.contains(complaint), qPrintable(error));
    }

    // Goes through setSheet() and addAccount() directly, since the rules that hold for files hold
    // for these calls too.
    void setSheetRefusals()
    {
        EmulatorFixture fixture;
        QString error;
        // A sheetId of -1 claims no particular id, so the unknown spreadsheet is what gets
        // refused.
        QVERIFY(!fixture.emulator.setSheet(QStringLiteral("nope"), sheetsemu::SheetData{-1, QStringLiteral("s")}, &error));
        QCOMPARE(error, QStringLiteral("no spreadsheet nope"));
        fixture.setSheet(QStringLiteral("first"), Json::array());
        // The first sheet was given id 0, so a sheet with another title may not take that id.
        QVERIFY(!fixture.emulator.setSheet(kSpreadsheet, sheetsemu::SheetData{0, QStringLiteral("second")}, &error));
        QCOMPARE(error, QStringLiteral("sheetId 0 belongs to sheet first"));
        // The grid is 1 by 1 while the row has two cells.
        QVERIFY(!fixture.emulator.setSheet(kSpreadsheet, sheetsemu::SheetData{-1, QStringLiteral("big"), 1, 1, Json::parse("[[1, 2]]")},
                                           &error));
        QVERIFY(!fixture.emulator.addAccount(QStringLiteral("x@y"), "not a key", &error));
    }
};

// Provides this file's own main(), so it builds into a test program of its own.
QTEST_GUILESS_MAIN(TestEmulatorWorkbook)
#include "tst_emulator_workbook.moc"
