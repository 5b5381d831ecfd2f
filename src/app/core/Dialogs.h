#pragma once

#include "app/core/QmlSingleton.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariantMap>

#include <vector>

namespace kawero {

// Modal dialogs and bottom sheets. Screens open them with a title, a content component and one or
// two buttons; one host in the window draws them stacked. Controllers may close them (the top one,
// one by its id, or all) without knowing anything about QML.
//
// A dialog description (QVariantMap): title, content (a Component), contentProperties,
// buttons: [{ text, color, textColor, action, enabled }], dismissible (tap outside closes; default
// true), sheet (true: slides up from the bottom), height (of a sheet), color (of the panel; white
// when not given). A button's enabled, when
// given, is a function; the button is enabled while it returns true.
//
// The service keeps which dialogs are open: a dialog counts as closed from the moment it is asked
// to close, or from the host's report when the user dismissed it.
class Dialogs : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    KAWERO_PUBLISHED_SINGLETON(Dialogs)
    Q_PROPERTY(int openCount READ openCount NOTIFY openCountChanged)
public:
    // Takes its parent explicitly: a default-constructible singleton would be made anew by the QML
    // engine instead of being the published instance that controllers use.
    explicit Dialogs(QObject *parent) : QObject(parent) {}

    // Opens a dialog; its id, never 0 and never given twice.
    Q_INVOKABLE int open(const QVariantMap &dialog);
    // Closes the dialog with this id; nothing when it is no longer open.
    Q_INVOKABLE void close(int id);
    Q_INVOKABLE void closeTop();
    Q_INVOKABLE void closeAll();
    Q_INVOKABLE bool isOpen(int id) const;

    // The host reports a dialog that the user closed.
    Q_INVOKABLE void reportClosed(int id);
    int openCount() const { return int(open_.size()); }

signals:
    void openRequested(int id, const QVariantMap &dialog);
    void closeRequested(int id);
    void openCountChanged();

private:
    bool forget(int id);

    std::vector<int> open_; // oldest first
    int nextId_ = 1;
};

} // namespace kawero
