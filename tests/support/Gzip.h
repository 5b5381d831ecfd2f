#pragma once

#include <QByteArray>

#include <zlib.h>

namespace kawero::test {

// text as one gzip stream, as the service sends an answer, made from repeats copies of it.
inline QByteArray gzipped(const QByteArray &text, int repeats = 1)
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out;
    QByteArray room(1 << 16, Qt::Uninitialized);
    for (int i = 0; i < repeats; ++i) {
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(text.constData()));
        stream.avail_in = uInt(text.size());
        const int flush = i + 1 == repeats ? Z_FINISH : Z_NO_FLUSH;
        int result = Z_OK;
        do {
            stream.next_out = reinterpret_cast<Bytef *>(room.data());
            stream.avail_out = uInt(room.size());
            result = deflate(&stream, flush);
            out.append(room.constData(), room.size() - qsizetype(stream.avail_out));
        } while (stream.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
    }
    deflateEnd(&stream);
    return out;
}

// bytes (a gzip stream) with the trailer's size, its last four bytes, replaced.
inline QByteArray withTrailerSize(QByteArray bytes, quint32 size)
{
    for (int i = 0; i < 4; ++i)
        bytes[bytes.size() - 4 + i] = char((size >> (8 * i)) & 0xFF);
    return bytes;
}

} // namespace kawero::test
