#include "app/core/ControllerRegistry.h"

#include <QJSEngine>

#include <utility>

namespace kawero {

ControllerRegistry::~ControllerRegistry()
{
    for (auto &[type, entry] : entries_)
        close(entry);
}

void ControllerRegistry::lazyPutImpl(const QMetaObject *type, std::function<std::unique_ptr<Controller>()> factory,
                                     bool permanent)
{
    auto it = entries_.find(type);
    if (it != entries_.end() && !it->second.marked)
        return; // an existing registration is never replaced
    if (it != entries_.end())
        close(it->second);
    entries_[type] = Entry{std::move(factory), nullptr, permanent, false, owner_};
}

Controller *ControllerRegistry::putImpl(const QMetaObject *type, std::unique_ptr<Controller> instance, bool permanent)
{
    auto it = entries_.find(type);
    if (it != entries_.end() && !it->second.marked)
        return findImpl(type); // the new instance is dropped here, never started
    if (it != entries_.end())
        close(it->second);
    Entry &entry = entries_[type] = Entry{nullptr, nullptr, permanent, false, owner_};
    return start(entry, std::move(instance));
}

Controller *ControllerRegistry::putForPage(const QMetaObject *type, QObject *page, std::unique_ptr<Controller> instance)
{
    const QString owner = QStringLiteral("page-%1").arg(nextPage_++);
    const QString previous = std::exchange(owner_, owner);
    Controller *controller = putImpl(type, std::move(instance), false);
    owner_ = previous;
    connect(page, &QObject::destroyed, this, [this, owner] { removeOwner(owner); });
    return controller;
}

Controller *ControllerRegistry::findImpl(const QMetaObject *type)
{
    auto it = entries_.find(type);
    if (it == entries_.end())
        return nullptr;
    Entry &entry = it->second;
    if (!entry.instance)
        return start(entry, entry.factory());
    return entry.instance;
}

Controller *ControllerRegistry::start(Entry &entry, std::unique_ptr<Controller> instance)
{
    entry.instance = instance.release();
    entry.instance->setParent(this);
    QJSEngine::setObjectOwnership(entry.instance, QJSEngine::CppOwnership);
    entry.instance->onInit();
    entry.instance->onReady();
    return entry.instance;
}

void ControllerRegistry::close(Entry &entry)
{
    if (!entry.instance)
        return;
    entry.instance->onClose();
    // Views and pending work of the closing screen may still hold it until the event loop turns.
    entry.instance->deleteLater();
    entry.instance = nullptr;
}

void ControllerRegistry::markForRemoval(const QString &owner)
{
    for (auto &[type, entry] : entries_)
        if (entry.owner == owner && !entry.permanent)
            entry.marked = true;
}

void ControllerRegistry::removeOwner(const QString &owner)
{
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.owner == owner && !it->second.permanent) {
            close(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace kawero
