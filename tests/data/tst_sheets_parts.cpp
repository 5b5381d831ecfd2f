#include "data/sheets/A1.h"
#include "data/sheets/AnswerBody.h"
#include "data/sheets/ServiceAccount.h"
#include "data/sheets/Settings.h"
#include "data/sheets/SheetsError.h"
#include "support/Gzip.h"
#include "support/KeyDocuments.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <openssl/evp.h>
#include <openssl/pem.h>

using namespace kawero;
using kawero::test::gzipped;
using kawero::test::makeKeyDocument;
using kawero::test::withTrailerSize;

namespace {

void writeFile(const QString &path, const QByteArray &content, QFileDevice::Permissions permissions)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    file.setPermissions(permissions);
}

constexpr auto kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

Json jsonOf(const QByteArray &bytes)
{
    return Json::parse(bytes.toStdString());
}

} // namespace

class SheetsPartsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void settingsFromFile();
    void settingsProblems();
    void settingsNeverQuoteAKey();
    void endpoints_data();
    void endpoints();

    void assertionIsSignedForTheService();
    void badKeyDocuments_data();
    void badKeyDocuments();

    void columnLetters();
    void cellTexts();
    void enteredValues();
    void gunzipTakesOneWholeStream();

private:
    test::KeyPair key_;
};

void SheetsPartsTest::initTestCase()
{
    key_ = makeKeyDocument("app-a@kawero-test.iam.gserviceaccount.com");
}

void SheetsPartsTest::settingsFromFile()
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("keys");
    writeFile(dir.filePath("keys/b.json"), key_.document, kOwnerOnly);
    Json settings = {
        {"spreadsheetId", "selora-demo"},
        {"serviceAccountA", jsonOf(key_.document)},     // the document itself
        {"serviceAccountB", "keys/b.json"},             // a path, relative to the settings file
        {"serviceAccountC", key_.document.toStdString()}, // the document as text
        {"sheetsEndpoint", "http://127.0.0.1:8123"},
    };
    writeFile(dir.filePath("settings.json"), QByteArray::fromStdString(settings.dump()), kOwnerOnly);

    const Settings s = Settings::fromFile(dir.filePath("settings.json"));
    QVERIFY2(s.problems.isEmpty(), qPrintable(s.problems.join('\n')));
    QCOMPARE(s.spreadsheetId, QString("selora-demo"));
    for (const QByteArray &doc : {s.serviceAccountA, s.serviceAccountB, s.serviceAccountC})
        QCOMPARE(ServiceAccount::fromDocument(doc).clientEmail(), key_.clientEmail);
    QCOMPARE(s.sheetsEndpoint, QUrl("http://127.0.0.1:8123"));

    settings.erase("sheetsEndpoint");
    writeFile(dir.filePath("settings.json"), QByteArray::fromStdString(settings.dump()), kOwnerOnly);
    QCOMPARE(Settings::fromFile(dir.filePath("settings.json")).sheetsEndpoint, Settings::kDefaultEndpoint);
}

void SheetsPartsTest::settingsProblems()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.json");

    const Settings missing = Settings::fromFile(path);
    QCOMPARE(missing.problems.size(), 1);
    QVERIFY(missing.problems[0].startsWith("no settings file at " + path));

    writeFile(path, "{ not json", kOwnerOnly);
    QVERIFY(Settings::fromFile(path).problems.value(0).contains("is not a JSON object"));

    const Json partial = {{"serviceAccountA", "keys/none.json"}, {"serviceAccountB", 12}};
    writeFile(path, QByteArray::fromStdString(partial.dump()), kOwnerOnly | QFileDevice::ReadOther);
    const Settings s = Settings::fromFile(path);
    QCOMPARE(s.problems, (QStringList{
                             path + " can be read by other users; make it readable by its owner only (chmod 600)",
                             "spreadsheetId is missing",
                             "serviceAccountA: cannot read the key document " + dir.filePath("keys/none.json"),
                             "serviceAccountB must be a key document or a path to one",
                             "serviceAccountC is missing",
                         }));
    QVERIFY(s.serviceAccountA.isEmpty());

    // Settings::load logs each problem; the app still starts.
    test::LogCapture log;
    Settings::load(path);
    QVERIFY(log.contains("settings: spreadsheetId is missing"));
}

void SheetsPartsTest::settingsNeverQuoteAKey()
{
    QTemporaryDir dir;
    Json broken = jsonOf(key_.document);
    broken["private_key"] = "-----BEGIN PRIVATE KEY-----\nTOPSECRETbutbroken\n-----END PRIVATE KEY-----\n";
    writeFile(dir.filePath("key.json"), QByteArray::fromStdString(broken.dump()), kOwnerOnly | QFileDevice::ReadGroup);
    const Json settings = {{"spreadsheetId", "x"}, {"serviceAccountA", "key.json"}, {"serviceAccountB", broken},
                           {"serviceAccountC", jsonOf(key_.document)}};
    writeFile(dir.filePath("settings.json"), QByteArray::fromStdString(settings.dump()), kOwnerOnly);

    test::LogCapture log;
    const Settings s = Settings::load(dir.filePath("settings.json"));
    QCOMPARE(s.problems.size(), 3);
    QVERIFY(s.problems[0].endsWith("key.json can be read by other users; make it readable by its owner only (chmod 600)"));
    QCOMPARE(s.problems[1], "serviceAccountA: the private key of " + key_.clientEmail + " does not load");
    QCOMPARE(s.problems[2], "serviceAccountB: the private key of " + key_.clientEmail + " does not load");
    const QString everything = log.lines().join('\n');
    QVERIFY(!everything.contains("TOPSECRET"));
    QVERIFY(!everything.contains("PRIVATE KEY"));
}

