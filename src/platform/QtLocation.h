#pragma once

#include "platform/Location.h"

#include <QString>

class QGeoPositionInfoSource;

namespace kawero {

class Clock;

// The location service on Qt Positioning. A desktop has no switch and no permission prompt: the
// service counts as on when a position source is there, and the permission as granted. With a
// replay file, the "nmea" plugin replays that file of NMEA sentences in place of a receiver (for
// desktops and the demo): each request replays it from its start, and its fixes are stamped with
// the app's clock, as if measured now.
class QtLocation final : public Location {
    Q_OBJECT
public:
    explicit QtLocation(Clock &clock, QString replayFile = {}, QObject *parent = nullptr);

    QCoro::Task<bool> serviceEnabled() override;
    QCoro::Task<bool> requestService() override;
    QCoro::Task<Permission> permission() override;
    QCoro::Task<Permission> requestPermission() override;
    QCoro::Task<GeoFix> currentPosition(int timeoutMs) override;

private:
    // A new source, owned by this object; nullptr when the machine has none.
    QGeoPositionInfoSource *makeSource();
    bool hasSource();

    Clock &clock_;
    QString replayFile_;
};

} // namespace kawero
