// Tokens, request forms, faults, timeouts and compression, against the emulator.
#include "GatewayFixture.h"

#include "data/sheets/SingleUseConnection.h"

#include <QTcpServer>
#include <QTest>

using namespace kawero;
using namespace kawero::test;

namespace {

} // namespace

// Drives the spreadsheet gateway against an emulated service and checks which requests go out, how
// often, and which error comes back. All tests but the last build a GatewayFixture, whose emulator
// holds the worksheets, keeps request statistics and plays faults chosen by request path.
// Operations are handed to run for their result, or wrapped in errorOf when the text of the
// failure is wanted. Where requests are counted, the spreadsheet is opened first and the
// statistics are reset, so that the token exchange stays out of the count. Token life and quota
// waits are measured on the fixture's clock. The last test needs no emulator and feeds bytes
// straight to HttpAnswerReader.
class GatewayTransportTest : public QObject {
    Q_OBJECT
private slots:
    void requestsTakeTheServiceForms();
    void tokensAreSharedPerAccount();
    void expiredOrRefusedTokensAreRenewed();
    void serviceErrorsCarryTheServiceMessage();
    void errorsTellTheOfficerWhatToDo_data();
    void errorsTellTheOfficerWhatToDo();
    void transientFaultsAreRetried();
    void quotaRefusalsWaitWithinTheBudget();
    void brokenAnswersFailTheOperation_data();
    void brokenAnswersFailTheOperation();
    void deadNetworkEndsInATimeout();
    void answersAreCompressedOnTheWire();
    void credentialsStayOffPlainRemoteHttp();
    void answerReaderTakesEveryFraming_data();
    void answerReaderTakesEveryFraming();
};

void GatewayTransportTest::requestsTakeTheServiceForms()
{
    GatewayFixture f;
    QStringList served;
    // Connected before the first operation, so the token exchange is recorded too. Only the text
    // before the first " -> " is kept; what the emulator reports after it does not enter the
    // comparison.
    QObject::connect(&f.emulator, &sheetsemu::Emulator::requestServed,
                     [&](const QString &line) { served << line.section(" -> ", 0, 0); });
    f.sheet("garis kemiskinan", Json::parse(R"([["kode","gk2022"],["7601",1]])"));
    const Spreadsheet book = run(f.gateway->openSpreadsheet(f.a.document));
    const auto sheet = book.findWorksheet("garis kemiskinan");
    run(sheet->readRows());
    // The key 7601 stands in sheet row 2 and gk2022 is the second heading, so this write replaces
    // a cell in column B. That is why the formula read below asks for A:A and B:B before the
    // batchUpdate.
    run(sheet->writeRowByKey("7601", Json{{"gk2022", "512000"}}));
    // The key 7602 is not in column A, so the same lookup leads to an append, with no formula read
    // in between.
    run(sheet->writeRowByKey("7602", Json{{"gk2022", "498500"}}));
    // Decoded, the two ranges are 'garis kemiskinan'!A:A, the keys, and 'garis kemiskinan'!1:1,
    // the headings. The quotes are needed because the title holds a space. Both writes expect this
    // lookup, so the second one does not rely on what the first one read.
    const QString lookup = "GET /v4/spreadsheets/selora-test/values:batchGet?ranges=%27garis%20kemiskinan%27%21A%3AA&"
                           "ranges=%27garis%20kemiskinan%27%211%3A1&valueRenderOption=UNFORMATTED_VALUE";
    // The whole list is compared, in order, so an extra request fails the test as surely as a
    // missing one. The single POST /token shows that the read and both writes go on with the token
    // fetched at opening.
    QCOMPARE(served, (QStringList{
                         "POST /token",
                         "GET /v4/spreadsheets/selora-test?fields=sheets.properties%28title%2CsheetId%2C"
                         "gridProperties%28rowCount%2CcolumnCount%29%29",
                         "GET /v4/spreadsheets/selora-test/values/%27garis%20kemiskinan%27?majorDimension=ROWS&"
                         "valueRenderOption=UNFORMATTED_VALUE&dateTimeRenderOption=SERIAL_NUMBER&prettyPrint=false",
                         lookup,
                         // Column A again with the cells the update replaces, as formulas.
                         "GET /v4/spreadsheets/selora-test/values:batchGet?ranges=%27garis%20kemiskinan%27%21A%3AA&"
                         "ranges=%27garis%20kemiskinan%27%21B%3AB&majorDimension=COLUMNS&valueRenderOption=FORMULA&"
                         "dateTimeRenderOption=SERIAL_NUMBER",
                         "POST /v4/spreadsheets/selora-test/values:batchUpdate",
                         lookup,
                         // A new key: from the last key's row down column A, written over empty cells.
                         "POST /v4/spreadsheets/selora-test/values/%27garis%20kemiskinan%27%21A2%3AA:append?"
                         "valueInputOption=USER_ENTERED&insertDataOption=OVERWRITE",
                     }));
}