void SheetsPartsTest::endpoints_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("safe");
    QTest::newRow("https") << "https://sheets.googleapis.com" << true;
    QTest::newRow("loopback v4") << "http://127.0.0.1:8080" << true;
    QTest::newRow("loopback range") << "http://127.5.6.7:8080" << true;
    QTest::newRow("loopback v6") << "http://[::1]:8080" << true;
    QTest::newRow("localhost") << "http://localhost:8080" << true;
    QTest::newRow("plain http elsewhere") << "http://sheets.example.com" << false;
    QTest::newRow("plain http to the LAN") << "http://192.168.1.10:8080" << false;
    QTest::newRow("localhost lookalike") << "http://localhost.example.com" << false;
    QTest::newRow("other scheme") << "ftp://127.0.0.1" << false;
    QTest::newRow("no host") << "http://" << false;
}

void SheetsPartsTest::endpoints()
{
    QFETCH(QString, url);
    QFETCH(bool, safe);
    QCOMPARE(Settings::isSafeEndpoint(QUrl(url)), safe);
}

void SheetsPartsTest::assertionIsSignedForTheService()
{
    const ServiceAccount account = ServiceAccount::fromDocument(key_.document);
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1797473113);
    const QByteArray jwt = account.signAssertion(now);
    const QList<QByteArray> parts = jwt.split('.');
    QCOMPARE(parts.size(), 3);
    const auto decode = [](const QByteArray &part) {
        return Json::parse(QByteArray::fromBase64(part, QByteArray::Base64UrlEncoding).toStdString());
    };
    const Json header = decode(parts[0]);
    const Json claims = decode(parts[1]);
    QCOMPARE(header["alg"].get<std::string>(), std::string("RS256"));
    QCOMPARE(claims["iss"].get<std::string>(), key_.clientEmail.toStdString());
    QCOMPARE(claims["scope"].get<std::string>(), std::string("https://www.googleapis.com/auth/spreadsheets"));
    QCOMPARE(claims["aud"].get<std::string>(), std::string("https://oauth2.googleapis.com/token"));
    QCOMPARE(claims["iat"].get<qint64>(), qint64(1797473113));
    QCOMPARE(claims["exp"].get<qint64>(), qint64(1797473113 + 3600));

    // The signature verifies with the account's public key, and only over these exact bytes.
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(key_.publicKeyPem.constData(), -1), &BIO_free);
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pub(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr),
                                                             &EVP_PKEY_free);
    const auto verifies = [&](const QByteArray &input) {
        const QByteArray signature = QByteArray::fromBase64(parts[2], QByteArray::Base64UrlEncoding);
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
        EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha256(), nullptr, pub.get());
        return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
                                size_t(signature.size()), reinterpret_cast<const unsigned char *>(input.constData()),
                                size_t(input.size()))
            == 1;
    };
    QVERIFY(verifies(parts[0] + '.' + parts[1]));
    QVERIFY(!verifies(parts[0] + '.' + parts[1] + 'x'));
}

void SheetsPartsTest::badKeyDocuments_data()
{
    QTest::addColumn<QString>("remove");
    QTest::addColumn<QString>("message");
    QTest::newRow("no email") << "client_email" << "the service-account key document has no \"client_email\"";
    QTest::newRow("no key") << "private_key" << "the service-account key document has no \"private_key\"";
    QTest::newRow("no token address") << "token_uri" << "the service-account key document has no \"token_uri\"";
    QTest::newRow("no type") << "type" << "the service-account key document has no \"type\"";
}

void SheetsPartsTest::badKeyDocuments()
{
    QFETCH(QString, remove);
    QFETCH(QString, message);
    Json doc = jsonOf(key_.document);
    doc.erase(remove.toStdString());
    try {
        ServiceAccount::fromDocument(QByteArray::fromStdString(doc.dump()));
        QFAIL("accepted");
    } catch (const SheetsError &e) {
        QCOMPARE(e.message(), message);
    }
    QVERIFY_THROWS_EXCEPTION(SheetsError, ServiceAccount::fromDocument("[1,2]"));
    Json user = jsonOf(key_.document);
    user["type"] = "authorized_user";
    QVERIFY_THROWS_EXCEPTION(SheetsError, ServiceAccount::fromDocument(QByteArray::fromStdString(user.dump())));
}

