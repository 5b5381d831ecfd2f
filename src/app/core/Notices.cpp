#include "app/core/Notices.h"

#include "platform/Clock.h"

namespace kawero {

Notices::Notices(Clock &clock, QObject *parent)
    : QObject(parent)
    , clock_(clock)
{
}

void Notices::show(const QString &message, Kind kind, const QString &title, Position position)
{
    queue_.push_back(Notice{nextId_++, message, title, kind, position});
    if (queue_.size() == 1) {
        startTimer();
        emit currentChanged();
    }
}

void Notices::startTimer()
{
    const int id = queue_.front().id;
    clock_.singleShot(kLifetimeMs, this, [this, id] {
        if (!queue_.empty() && queue_.front().id == id)
            dismiss();
    });
}

void Notices::dismiss()
{
    if (queue_.empty())
        return;
    queue_.pop_front();
    if (!queue_.empty())
        startTimer();
    emit currentChanged();
}

void Notices::closeAll()
{
    if (queue_.empty())
        return;
    queue_.clear();
    emit currentChanged();
}

QVariantMap Notices::current() const
{
    if (queue_.empty())
        return {};
    const Notice &n = queue_.front();
    return {
        {QStringLiteral("id"), n.id},
        {QStringLiteral("message"), n.message},
        {QStringLiteral("title"), n.title},
        {QStringLiteral("kind"), int(n.kind)},
        {QStringLiteral("position"), int(n.position)},
    };
}

} // namespace kawero
