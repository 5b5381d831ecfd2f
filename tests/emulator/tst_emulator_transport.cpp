// What travels on the wire: gzip, keep-alive, fault rules (in-process and over HTTP) and counters.

#include "support/EmulatorFixture.h"
#include "support/JsonCompare.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <zlib.h>

using namespace emutest;
using sheetsemu::FaultRule;

namespace {

// Names the whole sheet, with no cell range, so a GET returns all 200 rows. Write tests append
// "!A1" or "!A1:append" and a query to it.
const QByteArray kSheet1 = "/v4/spreadsheets/SPREADSHEET_ID/values/Sheet1";

// Sets four fields and leaves status, from, to and times at FaultRule's own defaults; tests that
// need those fill a rule by hand. The path is a regular expression, not a plain prefix.
FaultRule fault(const QByteArray &method, const QString &path, FaultRule::Action action, int delayMs = 0)
{
    FaultRule rule;
    rule.method = method;
    rule.path = path;
    rule.action = action;
    rule.delayMs = delayMs;
    return rule;
}

// Body and announcedLength are kept apart so that a reply cut short shows up as a body smaller
// than its header promised. If the connection closes before the blank line that ends the headers,
// the fields keep their empty and zero defaults.
struct RawResponse
{
    QByteArray head;
    QByteArray body;
    qint64 wireSize = 0;
    qint64 announcedLength = 0;
};

// A bare HTTP/1.1 connection, to see the bytes the emulator puts on the wire. It waits by
// running the event loop, which the emulator shares.
class RawConnection
{
public:
    // This only starts connecting. The connection completes later, while exchange() runs the event
    // loop.
    explicit RawConnection(quint16 port) { socket_.connectToHost(QHostAddress::LocalHost, port); }

