#pragma once

#include "app/config/AppTheme.h"

#include <QObject>
#include <QQmlEngine>

namespace kawero {

// The application object: title, theme and first route of the window.
class MyApp : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString initialRoute READ initialRoute CONSTANT)
    Q_PROPERTY(kawero::AppTheme *theme READ theme CONSTANT)
public:
    using QObject::QObject;

    QString title() const { return QStringLiteral("KAWERO"); }
    QString initialRoute() const { return QStringLiteral("/splash"); }
    AppTheme *theme() const { return &AppTheme::basic(); }
    // The phone-sized window the desktop build opens and the tour renders.
    static constexpr int kWidth = 412;
    static constexpr int kHeight = 915;
};

} // namespace kawero
