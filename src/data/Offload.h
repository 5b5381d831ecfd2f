#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QtConcurrent/QtConcurrentRun>

#include <coroutine>
#include <type_traits>
#include <utility>

namespace kawero {

// Awaits work running on Qt's thread pool: the awaiting coroutine resumes with its result on the
// thread of context once it is done, or never when context is destroyed first (as with a network
// reply aborted together with its owner).
template <class T>
class Offloaded {
public:
    Offloaded(QObject *context, QFuture<T> future)
        : context_(context)
        , future_(std::move(future))
    {
    }

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting)
    {
        auto *watcher = new QFutureWatcher<T>(context_);
        QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, waiting] {
            watcher->deleteLater();
            waiting.resume();
        });
        watcher->setFuture(future_);
    }
    T await_resume() { return future_.result(); }

private:
    QObject *context_;
    QFuture<T> future_;
};

// Runs work on the thread pool. Name the result before awaiting it: GCC destroys the captures of a
// lambda that is a temporary of a co_await expression twice.
template <class Work>
Offloaded<std::invoke_result_t<Work>> offload(QObject *context, Work work)
{
    return Offloaded<std::invoke_result_t<Work>>(context, QtConcurrent::run(std::move(work)));
}

} // namespace kawero
