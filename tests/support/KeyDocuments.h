#pragma once

#include <sheetsemu/ServiceAccount.h>

#include <QByteArray>
#include <QString>

namespace kawero::test {

// A fresh RSA service-account key, as the service hands them out: the key document the app is
// configured with, and the public key the service checks signatures against.
struct KeyPair {
    QByteArray document;
    QByteArray publicKeyPem;
    QString clientEmail;
};

inline KeyPair makeKeyDocument(const QString &clientEmail)
{
    const auto key = sheetsemu::createServiceAccountKey(clientEmail);
    return {QByteArray::fromStdString(key->document.dump(2)), key->publicKeyPem, clientEmail};
}

} // namespace kawero::test
