#include "Jwt.h"

#include "Crypto.h"

#include <QList>

namespace sheetsemu {
namespace {

std::optional<QByteArray> base64Url(const QByteArray &part)
{
    const auto decoded = QByteArray::fromBase64Encoding(
        part, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return decoded.decoded;
}

std::optional<nlohmann::ordered_json> jsonObject(const QByteArray &part)
{
    const auto bytes = base64Url(part);
    if (!bytes)
        return std::nullopt;
    auto value = nlohmann::ordered_json::parse(bytes->toStdString(), nullptr, false);
    if (!value.is_object())
        return std::nullopt;
    return value;
}

} // namespace

std::optional<Jwt> decodeJwt(const QByteArray &token)
{
    const QList<QByteArray> parts = token.split('.');
    if (parts.size() != 3)
        return std::nullopt;
    auto header = jsonObject(parts[0]);
    auto claims = jsonObject(parts[1]);
    auto signature = base64Url(parts[2]);
    if (!header || !claims || !signature || signature->isEmpty())
        return std::nullopt;
    return Jwt{std::move(*header), std::move(*claims), parts[0] + '.' + parts[1], std::move(*signature)};
}

bool verifyJwt(const Jwt &jwt, const QByteArray &publicKeyPem)
{
    const auto alg = jwt.header.find("alg");
    if (alg == jwt.header.end() || *alg != "RS256")
        return false;
    return verifyRs256(jwt.signingInput, jwt.signature, publicKeyPem);
}

} // namespace sheetsemu
