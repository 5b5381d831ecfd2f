#pragma once

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace sheetsemu {

// A fresh service account key: an RSA 2048 pair and the key document a client loads
// ("type": "service_account", "private_key", "client_email", "token_uri", ...).
struct ServiceAccountKey
{
    QByteArray privateKeyPem; // PKCS#8
    QByteArray publicKeyPem;
    nlohmann::ordered_json document;
};

std::optional<ServiceAccountKey> createServiceAccountKey(const QString &clientEmail);

// The public key that matches a PEM private key (a key document's "private_key").
std::optional<QByteArray> publicKeyOf(const QByteArray &privateKeyPem);

} // namespace sheetsemu
