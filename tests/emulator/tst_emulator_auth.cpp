// The token endpoint and the bearer check in front of the API, answered as the service does.

#include "support/EmulatorFixture.h"
#include "support/JsonCompare.h"

#include <QTest>

using namespace emutest;

namespace {

const QByteArray kMetadata = "/v4/spreadsheets/SPREADSHEET_ID";

QByteArray tamper(const QByteArray &jwt)
{
    QByteArray changed = jwt;
    const qsizetype at = changed.lastIndexOf('.') + 5;
    changed[at] = changed[at] == 'A' ? 'B' : 'A';
    return changed;
}

} // namespace

class TestEmulatorAuth : public QObject
{
    Q_OBJECT

private slots:
    void tokenExchangeAcceptsSignedAssertion()
    {
        EmulatorFixture fixture;
        TestClient client = fixture.client();
        const Reply reply = client.postForm("/token", EmulatorFixture::tokenForm(fixture.sign(fixture.assertionClaims())));
        QCOMPARE(reply.status, 200);
        const Json body = reply.json();
        QVERIFY(body["access_token"].is_string());
        QCOMPARE_JSON(body["expires_in"], 3599);
        QCOMPARE_JSON(body["token_type"], "Bearer");
        QCOMPARE(reply.header("Content-Type"), QByteArray("application/json; charset=UTF-8"));

        client.setBearer(QByteArray::fromStdString(body["access_token"].get<std::string>()));
        QCOMPARE(client.get(kMetadata).status, 200);
        QCOMPARE(fixture.emulator.stats().tokenExchanges.at(kEditor), 1);
    }

    void tokenExchangeRefusals_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QByteArray>("error");
        QTest::addColumn<QByteArray>("description");

