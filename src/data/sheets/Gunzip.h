#pragma once

#include <QByteArray>

#include <optional>

namespace kawero {

// The bytes a gzip stream (RFC 1952, as an HTTP answer's "Content-Encoding: gzip") holds, or none
// when the bytes are not a whole gzip stream.
std::optional<QByteArray> gunzip(const QByteArray &compressed);

} // namespace kawero
