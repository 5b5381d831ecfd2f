#include "EmulatorPrivate.h"

#include "ApiError.h"
#include "SheetsApi.h"

#include <QTimer>

namespace sheetsemu {

namespace {

const QString kUnauthenticated = QStringLiteral(
    "Request had invalid authentication credentials. Expected OAuth 2 access token, login cookie or other valid "
    "authentication credential. See https://developers.google.com/identity/sign-in/web/devconsole-project.");

HttpResponse documentResponse(int status, const Json &body)
{
    return {status, QByteArray::fromStdString(body.dump(2, ' ', false, Json::error_handler_t::replace))};
}

QString defaultFaultMessage(int status)
{
    switch (status) {
    case 400: return QStringLiteral("Request contains an invalid argument.");
    case 401: return kUnauthenticated;
    case 403: return QStringLiteral("The caller does not have permission");
    case 404: return QStringLiteral("Requested entity was not found.");
    case 500: return QStringLiteral("Internal error encountered.");
    case 503: return QStringLiteral("The service is currently unavailable.");
    case 504: return QStringLiteral("Deadline expired before operation could complete.");
    default: return QString::fromLatin1(reasonPhrase(status));
    }
}

// Reads and writes as the service's quotas count them; a path no endpoint serves goes by its method.
RequestKind requestKind(const HttpRequest &request, const Route &route)
{
    const bool write = route.endpoint == Endpoint::Unknown ? request.method != "GET" : changesData(route.endpoint);
    return write ? RequestKind::Write : RequestKind::Read;
}

Json statsToJson(const Stats &stats)
{
    Json requests = Json::object();
    for (const auto &[key, count] : stats.requests)
        requests[key.toStdString()] = count;
    Json exchanges = Json::object();
    for (const auto &[account, count] : stats.tokenExchanges)
        exchanges[account.toStdString()] = count;
    Json reads = Json::object();
    for (const auto &[account, count] : stats.reads)
        reads[account.toStdString()] = count;
    return {{"totalRequests", stats.totalRequests},
            {"requests", std::move(requests)},
            {"tokenExchanges", std::move(exchanges)},
            {"reads", std::move(reads)},
            {"bytesReceived", stats.bytesReceived},
            {"bytesSent", stats.bytesSent},
            {"quotaRefusals", stats.quotaRefusals}};
}

} // namespace

void EmulatorPrivate::handle(const HttpRequest &request, Connection connection)
{
    QElapsedTimer timer;
    timer.start();
    if (request.segments.value(0) == u"_emulator") {
        connection.send(control(request));
        return;
    }
    const Route route = matchRoute(request.method, request.segments);
    ++stats.totalRequests;
    ++stats.requests[routeTemplate(request.method, route.endpoint)];
    stats.bytesReceived += request.wireSize;
    const std::optional<FaultRule> fault = faults.match(request.method, request.path);
    if (fault && fault->delayMs > 0) {
        QTimer::singleShot(fault->delayMs, q, [this, request, connection, route, fault, timer]() mutable {
            act(request, connection, route, fault, timer);
        });
        return;
    }
    act(request, connection, route, fault, timer);
}

void EmulatorPrivate::act(const HttpRequest &request, Connection &connection, const Route &route,
                          const std::optional<FaultRule> &fault, const QElapsedTimer &timer)
{
    if (fault && fault->before)
        fault->before();
    const FaultRule::Action action = fault ? fault->action : FaultRule::Action::Delay;
    switch (action) {
    case FaultRule::Action::Delay: {
        const HttpResponse response = serve(request, route);
        finish(request, connection.send(response), QString::number(response.status), timer);
        return;
    }
    case FaultRule::Action::Status: {
        const HttpResponse response = faultResponse(*fault, request, route);
        finish(request, connection.send(response), QStringLiteral("%1 (fault)").arg(response.status), timer);
        return;
    }
    case FaultRule::Action::Drop:
        connection.drop();
        finish(request, 0, QStringLiteral("dropped (fault)"), timer);
        return;
    case FaultRule::Action::MalformedJson:
        finish(request, connection.send({200, "{\n  \"range\": \"Sheet1!A1\",\n  \"values\": [[\"unterminated\n"}),
               QStringLiteral("200 malformed (fault)"), timer);
        return;
    case FaultRule::Action::TruncatedBody: {
        const HttpResponse response = serve(request, route);
        finish(request, connection.sendTruncated(response), QStringLiteral("%1 truncated (fault)").arg(response.status),
               timer);
        return;
    }
    case FaultRule::Action::CommitThenDrop: {
        const HttpResponse response = serve(request, route);
        connection.drop();
        finish(request, 0, QStringLiteral("%1, dropped unanswered (fault)").arg(response.status), timer);
        return;
    }
    }
}

HttpResponse EmulatorPrivate::serve(const HttpRequest &request, const Route &route)
{
    const qint64 now = clock();
    if (route.endpoint == Endpoint::Token) {
        QString issuedTo;
        HttpResponse response = tokens.exchange(request, workbook.accounts, now, audiences(request), &issuedTo);
        if (!issuedTo.isEmpty())
            ++stats.tokenExchanges[issuedTo];
        return response;
    }
    if (route.endpoint == Endpoint::Unknown)
        return documentResponse(404, errorDocument(404, QStringLiteral("Method not found.")));
    const auto grant = tokens.authenticate(request.header("authorization"), workbook.accounts, now);
    if (!grant)
        return documentResponse(401, errorDocument(401, kUnauthenticated));
    const RequestKind kind = requestKind(request, route);
    if (const auto exceeded = quota.charge(grant->account, kind, now)) {
        ++stats.quotaRefusals;
        return documentResponse(429, quotaErrorDocument(*exceeded));
    }
    if (kind == RequestKind::Read)
        ++stats.reads[grant->account];
    bool changedData = false;
    HttpResponse response = serveSheetsApi(request, route, *grant, workbook, &changedData);
    if (changedData)
        changed();
    return response;
}

HttpResponse EmulatorPrivate::faultResponse(const FaultRule &rule, const HttpRequest &request,
                                            const Route &route) const
{
    const QString message = rule.message.isEmpty() ? defaultFaultMessage(rule.status) : rule.message;
    if (route.endpoint == Endpoint::Token) {
        return documentResponse(rule.status, {{"error", statusName(rule.status).toLower().toStdString()},
                                              {"error_description", message.toStdString()}});
    }
    if (rule.status == 429 && rule.message.isEmpty()) {
        // The account's own per-minute quota, as the service most often names it.
        const RequestKind kind = requestKind(request, route);
        const Quota limits = quota.limitsOrDefault();
        return documentResponse(429, quotaErrorDocument({kind, true, kind == RequestKind::Read ? limits.readsPerUser
                                                                                               : limits.writesPerUser}));
    }
    return documentResponse(rule.status, errorDocument(rule.status, message));
}

HttpResponse EmulatorPrivate::control(const HttpRequest &request)
{
    const QString path = request.segments.mid(1).join(u'/');
    if (path == u"faults" && request.method == "POST") {
        QString error;
        try {
            const auto body = Json::parse(request.body.toStdString());
            if (faults.add(faultRuleFromJson(body), &error))
                return documentResponse(200, Json::object());
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
        return documentResponse(400, {{"error", error.toStdString()}});
    }
    if (path == u"faults" && request.method == "DELETE") {
        faults.clear();
        return documentResponse(200, Json::object());
    }
    if (path == u"stats" && request.method == "GET")
        return documentResponse(200, statsToJson(stats));
    if (path == u"stats/reset" && request.method == "POST") {
        stats = {};
        return documentResponse(200, Json::object());
    }
    return documentResponse(404, errorDocument(404, QStringLiteral("Method not found.")));
}

void EmulatorPrivate::finish(const HttpRequest &request, qint64 bytes, const QString &outcome,
                             const QElapsedTimer &timer)
{
    stats.bytesSent += bytes;
    emit q->requestServed(QString::fromLatin1(request.method) + u' ' + QString::fromUtf8(request.target)
                          + QStringLiteral(" -> ") + outcome + QStringLiteral(", %1 B, %2 ms").arg(bytes).arg(timer.elapsed()));
}

QStringList EmulatorPrivate::audiences(const HttpRequest &request) const
{
    return {QStringLiteral("https://oauth2.googleapis.com/token"),
            QStringLiteral("https://www.googleapis.com/oauth2/v4/token"),
            QStringLiteral("https://accounts.google.com/o/oauth2/token"),
            QStringLiteral("http://%1/token").arg(QString::fromUtf8(request.header("host"))),
            q->tokenUrl().toString(),
            QStringLiteral("http://localhost:%1/token").arg(port)};
}

void EmulatorPrivate::changed()
{
    QString error;
    if (!dataFile.isEmpty() && !writeWorkbookFile(workbook, dataFile, &error))
        qWarning("sheets emulator: cannot save the workbook: %s", qPrintable(error));
}

} // namespace sheetsemu
