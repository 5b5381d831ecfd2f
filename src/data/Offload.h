#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <coroutine>
#include <type_traits>
#include <utility>

namespace kawero {

// Thrown into a coroutine whose offloaded work lost its owner. It unwinds that coroutine and every
// coroutine awaiting it, running the destructors of their locals and none of their code. It is no
// std::exception, so the handlers that catch failures let it pass; a handler that catches
// everything must let it pass too.
struct OwnerGone {};

namespace detail {

// Resumes the awaiting coroutine when the work is done. Its owner is the work's context: when
// the context is destroyed first, the coroutine is resumed once the context's destruction is
// over, and ends by OwnerGone.
template <class T>
class OffloadWatcher final : public QFutureWatcher<T> {
public:
    OffloadWatcher(QObject *context, std::coroutine_handle<> waiting, bool *gone)
        : QFutureWatcher<T>(context)
        , waiting_(waiting)
        , gone_(gone)
    {
        QObject::connect(this, &QFutureWatcherBase::finished, this, [this] {
            const std::coroutine_handle<> waiting = std::exchange(waiting_, {});
            this->deleteLater();
            waiting.resume();
        });
    }

    ~OffloadWatcher() override
    {
        if (!waiting_)
            return;
        *gone_ = true;
        QTimer::singleShot(0, [waiting = waiting_] { waiting.resume(); });
    }

private:
    std::coroutine_handle<> waiting_;
    bool *gone_;
};

} // namespace detail

// Awaits work running on Qt's thread pool: the awaiting coroutine resumes with its result on the
// thread of context once it is done. When context is destroyed first (a screen's controller that
// went with its screen, a network client closed together with its owner), the coroutine ends
// instead: the await throws OwnerGone, the frames unwind and are freed, and the work's result is
// dropped when it ends.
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
        auto *watcher = new detail::OffloadWatcher<T>(context_, waiting, &gone_);
        watcher->setFuture(future_);
    }
    T await_resume()
    {
        if (gone_)
            throw OwnerGone{};
        return future_.result();
    }

private:
    QObject *context_;
    QFuture<T> future_;
    bool gone_ = false;
};

// Runs work on the thread pool. Name the result before awaiting it: GCC destroys the captures of a
// lambda that is a temporary of a co_await expression twice.
template <class Work>
Offloaded<std::invoke_result_t<Work>> offload(QObject *context, Work work)
{
    return Offloaded<std::invoke_result_t<Work>>(context, QtConcurrent::run(std::move(work)));
}

} // namespace kawero
