#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace kawero {

// Base of every controller: state and operations of one part of the app, found through the
// ControllerRegistry. Views bind to its properties and redraw when it emits changed().
class Controller : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Controllers come from the Registry")
public:
    using QObject::QObject;

    // Start-up, run once by the registry right after the first lookup created the controller.
    virtual void onInit() {}
    // Runs once after onInit.
    virtual void onReady() {}
    // Runs once when the registry removes the controller.
    virtual void onClose() {}

signals:
    // "Rebuild": every view of this controller re-reads it.
    void changed();
};

} // namespace kawero
