#pragma once

// moc reads this header through AppContext and cannot parse the standard library's concepts.
#ifndef Q_MOC_RUN
#include <coroutine>
#endif
#include <deque>

namespace kawero {

// One at a time: whoever holds the turn goes on; the others wait, and each release hands the turn
// to the one that asked first. Not thread-safe: the user-interface thread's coroutines only.
class Turn {
public:
    struct Take {
        Turn &turn;
        bool await_ready() const noexcept
        {
            if (turn.held_)
                return false;
            turn.held_ = true;
            return true;
        }
        void await_suspend(std::coroutine_handle<> waiting) const { turn.waiting_.push_back(waiting); }
        void await_resume() const noexcept {}
    };
    // co_await take(): resumes once the turn is the caller's; give it back with release().
    Take take() { return Take{*this}; }
    void release()
    {
        if (waiting_.empty()) {
            held_ = false;
            return;
        }
        const std::coroutine_handle<> next = waiting_.front();
        waiting_.pop_front();
        next.resume(); // the turn passes to it, still held
    }
    bool held() const { return held_; }

private:
    bool held_ = false;
    std::deque<std::coroutine_handle<>> waiting_;
};

} // namespace kawero
