#include "data/sheets/SheetsTransport.h"

#include "data/Offload.h"
#include "data/sheets/ServiceAccount.h"
#include "data/sheets/Settings.h"
#include "data/sheets/SheetsError.h"
#include "data/sheets/SheetsLog.h"
#include "data/sheets/SingleUseConnection.h"
#include "platform/Clock.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QUrlQuery>

#include <algorithm>
#include <memory>

Q_LOGGING_CATEGORY(lcSheets, "kawero.sheets")

namespace kawero {

namespace {

bool isTransient(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError: // the transfer timeout
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::ProxyTimeoutError:
        return true;
    default:
        return false;
    }
}

// The service's own words for a failure: its error message, a token error's description, or
// the start of whatever it sent.
QString serviceMessage(int status, const QByteArray &body)
{
    const Json json = Json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
    if (json.is_object() && json.contains("error")) {
        const Json &error = json["error"];
        if (error.is_object() && error.contains("message") && error["message"].is_string())
            return toQString(error["message"].get<std::string>());
        if (error.is_string()) {
            QString text = toQString(error.get<std::string>());
            if (json.contains("error_description") && json["error_description"].is_string())
                text += QStringLiteral(": ") + toQString(json["error_description"].get<std::string>());
            return text;
        }
    }
    const QString text = QString::fromUtf8(body.left(300)).trimmed();
    return text.isEmpty() ? QStringLiteral("HTTP %1").arg(status) : text;
}

} // namespace

SheetsTransport::SheetsTransport(Clock &clock, TransportOptions options, QObject *parent)
    : QObject(parent)
    , clock_(clock)
    , options_(options)
{
}

int SheetsTransport::backoffMs(int attempt, int baseMs, int capMs, int retryAfterSecs)
{
    const qint64 grown = qint64(baseMs) << std::min(attempt - 1, 20);
    const int wait = int(std::min<qint64>(capMs, grown));
    const int jitter = wait / 2 > 0 ? int(QRandomGenerator::global()->bounded(wait / 2 + 1)) : 0;
    return std::max(wait - wait / 2 + jitter, std::min(retryAfterSecs, capMs / 1000) * 1000);
}

QCoro::Task<HttpExchange> SheetsTransport::exchange(QByteArray verb, QUrl url, QByteArray bearer, QByteArray body,
                                                   QByteArray contentType, Retry retry)
{
    if (retry == Retry::UnlessMaybeDone) {
        SingleUseConnection::Headers headers = {{"Accept", "application/json"}, {"User-Agent", "kawero/1.0"}};
        if (!bearer.isEmpty())
            headers.append({"Authorization", "Bearer " + bearer});
        if (!body.isEmpty())
            headers.append({"Content-Type", contentType});
        co_return co_await SingleUseConnection::send(verb, url, headers, body, options_.transferTimeoutMs);
    }

    QNetworkRequest req(url);
    req.setTransferTimeout(options_.transferTimeoutMs);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    req.setRawHeader("Accept", "application/json");
    req.setRawHeader("User-Agent", "kawero/1.0");
    // Asked for by name, the toolkit leaves the answer compressed: whole() inflates a large one away
    // from the user-interface thread, and the values reads inflate theirs piece by piece as they
    // read it there (a regency's households are tens of megabytes of JSON).
    req.setRawHeader("Accept-Encoding", "gzip");
    if (!bearer.isEmpty())
        req.setRawHeader("Authorization", "Bearer " + bearer);
    if (!body.isEmpty())
        req.setHeader(QNetworkRequest::ContentTypeHeader, contentType);

    // Deleted later: the coroutine resumes inside the reply's own finished signal.
    const auto later = [](QNetworkReply *r) { r->deleteLater(); };
    std::unique_ptr<QNetworkReply, decltype(later)> reply(network_.sendCustomRequest(req, verb, body), later);
    co_await reply.get();

    HttpExchange out;
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.body = reply->isOpen() ? reply->readAll() : QByteArray();
    out.retryAfter = reply->rawHeader("Retry-After");
    out.gzipped = reply->rawHeader("Content-Encoding").trimmed().toLower() == "gzip";
    const QNetworkReply::NetworkError error = reply->error();
    // A network error after the status line (a cut connection) leaves a partial body.
    if (out.status == 0 || (error != QNetworkReply::NoError && out.status >= 200 && out.status < 300)) {
        out.failure = error == QNetworkReply::ConnectionRefusedError || error == QNetworkReply::HostNotFoundError
            ? HttpExchange::Failure::NotSent
            : HttpExchange::Failure::Lost;
        out.transient = isTransient(error) || out.status != 0;
        out.timedOut = error == QNetworkReply::OperationCanceledError; // the transfer timeout
        out.error = out.timedOut ? QStringLiteral("no answer from %1 within %2 s")
                                       .arg(url.host())
                                       .arg(options_.transferTimeoutMs / 1000.0)
                                 : reply->errorString();
        if (out.status == 0 && !isTransient(error) && out.failure == HttpExchange::Failure::Lost)
            out.failure = HttpExchange::Failure::NotSent; // refused before anything was sent (TLS, protocol)
    }
    co_return out;
}

