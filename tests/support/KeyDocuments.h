#pragma once

#include "data/Json.h"

#include <QByteArray>
#include <QString>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <memory>

namespace kawero::test {

// A fresh RSA service-account key, as the service hands them out: the key document the app is
// configured with, and the public key the service checks signatures against.
struct KeyPair {
    QByteArray document;
    QByteArray publicKeyPem;
    QString clientEmail;
};

inline KeyPair makeKeyDocument(const QString &clientEmail, const QString &tokenUri = "https://oauth2.googleapis.com/token")
{
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_RSA_gen(2048), &EVP_PKEY_free);
    const auto pem = [&](bool isPrivate) {
        std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
        if (isPrivate)
            PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr);
        else
            PEM_write_bio_PUBKEY(bio.get(), key.get());
        char *data = nullptr;
        const long len = BIO_get_mem_data(bio.get(), &data);
        return QByteArray(data, int(len));
    };
    const Json doc = {
        {"type", "service_account"},
        {"project_id", "kawero-test"},
        {"private_key_id", "0123456789abcdef"},
        {"private_key", pem(true).toStdString()},
        {"client_email", clientEmail.toStdString()},
        {"client_id", "100000000000000000001"},
        {"auth_uri", "https://accounts.google.com/o/oauth2/auth"},
        {"token_uri", tokenUri.toStdString()},
    };
    return {QByteArray::fromStdString(doc.dump(2)), pem(false), clientEmail};
}

} // namespace kawero::test