    // Sends the request and reads one response by its Content-Length, or until the server closes.
    RawResponse exchange(const QByteArray &request)
    {
        // QTcpSocket buffers data written while it is still connecting, so the first exchange
        // needs no separate wait.
        socket_.write(request);
        QByteArray data;
        RawResponse response;
        QElapsedTimer timer;
        timer.start();
        // The ten-second limit turns a reply that never completes into a failed check instead of a
        // hanging test; whatever was parsed by then is returned.
        while (timer.elapsed() < 10000) {
            data += socket_.readAll();
            // The position is searched afresh in all the data gathered so far, because the blank
            // line may arrive split over two reads.
            const qsizetype end = data.indexOf("\r\n\r\n");
            if (end >= 0) {
                response.head = data.left(end);
                // Lowercasing is for the search alone. It keeps the length, so the index also fits
                // the original head, and the 16 added below is the length of "content-length: ".
                const qsizetype at = response.head.toLower().indexOf("content-length: ");
                response.announcedLength = response.head.mid(at + 16).split('\r').first().toLongLong();
                // Cut at the announced length, so surplus bytes never count as body. With the
                // blank line at 150 the body starts at 154; while bytes are still on their way it
                // is simply shorter than announced, and the next pass computes it again.
                response.body = data.mid(end + 4, response.announcedLength);
                // Head, the four bytes of the blank line, and body: the same total that the
                // emulator's bytesSent counter is compared with.
                response.wireSize = end + 4 + response.body.size();
                if (response.body.size() == response.announcedLength)
                    break;
            }
            // Tested after reading and parsing, so bytes that arrived together with the close are
            // still part of the response.
            if (socket_.state() == QAbstractSocket::UnconnectedState)
                break;
            // A blocking wait on the socket would stall the emulator, which needs this same event
            // loop to answer.
            QEventLoop loop;
            QObject::connect(&socket_, &QTcpSocket::readyRead, &loop, &QEventLoop::quit);
            QObject::connect(&socket_, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
            // Wakes the loop even if neither signal comes, so that the ten-second limit is checked
            // again. With the loop as context object, the timer cannot fire into a loop that has
            // been destroyed.
            QTimer::singleShot(100, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return response;
    }

    QAbstractSocket::SocketState state() const { return socket_.state(); }

private:
    QTcpSocket socket_;
};

// Returns an empty array when the data is damaged or incomplete, or when the result does not fit
// the output buffer, so a comparison with a real body then fails.
QByteArray gunzip(const QByteArray &data)
{
    z_stream stream{};
    // 15 is zlib's largest window size; adding 16 makes it expect a gzip header and trailer rather
    // than the zlib format.
    inflateInit2(&stream, 15 + 16);
    // One mebibyte, 1,048,576 bytes, is far more than the 200 test rows need. The buffer does not
    // grow.
    QByteArray out(1 << 20, Qt::Uninitialized);
    // The const_cast suits zlib's field type; inflate reads the input and does not change it.
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    // Z_FINISH asks for everything in one call. Z_STREAM_END comes back only when the end of the
    // stream was reached and its checksum matched.
    const int result = inflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    inflateEnd(&stream);
    return result == Z_STREAM_END ? out : QByteArray();
}

// A sheet of repetitive rows, which compress well, plus an authorised client and counters that
// start at zero.
struct TransportFixture
{
    TransportFixture()
    {
        Json rows = Json::array();
        // Counting from 1 gives "kode-1" to "kode-200", so row index 0 holds "kode-1" and an
        // appended row lands at index 200.
        for (int i = 1; i <= 200; ++i)
            rows.push_back({QStringLiteral("kode-%1").arg(i).toStdString(), i, "Kabupaten Bone", true});
        fixture.setSheet(QStringLiteral("Sheet1"), rows);
        // Getting the token is itself a counted request, which is why the counters are reset at
        // the end, after it.
        token = fixture.accessToken();
        client.setBearer(token);
        fixture.emulator.resetStats();
    }

    // The extraHeaders are pasted in as they are, so they must be empty or consist of whole lines
    // that end in "\r\n". Content-Length is written for a GET too, as 0.
    QByteArray request(const QByteArray &method, const QByteArray &extraHeaders, const QByteArray &target = kSheet1,
                       const QByteArray &body = QByteArray()) const
    {
        return method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + token + "\r\n"
            + extraHeaders + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    }

    // Declared before client, whose initialiser calls fixture.client(). Members are built in
    // declaration order and destroyed in reverse, so the fixture outlives the client.
    EmulatorFixture fixture;
    QByteArray token;
    TestClient client = fixture.client();
};

} // namespace

// Each test builds its own TransportFixture, so fault rules, counters and sheet changes do not
// carry over. TestClient serves where status and JSON matter, RawConnection where the bytes or the
// closing of the connection do. Both need the event loop to run, because the emulator answers from
// the same one.
class TestEmulatorTransport : public QObject
{
    Q_OBJECT

private slots:
    // Both answers come on one connection; the gzip one is smaller on the wire, and the byte
    // counter counts exactly what was sent.
    void gzipAndKeepAlive()
    {
        TransportFixture t;
        RawConnection connection(t.fixture.emulator.port());
        const RawResponse plain = connection.exchange(t.request("GET", ""));
        // This second exchange on the same socket succeeds only if the first answer left the
        // connection open.
        const RawResponse zipped = connection.exchange(t.request("GET", "Accept-Encoding: gzip, deflate, br\r\n"));
        QVERIFY(plain.head.startsWith("HTTP/1.1 200 OK"));
        QVERIFY(plain.head.contains("Content-Type: application/json; charset=UTF-8"));
        QVERIFY(!plain.head.contains("Content-Encoding"));
        QVERIFY(zipped.head.contains("Content-Encoding: gzip"));
        QCOMPARE(gunzip(zipped.body), plain.body);
        // The gzip body must be under a quarter of the plain one: for 20,000 plain bytes, fewer
        // than 5,000.
        QVERIFY(zipped.body.size() * 4 < plain.body.size());
        // Compared before the third request, whose answer would add to the counter. The sum
        // includes both heads.
        QCOMPARE(t.fixture.emulator.stats().bytesSent, plain.wireSize + zipped.wireSize);

        const RawResponse closing = connection.exchange(t.request("GET", "Connection: close\r\n"));
        QVERIFY(closing.head.contains("Connection: close"));
        // The exchange returns as soon as the body is complete, and the close may arrive a little
        // later, so this check waits.
        QTRY_COMPARE(connection.state(), QAbstractSocket::UnconnectedState);
    }

    // Matching requests are counted from 1 and both ends of the window belong to it: with from 2
    // and to 3, the first and fourth calls pass while the second and third get 429.
    void statusFaultWindow()
    {
        TransportFixture t;
        FaultRule rule;
        rule.method = "GET";
        rule.path = QStringLiteral("/values/Sheet1$");
        rule.status = 429;
        rule.from = 2;
        rule.to = 3;
        QVERIFY(t.fixture.emulator.addFault(rule));

        QList<int> statuses;
        for (int i = 0; i < 4; ++i)
            statuses << t.client.get(kSheet1).status;
        QCOMPARE(statuses, (QList<int>{200, 429, 429, 200}));
    }

    // With times at 1 the rule is used up by the first match, so the same form succeeds on its
    // second try; the refused attempt did not spend the assertion.
    void statusFaultTimesAndTokenShape()
    {
        TransportFixture t;
        FaultRule rule;
        rule.path = QStringLiteral("^/token$");
        rule.status = 503;
        rule.times = 1;
        QVERIFY(t.fixture.emulator.addFault(rule));
        const QByteArray form = EmulatorFixture::tokenForm(t.fixture.sign(t.fixture.assertionClaims()));
        const Reply refused = t.client.postForm("/token", form);
        QCOMPARE(refused.status, 503);
        // The token endpoint reports errors as a flat pair of strings, unlike the nested error
        // object of the spreadsheet endpoints.
        QCOMPARE_JSON(refused.json(), (Json{{"error", "unavailable"}, {"error_description", "The service is currently unavailable."}}));
        QCOMPARE(t.client.postForm("/token", form).status, 200);
        // A path that does not compile as a regular expression is refused when the rule is added,
        // not when a request comes in.
        QVERIFY(!t.fixture.emulator.addFault(fault("GET", QStringLiteral("(unclosed"), FaultRule::Action::Drop)));
    }

    // Only a lower bound is checked for the first delay, since a busy machine may take longer than
    // 40 ms.
    void delayFault()
    {
        TransportFixture t;
        QVERIFY(t.fixture.emulator.addFault(fault("GET", QStringLiteral("/values/"), FaultRule::Action::Delay, 40)));
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(t.client.get(kSheet1).status, 200);
        QVERIFY(timer.elapsed() >= 40);

        // A client that gives up first; the late answer finds the connection gone.
        t.fixture.emulator.clearFaults();
        QVERIFY(t.fixture.emulator.addFault(fault("GET", QStringLiteral("/values/"), FaultRule::Action::Delay, 60)));
        // Created after the first GET, so the count of 1 expected below belongs to the request
        // that timed out.
        QSignalSpy served(&t.fixture.emulator, &sheetsemu::Emulator::requestServed);
        t.client.setTimeoutMs(15);
        QCOMPARE(t.client.get(kSheet1).error, QNetworkReply::OperationCanceledError);
        // The client gives up after 15 ms but the answer is due after 60, so the signal has yet to
        // come and must be waited for.
        QTRY_COMPARE(served.count(), 1);
        QVERIFY(served.first().first().toString().contains(QStringLiteral("-> 200, 0 B,")));
    }

    // A plain drop closes the connection before the write is applied: A1 still holds "kode-1". The
    // commit-drop action closes it afterwards.
    void dropFaultLeavesDataAlone()
    {
        TransportFixture t;
        QVERIFY(t.fixture.emulator.addFault(fault("PUT", QStringLiteral("/values/"), FaultRule::Action::Drop)));
        const Reply reply = t.client.sendJson("PUT", kSheet1 + "!A1?valueInputOption=RAW", Json{{"values", {{"changed"}}}});
        QCOMPARE(reply.error, QNetworkReply::RemoteHostClosedError);
        QCOMPARE_JSON(t.fixture.rows(QStringLiteral("Sheet1"))[0][0], "kode-1");
    }

    // The write happens; only its answer is cut short, as when a connection fails mid-reply.
    void truncatedBodyAfterTheWrite()
    {
        TransportFixture t;
        QVERIFY(t.fixture.emulator.addFault(fault("PUT", QStringLiteral("/values/"), FaultRule::Action::TruncatedBody)));
        RawConnection connection(t.fixture.emulator.port());
        // The body never reaches its announced length, so exchange() ends here through the closed
        // connection.
        const RawResponse response = connection.exchange(
            t.request("PUT", "", kSheet1 + "!A1?valueInputOption=RAW", R"({"values":[["changed"]]})"));
        QVERIFY(response.head.startsWith("HTTP/1.1 200 OK"));
        QVERIFY(response.body.size() < response.announcedLength);
        QTRY_COMPARE(connection.state(), QAbstractSocket::UnconnectedState);
        QCOMPARE_JSON(t.fixture.rows(QStringLiteral("Sheet1"))[0][0], "changed");
    }

    // The append is applied and saved to the workbook file, then the connection closes before
    // a byte of the answer: the client cannot tell whether its row was written.
    void commitThenDropFault()
    {
        TransportFixture t;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("workbook.json"));
        // From here on changes are saved to the file, which lets a second emulator check what was
        // really stored.
        t.fixture.emulator.setDataFile(file);
        TestClient control = t.fixture.client();
        // The pattern ends in ":append$" and yet matches a target that goes on with a query, so
        // rules are tested against the path without its query.
        QCOMPARE(control.send("POST", "/_emulator/faults", R"({"method":"POST","path":":append$","action":"commit-drop"})")
                     .status,
                 200);
        // Made after the control call, so the first recorded signal is that of the append.
        QSignalSpy served(&t.fixture.emulator, &sheetsemu::Emulator::requestServed);
        RawConnection connection(t.fixture.emulator.port());
        const RawResponse response = connection.exchange(t.request(
            "POST", "", kSheet1 + "!A1:append?valueInputOption=RAW&insertDataOption=INSERT_ROWS", R"({"values":[["kode-201"]]})"));
        QVERIFY(response.head.isEmpty());
        QCOMPARE(connection.state(), QAbstractSocket::UnconnectedState);
        // Zero although the control call was answered: control traffic does not enter the
        // counters.
        QCOMPARE(t.fixture.emulator.stats().bytesSent, 0);
        QVERIFY(served.first().first().toString().contains(QStringLiteral("-> 200, dropped unanswered (fault)")));

        // Reading the file into a fresh emulator proves the row is on disk and not just in the
        // first one's memory.
        sheetsemu::Emulator reloaded;
        QVERIFY(reloaded.loadFile(file));
        const Json rows = reloaded.sheet(kSpreadsheet, QStringLiteral("Sheet1"))->rows;
        QCOMPARE(rows.size(), std::size_t(201));
        QCOMPARE_JSON(rows[200], Json{"kode-201"});
    }

    // The status stays 200 and only the body is broken, so a client that checks the status alone
    // would miss it. A discarded value is how nlohmann::json marks failed parsing.
    void malformedJsonFault()
    {
        TransportFixture t;
        QVERIFY(t.fixture.emulator.addFault(fault("GET", QStringLiteral("/values/"), FaultRule::Action::MalformedJson)));
        const Reply reply = t.client.get(kSheet1);
        QCOMPARE(reply.status, 200);
        QVERIFY(reply.json().is_discarded());
    }

    // The rule is given with "get" in lower case and still applies to GET requests. Rules added
    // here act on the ordinary client's requests, because both clients talk to the same emulator.
    void controlOverHttp()
    {
        TransportFixture t;
        TestClient control = t.fixture.client();
        QCOMPARE(control.send("POST", "/_emulator/faults",
                              R"({"method":"get","path":"/values/","action":"status","status":500,"times":1})")
                     .status,
                 200);
        const Reply failed = t.client.get(kSheet1);
        QCOMPARE(failed.status, 500);
        QCOMPARE_JSON(failed.json()["error"]["message"], "Internal error encountered.");
        QCOMPARE(t.client.get(kSheet1).status, 200);

        QCOMPARE(control.send("POST", "/_emulator/faults", R"({"path":"/values/","action":"drop"})").status, 200);
        QCOMPARE(control.send("DELETE", "/_emulator/faults", QByteArray()).status, 200);
        // Succeeds because the DELETE removed the drop rule; otherwise the connection would have
        // been closed.
        QCOMPARE(t.client.get(kSheet1).status, 200);
        const Reply bad = control.send("POST", "/_emulator/faults", R"({"path":"/values/","action":"explode"})");
        QCOMPARE(bad.status, 400);
        QCOMPARE_JSON(bad.json(),
                      (Json{{"error", "action must be one of status, delay, drop, malformed, truncate, commit-drop"}}));

        const Reply stats = control.get("/_emulator/stats");
        // Three reads were made: one answered 500 by the rule and two answered 200. Answers made
        // by a fault count, the control calls do not.
        QCOMPARE_JSON(stats.json()["requests"], (Json{{"GET /v4/spreadsheets/{spreadsheetId}/values/{range}", 3}}));
        QCOMPARE(control.send("POST", "/_emulator/stats/reset", QByteArray()).status, 200);
        QCOMPARE_JSON(control.get("/_emulator/stats").json(),
                      Json::parse(R"({"totalRequests": 0, "requests": {}, "tokenExchanges": {}, "reads": {}, "bytesReceived": 0,
                                                 "bytesSent": 0, "quotaRefusals": 0})"));
    }

    void counters()
    {
        TransportFixture t;
        // The fixture's own token request was wiped by its reset, so this one is the single
        // exchange expected below.
        t.fixture.accessToken();
        t.client.get(kSheet1);
        t.client.get("/v4/spreadsheets/SPREADSHEET_ID?fields=spreadsheetId");
        t.client.sendJson("PUT", kSheet1 + "!A1?valueInputOption=RAW", Json{{"values", {{1}}}});
        t.client.get("/v4/nowhere");
        const sheetsemu::Stats stats = t.fixture.emulator.stats();
        // One token exchange, two reads that are served, one write and one unknown path make 5.
        QCOMPARE(stats.totalRequests, 5);
        QCOMPARE(stats.requests, (std::map<QString, qint64>{
                                     {QStringLiteral("POST /token"), 1},
                                     {QStringLiteral("GET /v4/spreadsheets/{spreadsheetId}/values/{range}"), 1},
                                     {QStringLiteral("GET /v4/spreadsheets/{spreadsheetId}"), 1},
                                     {QStringLiteral("PUT /v4/spreadsheets/{spreadsheetId}/values/{range}"), 1},
                                     {QStringLiteral("GET (unknown)"), 1}}));
        QCOMPARE(stats.tokenExchanges, (std::map<QString, qint64>{{kEditor, 1}}));
        QCOMPARE(stats.reads, (std::map<QString, qint64>{{kEditor, 2}})); // not the write, nor what no endpoint serves
        // A loose lower bound: five requests of more than 40 bytes on average.
        QVERIFY(stats.bytesReceived > 5 * 40);
        // Holds because the 200-row answer outweighs the short requests.
        QVERIFY(stats.bytesSent > stats.bytesReceived);
        t.fixture.emulator.resetStats();
        QCOMPARE(t.fixture.emulator.stats().totalRequests, 0);
    }
};

// Runs the tests under a QCoreApplication, which supplies the event loop for sockets and timers
// without a GUI. The moc file has to follow, since the Q_OBJECT class is defined in a .cpp.
QTEST_GUILESS_MAIN(TestEmulatorTransport)
#include "tst_emulator_transport.moc"
