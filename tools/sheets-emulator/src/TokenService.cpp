/*
 * Issues access tokens and decides whom a bearer credential stands for. exchange checks a signed
 * assertion and stores a random token in tokens_ together with its grant and expiry. authenticate
 * looks a credential up there first and otherwise tries it as a self-signed JWT, using the same
 * signature and lifetime checks. The resulting grant is later put to grantAllows, which knows only
 * scopes and not spreadsheets.
 */
#include "TokenService.h"

#include "Crypto.h"
#include "Jwt.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace sheetsemu {
namespace {

using Json = nlohmann::ordered_json;

const QString kScopePrefix = QStringLiteral("https://www.googleapis.com/auth/");
const QString kJwtBearer = QStringLiteral("urn:ietf:params:oauth:grant-type:jwt-bearer");
// Seconds of tolerance for iat only; exp gets none.
constexpr qint64 kClockSkew = 60;
// Seconds; limits the span between iat and exp and also sets how long an issued token lives.
constexpr qint64 kMaxLifetime = 3600;

struct TokenError
{
    QByteArray error;
    QByteArray description;
};

// Every refusal has status 400; callers tell them apart by the error field.
HttpResponse tokenErrorResponse(const TokenError &failure)
{
    const Json body = {{"error", failure.error.toStdString()},
                       {"error_description", failure.description.toStdString()}};
    return {400, QByteArray::fromStdString(body.dump(2))};
}

// A missing claim and one that is not a string both come back empty, so callers need only one
// test.
QString claimString(const Json &claims, const char *key)
{
    const auto it = claims.find(key);
    return it != claims.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// Fractions are cut off, so 1000.9 counts as 1000. A missing or non-numeric claim gives nullopt,
// which fails the lifetime check.
std::optional<qint64> claimSeconds(const Json &claims, const char *key)
{
    const auto it = claims.find(key);
    if (it == claims.end() || !it->is_number())
        return std::nullopt;
    return qint64(it->get<double>());
}

// iat not ahead of now beyond the skew, exp still ahead, and at most an hour between them.
bool lifetimeAcceptable(const Json &claims, qint64 now)
{
    // With now at 1000, an iat of 1060 passes and 1061 fails, while an exp of 1000 has already run
    // out. For an iat of 1000, the latest exp is 4600.
    const auto iat = claimSeconds(claims, "iat");
    const auto exp = claimSeconds(claims, "exp");
    return iat && exp && *iat <= now + kClockSkew && *exp > now && *exp > *iat && *exp - *iat <= kMaxLifetime;
}

QStringList scopesOf(const Json &claims)
{
    return claimString(claims, "scope").split(u' ', Qt::SkipEmptyParts);
}

} // namespace

bool grantAllows(const AccessGrant &grant, bool write)
{
    // Such a grant comes only from authenticate, after its audience check; exchange refuses an
    // assertion without scopes.
    if (grant.scopes.isEmpty())
        return true;
    QStringList accepted = {kScopePrefix + QStringLiteral("spreadsheets"), kScopePrefix + QStringLiteral("drive"),
                            kScopePrefix + QStringLiteral("drive.file")};
    // Reading accepts the writing scopes too, so the read-only ones are added to the list rather
    // than replacing it.
    if (!write) {
        accepted << kScopePrefix + QStringLiteral("spreadsheets.readonly")
                 << kScopePrefix + QStringLiteral("drive.readonly");
    }
    for (const QString &scope : grant.scopes) {
        if (accepted.contains(scope))
            return true;
    }
    return false;
}

HttpResponse TokenService::exchange(const HttpRequest &request, const Accounts &accounts, qint64 now,
                                    const QStringList &audiences, QString *issuedTo)
{
    QString grantType;
    QByteArray assertion;
    // When a field is repeated, the last value wins.
    for (const auto &[name, value] : decodeForm(request.body)) {
        if (name == u"grant_type")
            grantType = value;
        else if (name == u"assertion")
            assertion = value.toUtf8();
    }
    if (grantType != kJwtBearer)
        return tokenErrorResponse({"unsupported_grant_type", "Invalid grant_type: " + grantType.toUtf8()});
    if (assertion.isEmpty())
        return tokenErrorResponse({"invalid_request", "Missing required parameter: assertion"});

    // Decoding comes before verification because the iss claim is needed to find the account whose
    // key checks the signature. The other claims are used only after verifyJwt.
    const auto jwt = decodeJwt(assertion);
    if (!jwt)
        return tokenErrorResponse({"invalid_grant", "Invalid JWT Signature."});
    const QString issuer = claimString(jwt->claims, "iss");
    const auto account = accounts.find(issuer);
    if (account == accounts.end())
        return tokenErrorResponse({"invalid_grant", "Invalid grant: account not found"});
    if (!verifyJwt(*jwt, account->second))
        return tokenErrorResponse({"invalid_grant", "Invalid JWT Signature."});
    if (!lifetimeAcceptable(jwt->claims, now)) {
        return tokenErrorResponse(
            {"invalid_grant",
             "Invalid JWT: Token must be a short-lived token (60 minutes) and in a reasonable timeframe. "
             "Check your iat and exp values in the JWT claim."});
    }
    if (!audiences.contains(claimString(jwt->claims, "aud")))
        return tokenErrorResponse({"invalid_grant", "Invalid JWT: Failed audience check."});
    const QStringList scopes = scopesOf(jwt->claims);
    const bool scopesKnown = std::all_of(scopes.begin(), scopes.end(),
                                         [](const QString &scope) { return scope.startsWith(kScopePrefix); });
    // The empty case needs its own test, since all_of is true for an empty list.
    if (scopes.isEmpty() || !scopesKnown)
        return tokenErrorResponse({"invalid_scope", "Invalid OAuth scope or ID token audience provided."});

    // Expired tokens are dropped here, on each successful exchange; authenticate is const and
    // merely refuses them. erase returns the next iterator, so the loop must not advance again.
    for (auto it = tokens_.begin(); it != tokens_.end();)
        it = it->expiresAt <= now ? tokens_.erase(it) : std::next(it);
    // 48 random bytes make 64 base64url characters, 69 with the prefix.
    const QByteArray token = "ya29." + randomBytes(48).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    tokens_.insert(token, Token{{issuer, scopes}, now + kMaxLifetime});
    if (issuedTo)
        *issuedTo = issuer;
    // Announces 3599 seconds while the stored token lasts 3600, so a client stops using it before
    // it lapses here.
    const Json body = {{"access_token", token.toStdString()}, {"expires_in", kMaxLifetime - 1}, {"token_type", "Bearer"}};
    return {200, QByteArray::fromStdString(body.dump(2))};
}

std::optional<AccessGrant> TokenService::authenticate(const QByteArray &authorization, const Accounts &accounts,
                                                      qint64 now) const
{
    const QByteArray scheme = authorization.left(7);
    if (scheme.compare("Bearer ", Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const QByteArray credential = authorization.mid(7).trimmed();
    // A stored token is settled here either way: once expired it is refused and not tried as a
    // JWT.
    if (const auto it = tokens_.constFind(credential); it != tokens_.constEnd())
        return it->expiresAt > now ? std::optional(it->grant) : std::nullopt;

    // A self-signed JWT: the account signs for itself, addressed to the service or with scopes.
    const auto jwt = decodeJwt(credential);
    if (!jwt)
        return std::nullopt;
    const QString issuer = claimString(jwt->claims, "iss");
    const auto account = accounts.find(issuer);
    // The tests run left to right, so account is dereferenced only after it is known to exist.
    if (account == accounts.end() || claimString(jwt->claims, "sub") != issuer
        || !verifyJwt(*jwt, account->second) || !lifetimeAcceptable(jwt->claims, now))
        return std::nullopt;
    const QStringList scopes = scopesOf(jwt->claims);
    if (!scopes.isEmpty())
        return AccessGrant{issuer, scopes};
    // Without scopes the token must name the service as its audience, with or without the final
    // slash. The empty scope list then tells grantAllows to permit both reading and writing.
    const QString audience = claimString(jwt->claims, "aud");
    if (audience == u"https://sheets.googleapis.com/" || audience == u"https://sheets.googleapis.com")
        return AccessGrant{issuer, {}};
    return std::nullopt;
}

} // namespace sheetsemu
