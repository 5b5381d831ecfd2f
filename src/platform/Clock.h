#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <coroutine>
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

    // Awaitable in a coroutine: resumes it after ms milliseconds of this clock (at once for
    // ms <= 0). A coroutine whose context is destroyed meanwhile is never resumed.
    struct Wait {
        Clock &clock;
        int ms;
        QObject *context;
        bool await_ready() const noexcept { return ms <= 0; }
        void await_suspend(std::coroutine_handle<> waiting) const
        {
            clock.singleShot(ms, context, [waiting] { waiting.resume(); });
        }
        void await_resume() const noexcept {}
    };
    Wait wait(int ms, QObject *context) { return Wait{*this, ms, context}; }
};

class SystemClock final : public Clock {
    Q_OBJECT
public:
    using Clock::Clock;
    QDateTime now() const override;
    void singleShot(int ms, QObject *context, std::function<void()> fn) override;
};

// A clock that stands still until advance() is called; due timers fire in time order.
// With skipWaits on, every timer set moves the clock on to its due time as soon as the event
// loop gets there, so waits (retries, backoff) take no real time at all.
class ManualClock final : public Clock {
    Q_OBJECT
public:
    explicit ManualClock(QDateTime start = QDateTime::currentDateTime(), QObject *parent = nullptr);

    QDateTime now() const override { return now_; }
    void singleShot(int ms, QObject *context, std::function<void()> fn) override;

    void setNow(const QDateTime &t) { now_ = t; }
    void advance(qint64 ms);
    int pendingTimers() const { return int(timers_.size()); }
    void setSkipWaits(bool skip) { skipWaits_ = skip; }

private:
    struct Timer {
        QPointer<QObject> context;
        std::function<void()> fn;
    };
    QDateTime now_;
    std::multimap<QDateTime, Timer> timers_;
    bool skipWaits_ = false;
};

} // namespace kawero
