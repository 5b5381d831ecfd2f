#pragma once

#include "data/Json.h"
#include "data/Waiters.h"
#include "data/sheets/AnswerBody.h"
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
    int maxTries = 3;              // 5xx and dropped connections are tried this often in all
    int backoffBaseMs = 500;       // first wait before trying again; doubles each time, with jitter
    int backoffCapMs = 8000;
    // A request refused for the service's per-minute quota (429) was not carried out: it is tried
    // again after growing, jittered waits (quotaWaitBaseMs doubling up to quotaWaitCapMs) for as
    // long as quotaBudgetMs allows since its first try, and then fails as refused for the quota.
    // Someone waits for every request: the longest refresh of a list makes five one after another
    // (the worksheet list, then up to four reads), so that it ends, saying that the service is
    // busy, before its watchdog gives it up after 30 s. A rush of phones on the three shared
    // accounts clears within minutes: the loads refused meanwhile are tried again in the
    // background, in later quota windows (CloudController).
    int quotaBudgetMs = 5000;
    int quotaWaitBaseMs = 1000;
    int quotaWaitCapMs = 60000;
};

// HTTP to the service: JSON in and out, gzip on the wire, bounded retries with backoff, a
// transfer timeout on every request, and the access tokens of the service accounts, kept per
// account until shortly before they expire. Token lifetimes and the waits between tries follow
// the app's clock.
class SheetsTransport : public QObject {
    Q_OBJECT
public:
    SheetsTransport(Clock &clock, TransportOptions options = {}, QObject *parent = nullptr);

    // Which failures a request is tried again after.
    enum class Retry {
        Always,          // reads and writes that may safely happen twice: 429, 5xx, lost connections
        UnlessMaybeDone, // writes that must not happen twice: only 429 and a connection never made
    };
    // 429 is tried again within the quota budget, the other retryable failures up to maxTries.

    // Sends one request and returns the body of its successful answer. Throws SheetsError carrying
    // the service's message for an error answer, or the network's for no answer; the error says
    // whether the request may have been carried out. bearer is only ever sent over https or to
    // this machine.
    QCoro::Task<QByteArray> send(QByteArray verb, QUrl url, QByteArray bearer, QByteArray body = {},
                                 QByteArray contentType = "application/json", Retry retry = Retry::Always);
    // send(), giving the successful answer's body as it came (still compressed when it came so),
    // for a reader that inflates it piece by piece. An error answer fails as for send().
    QCoro::Task<AnswerBody> fetch(QByteArray verb, QUrl url, QByteArray bearer, QByteArray body = {},
                                  QByteArray contentType = "application/json", Retry retry = Retry::Always);
    // The whole of a body fetch() gave, a compressed one inflated away from the user-interface
    // thread when large. Throws SheetsError for one that does not inflate.
    QCoro::Task<QByteArray> whole(AnswerBody answer);
    // The answer as a JSON object; throws SheetsError for anything else.
    static Json jsonObject(const QByteArray &answer);

    // A valid access token of account, exchanged at tokenEndpoint when none is held.
    QCoro::Task<QByteArray> accessToken(const ServiceAccount &account, QUrl tokenEndpoint);
    // The service refused the token: the next call exchanges a new one.
    void forgetToken(const ServiceAccount &account);

    // Renew a token this long before it expires.
    static constexpr int kTokenMarginSecs = 120;
    // Compressed answers up to this size are inflated where they arrive, larger ones on a worker.
    static constexpr qsizetype kInflateHereBytes = 4096;

private:
    // One try: over the shared network access, or for writes that must not happen twice on a
    // connection of its own (the shared one sends a request again when its connection breaks).
    QCoro::Task<HttpExchange> exchange(QByteArray verb, QUrl url, QByteArray bearer, QByteArray body,
                                       QByteArray contentType, Retry retry);

    struct Token {
        QByteArray value;
        QDateTime expires;
        bool exchanging = false;
        Waiters settled; // clients waiting for the exchange under way
    };

    // The wait before try attempt + 1: base doubled per try up to cap, the upper half jittered,
    // and never shorter than the service's Retry-After.
    static int backoffMs(int attempt, int baseMs, int capMs, int retryAfterSecs);

    Clock &clock_;
    TransportOptions options_;
    QNetworkAccessManager network_;
    std::map<QString, Token> tokens_;
};

} // namespace kawero
