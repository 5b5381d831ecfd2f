#pragma once

#include "JwtSigner.h"
#include "TestClient.h"

#include "sheetsemu/Emulator.h"
#include "sheetsemu/ServiceAccount.h"

#include <QString>

namespace emutest {

constexpr qint64 kNow = 1797473113;
inline const QString kEditor = QStringLiteral("editor@kawero-test.iam.gserviceaccount.com");
inline const QString kOutsider = QStringLiteral("outsider@kawero-test.iam.gserviceaccount.com");
inline const QString kSpreadsheet = QStringLiteral("SPREADSHEET_ID");
inline const QString kSpreadsheetsScope = QStringLiteral("https://www.googleapis.com/auth/spreadsheets");
inline const QString kGoogleTokenUrl = QStringLiteral("https://oauth2.googleapis.com/token");

// An emulator listening on a free loopback port, its clock held at `now`, with two accounts
// (kEditor may edit kSpreadsheet, kOutsider may not) and kSpreadsheet holding no sheet yet.
class EmulatorFixture
{
public:
    EmulatorFixture();

    sheetsemu::Emulator emulator;
    qint64 now = kNow;

    TestClient client() const { return TestClient(emulator.baseUrl()); }

    // The claims an official client puts in its token request, for `email`.
    Json assertionClaims(const QString &email = kEditor) const;
    QByteArray sign(const Json &claims, const QString &email = kEditor,
                    const Json &header = Json{{"alg", "RS256"}, {"typ", "JWT"}}) const;
    static QByteArray tokenForm(const QByteArray &assertion);
    // An access token from the token endpoint, or empty when the exchange failed.
    QByteArray accessToken(const QString &email = kEditor);

    void setSheet(const QString &title, const Json &rows, int rowCount = 1000, int columnCount = 26);
    Json rows(const QString &title) const;
};

const sheetsemu::ServiceAccountKey &keyOf(const QString &email);

} // namespace emutest