void GatewayTransportTest::tokensAreSharedPerAccount()
{
    GatewayFixture f;
    f.sheet("jadwal", Json::parse(R"([["no","tanggal"],["1",45000]])"));
    // A new client per operation, several at once, as the loaders start them.
    auto first = f.gateway->openSpreadsheet(f.a.document);
    // Created before the first operation is waited for. Running one to its end before making the
    // other would only show that a finished token is used again.
    auto second = f.gateway->openSpreadsheet(f.a.document);
    run(std::move(first));
    run(std::move(second));
    for (int i = 0; i < 3; ++i)
        run(run(f.gateway->openSpreadsheet(f.a.document)).findWorksheet("jadwal")->readRows());
    // Account B opens the same spreadsheet. It exchanges a token of its own, yet the list of
    // worksheets is not read again: the count of one below covers both accounts, so the list is
    // kept per spreadsheet and not per account.
    run(run(f.gateway->openSpreadsheet(f.b.document)).findWorksheet("jadwal")->readRows());
    const auto exchanges = f.emulator.stats().tokenExchanges;
    QCOMPARE(exchanges.at(f.a.clientEmail), qint64(1));
    QCOMPARE(exchanges.at(f.b.clientEmail), qint64(1));
    // Account C is not used in this test, so an entry for it would mean that tokens are fetched
    // before they are needed.
    QVERIFY(!exchanges.contains(f.c.clientEmail));
    // The list of worksheets is read once, by the two clients that opened together, and kept.
    QCOMPARE(requestCount(f.emulator.stats(), "GET /v4/spreadsheets/{spreadsheetId}"), qint64(1));
}

void GatewayTransportTest::expiredOrRefusedTokensAreRenewed()
{
    GatewayFixture f;
    f.sheet("jadwal", Json::parse(R"([["no"],["1"]])"));
    // The same worksheet object serves the whole test, so each renewal has to happen inside an
    // object that was opened with an older token.
    const auto sheet = run(f.gateway->openSpreadsheet(f.a.document)).findWorksheet("jadwal");
    run(sheet->readRows());
    f.clock.advance(3600LL * 1000); // the token's hour is over
    run(sheet->readRows());
    QCOMPARE(f.emulator.stats().tokenExchanges.at(f.a.clientEmail), qint64(2));

    // The service refuses a token it gave (revoked, or forgotten by a restart): the token is
    // exchanged again, once, and the operation goes on.
    sheetsemu::FaultRule revoked;
    // The pattern leaves /token out, so the renewal itself succeeds and only the spreadsheet
    // request is refused.
    revoked.path = "^/v4/spreadsheets/";
    revoked.status = 401;
    revoked.times = 1;
    f.emulator.addFault(revoked);
    QVERIFY(run(sheet->readRows()));
    // One exchange at opening, one after the hour and one after the 401 make three.
    QCOMPARE(f.emulator.stats().tokenExchanges.at(f.a.clientEmail), qint64(3));

    // Without a limit the renewed token is refused as well. The count below rises from 3 to 4 and
    // no further, which shows that one operation renews once and then gives up instead of looping.
    revoked.times = std::nullopt; // refused for good: the error, after one renewal
    f.emulator.addFault(revoked);
    // Just the first 27 characters are compared, so the rest of the service's wording is left
    // open.
    QCOMPARE(errorOf([&] { run(sheet->readRows()); }).left(27), QString("Request had invalid authent"));
    QCOMPARE(f.emulator.stats().tokenExchanges.at(f.a.clientEmail), qint64(4));
}

