#pragma once

#include <QByteArray>

#include <optional>

namespace kawero {

// The bytes a gzip stream (RFC 1952, as an HTTP answer's "Content-Encoding: gzip") holds, or none
// when the bytes are not one whole gzip stream, or hold more than an answer can be. The result is
// inflated in one pass into a buffer of the size the stream's trailer gives, with room past its
// end for reading it in place as JSON.
std::optional<QByteArray> gunzip(const QByteArray &compressed);

} // namespace kawero