QCoro::Task<AnswerBody> SheetsTransport::fetch(QByteArray verb, QUrl url, QByteArray bearer, QByteArray body,
                                                QByteArray contentType, Retry retry)
{
    if (!bearer.isEmpty() && !Settings::isSafeEndpoint(url))
        throw SheetsError(SheetsError::Cause::Setup,
                          QStringLiteral("refusing to send credentials to %1 without https").arg(url.host()));

    const QDateTime firstTry = clock_.now();
    int faults = 0;   // tries that failed other than for the quota
    int refusals = 0; // tries refused for the quota
    for (;;) {
        HttpExchange answer = co_await exchange(verb, url, bearer, body, contentType, retry);
        const int status = answer.status;
        // An error answer is read here for its message; a successful one goes to its reader as it came.
        if (answer.gzipped && answer.failure == HttpExchange::Failure::None && (status < 200 || status >= 300)) {
            // (Named, not a temporary in the await: GCC 12 destroys such a temporary twice.)
            AnswerBody compressed{std::move(answer.body), true, status};
            answer.body = co_await whole(std::move(compressed));
            answer.gzipped = false;
        }
        const bool failed = answer.failure != HttpExchange::Failure::None;
        const int retryAfter = answer.retryAfter.toInt();
        // A request the service refused for its quota, or that never left this device, was not
        // carried out; anything else that failed may have been.
        const bool refused = !failed && status == 429;
        const bool notDone = refused || answer.failure == HttpExchange::Failure::NotSent;
        if (refused) {
            const int wait = backoffMs(++refusals, options_.quotaWaitBaseMs, options_.quotaWaitCapMs, retryAfter);
            if (firstTry.msecsTo(clock_.now()) + wait <= options_.quotaBudgetMs) {
                co_await clock_.wait(wait, this);
                continue;
            }
        } else {
            const bool retryable = retry == Retry::Always ? ((failed && answer.transient) || status >= 500) : notDone;
            if (retryable && ++faults < options_.maxTries) {
                co_await clock_.wait(backoffMs(faults, options_.backoffBaseMs, options_.backoffCapMs, retryAfter), this);
                continue;
            }
        }
        if (failed && (status == 0 || (status >= 200 && status < 300))) {
            // No answer, or only part of one: the connection failed, not the service.
            const auto cause = answer.timedOut ? SheetsError::Cause::Timeout : SheetsError::Cause::NoConnection;
            if (status != 0)
                throw SheetsError(
                    cause,
                    QStringLiteral("the spreadsheet service sent an unreadable answer (HTTP %1, %2 bytes): %3")
                        .arg(status)
                        .arg(answer.body.size())
                        .arg(answer.error),
                    status, true);
            throw SheetsError(cause, answer.error, 0, !notDone);
        }
        if (status < 200 || status >= 300) {
            SheetsError error(serviceMessage(status, answer.body), status, status >= 500);
            error.setRetryAfterSecs(std::max(retryAfter, 0));
            throw error;
        }
        co_return AnswerBody{std::move(answer.body), answer.gzipped, status};
    }
}

