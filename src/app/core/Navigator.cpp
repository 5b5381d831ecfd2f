#include "app/core/Navigator.h"

#include "app/core/AppContext.h"
#include "app/core/ControllerRegistry.h"

#include <algorithm>

namespace kawero {

Navigator::Navigator(AppContext &context, const std::vector<Route> &routes, QObject *parent)
    : QObject(parent)
    , context_(context)
    , routes_(routes)
{
}

bool Navigator::toNamed(const QString &name)
{
    return enter(name, false);
}

bool Navigator::offNamed(const QString &name)
{
    return enter(name, true);
}

bool Navigator::enter(const QString &name, bool replace)
{
    const auto route = std::find_if(routes_.begin(), routes_.end(), [&](const Route &r) { return r.name == name; });
    if (route == routes_.end())
        return false;
    Entry entry{QStringLiteral("route-%1").arg(nextId_++), name, {}};
    context_.registry->setOwner(entry.id);
    for (const Binding &binding : route->bindings)
        binding(context_);
    show(std::move(entry), route->screen, route->properties, replace);
    return true;
}

void Navigator::push(const QUrl &screen, const QVariantMap &properties)
{
    Entry entry{QStringLiteral("screen-%1").arg(nextId_++), QString(), {}};
    context_.registry->setOwner(entry.id);
    show(std::move(entry), screen, properties, false);
}

void Navigator::show(Entry entry, const QUrl &screen, const QVariantMap &properties, bool replace)
{
    if (replace && !stack_.empty()) {
        Entry old = std::move(stack_.back());
        stack_.pop_back();
        leave(std::move(old));
    }
    stack_.push_back(std::move(entry));
    // The screen is built while the signal is handled, so its lookups belong to the new route.
    emit pushRequested(screen, properties, replace);
    emit currentRouteChanged();
}

bool Navigator::back()
{
    if (stack_.size() < 2)
        return false;
    Entry old = std::move(stack_.back());
    stack_.pop_back();
    context_.registry->setOwner(stack_.back().id);
    leave(std::move(old));
    emit popRequested();
    emit currentRouteChanged();
    return true;
}

bool Navigator::systemBack()
{
    if (back() || stack_.empty())
        return false;
    const QString name = stack_.back().name;
    const auto route = std::find_if(routes_.begin(), routes_.end(), [&](const Route &r) { return r.name == name; });
    return route != routes_.end() && route->lastBack && route->lastBack(context_);
}

void Navigator::leave(Entry entry)
{
    ControllerRegistry *registry = context_.registry;
    registry->markForRemoval(entry.id);
    if (!entry.screen) {
        registry->removeOwner(entry.id);
        return;
    }
    connect(entry.screen, &QObject::destroyed, registry, [registry, id = entry.id] { registry->removeOwner(id); });
}

void Navigator::attachScreen(QObject *screen)
{
    if (!stack_.empty() && screen)
        stack_.back().screen = screen;
}

QString Navigator::currentRoute() const
{
    return stack_.empty() ? QString() : stack_.back().name;
}

QStringList Navigator::routeNames() const
{
    QStringList names;
    for (const Entry &e : stack_)
        names << e.name;
    return names;
}

} // namespace kawero
