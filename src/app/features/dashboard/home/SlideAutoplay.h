#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace kawero {

class Clock;
class Dialogs;
class Navigator;

// Turns a looping slider on its own: advance() every kIntervalMs of the app's clock, while the
// slider is on screen with at least one page, no finger rests on it, and the dashboard is the
// topmost screen (no dialog or sheet over it, no screen pushed above it).
class SlideAutoplay : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Comes from HomeController")
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
    Q_PROPERTY(bool held READ held WRITE setHeld NOTIFY runningChanged)
    Q_PROPERTY(int slideMs READ slideMs CONSTANT)
public:
    static constexpr int kIntervalMs = 5000;
    static constexpr int kSlideMs = 2000; // how long one turn of the slider takes
    static inline const QString kTopRoute = QStringLiteral("/dashboard");

    // dialogs and navigator may be null (no dialog ever open; the dashboard always on top).
    SlideAutoplay(Clock &clock, Dialogs *dialogs, Navigator *navigator, QObject *parent = nullptr);

    bool running() const { return running_; }
    bool held() const { return held_; }
    int slideMs() const { return kSlideMs; }

    // The number of pages.
    void setCount(int count);
    // A finger rests on the slider, or was lifted.
    void setHeld(bool held);
    // A slider came on screen, or went.
    Q_INVOKABLE void attach();
    Q_INVOKABLE void detach();

signals:
    void advance();
    void runningChanged();

private:
    void update();
    void schedule();

    Clock &clock_;
    Dialogs *dialogs_;
    Navigator *navigator_;
    int count_ = 0;
    int shown_ = 0;
    bool held_ = false;
    bool running_ = false;
    quint64 turn_ = 0; // a wait set for an earlier turn does nothing
};

} // namespace kawero