void GatewayTransportTest::serviceErrorsCarryTheServiceMessage()
{
    GatewayFixture f;
    // A key the service does not know signs an assertion it refuses.
    const KeyPair stranger = makeKeyDocument("stranger@kawero-test.iam.gserviceaccount.com");
    f.emulator.addAccount(stranger.clientEmail, f.b.publicKeyPem); // registered with another key
    // The emulator knows the address but holds account B's public key for it, so the signature
    // made with the stranger's own key does not match. The failure comes from the token exchange,
    // and the message names the account.
    const QString refused = errorOf([&] { run(f.gateway->openSpreadsheet(stranger.document)); });
    QVERIFY2(refused.startsWith("token exchange for stranger@kawero-test.iam.gserviceaccount.com failed: invalid_grant"),
             qPrintable(refused));

    // Here the signature is good: the document is account C's with only the address changed, and
    // that address is registered with C's public key. The token is granted and the refusal comes
    // from the spreadsheet, so the message has no "token exchange" prefix.
    f.emulator.addAccount("outsider@kawero-test.iam.gserviceaccount.com", f.c.publicKeyPem);
    Json outsider = Json::parse(f.c.document.toStdString());
    outsider["client_email"] = "outsider@kawero-test.iam.gserviceaccount.com";
    QCOMPARE(errorOf([&] { run(f.gateway->openSpreadsheet(QByteArray::fromStdString(outsider.dump()))); }),
             QString("The caller does not have permission"));

    Settings other = f.settings();
    other.spreadsheetId = "no-such-sheet";
    SheetsGateway wrongId(other, f.clock, GatewayFixture::quickOptions());
    QCOMPARE(errorOf([&] { run(wrongId.openSpreadsheet(f.a.document)); }), QString("Requested entity was not found."));

    // Empty settings with a valid account document; the check after it turns this round, with
    // valid settings and an empty document. Each missing half must be named by its own message.
    SheetsGateway unconfigured(Settings{}, f.clock);
    QCOMPARE(errorOf([&] { run(unconfigured.openSpreadsheet(f.a.document)); }),
             QString("the spreadsheet is not configured"));
    QCOMPARE(errorOf([&] { run(f.gateway->openSpreadsheet({})); }), QString("the service account is not configured"));
}

// Every failure reads to the officer as what happened and what to do, in Indonesian, by cause;
// the technical detail stays in message(), for the log.
void GatewayTransportTest::errorsTellTheOfficerWhatToDo_data()
{
    using Cause = SheetsError::Cause;
    // The situation steers the test: a word chooses a fault or a change of settings, and a number
    // at its end is the HTTP status to answer with.
    QTest::addColumn<QString>("situation");
    QTest::addColumn<int>("cause");
    QTest::addColumn<QString>("userText");
    QTest::addColumn<QString>("message");

    const QString noConnection = "Tidak ada koneksi internet. Periksa sinyal lalu coba lagi.";
    const QString busy = "Server sedang sibuk. Tunggu beberapa menit lalu coba lagi.";
    const QString refused = "Akses ke spreadsheet ditolak. Hubungi admin.";
    const QString tokenOf = "token exchange for account-a@kawero-test.iam.gserviceaccount.com failed: ";
    // The whole endpoint is unreachable here, so the first request, the token exchange, is the one
    // that fails and its prefix appears. The dropped connection below strikes only at the values
    // request and has no prefix.
    QTest::newRow("closed port") << "closed port" << int(Cause::NoConnection) << noConnection
                                 << tokenOf + "Connection refused";
    QTest::newRow("connection dropped") << "drop" << int(Cause::NoConnection) << noConnection
                                        << "Connection closed";
    QTest::newRow("no answer in time")
        << "silent" << int(Cause::Timeout)
        << "Server tidak menjawab karena koneksi terlalu lambat. Cari sinyal yang lebih baik lalu coba lagi."
        << "no answer from 127.0.0.1 within 0.15 s";
    QTest::newRow("quota") << "429" << int(Cause::Busy) << busy
                           << "Quota exceeded for quota metric 'Read requests' and limit 'Read requests per minute "
                              "per user' of service 'sheets.googleapis.com' for consumer 'project_number:0'.";
    QTest::newRow("service failing") << "503" << int(Cause::Busy) << busy << "The service is currently unavailable.";
    QTest::newRow("permission") << "403" << int(Cause::AccessRefused) << refused
                                << "The caller does not have permission";
    // The same status 400 means refused access when the token exchange gets it and a service error
    // when the values request gets it (see "bad request"), so the cause depends on the request as
    // well as on the status.
    QTest::newRow("token refused") << "token 400" << int(Cause::AccessRefused) << refused
                                   << tokenOf + "invalid_argument: refused";
    QTest::newRow("worksheet missing") << "missing" << int(Cause::WorksheetMissing)
                                       << "Lembar \"jadwal\" tidak ada di spreadsheet. Hubungi admin."
                                       << "the worksheet \"jadwal\" was not found";
    // A worksheet with a heading row and nothing below it counts as empty.
    QTest::newRow("worksheet empty") << "empty" << int(Cause::WorksheetEmpty)
                                     << "Lembar \"sampel\" di spreadsheet masih kosong. Hubungi admin."
                                     << "the worksheet \"sampel\" has no rows";
    QTest::newRow("bad request")
        << "400" << int(Cause::Service)
        << "Terjadi kesalahan di server (kode 400). Coba lagi nanti; jika tetap gagal, hubungi admin."
        << "Request contains an invalid argument.";
    // The same cause as "bad request", but with no status code in the officer's text.
    QTest::newRow("answer that is no JSON")
        << "malformed" << int(Cause::Service)
        << "Terjadi kesalahan di server. Coba lagi nanti; jika tetap gagal, hubungi admin."
        << "the spreadsheet service sent an unreadable answer";
    QTest::newRow("not configured") << "unconfigured" << int(Cause::Setup)
                                    << "Aplikasi belum diatur untuk terhubung ke spreadsheet. Hubungi admin."
                                    << "the spreadsheet is not configured";
}