void SheetsPartsTest::columnLetters()
{
    const std::pair<int, const char *> cases[] = {{1, "A"}, {2, "B"}, {26, "Z"}, {27, "AA"}, {52, "AZ"},
                                                  {53, "BA"}, {702, "ZZ"}, {703, "AAA"}, {18278, "ZZZ"}};
    for (const auto &[column, letters] : cases)
        QCOMPARE(a1::columnLetters(column), QString(letters));
    QCOMPARE(a1::quotedTitle("garis kemiskinan"), QString("'garis kemiskinan'"));
    QCOMPARE(a1::quotedTitle("Ruta's"), QString("'Ruta''s'"));
}

void SheetsPartsTest::cellTexts()
{
    const std::pair<const char *, const char *> cases[] = {
        {R"("teks")", "teks"}, {"7301", "7301"}, {"3.5", "3.5"}, {"3.0", "3"}, {"-0.25", "-0.25"},
        {"45000", "45000"},    {"true", "true"}, {"false", "false"}, {"null", ""}, {"1e21", "1e+21"},
        {"0.1", "0.1"},        {R"("")", ""},
    };
    for (const auto &[json, text] : cases)
        QCOMPARE(a1::cellText(Json::parse(json)), std::string(text));
    QVERIFY_THROWS_EXCEPTION(SheetsError, a1::cellText(Json::parse("[1]")));
    QVERIFY_THROWS_EXCEPTION(SheetsError, a1::cellText(Json::parse(R"({"a":1})")));
}

void SheetsPartsTest::enteredValues()
{
    // Only what every locale stores exactly as typed goes as typed; any other text goes in its
    // text form, so that it reads back as written.
    const std::pair<const char *, const char *> values[] = {
        {R"x("=HYPERLINK(\"http://x\")")x", R"x("'=HYPERLINK(\"http://x\")")x"},
        {R"("'quoted")", R"("''quoted")"},
        {R"("Sudah")", R"("'Sudah")"},
        {R"(" =1")", R"("' =1")"},
        {R"("+62 812 3456 7890")", R"("'+62 812 3456 7890")"}, // a phone number: a formula otherwise
        {R"("-5.14, 119.43")", R"("'-5.14, 119.43")"},         // a coordinate south of the equator
        {R"("01")", R"("'01")"},                               // would lose its zero
        {R"("12345678901234567")", R"("'12345678901234567")"}, // would lose digits
        {R"("123456789012345")", R"("123456789012345")"},      // fifteen digits are exact
        {R"("05-09-2022")", R"("'05-09-2022")"},               // would become a date
        {R"("1,234")", R"("'1,234")"},                         // separators follow the locale
        {R"("1.234")", R"("'1.234")"},
        {R"("3.5")", R"("'3.5")"},
        {R"("12")", R"("12")"},
        {R"("-4")", R"("-4")"},
        {R"("0")", R"("0")"},
        {R"("-0")", R"("'-0")"},
        {R"("true")", R"("true")"},
        {R"("TRUE")", R"("'TRUE")"},
        {R"("")", R"("")"},
        {"12", "12"},
        {"true", "true"},
        {"null", "null"},
    };
    for (const auto &[in, out] : values)
        QCOMPARE(a1::enteredValue(Json::parse(in)).dump(), Json::parse(out).dump());

    const std::pair<const char *, const char *> keys[] = {
        {"17", "17"},          {"001", "'001"}, {"1.50", "'1.50"}, {"TRUE", "'TRUE"},
        {"=A1", "'=A1"},       {"abc", "'abc"}, {"3f2c9a4e-0b1d-4c2e-9f7a-1b2c3d4e5f60", "'3f2c9a4e-0b1d-4c2e-9f7a-1b2c3d4e5f60"},
        {"-4", "-4"},
    };
    for (const auto &[key, out] : keys)
        QCOMPARE(a1::enteredKey(key).get<std::string>(), std::string(out));
}

void SheetsPartsTest::gunzipTakesOneWholeStream()
{
    QByteArray text;
    for (int i = 0; i < 5000; ++i)
        text += "[\"" + QByteArray::number(i) + "\",\"Lembah Hijau\"],";
    const QByteArray stream = gzipped(text);
    const std::optional<QByteArray> inflated = gunzip(stream);
    QVERIFY(inflated);
    QCOMPARE(*inflated, text);
    QCOMPARE(gunzip(gzipped(QByteArray())), std::optional<QByteArray>(QByteArray()));

    const std::pair<const char *, QByteArray> refused[] = {
        {"a trailer size too small", withTrailerSize(stream, quint32(text.size() - 1))},
        {"a trailer size too large", withTrailerSize(stream, quint32(text.size() + 1))},
        {"a trailer size no stream this short makes", withTrailerSize(stream, 0xFFFFFFF0u)},
        {"cut short", stream.left(stream.size() - 5)},
        {"two streams", stream + stream},
        {"bytes after the stream", stream + "x"},
        {"not gzip", text.left(100)},
        {"nothing", QByteArray()},
    };
    for (const auto &[what, bytes] : refused)
        QVERIFY2(!gunzip(bytes), what);
}

QTEST_GUILESS_MAIN(SheetsPartsTest)
#include "tst_sheets_parts.moc"
