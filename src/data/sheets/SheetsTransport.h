#pragma once

#include "data/Json.h"
#include "data/sheets/SingleUseConnection.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <map>

namespace kawero {

class Clock;
class ServiceAccount;

// Limits of every exchange with the spreadsheet service.
struct TransportOptions {
    int transferTimeoutMs = 20000; // no byte for this long ends the attempt
    int maxTries = 3;              // 429, 5xx and dropped connections are tried again
    int backoffBaseMs = 500;       // first wait before trying again; doubles each time, plus jitter
    int backoffCapMs = 8000;
};

// HTTP to the service: JSON in and out, gzip on the wire, bounded retries with backoff, a
// transfer timeout on every request, and the access tokens of the service accounts, kept per
// account until shortly before they expire (token lifetimes follow the app's clock; the waits
// between tries are real time, set by the options).
class SheetsTransport : public QObject {
    Q_OBJECT
public:
    SheetsTransport(Clock &clock, TransportOptions options = {}, QObject *parent = nullptr);

    // Which failures a request is tried again after.
    enum class Retry {
        Always,          // reads and writes that may safely happen twice: 429, 5xx, lost connections
        UnlessMaybeDone, // writes that must not happen twice: only 429 and a connection never made
    };

    // Sends one request and returns the body of its successful answer. Throws SheetsError carrying
    // the service's message for an error answer, or the network's for no answer; the error says
    // whether the request may have been carried out. bearer is only ever sent over https or to
    // this machine.
    QCoro::Task<QByteArray> send(QByteArray verb, QUrl url, QByteArray bearer, QByteArray body = {},
                                 QByteArray contentType = "application/json", Retry retry = Retry::Always);
    // As send(), for an answer that is a JSON object.
    QCoro::Task<Json> request(QByteArray verb, QUrl url, QByteArray bearer, QByteArray body = {},
                              QByteArray contentType = "application/json", Retry retry = Retry::Always);

    // A valid access token of account, exchanged at tokenEndpoint when none is held.
    QCoro::Task<QByteArray> accessToken(const ServiceAccount &account, QUrl tokenEndpoint);
    // The service refused the token: the next call exchanges a new one.
    void forgetToken(const ServiceAccount &account);

    // Renew a token this long before it expires.
    static constexpr int kTokenMarginSecs = 120;

signals:
    void tokenSettled(const QString &clientEmail);

private:
    // One try: over the shared network access, or for writes that must not happen twice on a
    // connection of its own (the shared one sends a request again when its connection breaks).
    QCoro::Task<HttpExchange> exchange(QByteArray verb, QUrl url, QByteArray bearer, QByteArray body,
                                       QByteArray contentType, Retry retry);

    struct Token {
        QByteArray value;
        QDateTime expires;
        bool exchanging = false;
    };

    int backoffMs(int attempt, int retryAfterSecs) const;

    Clock &clock_;
    TransportOptions options_;
    QNetworkAccessManager network_;
    std::map<QString, Token> tokens_;
};

} // namespace kawero
