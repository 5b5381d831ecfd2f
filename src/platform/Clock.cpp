#include "platform/Clock.h"

#include <QTimer>

namespace kawero {

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}

void SystemClock::singleShot(int ms, QObject *context, std::function<void()> fn)
{
    QTimer::singleShot(ms, context, std::move(fn));
}

ManualClock::ManualClock(QDateTime start, QObject *parent)
    : Clock(parent)
    , now_(std::move(start))
{
}

void ManualClock::singleShot(int ms, QObject *context, std::function<void()> fn)
{
    const QDateTime due = now_.addMSecs(ms);
    timers_.emplace(due, Timer{context, std::move(fn)});
    if (skipWaits_)
        QTimer::singleShot(0, this, [this, due] {
            if (now_ < due)
                advance(now_.msecsTo(due));
        });
}

void ManualClock::advance(qint64 ms)
{
    const QDateTime target = now_.addMSecs(ms);
    while (!timers_.empty() && timers_.begin()->first <= target) {
        auto node = timers_.extract(timers_.begin());
        now_ = node.key();
        if (node.mapped().context)
            node.mapped().fn();
    }
    now_ = target;
}

} // namespace kawero
