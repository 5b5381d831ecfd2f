#pragma once

#include <QByteArray>

#include <optional>

namespace sheetsemu {

bool isPublicKeyPem(const QByteArray &pem);

// RSASSA-PKCS1-v1_5 with SHA-256 (JWT "RS256") against a PEM public key.
bool verifyRs256(const QByteArray &data, const QByteArray &signature, const QByteArray &publicKeyPem);

struct RsaKeyPair
{
    QByteArray privateKeyPem; // PKCS#8, "-----BEGIN PRIVATE KEY-----"
    QByteArray publicKeyPem;  // SubjectPublicKeyInfo, "-----BEGIN PUBLIC KEY-----"
};

std::optional<RsaKeyPair> generateRsaKeyPair(int bits);
std::optional<QByteArray> publicKeyOfPrivateKey(const QByteArray &privateKeyPem);

QByteArray randomBytes(int count);

} // namespace sheetsemu
