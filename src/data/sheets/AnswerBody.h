#pragma once

#include <QByteArray>

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

namespace kawero {

// A successful answer's body as it came over the wire: one gzip stream (RFC 1952, as an HTTP
// answer's "Content-Encoding: gzip") or the bytes themselves.
struct AnswerBody {
    QByteArray bytes;
    bool gzipped = false;
    int status = 200; // the answer's HTTP status, for the error of a body that does not inflate
};

// The bytes of a body, given piece by piece: a gzip stream is inflated a piece at a time, so that
// the whole inflated text is never held. A gzip body must be one whole stream with nothing after
// it, its check and size as its trailer says, making at most kLargest bytes: anything else is
// refused as soon as it is seen, and a stream making more than its trailer says is stopped there.
class AnswerPieces {
public:
    // A piece of this size keeps the reader's window small and the inflater's calls few.
    static constexpr std::size_t kPieceBytes = std::size_t(64) << 10;
    // More than any answer the app reads: a regency's households are tens of megabytes.
    static constexpr std::size_t kLargest = std::size_t(256) << 20;

    // How a gzip stream is inflated: in step with the reads, or ahead of them on a thread of its
    // own (a few pieces ahead at most), so that reading and inflating take two cores.
    enum class Inflate { InStep, Ahead };

    // bytes must outlive the pieces.
    AnswerPieces(std::string_view bytes, bool gzipped, std::size_t pieceBytes = kPieceBytes,
                 Inflate inflate = Inflate::InStep);
    ~AnswerPieces();
    AnswerPieces(const AnswerPieces &) = delete;
    AnswerPieces &operator=(const AnswerPieces &) = delete;

    std::size_t pieceBytes() const { return pieceBytes_; }
    // How many bytes the body makes in all, as far as is known before reading it (a gzip stream's
    // trailer); 0 for a stream refused already.
    std::size_t sizeHint() const { return sizeHint_; }
    // Writes the next piece (at most pieceBytes()) at out and gives its size; 0 at the end. None,
    // from then on, when the body is refused.
    std::optional<std::size_t> read(char *out);

private:
    struct Inflater;
    struct Ahead;
    std::string_view bytes_;
    std::size_t pieceBytes_;
    std::size_t sizeHint_ = 0;
    std::size_t made_ = 0;               // of plain bytes
    std::unique_ptr<Inflater> inflater_; // none for plain bytes
    std::unique_ptr<Ahead> ahead_;       // for a stream inflated ahead
    bool refused_ = false;
};

// The whole of a gzip stream's bytes, or none when AnswerPieces refuses it. The result is sized
// from the stream's trailer.
std::optional<QByteArray> gunzip(const QByteArray &compressed);

} // namespace kawero
