#pragma once

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <QUrl>

// A screen of the app as the benchmarks of screens show it: offscreen, at a phone's size.
namespace kawero::bench {

// The dashboard's page: the phone's window less the bottom bar.
inline constexpr QSize kPage{412, 851};

// The QML file at `url` (under qrc:/) made with `engine` and shown filling `window`; the process
// ends when it does not load, as a benchmark cannot go on without its screen.
inline QQuickItem *showScreen(QQmlEngine &engine, QQuickWindow &window, const char *url)
{
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine, QUrl(QString::fromLatin1(url)));
    auto *screen = qobject_cast<QQuickItem *>(component.create());
    if (!screen)
        qFatal("%s failed to load: %s", url, qPrintable(component.errorString()));
    window.resize(kPage);
    screen->setParentItem(window.contentItem());
    screen->setSize(kPage);
    window.show();
    return screen;
}

} // namespace kawero::bench
