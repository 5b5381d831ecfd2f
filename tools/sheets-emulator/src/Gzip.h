#pragma once

#include <QByteArray>

namespace sheetsemu {

// A complete gzip member (RFC 1952) holding `data`.
QByteArray gzipCompress(const QByteArray &data);

// True when an Accept-Encoding header value admits gzip (a q=0 entry refuses it).
bool acceptsGzip(const QByteArray &acceptEncoding);

} // namespace sheetsemu
