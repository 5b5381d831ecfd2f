/*
 * Builds a compact JWT: header and claims are serialized, base64url-encoded and joined by a dot,
 * and the signature over exactly that text is appended as the third part. The algorithm is fixed
 * to SHA-256 with the given key, whatever the header says, so a test can send a header that does
 * not match. An unreadable key or a failed signing step yields an empty array.
 */
#include "JwtSigner.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace emutest {

QByteArray base64Url(const QByteArray &bytes)
{
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QByteArray JwtSigner::sign(const nlohmann::ordered_json &header, const nlohmann::ordered_json &claims) const
{
    const QByteArray input = base64Url(QByteArray::fromStdString(header.dump())) + '.'
        + base64Url(QByteArray::fromStdString(claims.dump()));
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(privateKeyPem_.constData(), int(privateKeyPem_.size())),
                                                  &BIO_free);
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr),
                                                            &EVP_PKEY_free);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    std::size_t length = 0;
    if (!key || EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1
        || EVP_DigestSign(ctx.get(), nullptr, &length, reinterpret_cast<const unsigned char *>(input.constData()),
                          std::size_t(input.size()))
            != 1)
        return {};
    // The call above, without a buffer, only reported the largest possible length. The second call
    // writes the signature and sets the real length, to which the array is then cut.
    QByteArray signature(qsizetype(length), Qt::Uninitialized);
    if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char *>(signature.data()), &length,
                       reinterpret_cast<const unsigned char *>(input.constData()), std::size_t(input.size()))
        != 1)
        return {};
    signature.resize(qsizetype(length));
    return input + '.' + base64Url(signature);
}

} // namespace emutest
