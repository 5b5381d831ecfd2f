// Work run on the thread pool and awaited on the user-interface thread: its result comes back to
// the coroutine while its owner lives, and the coroutine ends cleanly when the owner goes first.
#include "data/Offload.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>

#include <QCoro/QCoroTask>

#include <memory>
#include <stdexcept>

using namespace kawero;

namespace {

// Counts the destructions of the locals of a coroutine's frame.
struct Probe {
    int *destroyed;
    ~Probe() { ++*destroyed; }
};

// What a coroutine got to do.
struct Trace {
    int destroyed = 0;    // frame locals destroyed
    int resumedAfter = 0; // code after the await ran
    int caught = 0;       // a failure handler ran
    int result = 0;
};

// Work that waits for the test's go, so that the owner can be destroyed while it runs.
QCoro::Task<> awaitWork(QObject *owner, std::shared_ptr<QSemaphore> go, Trace &trace)
{
    Probe probe{&trace.destroyed};
    try {
        auto working = offload(owner, [go] {
            go->acquire();
            return 42;
        });
        trace.result = co_await working;
        ++trace.resumedAfter;
    } catch (const std::exception &) {
        ++trace.caught;
    }
}

// A coroutine awaiting one that awaits the work: both end when the owner goes.
QCoro::Task<> outer(QObject *owner, std::shared_ptr<QSemaphore> go, Trace &inner, Trace &trace)
{
    Probe probe{&trace.destroyed};
    try {
        co_await awaitWork(owner, go, inner);
        ++trace.resumedAfter;
    } catch (const std::exception &) {
        ++trace.caught;
    }
}

void waitForThreadPool()
{
    QThreadPool::globalInstance()->waitForDone();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace

class OffloadTest : public QObject {
    Q_OBJECT
private slots:
    void resultReachesTheLivingOwner();
    void ownerGoneEndsTheCoroutines();
};

void OffloadTest::resultReachesTheLivingOwner()
{
    QObject owner;
    Trace trace;
    auto go = std::make_shared<QSemaphore>();
    {
        auto task = awaitWork(&owner, go, trace);
        go->release();
        QTRY_COMPARE(trace.resumedAfter, 1);
    }
    QCOMPARE(trace.result, 42);
    QCOMPARE(trace.destroyed, 1);
    QCOMPARE(trace.caught, 0);
}

void OffloadTest::ownerGoneEndsTheCoroutines()
{
    // Started and dropped, as a screen starts its loads; the owner goes while the work runs.
    for (const bool nested : {false, true}) {
        auto owner = std::make_unique<QObject>();
        Trace inner, trace;
        auto go = std::make_shared<QSemaphore>();
        if (nested)
            outer(owner.get(), go, inner, trace);
        else
            awaitWork(owner.get(), go, inner);
        owner.reset();
        go->release();
        waitForThreadPool();

        // Every frame was unwound and freed; none ran on past its await or took the end for a
        // failure.
        QCOMPARE(inner.destroyed, 1);
        QCOMPARE(inner.resumedAfter, 0);
        QCOMPARE(inner.caught, 0);
        QCOMPARE(inner.result, 0);
        QCOMPARE(trace.destroyed, nested ? 1 : 0);
        QCOMPARE(trace.resumedAfter, 0);
        QCOMPARE(trace.caught, 0);
    }
}

QTEST_GUILESS_MAIN(OffloadTest)
#include "tst_offload.moc"
