#include "data/sheets/SingleUseConnection.h"

#include <QSslSocket>
#include <QTimer>

#include <QCoro/QCoroSignal>

namespace kawero {

namespace {

// Wakes the waiting exchange on any event of its connection.
class Wakeup : public QObject {
    Q_OBJECT
public:
    void wake() { emit woken(); }
signals:
    void woken();
};

constexpr qint64 kMaxAnswerBytes = 256LL * 1024 * 1024;

} // namespace

QByteArray HttpAnswerReader::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers_)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

bool HttpAnswerReader::parseHead()
{
    const qsizetype end = pending_.indexOf("\r\n\r\n");
    if (end < 0)
        return pending_.size() < 64 * 1024; // wait for the rest of the head
    const QList<QByteArray> lines = pending_.left(end).split('\n');
    pending_.remove(0, end + 4);
    const QList<QByteArray> statusLine = lines.value(0).trimmed().split(' ');
    if (statusLine.size() < 2 || !statusLine[0].startsWith("HTTP/1."))
        return false;
    bool ok = false;
    status_ = statusLine[1].toInt(&ok);
    if (!ok || status_ < 100 || status_ > 599)
        return false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            return false;
        headers_.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    if (status_ < 200) { // an interim answer (100 Continue): the real one follows
        headers_.clear();
        status_ = 0;
        return true;
    }
    headDone_ = true;
    chunked_ = header("Transfer-Encoding").toLower().contains("chunked");
    const QByteArray length = header("Content-Length");
    if (!chunked_ && !length.isEmpty()) {
        length_ = length.toLongLong(&ok);
        if (!ok || length_ < 0 || length_ > kMaxAnswerBytes)
            return false;
    }
    if (status_ == 204 || status_ == 304)
        length_ = 0;
    return true;
}

bool HttpAnswerReader::parseChunks()
{
    for (;;) {
        const qsizetype lineEnd = pending_.indexOf("\r\n");
        if (lineEnd < 0)
            return pending_.size() < 1024;
        bool ok = false;
        const qint64 size = pending_.left(lineEnd).split(';').value(0).trimmed().toLongLong(&ok, 16);
        if (!ok || size < 0 || body_.size() + size > kMaxAnswerBytes)
            return false;
        if (size == 0) {
            // The last chunk; its trailers (ignored) end with an empty line.
            if (pending_.indexOf("\r\n\r\n", lineEnd) >= 0) {
                complete_ = true;
                pending_.clear();
            }
            return true;
        }
        if (pending_.size() < lineEnd + 2 + size + 2)
            return true;
        if (pending_.mid(lineEnd + 2 + size, 2) != "\r\n")
            return false;
        body_.append(pending_.mid(lineEnd + 2, size));
        pending_.remove(0, lineEnd + 2 + size + 2);
    }
}

bool HttpAnswerReader::feed(const QByteArray &bytes)
{
    if (complete_)
        return true;
    pending_.append(bytes);
    while (!headDone_) {
        const qsizetype before = pending_.size();
        if (!parseHead())
            return false;
        if (!headDone_ && (pending_.size() == before || pending_.isEmpty()))
            return true; // waiting for more of the head
    }
    if (chunked_)
        return parseChunks();
    body_.append(pending_);
    pending_.clear();
    if (body_.size() > kMaxAnswerBytes || (length_ >= 0 && body_.size() > length_))
        return false;
    complete_ = length_ >= 0 && body_.size() == length_;
    return true;
}

void HttpAnswerReader::closed()
{
    if (headDone_ && !chunked_ && length_ < 0)
        complete_ = true;
}

QCoro::Task<HttpExchange> SingleUseConnection::send(QByteArray verb, QUrl url, Headers headers, QByteArray body,
                                                    int idleTimeoutMs)
{
    HttpExchange out;
    const bool tls = url.scheme() == QLatin1String("https");
    QSslSocket socket;
    Wakeup wakeup;
    QTimer idle;
    idle.setSingleShot(true);
    idle.setInterval(idleTimeoutMs);
    bool timedOut = false;
    const auto wake = [&wakeup] { wakeup.wake(); };
    QObject::connect(&socket, &QAbstractSocket::connected, &wakeup, wake);
    QObject::connect(&socket, &QSslSocket::encrypted, &wakeup, wake);
    QObject::connect(&socket, &QAbstractSocket::readyRead, &wakeup, wake);
    QObject::connect(&socket, &QAbstractSocket::disconnected, &wakeup, wake);
    QObject::connect(&socket, &QAbstractSocket::errorOccurred, &wakeup, wake);
    QObject::connect(&idle, &QTimer::timeout, &wakeup, [&] {
        timedOut = true;
        wakeup.wake();
    });

    const auto failed = [&] { return timedOut || socket.state() == QAbstractSocket::UnconnectedState; };
    const auto failure = [&](HttpExchange::Failure kind) {
        out.failure = kind;
        out.timedOut = timedOut;
        out.transient = timedOut || socket.error() != QAbstractSocket::SslHandshakeFailedError;
        out.error = timedOut ? QStringLiteral("no answer from %1 within %2 s").arg(url.host()).arg(idleTimeoutMs / 1000.0)
                             : socket.errorString();
        return out;
    };

    idle.start();
    if (tls)
        socket.connectToHostEncrypted(url.host(), quint16(url.port(443)));
    else
        socket.connectToHost(url.host(), quint16(url.port(80)));
    while (!(tls ? socket.isEncrypted() : socket.state() == QAbstractSocket::ConnectedState)) {
        if (failed())
            co_return failure(HttpExchange::Failure::NotSent);
        co_await qCoro(&wakeup, &Wakeup::woken);
    }

    QByteArray request = verb + ' ' + url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::FullyEncoded);
    if (url.path().isEmpty())
        request.insert(verb.size() + 1, '/');
    request += " HTTP/1.1\r\nHost: " + url.host().toUtf8();
    if (url.port() > 0)
        request += ':' + QByteArray::number(url.port());
    request += "\r\nConnection: close\r\nAccept-Encoding: identity\r\n";
    for (const auto &[name, value] : headers)
        request += name + ": " + value + "\r\n";
    request += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    socket.write(request);
    idle.start();

    HttpAnswerReader reader;
    for (;;) {
        if (socket.bytesAvailable() > 0) {
            idle.start();
            if (!reader.feed(socket.readAll())) {
                socket.abort();
                out.failure = HttpExchange::Failure::Lost;
                out.transient = true;
                out.error = QStringLiteral("the answer from %1 is not HTTP").arg(url.host());
                co_return out;
            }
        }
        if (!reader.complete() && socket.state() == QAbstractSocket::UnconnectedState && !timedOut)
            reader.closed();
        if (reader.complete())
            break;
        if (failed()) {
            out.status = reader.status();
            socket.abort();
            co_return failure(HttpExchange::Failure::Lost);
        }
        co_await qCoro(&wakeup, &Wakeup::woken);
    }
    socket.abort();
    out.status = reader.status();
    out.body = reader.body();
    out.retryAfter = reader.header("Retry-After");
    co_return out;
}

} // namespace kawero

#include "SingleUseConnection.moc"