QCoro::Task<QByteArray> SheetsTransport::whole(AnswerBody answer)
{
    if (!answer.gzipped)
        co_return std::move(answer.bytes);
    std::optional<QByteArray> inflated;
    if (answer.bytes.size() < kInflateHereBytes) {
        inflated = gunzip(answer.bytes);
    } else {
        auto inflating = offload(this, [compressed = answer.bytes] { return gunzip(compressed); });
        inflated = co_await inflating;
    }
    if (!inflated)
        throw SheetsError(QStringLiteral("the spreadsheet service sent an unreadable answer (HTTP %1, %2 bytes)")
                              .arg(answer.status)
                              .arg(answer.bytes.size()),
                          answer.status, true);
    co_return std::move(*inflated);
}

QCoro::Task<QByteArray> SheetsTransport::send(QByteArray verb, QUrl url, QByteArray bearer, QByteArray body,
                                               QByteArray contentType, Retry retry)
{
    AnswerBody answer = co_await fetch(verb, url, bearer, body, contentType, retry);
    co_return co_await whole(std::move(answer));
}

Json SheetsTransport::jsonObject(const QByteArray &answer)
{
    Json json = Json::parse(answer.constData(), answer.constData() + answer.size(), nullptr, false);
    if (json.is_discarded() || !json.is_object())
        throw SheetsError(QStringLiteral("the spreadsheet service sent an unreadable answer (%1 bytes)")
                              .arg(answer.size()),
                          0, true);
    return json;
}

QCoro::Task<QByteArray> SheetsTransport::accessToken(const ServiceAccount &account, QUrl tokenEndpoint)
{
    const QString email = account.clientEmail();
    // One exchange per account at a time: others wait for it and share its token.
    while (tokens_[email].exchanging)
        co_await tokens_[email].settled.wait();

    Token &held = tokens_[email];
    const QDateTime now = clock_.now();
    // Returned as copies: co_return of a named member would move the cached token away.
    if (!held.value.isEmpty() && now.secsTo(held.expires) > kTokenMarginSecs)
        co_return QByteArray(held.value);

    if (!Settings::isSafeEndpoint(tokenEndpoint))
        throw SheetsError(SheetsError::Cause::Setup,
                          QStringLiteral("refusing to exchange the token of %1 without https").arg(email));

    QUrlQuery form;
    form.addQueryItem(QStringLiteral("grant_type"), QStringLiteral("urn:ietf:params:oauth:grant-type:jwt-bearer"));
    form.addQueryItem(QStringLiteral("assertion"), QString::fromLatin1(account.signAssertion(now)));

    held.exchanging = true;
    Json answer;
    try {
        const QByteArray sent = co_await send(QByteArrayLiteral("POST"), tokenEndpoint, {},
                                              form.toString(QUrl::FullyEncoded).toLatin1(),
                                              QByteArrayLiteral("application/x-www-form-urlencoded"));
        answer = jsonObject(sent);
    } catch (const SheetsError &e) {
        tokens_[email].exchanging = false;
        tokens_[email].settled.resumeAll();
        // The token service refuses a key or an assertion it does not accept with a 4xx.
        const bool refused = e.httpStatus() >= 400 && e.httpStatus() < 500 && e.httpStatus() != 429;
        throw SheetsError(refused ? SheetsError::Cause::AccessRefused : e.cause(),
                          QStringLiteral("token exchange for %1 failed: %2").arg(email, e.message()), e.httpStatus());
    }
    Token &token = tokens_[email];
    token.exchanging = false;
    const auto value = answer.find("access_token");
    if (value == answer.end() || !value->is_string() || value->get_ref<const std::string &>().empty()) {
        token.settled.resumeAll();
        throw SheetsError(QStringLiteral("token exchange for %1 gave no access token").arg(email));
    }
    const auto expiresIn = answer.find("expires_in");
    const int lifetime = expiresIn != answer.end() && expiresIn->is_number_integer() ? expiresIn->get<int>() : 3600;
    token.value = QByteArray::fromStdString(value->get<std::string>());
    token.expires = now.addSecs(lifetime);
    token.settled.resumeAll();
    co_return QByteArray(token.value);
}

void SheetsTransport::forgetToken(const ServiceAccount &account)
{
    tokens_[account.clientEmail()].value.clear();
}

} // namespace kawero
