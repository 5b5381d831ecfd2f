#include "Crypto.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>

#include <memory>

namespace sheetsemu {
namespace {

struct BioFree { void operator()(BIO *bio) const { BIO_free(bio); } };
struct KeyFree { void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); } };
struct MdCtxFree { void operator()(EVP_MD_CTX *ctx) const { EVP_MD_CTX_free(ctx); } };
using Bio = std::unique_ptr<BIO, BioFree>;
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;

Bio readBio(const QByteArray &data)
{
    return Bio(BIO_new_mem_buf(data.constData(), int(data.size())));
}

QByteArray bioContents(BIO *bio)
{
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return QByteArray(data, qsizetype(size));
}

Key readPublicKey(const QByteArray &pem)
{
    Bio bio = readBio(pem);
    return Key(bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr) : nullptr);
}

QByteArray publicPem(EVP_PKEY *key)
{
    Bio out(BIO_new(BIO_s_mem()));
    if (!out || PEM_write_bio_PUBKEY(out.get(), key) != 1)
        return {};
    return bioContents(out.get());
}

} // namespace

bool isPublicKeyPem(const QByteArray &pem)
{
    return readPublicKey(pem) != nullptr;
}

bool verifyRs256(const QByteArray &data, const QByteArray &signature, const QByteArray &publicKeyPem)
{
    const Key key = readPublicKey(publicKeyPem);
    if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA)
        return false;
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1)
        return false;
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
                            std::size_t(signature.size()),
                            reinterpret_cast<const unsigned char *>(data.constData()),
                            std::size_t(data.size()))
        == 1;
}

std::optional<RsaKeyPair> generateRsaKeyPair(int bits)
{
    const Key key(EVP_RSA_gen(static_cast<unsigned int>(bits)));
    if (!key)
        return std::nullopt;
    Bio out(BIO_new(BIO_s_mem()));
    if (!out || PEM_write_bio_PrivateKey(out.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        return std::nullopt;
    RsaKeyPair pair{bioContents(out.get()), publicPem(key.get())};
    if (pair.publicKeyPem.isEmpty())
        return std::nullopt;
    return pair;
}

std::optional<QByteArray> publicKeyOfPrivateKey(const QByteArray &privateKeyPem)
{
    Bio bio = readBio(privateKeyPem);
    const Key key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    if (!key)
        return std::nullopt;
    QByteArray pem = publicPem(key.get());
    if (pem.isEmpty())
        return std::nullopt;
    return pem;
}

QByteArray randomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    RAND_bytes(reinterpret_cast<unsigned char *>(bytes.data()), count);
    return bytes;
}

} // namespace sheetsemu
