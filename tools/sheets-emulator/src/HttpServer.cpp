#include "HttpServer.h"

#include "ApiError.h"
#include "Gzip.h"

#include <QHttpServerRequest>
#include <QMetaEnum>
#include <QUrl>

namespace sheetsemu {
namespace {

HttpRequest convert(const QHttpServerRequest &request)
{
    HttpRequest converted;
    const QUrl url = request.url();
    const QString encodedPath = url.path(QUrl::FullyEncoded);
    const QByteArray encodedQuery = url.query(QUrl::FullyEncoded).toUtf8();
    converted.method = QByteArray(QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(
                                      int(request.method())))
                           .toUpper();
    converted.target = encodedPath.toUtf8() + (encodedQuery.isEmpty() ? QByteArray() : '?' + encodedQuery);
    converted.path = QUrl::fromPercentEncoding(encodedPath.toUtf8());
    for (const QString &segment : encodedPath.split(u'/', Qt::SkipEmptyParts))
        converted.segments << QUrl::fromPercentEncoding(segment.toUtf8());
    converted.query = decodeForm(encodedQuery);
    converted.body = request.body();
    qint64 size = converted.method.size() + 1 + converted.target.size() + 11 + 2 + converted.body.size();
    for (const auto &[name, value] : request.headers()) {
        converted.headers.insert(name.toLower(), value);
        size += name.size() + 2 + value.size() + 2;
    }
    converted.wireSize = size;
    return converted;
}

} // namespace

Connection::Connection(QTcpSocket *socket, bool gzip, bool closeAfter)
    : socket_(socket), gzip_(gzip), closeAfter_(closeAfter)
{
}

QByteArray Connection::head(int status, qint64 contentLength) const
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    head += "Content-Type: application/json; charset=UTF-8\r\n";
    head += "Vary: Origin, X-Origin, Referer\r\n";
    head += "Server: kawero-sheets-emulator\r\n";
    if (gzip_)
        head += "Content-Encoding: gzip\r\n";
    head += "Content-Length: " + QByteArray::number(contentLength) + "\r\n";
    if (closeAfter_)
        head += "Connection: close\r\n";
    return head + "\r\n";
}

QByteArray Connection::encoded(const QByteArray &body) const
{
    return gzip_ ? gzipCompress(body) : body;
}

qint64 Connection::send(const HttpResponse &response)
{
    if (!socket_ || socket_->state() != QAbstractSocket::ConnectedState)
        return 0;
    const QByteArray body = encoded(response.body);
    const QByteArray bytes = head(response.status, body.size()) + body;
    socket_->write(bytes);
    if (closeAfter_)
        socket_->disconnectFromHost();
    return bytes.size();
}

qint64 Connection::sendTruncated(const HttpResponse &response)
{
    if (!socket_ || socket_->state() != QAbstractSocket::ConnectedState)
        return 0;
    const QByteArray body = encoded(response.body);
    const QByteArray bytes = head(response.status, body.size()) + body.left(body.size() / 2);
    socket_->write(bytes);
    socket_->disconnectFromHost();
    return bytes.size();
}

void Connection::drop()
{
    if (socket_)
        socket_->abort();
}

HttpServer::HttpServer(Handler handler, QObject *parent)
    : QAbstractHttpServer(parent), handler_(std::move(handler))
{
}

bool HttpServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    HttpRequest converted = convert(request);
    const bool gzip = acceptsGzip(converted.header("accept-encoding"));
    const bool close = converted.header("connection").trimmed().compare("close", Qt::CaseInsensitive) == 0;
    handler_(converted, Connection(socket, gzip, close));
    return true;
}

void HttpServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    Q_UNUSED(request);
    const auto body = errorDocument(404, QStringLiteral("Method not found.")).dump(2);
    Connection(socket, false, true).send({404, QByteArray::fromStdString(body)});
}

} // namespace sheetsemu
