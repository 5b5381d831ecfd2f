#pragma once

#include "app/core/QmlSingleton.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariantMap>

namespace kawero {

// Modal dialogs and bottom sheets. Screens open them with a title, a content component and one or
// two buttons; one host in the window draws them stacked. Controllers may close them (the top one,
// or all) without knowing anything about QML.
//
// A dialog description (QVariantMap): title, content (a Component), contentProperties,
// buttons: [{ text, color, textColor, action }], dismissible (tap outside closes; default true),
// sheet (true: slides up from the bottom), height (of a sheet).
class Dialogs : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    KAWERO_PUBLISHED_SINGLETON(Dialogs)
    Q_PROPERTY(int openCount READ openCount NOTIFY openCountChanged)
public:
    using QObject::QObject;

    Q_INVOKABLE void open(const QVariantMap &dialog);
    Q_INVOKABLE void closeTop();
    Q_INVOKABLE void closeAll();

    // Kept by the host as dialogs appear and go.
    Q_INVOKABLE void reportOpened();
    Q_INVOKABLE void reportClosed();
    int openCount() const { return openCount_; }

signals:
    void openRequested(const QVariantMap &dialog);
    void closeTopRequested();
    void closeAllRequested();
    void openCountChanged();

private:
    int openCount_ = 0;
};

} // namespace kawero
