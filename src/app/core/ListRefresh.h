#pragma once

#include "app/core/Notices.h"
#include "app/core/RefreshState.h"
#include "platform/Clock.h"

#include <QObject>

#include <functional>

namespace kawero {

// The pull-to-refresh of one list, kept by the list's controller: the state its indicator shows,
// one refresh at a time, and a watchdog.
//
// A pull while a refresh is under way starts nothing: the officer is told that the data is still
// being loaded, and the refresh under way goes on (a second one would only add reads to the
// accounts every phone shares, and end with an outcome that is not its own). A refresh that has
// not ended after kTimeoutMs is given up on screen (state Idle, a grey "Refresh ulang ki"); it
// still runs, pulls still wait for it, and its end follows with finish().
class ListRefresh {
public:
    static constexpr int kTimeoutMs = 30000;
    static inline const QString kStillLoading = QStringLiteral("Sabar, data masih dimuat");

    // changed tells owner's views of a new state; the watchdog acts only while owner lives.
    ListRefresh(Clock &clock, Notices &notices, QObject *owner, std::function<void()> changed)
        : clock_(clock)
        , notices_(notices)
        , owner_(owner)
        , changed_(std::move(changed))
    {
    }

    Refresh::State state() const { return state_; }
    bool running() const { return running_; }

    // A pull: true when a refresh starts (state Refreshing). While one runs: false, and a notice
    // that the data is still being loaded.
    bool start()
    {
        if (running_) {
            notices_.show(kStillLoading, Notices::Info);
            return false;
        }
        running_ = true;
        state_ = Refresh::Refreshing;
        changed_();
        const quint64 run = ++runs_;
        clock_.singleShot(kTimeoutMs, owner_, [this, run] {
            if (!running_ || run != runs_)
                return;
            state_ = Refresh::Idle;
            changed_();
            notices_.show(QStringLiteral("Refresh ulang ki"), Notices::Info);
        });
        return true;
    }

    // The refresh under way ended, with its data (Completed) or without (Failed).
    void finish(bool loaded)
    {
        running_ = false;
        state_ = loaded ? Refresh::Completed : Refresh::Failed;
        changed_();
    }

private:
    Clock &clock_;
    Notices &notices_;
    QObject *owner_;
    std::function<void()> changed_;
    Refresh::State state_ = Refresh::Idle;
    bool running_ = false;
    quint64 runs_ = 0; // the watchdog acts for its own run only
};

} // namespace kawero