// Turns the situation into a fault or a change of settings, reads one worksheet through a gateway
// built from the result, and compares all three faces of the error: technical message, cause and
// the officer's text.
void GatewayTransportTest::errorsTellTheOfficerWhatToDo()
{
    QFETCH(QString, situation);
    QFETCH(int, cause);
    QFETCH(QString, userText);
    QFETCH(QString, message);
    GatewayFixture f({150, 2, 5, 10});
    f.sheet("sampel", Json::parse(situation == "empty" ? R"([["no","nama"]])" : R"([["no","nama"],["1","Ani"]])"));
    Settings settings = f.settings();
    std::optional<sheetsemu::FaultRule> fault;
    // Returns a pointer into the optional, so that a branch can set further fields such as
    // delayMs. Another call would replace the rule; each branch makes one call at most.
    const auto faultOn = [&](const QString &path, sheetsemu::FaultRule::Action action) {
        fault.emplace();
        fault->path = path;
        fault->action = action;
        return &*fault;
    };
    bool isStatus = false;
    // Takes the last word: "token 400" gives 400 and "429" gives 429, while "closed port" gives
    // "port", which is no number and leaves isStatus false.
    const int status = situation.section(' ', -1).toInt(&isStatus);
    QTcpServer closed;
    if (situation == "closed port") {
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        // The port has to be read while the server still listens, since serverPort gives 0 after
        // close. Listening first and closing then yields a port that nothing answers on.
        settings.sheetsEndpoint = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort()));
        closed.close();
    } else if (situation == "unconfigured") {
        settings.spreadsheetId.clear();
    } else if (situation == "drop") {
        faultOn("/values/", sheetsemu::FaultRule::Action::Drop);
    } else if (situation == "silent") {
        faultOn("/values/", sheetsemu::FaultRule::Action::Delay)->delayMs = 600;
    } else if (situation == "malformed") {
        faultOn("/values/", sheetsemu::FaultRule::Action::MalformedJson);
    } else if (isStatus) {
        const bool token = situation.startsWith("token");
        sheetsemu::FaultRule *rule = faultOn(token ? "^/token$" : "/values/", sheetsemu::FaultRule::Action::Status);
        rule->status = status;
        if (token)
            rule->message = "refused";
    }
    if (fault)
        f.emulator.addFault(*fault);
    // Built only now, because the branches above may have changed the settings.
    SheetsGateway gateway(settings, f.clock, {150, 2, 5, 10});

    try {
        run(gateway.readWorksheet({situation == "missing" ? "jadwal" : "sampel", Account::A}));
        // Reached only when nothing was thrown; without it a read that succeeds would pass the
        // test unnoticed.
        QFAIL("the read succeeded");
    } catch (const SheetsError &e) {
        QCOMPARE(e.message(), message);
        QCOMPARE(int(e.cause()), cause);
        QCOMPARE(e.userText(), userText);
    }
}

