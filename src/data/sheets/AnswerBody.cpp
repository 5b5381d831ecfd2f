#include "data/sheets/AnswerBody.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace kawero {

namespace {

// Deflate makes at most about 1032 bytes of one.
constexpr std::size_t kMostPerByte = 1032;
// A gzip stream's header and trailer take this many bytes at least.
constexpr std::size_t kFraming = 18;

// The inflated size the trailer gives (its last four bytes, least significant first), modulo 2^32
// as the sender wrote it.
std::size_t trailerSize(std::string_view compressed)
{
    const auto *end = reinterpret_cast<const unsigned char *>(compressed.data() + compressed.size());
    return std::size_t(std::uint32_t(end[-4]) | std::uint32_t(end[-3]) << 8 | std::uint32_t(end[-2]) << 16
                       | std::uint32_t(end[-1]) << 24);
}

} // namespace

struct AnswerPieces::Inflater {
    z_stream stream{};
    bool ended = false;

    ~Inflater() { inflateEnd(&stream); }
};

AnswerPieces::AnswerPieces(std::string_view bytes, bool gzipped, std::size_t pieceBytes)
    : bytes_(bytes)
    , pieceBytes_(std::max<std::size_t>(pieceBytes, 1))
{
    if (!gzipped) {
        sizeHint_ = bytes.size();
        return;
    }
    // The trailer is not trusted for more than the bytes can make: a stream whose trailer names
    // more is refused before anything is inflated. One that makes more than its trailer says (or
    // beyond 4 GiB, its size wrapped) is stopped as soon as it does.
    refused_ = bytes.size() < kFraming;
    if (!refused_) {
        sizeHint_ = trailerSize(bytes);
        refused_ = sizeHint_ > std::min(kLargest, bytes.size() * kMostPerByte);
    }
    if (refused_) {
        sizeHint_ = 0;
        return;
    }
    auto inflater = std::make_unique<Inflater>();
    inflater->stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data()));
    inflater->stream.avail_in = uInt(bytes.size());
    // 16 + the largest window: gzip framing only, its check and size verified at its end.
    if (inflateInit2(&inflater->stream, 16 + MAX_WBITS) != Z_OK) {
        refused_ = true;
        return;
    }
    inflater_ = std::move(inflater);
}

AnswerPieces::~AnswerPieces() = default;

std::optional<std::size_t> AnswerPieces::read(char *out)
{
    if (refused_)
        return std::nullopt;
    if (!inflater_) {
        const std::size_t n = std::min(pieceBytes_, bytes_.size() - made_);
        std::memcpy(out, bytes_.data() + made_, n);
        made_ += n;
        return n;
    }
    Inflater &z = *inflater_;
    if (z.ended)
        return 0;
    z.stream.next_out = reinterpret_cast<Bytef *>(out);
    z.stream.avail_out = uInt(pieceBytes_);
    // The header, and blocks that make nothing, take calls that give no bytes.
    while (z.stream.avail_out == pieceBytes_) {
        const int result = inflate(&z.stream, Z_NO_FLUSH);
        const std::size_t made = made_ + (pieceBytes_ - z.stream.avail_out);
        if (made > sizeHint_ || (result != Z_OK && result != Z_STREAM_END)) {
            // Z_BUF_ERROR: the bytes end before the stream does.
            refused_ = true;
            return std::nullopt;
        }
        if (result == Z_STREAM_END) {
            z.ended = true;
            // One stream, nothing after it; zlib has checked its CRC and size modulo 2^32.
            if (z.stream.avail_in != 0 || made != sizeHint_) {
                refused_ = true;
                return std::nullopt;
            }
            break;
        }
    }
    const std::size_t n = pieceBytes_ - z.stream.avail_out;
    made_ += n;
    return n;
}

std::optional<QByteArray> gunzip(const QByteArray &compressed)
{
    AnswerPieces pieces(std::string_view(compressed.constData(), std::size_t(compressed.size())), true);
    QByteArray out;
    out.resize(qsizetype(pieces.sizeHint()));
    // read() refuses a stream before it makes more than its trailer names.
    std::size_t at = 0;
    QByteArray piece(qsizetype(pieces.pieceBytes()), Qt::Uninitialized);
    for (;;) {
        const std::optional<std::size_t> n = pieces.read(piece.data());
        if (!n)
            return std::nullopt;
        if (*n == 0)
            break;
        std::memcpy(out.data() + at, piece.constData(), *n);
        at += *n;
    }
    return out;
}

} // namespace kawero
