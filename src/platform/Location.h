#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <stdexcept>

namespace kawero {

// Where the device is, and when that was measured.
struct GeoFix {
    double latitude = 0;
    double longitude = 0;
    QDateTime timestamp;
};

// A position request that ended without a fix: the receiver failed, or none came in time.
class LocationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The device's location service and the app's permission to use it: on a phone the system's own
// switches and prompts, on a desktop a position source that stands in for them (QtLocation).
class Location : public QObject {
    Q_OBJECT
public:
    // Denied: may be asked again. Other: refused for good, or restricted by the device.
    enum class Permission { Denied, Granted, Other };

    using QObject::QObject;

    // Whether the device's location service is on.
    virtual QCoro::Task<bool> serviceEnabled() = 0;
    // Asks the device to turn its location service on; whether it is on afterwards.
    virtual QCoro::Task<bool> requestService() = 0;
    // The app's permission to read the position.
    virtual QCoro::Task<Permission> permission() = 0;
    // Asks the officer for the permission; the answer.
    virtual QCoro::Task<Permission> requestPermission() = 0;
    // The device's current position, measured within timeoutMs; throws LocationError when none
    // comes.
    virtual QCoro::Task<GeoFix> currentPosition(int timeoutMs) = 0;
};

} // namespace kawero