void GatewayTransportTest::transientFaultsAreRetried()
{
    GatewayFixture f;
    f.sheet("sampel", Json::parse(R"([["no","nama"],["1","Ani"]])"));
    const Spreadsheet book = run(f.gateway->openSpreadsheet(f.a.document));
    const auto sheet = book.findWorksheet("sampel");

    sheetsemu::FaultRule busy;
    busy.path = "/values/";
    busy.status = 503;
    // The rule is spent after two requests, so a gateway that tried again only once would fail
    // here.
    busy.times = 2;
    f.emulator.addFault(busy);
    QCOMPARE(run(sheet->readRows())->rowCount(), 1); // third try answers

    sheetsemu::FaultRule dropped;
    dropped.path = "/values/";
    dropped.action = sheetsemu::FaultRule::Action::Drop;
    dropped.times = 1;
    f.emulator.clearFaults();
    f.emulator.addFault(dropped);
    QCOMPARE(run(sheet->readRows())->rowCount(), 1);

    sheetsemu::FaultRule badRequest; // a refusal is final: no retry
    badRequest.path = "/values/";
    badRequest.status = 400;
    f.emulator.clearFaults();
    f.emulator.addFault(badRequest);
    // The token is already held and the counters start from zero, so a total of 1 means the
    // refused read was sent once and not repeated.
    f.emulator.resetStats();
    errorOf([&] { run(sheet->readRows()); });
    QCOMPARE(f.emulator.stats().totalRequests, qint64(1));
}

// Checks the waits after a 429 on three counts: their length, the budget that ends them, and a
// write that must not land twice.
void GatewayTransportTest::quotaRefusalsWaitWithinTheBudget()
{
    TransportOptions options = GatewayFixture::quickOptions();
    options.quotaBudgetMs = 120000;
    options.quotaWaitBaseMs = 2000;
    options.quotaWaitCapMs = 16000;
    GatewayFixture f(options);
    f.sheet("sampel", Json::parse(R"([["no","nama"],["1","Ani"]])"));
    const auto sheet = run(f.gateway->openSpreadsheet(f.a.document)).findWorksheet("sampel");
    run(sheet->readRows()); // the token, once

    // Four refusals, then the read: waits of 1-2, 2-4, 4-8 and 8-16 s, all on the app's clock.
    sheetsemu::FaultRule quota;
    quota.path = "/values/";
    quota.status = 429;
    quota.times = 4;
    f.emulator.addFault(quota);
    f.emulator.resetStats();
    QDateTime start = f.clock.now();
    QCOMPARE(run(sheet->readRows())->rowCount(), 1);
    QCOMPARE(f.emulator.stats().totalRequests, qint64(5));
    const qint64 waited = start.msecsTo(f.clock.now());
    // The shortest waits add up to 1 + 2 + 4 + 8 = 15 s and the longest to 2 + 4 + 8 + 16 = 30 s.
    QVERIFY2(waited >= 15000 && waited <= 30000, qPrintable(QString::number(waited)));

    // Refused for good: tried again until the budget is spent, then the service's message.
    quota.times = std::nullopt;
    f.emulator.clearFaults();
    f.emulator.addFault(quota);
    f.emulator.resetStats();
    start = f.clock.now();
    const QString error = errorOf([&] { run(sheet->readRows()); });
    QVERIFY2(error.startsWith("Quota exceeded for quota metric 'Read requests'"), qPrintable(error));
    const qint64 spent = start.msecsTo(f.clock.now());
    // Between 104000 and 120000 ms: the budget is never overrun, and the gateway may give up only
    // when what is left is shorter than one wait at the cap.
    QVERIFY2(spent <= options.quotaBudgetMs && spent > options.quotaBudgetMs - options.quotaWaitCapMs,
             qPrintable(QString::number(spent)));
    // With the longest waits, 2 + 4 + 8 s and then six of 16 s make 110 s, which is nine waits and
    // ten requests. Shorter waits fit in more requests, hence the higher bound.
    QVERIFY(f.emulator.stats().totalRequests <= 15);

    // A refused write was not carried out: a new key's row is tried again and lands once.
    sheetsemu::FaultRule writes;
    // Method and path together limit the refusals to the append itself; the lookup before it is a
    // GET and passes.
    writes.method = "POST";
    writes.path = ":append";
    writes.status = 429;
    writes.times = 2;
    f.emulator.clearFaults();
    f.emulator.addFault(writes);
    QVERIFY(run(sheet->writeRowByKey("2", Json{{"nama", "Budi"}})));
    QCOMPARE(text(run(sheet->readRows())->toJsonList()), QString(R"([{"no":"1","nama":"Ani"},{"no":"2","nama":"Budi"}])"));
}

