#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

namespace kawero {

// Text transforms the shared components apply to the texts they are given, kept out of QML so
// that they can be tested without pixels.
class TextCase : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // The first character in upper case and the rest in lower case ("PENCACAHAN tahap 2" ->
    // "Pencacahan tahap 2"); a text that is empty or only white space stays as it is.
    Q_INVOKABLE static QString capitalizeFirst(const QString &text);
    Q_INVOKABLE static QString upper(const QString &text) { return text.toUpper(); }
};

} // namespace kawero
