#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>

namespace kawero {

// A service-account key document, parsed. The private key stays in this object only: it is never
// logged, shown, stored or sent anywhere; the token exchange gets a signed assertion instead.
class ServiceAccount {
public:
    // Parses a key document (JSON text). Throws SheetsError naming the missing or bad field;
    // the message never quotes the document.
    static ServiceAccount fromDocument(const QByteArray &document);

    QString clientEmail() const { return clientEmail_; }
    QUrl tokenUri() const { return tokenUri_; }

    // The RS256-signed JWT bearer assertion for the token exchange: issued at now, valid one hour,
    // for the spreadsheet scope alone (the app reads and writes one spreadsheet and touches no
    // other file: a token must not reach the account's files), addressed to the document's
    // token_uri.
    QByteArray signAssertion(const QDateTime &now) const;

    static constexpr const char *kScopes = "https://www.googleapis.com/auth/spreadsheets";
    static constexpr int kAssertionLifetimeSecs = 3600;

private:
    QString clientEmail_;
    QString privateKeyId_;
    QByteArray privateKeyPem_;
    QUrl tokenUri_;
};

} // namespace kawero