// Qt Test calls this before the test of the same name without _data and then runs that test once
// for each row added here.
void GatewayTransportTest::brokenAnswersFailTheOperation_data()
{
    QTest::addColumn<int>("action");
    QTest::newRow("malformed body") << int(sheetsemu::FaultRule::Action::MalformedJson);
    QTest::newRow("truncated body") << int(sheetsemu::FaultRule::Action::TruncatedBody);
}

void GatewayTransportTest::brokenAnswersFailTheOperation()
{
    QFETCH(int, action);
    GatewayFixture f;
    f.sheet("sampel", Json::parse(R"([["no","nama"],["1","Ani"],["2","Budi"]])"));
    const Spreadsheet book = run(f.gateway->openSpreadsheet(f.a.document));
    sheetsemu::FaultRule broken;
    broken.path = "/values/";
    broken.action = sheetsemu::FaultRule::Action(action);
    f.emulator.addFault(broken);
    // Gets a value only if the read returns; an error thrown inside run skips the assignment.
    std::optional<RowTable> rows;
    const QString error = errorOf([&] { rows = run(book.findWorksheet("sampel")->readRows()); });
    // Needed beside the check of rows: a read that returned nothing without an error would leave
    // rows empty too, and "(no error)" is what errorOf gives then.
    QVERIFY2(error != "(no error)", qPrintable(error));
    QVERIFY(!rows); // never a partial list
}

void GatewayTransportTest::deadNetworkEndsInATimeout()
{
    GatewayFixture f({150, 2, 5, 10});
    f.sheet("sampel", Json::parse(R"([["no"],["1"]])"));
    const Spreadsheet book = run(f.gateway->openSpreadsheet(f.a.document));
    sheetsemu::FaultRule silent;
    silent.path = "/values/";
    silent.action = sheetsemu::FaultRule::Action::Delay;
    // Four times the limit of 150 ms set above, which the expected message gives as 0.15 s.
    silent.delayMs = 600;
    f.emulator.addFault(silent);
    QCOMPARE(errorOf([&] { run(book.findWorksheet("sampel")->readRows()); }),
             QString("no answer from 127.0.0.1 within 0.15 s"));
}

void GatewayTransportTest::answersAreCompressedOnTheWire()
{
    GatewayFixture f;
    Json rows = Json::array({Json::array({"no", "namaRuta", "desa", "sls"})});
    for (int i = 1; i <= 2000; ++i)
        rows.push_back(Json::array({std::to_string(i), "Rumah Tangga " + std::to_string(i), "Sukamaju", "RT 001 RW 002"}));
    f.sheet("sampel", rows, 2100, 4);
    const Spreadsheet book = run(f.gateway->openSpreadsheet(f.a.document));
    // Leaves the token exchange and the opening out of the bytes counted.
    f.emulator.resetStats();
    const auto read = run(book.findWorksheet("sampel")->readRows());
    QCOMPARE(read->rowCount(), 2000);
    // The compact dump has no spaces or line breaks, so the comparison is with a tight plain form.
    // At about 55 bytes a row it comes to some 110,000 bytes, and less than a quarter of that may
    // be sent.
    const qint64 plainSize = qint64(Json{{"values", rows}}.dump().size());
    QVERIFY2(f.emulator.stats().bytesSent * 4 < plainSize,
             qPrintable(QStringLiteral("%1 bytes sent for %2 bytes of values").arg(f.emulator.stats().bytesSent).arg(plainSize)));
}

