#pragma once

#include "HttpMessage.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>

namespace sheetsemu {

// Who a request acts for, and with which OAuth scopes.
struct AccessGrant
{
    QString account;
    QStringList scopes; // empty: a self-signed token addressed to the service itself
};

// True when the grant may call the spreadsheet methods (`write`: the methods that change data).
bool grantAllows(const AccessGrant &grant, bool write);

// The OAuth side: exchanges signed assertions for access tokens and recognises the bearer
// tokens on API calls, access tokens as well as self-signed JWTs.
class TokenService
{
public:
    using Accounts = std::map<QString, QByteArray>;

    // Answers POST /token. `audiences` are the token URLs an assertion may be addressed to.
    // On success `issuedTo` names the account.
    HttpResponse exchange(const HttpRequest &request, const Accounts &accounts, qint64 now,
                          const QStringList &audiences, QString *issuedTo);

    std::optional<AccessGrant> authenticate(const QByteArray &authorization, const Accounts &accounts,
                                            qint64 now) const;

private:
    struct Token
    {
        AccessGrant grant;
        qint64 expiresAt = 0;
    };
    QHash<QByteArray, Token> tokens_;
};

} // namespace sheetsemu
