#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

namespace kawero {

// How one exchange with the service ended.
struct HttpExchange {
    enum class Failure {
        None,    // a whole answer came
        NotSent, // the request never left this device (no connection, TLS refused)
        Lost,    // the request was sent; the answer did not come whole (connection broken, timed out)
    };
    Failure failure = Failure::None;
    bool transient = false; // a failure worth trying again (a broken or refused connection, no answer)
    bool timedOut = false;
    int status = 0; // 0 while no status line came
    QByteArray body;
    bool gzipped = false; // body is still as the service compressed it
    QByteArray retryAfter;
    QString error; // what went wrong, for a failure
};

// Reads one HTTP/1.1 answer from the bytes of a connection, as they come.
class HttpAnswerReader {
public:
    // Takes the next bytes; false when they cannot be an answer (the exchange then failed).
    bool feed(const QByteArray &bytes);
    // The connection closed: an answer without length or chunks ends here.
    void closed();
    bool complete() const { return complete_; }
    bool hasStatus() const { return status_ != 0; }
    int status() const { return status_; }
    QByteArray header(const QByteArray &name) const; // first value, names compared without case
    const QByteArray &body() const { return body_; }

private:
    bool parseHead();
    bool parseChunks();

    QByteArray pending_;
    QList<QPair<QByteArray, QByteArray>> headers_;
    QByteArray body_;
    int status_ = 0;
    bool headDone_ = false;
    bool chunked_ = false;
    qint64 length_ = -1; // -1: until the connection closes
    bool complete_ = false;
};

// One HTTP/1.1 request on a connection of its own, closed after the answer, for requests that must
// never be carried out twice. The toolkit's network access sends a request again by itself when a
// connection closes before the answer comes; for a write that the service has already carried
// out, that writes twice. Here a lost answer is reported as lost, and the caller decides.
// TLS is verified against the system's certificates.
class SingleUseConnection {
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    // Sends verb url with headers and body; idleTimeoutMs without progress ends the exchange.
    static QCoro::Task<HttpExchange> send(QByteArray verb, QUrl url, Headers headers, QByteArray body,
                                          int idleTimeoutMs);
};

} // namespace kawero