void GatewayTransportTest::credentialsStayOffPlainRemoteHttp()
{
    GatewayFixture f;
    Settings remote = f.settings();
    // Plain http to a host that is not this machine. The emulator is reached over plain http as
    // well, but on the loopback address, where it is allowed.
    remote.sheetsEndpoint = QUrl("http://192.0.2.10:8080");
    SheetsGateway gateway(remote, f.clock, GatewayFixture::quickOptions());
    // Has to exist before the failing call, so that the lines logged during it are caught.
    LogCapture log;
    const QString error = errorOf([&] { run(gateway.openSpreadsheet(f.a.document)); });
    QCOMPARE(error, QString("refusing to exchange the token of account-a@kawero-test.iam.gserviceaccount.com without https"));
    // No failure path puts key material into an error text or the log.
    for (const QString &text : QStringList{error, log.lines().join('\n')}) {
        QVERIFY(!text.contains("PRIVATE KEY"));
        // The form field that carries the signed request for a token; its name in a text would
        // mean that the request body had been copied there.
        QVERIFY(!text.contains("assertion"));
    }
}

void GatewayTransportTest::answerReaderTakesEveryFraming_data()
{
    // The bytes of a connection, cut where "|" stands, as they may arrive.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("closes");     // the connection closes after the bytes
    QTest::addColumn<QString>("outcome"); // "complete", "incomplete" or "refused"
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("length") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n{\"a\"}") << false
                            << "complete" << 200 << QByteArray("{\"a\"}");
    // The cuts fall inside the version, between CR and LF, inside a header name, inside the blank
    // line and inside the body, so the reader has to keep its state from one piece to the next.
    QTest::newRow("length, cut anywhere")
        << QByteArray("HTT|P/1.1 200 OK\r|\nContent-Len|gth: 5\r\n\r|\n{\"|a\"}") << false << "complete" << 200
        << QByteArray("{\"a\"}");
    // Nine bytes are announced and five arrive. The close must not turn this into a complete
    // answer.
    QTest::newRow("length, body cut short") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\n{\"a\"}") << true
                                            << "incomplete" << 200 << QByteArray();
    // Chunks of 3 and 2 bytes join to the five bytes of the body. The extension after the
    // semicolon is passed over, and the answer is complete only with the blank line after the zero
    // chunk.
    QTest::newRow("chunked") << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\n{\"a|\r\n2;x=1\r\n\"}\r\n0\r\n|\r\n")
                             << false << "complete" << 200 << QByteArray("{\"a\"}");
    QTest::newRow("chunked, no last chunk") << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\n{\"a\r\n")
                                            << true << "incomplete" << 200 << QByteArray();
    QTest::newRow("chunk size not hex") << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n")
                                        << false << "refused" << 0 << QByteArray();
    // With neither a length nor chunks, the close of the connection is what ends the body.
    QTest::newRow("until closed") << QByteArray("HTTP/1.1 429 Too Many Requests\r\n\r\n{\"error\":{}}") << true
                                  << "complete" << 429 << QByteArray("{\"error\":{}}");
    // The 100 answer is skipped and the status of the next one counts. A 204 has no body, so it is
    // complete without a length and without a close.
    QTest::newRow("interim answer first") << QByteArray("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 204 No Content\r\n\r\n")
                                          << false << "complete" << 204 << QByteArray();
    QTest::newRow("not HTTP") << QByteArray("SSH-2.0-OpenSSH_9.2\r\n\r\n") << false << "refused" << 0 << QByteArray();
    // Refused on the header alone; no byte of the body has arrived.
    QTest::newRow("length too large") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 99999999999\r\n\r\n")
                                      << false << "refused" << 0 << QByteArray();
    QTest::newRow("more than announced") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\n12") << false
                                         << "refused" << 0 << QByteArray();
}

void GatewayTransportTest::answerReaderTakesEveryFraming()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, closes);
    QFETCH(QString, outcome);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    HttpAnswerReader reader;
    bool readable = true;
    // The bar only marks the cuts, so the bytes of a row cannot hold one themselves. After the
    // first refusal the short circuit keeps further pieces from the reader.
    for (const QByteArray &piece : bytes.split('|'))
        readable = readable && reader.feed(piece);
    if (closes)
        reader.closed();
    QCOMPARE(readable ? (reader.complete() ? QString("complete") : QString("incomplete")) : QString("refused"), outcome);
    // Status and body are compared for complete answers only; in the other rows those columns are
    // mere fillers.
    if (outcome == "complete") {
        QCOMPARE(reader.status(), status);
        QCOMPARE(reader.body(), body);
    }
}

// Gives the tests a QCoreApplication, and so an event loop for the network, without a GUI. The moc
// file is included below because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_GUILESS_MAIN(GatewayTransportTest)
#include "tst_gateway_transport.moc"
