#pragma once

#include "HttpMessage.h"

#include <QAbstractHttpServer>
#include <QPointer>
#include <QTcpSocket>

#include <functional>

namespace sheetsemu {

// The client's connection for one request. Every answer carries Content-Length, so the
// connection stays open for the next request unless the client asked to close it.
class Connection
{
public:
    Connection(QTcpSocket *socket, bool gzip, bool closeAfter);

    // Each returns the bytes written (0 when the client has gone).
    qint64 send(const HttpResponse &response);
    // Announces the whole body but sends only half of it, then closes.
    qint64 sendTruncated(const HttpResponse &response);
    void drop();

private:
    QByteArray head(int status, qint64 contentLength) const;
    QByteArray encoded(const QByteArray &body) const;

    QPointer<QTcpSocket> socket_;
    bool gzip_;
    bool closeAfter_;
};

// Turns each parsed request into an HttpRequest and hands it on with its connection; the
// handler answers now or later (the connection survives the handler returning).
class HttpServer : public QAbstractHttpServer
{
public:
    using Handler = std::function<void(const HttpRequest &, Connection)>;
    explicit HttpServer(Handler handler, QObject *parent = nullptr);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    Handler handler_;
};

} // namespace sheetsemu
