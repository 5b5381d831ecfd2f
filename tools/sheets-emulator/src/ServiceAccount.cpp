#include "sheetsemu/ServiceAccount.h"

#include "Crypto.h"

#include <QUrl>

namespace sheetsemu {

std::optional<ServiceAccountKey> createServiceAccountKey(const QString &clientEmail)
{
    const auto pair = generateRsaKeyPair(2048);
    if (!pair)
        return std::nullopt;
    const qsizetype at = clientEmail.indexOf(u'@');
    const QString domain = at < 0 ? QString() : clientEmail.mid(at + 1);
    const QString project = domain.endsWith(u".iam.gserviceaccount.com") ? domain.section(u'.', 0, 0)
                                                                           : QStringLiteral("kawero-emulator");
    QByteArray clientId;
    for (const char byte : randomBytes(21))
        clientId += char('0' + (static_cast<unsigned char>(byte) % 10));
    clientId[0] = '1';
    const std::string email = clientEmail.toStdString();
    nlohmann::ordered_json document = {
        {"type", "service_account"},
        {"project_id", project.toStdString()},
        {"private_key_id", randomBytes(20).toHex().toStdString()},
        {"private_key", pair->privateKeyPem.toStdString()},
        {"client_email", email},
        {"client_id", clientId.toStdString()},
        {"auth_uri", "https://accounts.google.com/o/oauth2/auth"},
        {"token_uri", "https://oauth2.googleapis.com/token"},
        {"auth_provider_x509_cert_url", "https://www.googleapis.com/oauth2/v1/certs"},
        {"client_x509_cert_url", "https://www.googleapis.com/robot/v1/metadata/x509/"
                                     + QUrl::toPercentEncoding(clientEmail).toStdString()},
        {"universe_domain", "googleapis.com"},
    };
    return ServiceAccountKey{pair->privateKeyPem, pair->publicKeyPem, std::move(document)};
}

std::optional<QByteArray> publicKeyOf(const QByteArray &privateKeyPem)
{
    return publicKeyOfPrivateKey(privateKeyPem);
}

} // namespace sheetsemu
