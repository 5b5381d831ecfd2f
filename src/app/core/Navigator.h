#pragma once

#include "app/core/QmlSingleton.h"
#include "app/core/Route.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QUrl>
#include <QVariantMap>

#include <vector>

namespace kawero {

struct AppContext;

// The route stack. Named routes come from the route table (their bindings run when entered);
// any screen can also be pushed with arguments. The QML StackView follows the signals and hands
// back each screen it made; the controllers of a route that left the stack are closed when its
// screen is destroyed (at once when it has none), so a screen never outlives its controllers.
class Navigator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    KAWERO_PUBLISHED_SINGLETON(Navigator)
    Q_PROPERTY(QString currentRoute READ currentRoute NOTIFY currentRouteChanged)
    Q_PROPERTY(int depth READ depth NOTIFY currentRouteChanged)
public:
    Navigator(AppContext &context, const std::vector<Route> &routes, QObject *parent = nullptr);

    // Pushes the named route; false for an unknown name.
    Q_INVOKABLE bool toNamed(const QString &name);
    // Replaces the current route with the named one; false for an unknown name.
    Q_INVOKABLE bool offNamed(const QString &name);
    // Pushes a screen that is not in the route table, with its properties.
    Q_INVOKABLE void push(const QUrl &screen, const QVariantMap &properties);
    // Leaves the current screen; false when it is the last one.
    Q_INVOKABLE bool back();
    // The system back action: leaves a screen that lies above another, else lets the last
    // screen's route decide. True when the app should close.
    Q_INVOKABLE bool systemBack();
    // The view made screen for the route just shown.
    Q_INVOKABLE void attachScreen(QObject *screen);

    QString currentRoute() const;
    int depth() const { return int(stack_.size()); }
    QStringList routeNames() const;

signals:
    void currentRouteChanged();
    // For the StackView: show screen with properties, replacing the top when replace is set.
    void pushRequested(const QUrl &screen, const QVariantMap &properties, bool replace);
    void popRequested();

private:
    struct Entry {
        QString id;
        QString name; // empty for a pushed screen
        QPointer<QObject> screen;
    };

    bool enter(const QString &name, bool replace);
    void show(Entry entry, const QUrl &screen, const QVariantMap &properties, bool replace);
    void leave(Entry entry);

    AppContext &context_;
    const std::vector<Route> &routes_;
    std::vector<Entry> stack_;
    int nextId_ = 1;
};

} // namespace kawero
