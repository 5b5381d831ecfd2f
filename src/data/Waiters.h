#pragma once

#include <coroutine>
#include <utility>
#include <vector>

namespace kawero {

// Coroutines waiting for one thing to settle (a token exchange, a read shared by several
// clients), resumed together, in order, when it has. Unlike awaiting a Qt signal, a waiter is
// resumed exactly once however often the thing settles.
class Waiters {
public:
    struct Wait {
        Waiters &waiters;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiting) { waiters.handles_.push_back(waiting); }
        void await_resume() const noexcept {}
    };
    Wait wait() { return Wait{*this}; }

    void resumeAll()
    {
        const std::vector<std::coroutine_handle<>> waiting = std::exchange(handles_, {});
        for (const std::coroutine_handle<> handle : waiting)
            handle.resume();
    }

private:
    std::vector<std::coroutine_handle<>> handles_;
};

} // namespace kawero
