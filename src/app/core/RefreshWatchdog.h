#pragma once

#include "app/core/Notices.h"
#include "app/core/RefreshState.h"
#include "platform/Clock.h"

#include <QObject>

#include <functional>
#include <memory>

namespace kawero {

// Watches one pull-to-refresh of a list: the state is Refreshing from the start, and a refresh
// that has not ended after kTimeoutMs is given up on screen (state Idle, a grey "Refresh ulang ki").
// The reload itself goes on; its own end follows with end() and the final state.
class RefreshWatchdog {
public:
    static constexpr int kTimeoutMs = 30000;

    // state belongs to owner and changed tells the screen of it; both are used only while owner
    // lives.
    RefreshWatchdog(Clock &clock, Notices &notices, QObject *owner, Refresh::State &state,
                    std::function<void()> changed)
    {
        state = Refresh::Refreshing;
        changed();
        clock.singleShot(kTimeoutMs, owner, [ended = ended_, &notices, &state, changed] {
            if (*ended)
                return;
            state = Refresh::Idle;
            changed();
            notices.show(QStringLiteral("Refresh ulang ki"), Notices::Info);
        });
    }

    void end() { *ended_ = true; }

private:
    std::shared_ptr<bool> ended_ = std::make_shared<bool>(false);
};

} // namespace kawero
