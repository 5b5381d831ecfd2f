#include "platform/QtLocation.h"

#include "platform/Clock.h"

#include <QGeoPositionInfoSource>
#include <QLoggingCategory>
#include <QTimer>

#include <cmath>
#include <coroutine>
#include <memory>
#include <optional>
#include <utility>

namespace kawero {

namespace {

Q_LOGGING_CATEGORY(lcLocation, "kawero.location")

QString errorText(QGeoPositionInfoSource::Error error)
{
    switch (error) {
    case QGeoPositionInfoSource::AccessError:
        return QStringLiteral("the position source refused access");
    case QGeoPositionInfoSource::ClosedError:
        return QStringLiteral("the position source closed");
    case QGeoPositionInfoSource::UpdateTimeoutError:
        return QStringLiteral("no position came in time");
    case QGeoPositionInfoSource::UnknownSourceError:
    case QGeoPositionInfoSource::NoError:
        break;
    }
    return QStringLiteral("the position source failed");
}

// The first answer of one request, and the coroutine waiting for it.
struct Answer {
    bool done = false;
    std::optional<QGeoPositionInfo> info;
    QString error;
    std::coroutine_handle<> waiting;

    void settle(std::optional<QGeoPositionInfo> fix, const QString &why)
    {
        if (done)
            return;
        done = true;
        info = std::move(fix);
        error = why;
        if (waiting)
            std::exchange(waiting, {}).resume();
    }

    struct Wait {
        Answer &answer;
        bool await_ready() const noexcept { return answer.done; }
        void await_suspend(std::coroutine_handle<> handle) { answer.waiting = handle; }
        void await_resume() const noexcept {}
    };
};

} // namespace

QtLocation::QtLocation(Clock &clock, QString replayFile, QObject *parent)
    : Location(parent)
    , clock_(clock)
    , replayFile_(std::move(replayFile))
{
}

QGeoPositionInfoSource *QtLocation::makeSource()
{
    if (replayFile_.isEmpty())
        return QGeoPositionInfoSource::createDefaultSource(this);
    return QGeoPositionInfoSource::createSource(QStringLiteral("nmea"),
                                                {{QStringLiteral("nmea.source"), replayFile_}}, this);
}

bool QtLocation::hasSource()
{
    QGeoPositionInfoSource *source = makeSource();
    const bool there = source && source->supportedPositioningMethods() != QGeoPositionInfoSource::NoPositioningMethods;
    delete source;
    return there;
}

QCoro::Task<bool> QtLocation::serviceEnabled()
{
    co_return hasSource();
}

QCoro::Task<bool> QtLocation::requestService()
{
    co_return hasSource();
}

QCoro::Task<Location::Permission> QtLocation::permission()
{
    co_return Permission::Granted;
}

QCoro::Task<Location::Permission> QtLocation::requestPermission()
{
    co_return Permission::Granted;
}

QCoro::Task<GeoFix> QtLocation::currentPosition(int timeoutMs)
{
    QGeoPositionInfoSource *source = makeSource();
    if (!source)
        throw LocationError("this device has no position source");
    auto answer = std::make_shared<Answer>();
    connect(source, &QGeoPositionInfoSource::positionUpdated, source,
            [answer](const QGeoPositionInfo &info) { answer->settle(info, {}); });
    connect(source, &QGeoPositionInfoSource::errorOccurred, source,
            [answer](QGeoPositionInfoSource::Error error) { answer->settle(std::nullopt, errorText(error)); });
    // A source that never answers still ends the request.
    QTimer::singleShot(timeoutMs + 1000, source,
                       [answer] { answer->settle(std::nullopt, QStringLiteral("the position source did not answer")); });
    source->requestUpdate(timeoutMs);
    co_await Answer::Wait{*answer};
    source->deleteLater();

    if (!answer->info)
        throw LocationError(answer->error.toStdString());
    const QGeoCoordinate where = answer->info->coordinate();
    if (!where.isValid() || std::isnan(where.latitude()) || std::isnan(where.longitude()))
        throw LocationError("the fix has no latitude or longitude");
    QDateTime when = answer->info->timestamp();
    if (!replayFile_.isEmpty() || !when.isValid())
        when = clock_.now();
    qCDebug(lcLocation).noquote() << QStringLiteral("fix at %1").arg(when.toString(Qt::ISODate));
    co_return GeoFix{where.latitude(), where.longitude(), when};
}

} // namespace kawero
