// The service's per-minute request quotas: per account and per project, reads and writes
// apart, windows on the clock's minutes, and the 429 document that names the quota.

#include "support/EmulatorFixture.h"
#include "support/JsonCompare.h"

#include <QTest>

using namespace emutest;

namespace {

const QByteArray kRead = "/v4/spreadsheets/SPREADSHEET_ID/values/Sheet1!A1";
const QByteArray kWrite = "/v4/spreadsheets/SPREADSHEET_ID/values/Sheet1!A1?valueInputOption=RAW";
const QString kThird = QStringLiteral("third@kawero-test.iam.gserviceaccount.com");

Json quotaError(const char *kind, bool perUser, int limit)
{
    const std::string noun = kind;
    const std::string lower = noun == "Read" ? "read" : "write";
    const std::string limitName = perUser ? noun + " requests per minute per user" : noun + " requests per minute";
    return {{"error",
             {{"code", 429},
              {"message", "Quota exceeded for quota metric '" + noun + " requests' and limit '" + limitName
                              + "' of service 'sheets.googleapis.com' for consumer 'project_number:0'."},
              {"status", "RESOURCE_EXHAUSTED"},
              {"details",
               {{{"@type", "type.googleapis.com/google.rpc.ErrorInfo"},
                 {"reason", "RATE_LIMIT_EXCEEDED"},
                 {"domain", "googleapis.com"},
                 {"metadata",
                  {{"service", "sheets.googleapis.com"},
                   {"consumer", "projects/0"},
                   {"quota_metric", "sheets.googleapis.com/" + lower + "_requests"},
                   {"quota_limit", noun + "RequestsPerMinutePer" + (perUser ? "User" : "Project")},
                   {"quota_limit_value", std::to_string(limit)},
                   {"quota_unit", perUser ? "1/min/{project}/{user}" : "1/min/{project}"},
                   {"quota_location", "global"}}}},
                {{"@type", "type.googleapis.com/google.rpc.Help"},
                 {"links",
                  {{{"description", "Request a higher quota limit."},
                    {"url", "https://cloud.google.com/docs/quotas/help/request_increase"}}}}}}}}}};
}

// kEditor, kOutsider and kThird all edit the spreadsheet; each has a client with its token.
struct QuotaFixture
{
    QuotaFixture()
    {
        fixture.setSheet(QStringLiteral("Sheet1"), Json::parse(R"([["awal"]])"));
        fixture.emulator.addAccount(kThird, keyOf(kThird).publicKeyPem);
        for (const QString &account : {kEditor, kOutsider, kThird}) {
            fixture.emulator.grant(kSpreadsheet, account);
            TestClient client = fixture.client();
            client.setBearer(fixture.accessToken(account));
            clients.push_back(std::move(client));
        }
    }

    int reads(TestClient &client, int count)
    {
        int ok = 0;
        for (int i = 0; i < count; ++i)
            ok += client.get(kRead).status == 200;
        return ok;
    }

    Reply write(TestClient &client, const char *value)
    {
        return client.sendJson("PUT", kWrite, Json{{"values", {{value}}}});
    }

    EmulatorFixture fixture;
    std::vector<TestClient> clients;
};

} // namespace

class TestEmulatorQuota : public QObject
{
    Q_OBJECT

private slots:
    // At the service's limits: the account's 61st read in a minute is refused; its writes and
    // another account's reads still go through.
    void readsPerAccount()
    {
        QuotaFixture q;
        q.fixture.emulator.setQuota(sheetsemu::Quota{});
        TestClient &editor = q.clients[0];
        QCOMPARE(q.reads(editor, 60), 60);
        const Reply refused = editor.get(kRead);
        QCOMPARE(refused.status, 429);
        QCOMPARE_JSON(refused.json(), quotaError("Read", true, 60));
        QCOMPARE(editor.get("/v4/spreadsheets/SPREADSHEET_ID").status, 429); // metadata is a read too
        QCOMPARE(q.write(editor, "tulis").status, 200);
        QCOMPARE(q.reads(q.clients[1], 1), 1);
        QCOMPARE(q.fixture.emulator.stats().quotaRefusals, 2);
    }

    // Every account belongs to one project: its limit counts them all. A refused write
    // changes nothing.
    void project()
    {
        QuotaFixture q;
        q.fixture.emulator.setQuota(sheetsemu::Quota{2, 2, 3, 3});
        QCOMPARE(q.reads(q.clients[0], 2), 2);
        QCOMPARE(q.reads(q.clients[1], 1), 1);
        const Reply refused = q.clients[2].get(kRead);
        QCOMPARE(refused.status, 429);
        QCOMPARE_JSON(refused.json(), quotaError("Read", false, 3));

        QCOMPARE(q.write(q.clients[0], "satu").status, 200);
        QCOMPARE(q.write(q.clients[1], "dua").status, 200);
        QCOMPARE(q.write(q.clients[2], "tiga").status, 200);
        const Reply refusedWrite = q.write(q.clients[2], "empat");
        QCOMPARE(refusedWrite.status, 429);
        QCOMPARE_JSON(refusedWrite.json(), quotaError("Write", false, 3));
        QCOMPARE_JSON(q.fixture.rows(QStringLiteral("Sheet1")), Json::parse(R"([["tiga"]])"));
        QCOMPARE(q.fixture.emulator.stats().quotaRefusals, 2);
    }

    // Windows are the clock's whole minutes; token exchanges count against nothing.
    void nextMinute()
    {
        QuotaFixture q;
        q.fixture.emulator.setQuota(sheetsemu::Quota{1, 1, 300, 300});
        const qint64 minute = q.fixture.now / 60 * 60;
        QCOMPARE(q.reads(q.clients[0], 2), 1);
        QVERIFY(!q.fixture.accessToken(kEditor).isEmpty());
        q.fixture.now = minute + 59;
        QCOMPARE(q.reads(q.clients[0], 1), 0);
        q.fixture.now = minute + 60;
        QCOMPARE(q.reads(q.clients[0], 2), 1);

        q.fixture.emulator.setQuota(std::nullopt);
        QCOMPARE(q.reads(q.clients[0], 3), 3);
    }

    // A 429 fault without a message answers as the account's quota does.
    void faultAnswersWithTheQuotaDocument()
    {
        QuotaFixture q;
        sheetsemu::FaultRule rule;
        rule.path = QStringLiteral("/values/");
        rule.status = 429;
        QVERIFY(q.fixture.emulator.addFault(rule));
        QCOMPARE_JSON(q.write(q.clients[0], "x").json(), quotaError("Write", true, 60));
        QCOMPARE_JSON(q.clients[0].get(kRead).json(), quotaError("Read", true, 60));
        QCOMPARE(q.fixture.emulator.stats().quotaRefusals, 0);
    }
};

QTEST_GUILESS_MAIN(TestEmulatorQuota)
#include "tst_emulator_quota.moc"