        const QByteArray timeframe = "Invalid JWT: Token must be a short-lived token (60 minutes) and in a reasonable "
                                     "timeframe. Check your iat and exp values in the JWT claim.";
        QTest::newRow("tampered signature") << "tamper" << QByteArray("invalid_grant") << QByteArray("Invalid JWT Signature.");
        QTest::newRow("signed by another key") << "other key" << QByteArray("invalid_grant") << QByteArray("Invalid JWT Signature.");
        QTest::newRow("expired") << "expired" << QByteArray("invalid_grant") << timeframe;
        QTest::newRow("longer than an hour") << "long" << QByteArray("invalid_grant") << timeframe;
        QTest::newRow("issued in the future") << "future" << QByteArray("invalid_grant") << timeframe;
        QTest::newRow("wrong audience") << "audience" << QByteArray("invalid_grant")
                                        << QByteArray("Invalid JWT: Failed audience check.");
        QTest::newRow("no scope") << "no scope" << QByteArray("invalid_scope")
                                  << QByteArray("Invalid OAuth scope or ID token audience provided.");
        QTest::newRow("unknown account") << "unknown account" << QByteArray("invalid_grant")
                                         << QByteArray("Invalid grant: account not found");
        QTest::newRow("other grant type") << "grant type" << QByteArray("unsupported_grant_type")
                                          << QByteArray("Invalid grant_type: client_credentials");
    }

    void tokenExchangeRefusals()
    {
        QFETCH(QString, change);
        QFETCH(QByteArray, error);
        QFETCH(QByteArray, description);

        EmulatorFixture fixture;
        Json claims = fixture.assertionClaims();
        QString signer = kEditor;
        if (change == u"expired") {
            claims["iat"] = fixture.now - 4000;
            claims["exp"] = fixture.now - 400;
        } else if (change == u"long") {
            claims["exp"] = fixture.now + 7200;
        } else if (change == u"future") {
            claims["iat"] = fixture.now + 600;
            claims["exp"] = fixture.now + 1200;
        } else if (change == u"audience") {
            claims["aud"] = "https://example.com/token";
        } else if (change == u"no scope") {
            claims.erase("scope");
        } else if (change == u"unknown account") {
            claims["iss"] = "stranger@kawero-test.iam.gserviceaccount.com";
        } else if (change == u"other key") {
            signer = kOutsider;
        }
        QByteArray assertion = fixture.sign(claims, signer);
        if (change == u"tamper")
            assertion = tamper(assertion);
        QByteArray form = EmulatorFixture::tokenForm(assertion);
        if (change == u"grant type")
            form = "grant_type=client_credentials&assertion=" + assertion;

        const Reply reply = fixture.client().postForm("/token", form);
        QCOMPARE(reply.status, 400);
        QCOMPARE_JSON(reply.json(), (Json{{"error", error.toStdString()}, {"error_description", description.toStdString()}}));
        QVERIFY(fixture.emulator.stats().tokenExchanges.empty());
    }

    // A client whose token URL points at the emulator signs for that URL.
    void emulatorTokenUrlIsAnAudience()
    {
        EmulatorFixture fixture;
        Json claims = fixture.assertionClaims();
        claims["aud"] = fixture.emulator.tokenUrl().toString().toStdString();
        QCOMPARE(fixture.client().postForm("/token", EmulatorFixture::tokenForm(fixture.sign(claims))).status, 200);
    }

    void selfSignedJwtAsBearer_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("status");

        QTest::newRow("with scopes") << "" << 200;
        QTest::newRow("addressed to the service") << "audience" << 200;
        QTest::newRow("tampered") << "tamper" << 401;
        QTest::newRow("expired") << "expired" << 401;
        QTest::newRow("sub is someone else") << "sub" << 401;
    }

    void selfSignedJwtAsBearer()
    {
        QFETCH(QString, change);
        QFETCH(int, status);

        EmulatorFixture fixture;
        Json claims = {{"iss", kEditor.toStdString()},
                       {"sub", kEditor.toStdString()},
                       {"scope", kSpreadsheetsScope.toStdString()},
                       {"exp", fixture.now + 3600},
                       {"iat", fixture.now}};
        if (change == u"audience") {
            claims.erase("scope");
            claims["aud"] = "https://sheets.googleapis.com/";
        } else if (change == u"expired") {
            fixture.now += 3601;
        } else if (change == u"sub") {
            claims["sub"] = kOutsider.toStdString();
        }
        QByteArray jwt = fixture.sign(claims, kEditor, Json{{"alg", "RS256"}, {"typ", "JWT"}, {"kid", "key-1"}});
        if (change == u"tamper")
            jwt = tamper(jwt);

        TestClient client = fixture.client();
        client.setBearer(jwt);
        QCOMPARE(client.get(kMetadata).status, status);
    }

    void apiRefusals_data()
    {
        QTest::addColumn<QString>("caller");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("status");

        const QString unauthenticated = QStringLiteral(
            "Request had invalid authentication credentials. Expected OAuth 2 access token, login cookie or other "
            "valid authentication credential. See https://developers.google.com/identity/sign-in/web/devconsole-project.");
        QTest::newRow("no credentials") << "none" << kMetadata << 401 << unauthenticated << "UNAUTHENTICATED";
        QTest::newRow("unknown token") << "made up" << kMetadata << 401 << unauthenticated << "UNAUTHENTICATED";
        QTest::newRow("token past its hour") << "expired" << kMetadata << 401 << unauthenticated << "UNAUTHENTICATED";
        QTest::newRow("not an editor") << "outsider" << kMetadata << 403 << "The caller does not have permission"
                                       << "PERMISSION_DENIED";
        QTest::newRow("unknown spreadsheet") << "editor" << QByteArray("/v4/spreadsheets/nope") << 404
                                             << "Requested entity was not found." << "NOT_FOUND";
        QTest::newRow("unknown method") << "editor" << QByteArray("/v4/spreadsheets/SPREADSHEET_ID/frobnicate") << 404
                                        << "Method not found." << "NOT_FOUND";
    }

    void apiRefusals()
    {
        QFETCH(QString, caller);
        QFETCH(QByteArray, path);
        QFETCH(int, code);
        QFETCH(QString, message);
        QFETCH(QString, status);

        EmulatorFixture fixture;
        TestClient client = fixture.client();
        if (caller == u"made up")
            client.setBearer("ya29.made-up");
        else if (caller == u"outsider")
            client.setBearer(fixture.accessToken(kOutsider));
        else if (caller != u"none")
            client.setBearer(fixture.accessToken(kEditor));
        if (caller == u"expired")
            fixture.now += 3600;

        const Reply reply = client.get(path);
        QCOMPARE(reply.status, code);
        QCOMPARE_JSON(reply.json(), (Json{{"error", {{"code", code}, {"message", message.toStdString()},
                                                {"status", status.toStdString()}}}}));
    }

    // A read-only scope reads but does not write.
    void readOnlyScope()
    {
        EmulatorFixture fixture;
        fixture.setSheet(QStringLiteral("Sheet1"), Json::array());
        Json claims = fixture.assertionClaims();
        claims["scope"] = "https://www.googleapis.com/auth/spreadsheets.readonly";
        const Reply token = fixture.client().postForm("/token", EmulatorFixture::tokenForm(fixture.sign(claims)));
        QCOMPARE(token.status, 200);
        TestClient client = fixture.client();
        client.setBearer(QByteArray::fromStdString(token.json()["access_token"].get<std::string>()));
        QCOMPARE(client.get("/v4/spreadsheets/SPREADSHEET_ID/values/Sheet1").status, 200);
        const Reply write = client.sendJson("PUT", "/v4/spreadsheets/SPREADSHEET_ID/values/Sheet1!A1?valueInputOption=RAW",
                                            Json{{"values", {{1}}}});
        QCOMPARE(write.status, 403);
        QCOMPARE_JSON(write.json()["error"]["message"], "Request had insufficient authentication scopes.");
    }
};

QTEST_GUILESS_MAIN(TestEmulatorAuth)
#include "tst_emulator_auth.moc"
