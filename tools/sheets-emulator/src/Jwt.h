#pragma once

#include <QByteArray>

#include <nlohmann/json.hpp>

#include <optional>

namespace sheetsemu {

// A compact JWS: header and claims decoded, the signed part and the signature kept as bytes.
struct Jwt
{
    nlohmann::ordered_json header;
    nlohmann::ordered_json claims;
    QByteArray signingInput; // "<header>.<claims>" as sent
    QByteArray signature;
};

// nullopt unless there are three base64url parts and the first two are JSON objects.
std::optional<Jwt> decodeJwt(const QByteArray &token);

// True when the header names RS256 and the signature verifies with the key.
bool verifyJwt(const Jwt &jwt, const QByteArray &publicKeyPem);

} // namespace sheetsemu
