#include "data/sheets/Gunzip.h"

#include <zlib.h>

#include <limits>

namespace kawero {

std::optional<QByteArray> gunzip(const QByteArray &compressed)
{
    z_stream stream{};
    // 16 + MAX_WBITS: a gzip header and trailer around the deflate data.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return std::nullopt;
    QByteArray out;
    out.resize(std::max<qsizetype>(4096, compressed.size() * 8));
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.constData()));
    stream.avail_in = uInt(compressed.size());
    int result = Z_OK;
    while (result == Z_OK) {
        if (qsizetype(stream.total_out) == out.size()) {
            if (out.size() > std::numeric_limits<qsizetype>::max() / 2)
                break;
            out.resize(out.size() * 2);
        }
        const uLong room = uLong(out.size()) - stream.total_out;
        stream.next_out = reinterpret_cast<Bytef *>(out.data()) + stream.total_out;
        stream.avail_out = uInt(std::min<uLong>(room, std::numeric_limits<uInt>::max()));
        result = inflate(&stream, Z_NO_FLUSH);
        if (result == Z_BUF_ERROR && stream.avail_out > 0)
            break; // the stream ended before its trailer
        if (result == Z_BUF_ERROR)
            result = Z_OK; // the output was full: more room, then go on
    }
    const bool whole = result == Z_STREAM_END && stream.avail_in == 0;
    out.resize(qsizetype(stream.total_out));
    inflateEnd(&stream);
    if (!whole)
        return std::nullopt;
    return out;
}

} // namespace kawero
