#include "data/sheets/AnswerBody.h"

#include <zlib.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

namespace kawero {

namespace {

// Deflate makes at most about 1032 bytes of one.
constexpr std::size_t kMostPerByte = 1032;
// A gzip stream's header and trailer take this many bytes at least.
constexpr std::size_t kFraming = 18;
// How many pieces a stream inflated ahead may be ready before they are read.
constexpr std::size_t kPiecesAhead = 4;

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
    std::size_t expected = 0; // the trailer's size
    std::size_t made = 0;
    bool ended = false;

    ~Inflater() { inflateEnd(&stream); }

    // Inflates the next bytes into out (room bytes) and gives how many; 0 at the end; none when the
    // stream is refused.
    std::optional<std::size_t> next(char *out, std::size_t room)
    {
        if (ended)
            return 0;
        stream.next_out = reinterpret_cast<Bytef *>(out);
        stream.avail_out = uInt(room);
        // The header, and blocks that make nothing, take calls that give no bytes.
        while (stream.avail_out == room) {
            const int result = inflate(&stream, Z_NO_FLUSH);
            const std::size_t total = made + (room - stream.avail_out);
            // Z_BUF_ERROR: the bytes end before the stream does.
            if (total > expected || (result != Z_OK && result != Z_STREAM_END))
                return std::nullopt;
            if (result == Z_STREAM_END) {
                ended = true;
                // One stream, nothing after it; zlib has checked its CRC and size modulo 2^32.
                if (stream.avail_in != 0 || total != expected)
                    return std::nullopt;
                break;
            }
        }
        const std::size_t n = room - stream.avail_out;
        made += n;
        return n;
    }
};

// The pieces of a stream inflated on a thread of its own, ready in order, and the one being read.
struct AnswerPieces::Ahead {
    struct Piece {
        std::unique_ptr<char[]> bytes;
        std::size_t size = 0;
    };
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Piece> ready;
    bool ended = false;   // every piece is in ready
    bool refused = false; // the stream is refused after the pieces in ready
    bool stop = false;    // the reader is gone
    std::thread worker;

    Piece reading;
    std::size_t readTo = 0;

    // Nothing may leave this thread: without the memory for a piece, the answer is refused.
    void run(Inflater &inflater)
    {
        try {
            inflateAll(inflater);
        } catch (const std::bad_alloc &) {
            const std::lock_guard lock(mutex);
            refused = true;
            changed.notify_all();
        }
    }

    void inflateAll(Inflater &inflater)
    {
        for (;;) {
            Piece piece{std::unique_ptr<char[]>(new char[kPieceBytes]), 0};
            const std::optional<std::size_t> n = inflater.next(piece.bytes.get(), kPieceBytes);
            std::unique_lock lock(mutex);
            if (!n || *n == 0) {
                (n ? ended : refused) = true;
                changed.notify_all();
                return;
            }
            changed.wait(lock, [&] { return stop || ready.size() < kPiecesAhead; });
            if (stop)
                return;
            piece.size = *n;
            ready.push_back(std::move(piece));
            changed.notify_all();
        }
    }

    ~Ahead()
    {
        {
            const std::lock_guard lock(mutex);
            stop = true;
        }
        changed.notify_all();
        if (worker.joinable())
            worker.join();
    }
};

AnswerPieces::AnswerPieces(std::string_view bytes, bool gzipped, std::size_t pieceBytes, Inflate inflate)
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
    inflater->expected = sizeHint_;
    inflater->stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data()));
    inflater->stream.avail_in = uInt(bytes.size());
    // 16 + the largest window: gzip framing only, its check and size verified at its end.
    if (inflateInit2(&inflater->stream, 16 + MAX_WBITS) != Z_OK) {
        refused_ = true;
        return;
    }
    inflater_ = std::move(inflater);
    if (inflate == Inflate::Ahead) {
        ahead_ = std::make_unique<Ahead>();
        try {
            ahead_->worker = std::thread([ahead = ahead_.get(), inflater = inflater_.get()] { ahead->run(*inflater); });
        } catch (const std::system_error &) {
            ahead_.reset(); // no thread to be had: inflated in step
        }
    }
}

// The thread inflating ahead ends before its inflater goes.
AnswerPieces::~AnswerPieces()
{
    ahead_.reset();
}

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
    if (!ahead_) {
        const std::optional<std::size_t> n = inflater_->next(out, pieceBytes_);
        refused_ = !n;
        return n;
    }
    Ahead &ahead = *ahead_;
    if (ahead.readTo == ahead.reading.size) {
        std::unique_lock lock(ahead.mutex);
        ahead.changed.wait(lock, [&] { return !ahead.ready.empty() || ahead.ended || ahead.refused; });
        if (ahead.ready.empty()) {
            refused_ = ahead.refused;
            return refused_ ? std::nullopt : std::optional<std::size_t>(0);
        }
        ahead.reading = std::move(ahead.ready.front());
        ahead.ready.pop_front();
        ahead.readTo = 0;
        ahead.changed.notify_all();
    }
    const std::size_t n = std::min(pieceBytes_, ahead.reading.size - ahead.readTo);
    std::memcpy(out, ahead.reading.bytes.get() + ahead.readTo, n);
    ahead.readTo += n;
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
