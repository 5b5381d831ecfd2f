#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <functional>
#include <map>

namespace kawero {

// The time source of the app. Every timer that decides what the user sees (the splash wait,
// notice lifetimes, refresh watchdogs) goes through a Clock, so tests can move time by hand.
class Clock : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QDateTime now() const = 0;
    // Runs fn once after ms milliseconds, unless context has been destroyed by then.
    virtual void singleShot(int ms, QObject *context, std::function<void()> fn) = 0;
};

class SystemClock final : public Clock {
    Q_OBJECT
public:
    using Clock::Clock;
    QDateTime now() const override;
    void singleShot(int ms, QObject *context, std::function<void()> fn) override;
};

// A clock that stands still until advance() is called; due timers fire in time order.
class ManualClock final : public Clock {
    Q_OBJECT
public:
    explicit ManualClock(QDateTime start = QDateTime::currentDateTime(), QObject *parent = nullptr);

    QDateTime now() const override { return now_; }
    void singleShot(int ms, QObject *context, std::function<void()> fn) override;

    void setNow(const QDateTime &t) { now_ = t; }
    void advance(qint64 ms);
    int pendingTimers() const { return int(timers_.size()); }

private:
    struct Timer {
        QPointer<QObject> context;
        std::function<void()> fn;
    };
    QDateTime now_;
    std::multimap<QDateTime, Timer> timers_;
};

} // namespace kawero
