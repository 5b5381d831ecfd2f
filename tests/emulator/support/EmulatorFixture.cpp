/*
 * Sets up an emulator with two accounts and one spreadsheet, and plays the client side of the
 * token exchange. Claims are built from the fixture's clock, signed with the account's private key
 * and posted as a form, and the reply yields the access token. Setup errors end the run through
 * qFatal, while a failed exchange returns an empty token that the test can examine.
 */
#include "EmulatorFixture.h"

#include <QTest>

#include <map>

namespace emutest {

const sheetsemu::ServiceAccountKey &keyOf(const QString &email)
{
    // Keys last for the whole process, so the public key registered with an emulator matches the
    // private key used to sign later. Returned references stay valid because std::map does not
    // move its elements on insertion.
    static std::map<QString, sheetsemu::ServiceAccountKey> keys;
    auto found = keys.find(email);
    if (found == keys.end())
        found = keys.emplace(email, *sheetsemu::createServiceAccountKey(email)).first;
    return found->second;
}

EmulatorFixture::EmulatorFixture()
{
    // The clock reads the member through this, so a test can move time by assigning now, and the
    // fixture has to stay at its address.
    emulator.setClock([this] { return now; });
    emulator.addAccount(kEditor, keyOf(kEditor).publicKeyPem);
    emulator.addAccount(kOutsider, keyOf(kOutsider).publicKeyPem);
    emulator.addSpreadsheet(kSpreadsheet, QStringLiteral("Survey Selora"), {kEditor});
    if (!emulator.listen())
        qFatal("the emulator cannot listen on the loopback interface");
}

Json EmulatorFixture::assertionClaims(const QString &email) const
{
    return {{"iss", email.toStdString()},
            {"scope", (kSpreadsheetsScope + QStringLiteral(" https://www.googleapis.com/auth/drive")).toStdString()},
            {"aud", kGoogleTokenUrl.toStdString()},
            {"exp", now + 3600},
            {"iat", now}};
}

QByteArray EmulatorFixture::sign(const Json &claims, const QString &email, const Json &header) const
{
    return JwtSigner(keyOf(email).privateKeyPem).sign(header, claims);
}

QByteArray EmulatorFixture::tokenForm(const QByteArray &assertion)
{
    return "grant_type=urn%3Aietf%3Aparams%3Aoauth%3Agrant-type%3Ajwt-bearer&assertion=" + assertion;
}

QByteArray EmulatorFixture::accessToken(const QString &email)
{
    const Reply reply = client().postForm("/token", tokenForm(sign(assertionClaims(email), email)));
    const Json body = reply.json();
    if (reply.status != 200 || !body.is_object() || !body.contains("access_token"))
        return {};
    return QByteArray::fromStdString(body["access_token"].get<std::string>());
}

void EmulatorFixture::setSheet(const QString &title, const Json &rows, int rowCount, int columnCount)
{
    QString error;
    if (!emulator.setSheet(kSpreadsheet, sheetsemu::SheetData{-1, title, rowCount, columnCount, rows}, &error))
        qFatal("setSheet: %s", qPrintable(error));
}

Json EmulatorFixture::rows(const QString &title) const
{
    const auto sheet = emulator.sheet(kSpreadsheet, title);
    return sheet ? sheet->rows : Json();
}

} // namespace emutest
