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

// The address of a screen of the app's QML module, by its path in the source tree.
inline QUrl screenUrl(const char *qmlPath)
{
    return QUrl(QStringLiteral("qrc:/Kawero/") + QLatin1String(qmlPath));
}

struct Route {
    QString name;
    QUrl screen;
    QVariantMap properties; // given to the screen when it is made
    std::vector<Binding> bindings;
    LastBack lastBack = {};
};

} // namespace kawero
