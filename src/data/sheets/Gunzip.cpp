#include "data/sheets/Gunzip.h"

#include "data/OnDemand.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace kawero {

namespace {

// Deflate makes at most about 1032 bytes of one.
constexpr qsizetype kMostPerByte = 1032;
// More than any answer the app reads: a regency's households are tens of megabytes.
constexpr qsizetype kLargest = qsizetype(256) << 20;
// A gzip stream's header and trailer take this many bytes at least.
constexpr qsizetype kFraming = 18;

// The inflated size the trailer gives (its last four bytes, least significant first), modulo 2^32
// as the sender wrote it.
qsizetype trailerSize(const QByteArray &compressed)
{
    const auto *end = reinterpret_cast<const unsigned char *>(compressed.constData() + compressed.size());
    return qsizetype(std::uint32_t(end[-4]) | std::uint32_t(end[-3]) << 8 | std::uint32_t(end[-2]) << 16
                     | std::uint32_t(end[-1]) << 24);
}

} // namespace

std::optional<QByteArray> gunzip(const QByteArray &compressed)
{
    if (compressed.size() < kFraming)
        return std::nullopt;
    // The trailer is not trusted for more than the bytes can make. The inflater checks that the
    // stream makes exactly what its trailer says, so a stream that makes another size, or one
    // beyond 4 GiB (its size wrapped), is refused as a whole: no buffer is grown for it.
    const qsizetype size = trailerSize(compressed);
    if (size > std::min(kLargest, compressed.size() * kMostPerByte))
        return std::nullopt;

    const std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor *)> inflater(
        libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
    if (!inflater)
        return std::nullopt;
    QByteArray out;
    out.reserve(size + qsizetype(ondemand::kPadding));
    out.resize(size);
    std::size_t used = 0;
    const libdeflate_result result = libdeflate_gzip_decompress_ex(
        inflater.get(), compressed.constData(), std::size_t(compressed.size()), out.data(), std::size_t(size), &used,
        nullptr);
    // One stream, and nothing after it.
    if (result != LIBDEFLATE_SUCCESS || used != std::size_t(compressed.size()))
        return std::nullopt;
    return out;
}

} // namespace kawero
