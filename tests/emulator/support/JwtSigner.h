#pragma once

#include <QByteArray>

#include <nlohmann/json.hpp>

namespace emutest {

// Signs compact JWTs with RS256, the way a service-account client does, from a PEM private key.
class JwtSigner
{
public:
    explicit JwtSigner(QByteArray privateKeyPem) : privateKeyPem_(std::move(privateKeyPem)) {}

    QByteArray sign(const nlohmann::ordered_json &header, const nlohmann::ordered_json &claims) const;

private:
    QByteArray privateKeyPem_;
};

QByteArray base64Url(const QByteArray &bytes);

} // namespace emutest
