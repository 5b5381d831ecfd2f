#pragma once

#include "sheetsemu/Emulator.h"

#include "Faults.h"
#include "HttpServer.h"
#include "Quota.h"
#include "Routes.h"
#include "TokenService.h"
#include "Workbook.h"

#include <QDateTime>
#include <QElapsedTimer>

namespace sheetsemu {

// The emulator's state and the path of one request through it: control endpoints, counters,
// fault rules, then the token endpoint or the API (authentication, quota, the method).
class EmulatorPrivate
{
public:
    explicit EmulatorPrivate(Emulator *owner)
        : q(owner), server([this](const HttpRequest &request, Connection connection) {
              handle(request, std::move(connection));
          })
    {
    }

    void handle(const HttpRequest &request, Connection connection);
    void act(const HttpRequest &request, Connection &connection, const Route &route,
             const std::optional<FaultRule> &fault, const QElapsedTimer &timer);
    HttpResponse serve(const HttpRequest &request, const Route &route);
    HttpResponse control(const HttpRequest &request);
    HttpResponse faultResponse(const FaultRule &rule, const HttpRequest &request, const Route &route) const;
    void finish(const HttpRequest &request, qint64 bytes, const QString &outcome, const QElapsedTimer &timer);
    QStringList audiences(const HttpRequest &request) const;
    void changed();

    Emulator *q;
    HttpServer server;
    quint16 port = 0;
    Workbook workbook;
    QString dataFile;
    TokenService tokens;
    FaultList faults;
    QuotaCounter quota;
    Stats stats;
    std::function<qint64()> clock = [] { return QDateTime::currentSecsSinceEpoch(); };
};

} // namespace sheetsemu
