/*
 * Turns the JSON text of a key document into a ServiceAccount and signs with it the assertion that
 * a token exchange asks for. fromDocument checks the fields and loads the private key once as a
 * test, then keeps only its PEM text; signAssertion loads the key again from that text for each
 * signature. The failures found on either path leave as SheetsError with cause Setup, whose
 * messages name a field or the account's email but no key content.
 */
#include "data/sheets/ServiceAccount.h"

#include "data/Json.h"
#include "data/sheets/SheetsError.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace kawero {

namespace {

// JWT parts use the URL alphabet without padding: the single byte 0xFB becomes "-w", where plain
// base64 gives "+w==".
QByteArray base64Url(const QByteArray &bytes)
{
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

using PKey = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

// A key document the app cannot use: the settings need mending, not the network.
SheetsError unusable(const QString &message)
{
    return SheetsError(SheetsError::Cause::Setup, message);
}

// Gives a null PKey when the text holds no loadable key, so callers must test the result. The BIO
// reads pem's bytes in place, which is fine because it is freed before pem can go away.
PKey loadPrivateKey(const QByteArray &pem)
{
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())), &BIO_free);
    EVP_PKEY *key = bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr;
    return PKey(key, &EVP_PKEY_free);
}

QString field(const Json &doc, const char *name)
{
    // A missing member, one that is not a string and an empty string all fail alike, so a value
    // returned from here is never empty.
    const auto it = doc.find(name);
    if (it == doc.end() || !it->is_string() || it->get_ref<const std::string &>().empty())
        throw unusable(QStringLiteral("the service-account key document has no \"%1\"").arg(QLatin1String(name)));
    return toQString(it->get_ref<const std::string &>());
}

} // namespace

ServiceAccount ServiceAccount::fromDocument(const QByteArray &document)
{
    // With exceptions switched off, malformed text comes back as a discarded value, which the next
    // test turns into a SheetsError.
    const Json doc = Json::parse(document.constData(), document.constData() + document.size(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
        throw unusable(QStringLiteral("the service-account key document is not a JSON object"));
    if (field(doc, "type") != QLatin1String("service_account"))
        throw unusable(QStringLiteral("the key document is not of type \"service_account\""));

    ServiceAccount account;
    account.clientEmail_ = field(doc, "client_email");
    account.privateKeyPem_ = field(doc, "private_key").toUtf8();
    account.tokenUri_ = QUrl(field(doc, "token_uri"));
    // The key id is optional: without it signAssertion leaves "kid" out of the header.
    if (doc.contains("private_key_id") && doc["private_key_id"].is_string())
        account.privateKeyId_ = toQString(doc["private_key_id"].get<std::string>());
    if (!account.tokenUri_.isValid() || account.tokenUri_.host().isEmpty())
        throw unusable(QStringLiteral("the key document's \"token_uri\" is not a valid address"));
    // The loaded key is dropped at once; loading it here makes a bad key fail while the settings
    // are read, not at the first request.
    if (!loadPrivateKey(account.privateKeyPem_))
        throw unusable(QStringLiteral("the private key of %1 does not load").arg(account.clientEmail_));
    return account;
}

QByteArray ServiceAccount::signAssertion(const QDateTime &now) const
{
    Json header = {{"alg", "RS256"}, {"typ", "JWT"}};
    if (!privateKeyId_.isEmpty())
        header["kid"] = privateKeyId_.toStdString();
    // Both times are whole seconds since the epoch: issued at 1000, the assertion expires at 4600.
    const qint64 iat = now.toSecsSinceEpoch();
    const Json claims = {
        {"iss", clientEmail_.toStdString()},
        {"scope", kScopes},
        {"aud", tokenUri_.toString().toStdString()},
        {"iat", iat},
        {"exp", iat + kAssertionLifetimeSecs},
    };
    // The signature covers exactly these bytes, header and claims already encoded and joined by a
    // dot, so the same signingInput must be signed and sent.
    const QByteArray signingInput = base64Url(QByteArray::fromStdString(header.dump())) + '.'
        + base64Url(QByteArray::fromStdString(claims.dump()));

    const PKey key = loadPrivateKey(privateKeyPem_);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    size_t length = 0;
    // The first EVP_DigestSign has no output buffer and only reports the largest size the
    // signature can take; the second one signs.
    if (!key || !ctx || EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1
        || EVP_DigestSign(ctx.get(), nullptr, &length,
                          reinterpret_cast<const unsigned char *>(signingInput.constData()), size_t(signingInput.size()))
            != 1)
        throw unusable(QStringLiteral("cannot sign the token request of %1").arg(clientEmail_));
    QByteArray signature(qsizetype(length), Qt::Uninitialized);
    if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char *>(signature.data()), &length,
                       reinterpret_cast<const unsigned char *>(signingInput.constData()), size_t(signingInput.size()))
        != 1)
        throw unusable(QStringLiteral("cannot sign the token request of %1").arg(clientEmail_));
    // The second call sets length to the bytes really written, which may be fewer than the size
    // reported before.
    signature.resize(qsizetype(length));
    return signingInput + '.' + base64Url(signature);
}

} // namespace kawero
