#pragma once

#include "app/core/QmlSingleton.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariantMap>

#include <deque>

namespace kawero {

class Clock;

// Transient notices (snackbars): a message, an optional title, a kind and a place on screen.
// One shows at a time for three seconds; the next waits its turn. One overlay draws them, in the
// colour the theme gives the kind.
class Notices : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    KAWERO_PUBLISHED_SINGLETON(Notices)
    Q_PROPERTY(QVariantMap current READ current NOTIFY currentChanged)
    Q_PROPERTY(bool showing READ showing NOTIFY currentChanged)
public:
    enum Position { Bottom, Top };
    Q_ENUM(Position)
    // What a notice tells: something went through (SuccessAccent is the lighter green of a
    // reloaded list), a warning, a failure, or plain information.
    enum Kind { Success, SuccessAccent, Warning, Error, Info };
    Q_ENUM(Kind)

    static constexpr int kLifetimeMs = 3000;

    explicit Notices(Clock &clock, QObject *parent = nullptr);

    Q_INVOKABLE void show(const QString &message, kawero::Notices::Kind kind, const QString &title = {},
                          kawero::Notices::Position position = Bottom);
    // Dismisses the notice on screen (a swipe); the next one, if any, follows.
    Q_INVOKABLE void dismiss();
    // Removes the notice on screen and every waiting one.
    Q_INVOKABLE void closeAll();

    QVariantMap current() const;
    bool showing() const { return !queue_.empty(); }
    // Messages waiting behind the one on screen.
    int waiting() const { return queue_.empty() ? 0 : int(queue_.size()) - 1; }

signals:
    void currentChanged();

private:
    struct Notice {
        int id;
        QString message;
        QString title;
        Kind kind;
        Position position;
    };

    void startTimer();

    Clock &clock_;
    std::deque<Notice> queue_;
    int nextId_ = 1;
};

} // namespace kawero
