#include "app/features/dashboard/home/SlideAutoplay.h"

#include "app/core/Dialogs.h"
#include "app/core/Navigator.h"
#include "platform/Clock.h"

namespace kawero {

SlideAutoplay::SlideAutoplay(Clock &clock, Dialogs *dialogs, Navigator *navigator, QObject *parent)
    : QObject(parent)
    , clock_(clock)
    , dialogs_(dialogs)
    , navigator_(navigator)
{
    if (dialogs_)
        connect(dialogs_, &Dialogs::openCountChanged, this, &SlideAutoplay::update);
    if (navigator_)
        connect(navigator_, &Navigator::currentRouteChanged, this, &SlideAutoplay::update);
}

void SlideAutoplay::setCount(int count)
{
    count_ = count;
    update();
}

void SlideAutoplay::setHeld(bool held)
{
    if (held_ == held)
        return;
    held_ = held;
    update();
    emit runningChanged();
}

void SlideAutoplay::attach()
{
    ++shown_;
    update();
}

void SlideAutoplay::detach()
{
    shown_ = std::max(0, shown_ - 1);
    update();
}

void SlideAutoplay::update()
{
    const bool onTop = (!dialogs_ || dialogs_->openCount() == 0)
        && (!navigator_ || navigator_->currentRoute() == kTopRoute);
    const bool run = count_ > 0 && shown_ > 0 && !held_ && onTop;
    if (run == running_)
        return;
    running_ = run;
    ++turn_; // a pause drops the wait under way; a restart waits a whole interval
    if (running_)
        schedule();
    emit runningChanged();
}

void SlideAutoplay::schedule()
{
    clock_.singleShot(kIntervalMs, this, [this, turn = turn_] {
        if (turn != turn_)
            return;
        emit advance();
        schedule();
    });
}

} // namespace kawero
