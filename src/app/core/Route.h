#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <vector>

namespace kawero {

struct AppContext;

// A binding registers the controller(s) of a route with the registry when the route is entered.
using Binding = std::function<void(AppContext &)>;

// What the system back action does on a route's screen when no screen lies below it: true
// leaves the app. Without one, the back action there does nothing.
using LastBack = std::function<bool(AppContext &)>;

struct Route {
    QString name;
    QUrl screen;
    QVariantMap properties; // given to the screen when it is made
    std::vector<Binding> bindings;
    LastBack lastBack = {};
};

} // namespace kawero
