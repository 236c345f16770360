#include "platform/dispatch/DispatchGroup.h"
#include "platform/dispatch/ManualExecutor.h"
#include "platform/dispatch/QtMainExecutor.h"
#include "platform/dispatch/Semaphore.h"
#include "platform/dispatch/SerialQueue.h"
#include "platform/dispatch/ThreadPool.h"

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tarnwick::platform {
namespace {

using namespace std::chrono_literals;

// Waits that should end at once; the bound only turns a hang into a failure.
std::chrono::steady_clock::time_point patience()
{
    return std::chrono::steady_clock::now() + 1min;
}

// True once every job posted to `executor` before this call has run.
bool settles(Executor& executor)
{
    auto done = std::make_shared<Semaphore>();
    executor.post([done] { done->signal(); });
    return done->wait(patience());
}

TEST(SerialQueue, runsJobsOneAtATimeInPostingOrderWhenManyThreadsPost)
{
    SerialQueue queue("com.quillmoor.tarnwick.test");
    std::mutex postingLock;
    int nextNumber = 0;
    std::vector<int> ran;
    std::vector<std::thread::id> ranOn;
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};

    std::vector<std::thread> producers;
    for (int p = 0; p < 4; ++p) {
        producers.emplace_back([&] {
            for (int i = 0; i < 250; ++i) {
                // Numbering and posting under one lock fixes the order the queue must keep.
                std::lock_guard lock(postingLock);
                queue.post([&, number = nextNumber++] {
                    if (running.fetch_add(1) != 0)
                        overlapped = true;
                    ran.push_back(number);
                    ranOn.push_back(std::this_thread::get_id());
                    running.fetch_sub(1);
                });
            }
        });
    }
    for (auto& producer : producers)
        producer.join();
    queue.sync([] {});

    std::vector<int> expected(1000);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(ran, expected);
    EXPECT_FALSE(overlapped);
    ASSERT_FALSE(ranOn.empty());
    EXPECT_NE(ranOn.front(), std::this_thread::get_id());
    EXPECT_EQ(std::count(ranOn.begin(), ranOn.end(), ranOn.front()), 1000);
}

TEST(SerialQueue, syncWaitsForEarlierJobsAndRunsOnTheQueue)
{
    SerialQueue queue("deals");
    Semaphore gate;
    std::vector<std::string> steps;
    queue.post([&] {
        gate.wait();
        steps.push_back("posted");
    });
    std::thread opener([&] { gate.signal(); });
    bool onQueue = false;
    queue.sync([&] {
        steps.push_back("sync");
        onQueue = queue.isCurrent();
    });
    opener.join();

    EXPECT_EQ(steps, (std::vector<std::string>{"posted", "sync"}));
    EXPECT_TRUE(onQueue);
    EXPECT_FALSE(queue.isCurrent());
}

TEST(SerialQueue, syncFromItsOwnJobRunsInlineInsteadOfDeadlocking)
{
    SerialQueue queue("deals");
    std::vector<std::string> steps;
    queue.post([&] {
        steps.push_back("outer");
        queue.sync([&] { steps.push_back("inner"); });
        steps.push_back("after");
    });
    queue.sync([] {});

    EXPECT_EQ(steps, (std::vector<std::string>{"outer", "inner", "after"}));
}

TEST(SerialQueue, syncFromManyPoolThreadsIsSerialised)
{
    SerialQueue queue("deals");
    ThreadPool pool("sync", 4);
    DispatchGroup group;
    int counter = 0; // only ever touched on the queue
    for (int job = 0; job < 4; ++job) {
        group.run(pool, [&] {
            for (int i = 0; i < 200; ++i)
                queue.sync([&] { ++counter; });
        });
    }
    ASSERT_TRUE(group.wait(1min));
    queue.sync([] {});
    EXPECT_EQ(counter, 800);
}

TEST(ThreadPool, runsBlockingJobsSideBySide)
{
    ThreadPool pool("sync", 3);
    Semaphore started;
    Semaphore gate;
    for (int i = 0; i < 3; ++i) {
        pool.post([&] {
            started.signal();
            gate.wait();
        });
    }
    // With fewer than three workers the third job could not start while the first two block.
    int startedCount = 0;
    for (int i = 0; i < 3; ++i)
        startedCount += started.wait(patience()) ? 1 : 0;
    for (int i = 0; i < 3; ++i)
        gate.signal();
    EXPECT_EQ(startedCount, 3);
}

TEST(ThreadPool, onDemandThreadsStartWithWorkStayWithinTheBoundAndEndWhenIdle)
{
    ThreadPool pool("sync", 3, 50ms);
    EXPECT_EQ(pool.threadCount(), 0u);
    Semaphore started;
    Semaphore gate;
    std::atomic<int> finished{0};
    for (int i = 0; i < 5; ++i) {
        pool.post([&] {
            started.signal();
            gate.wait();
            ++finished;
        });
    }
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(started.wait(patience()));
    EXPECT_EQ(pool.threadCount(), 3u);
    EXPECT_FALSE(started.wait(std::chrono::steady_clock::now() + 50ms)); // the bound holds
    for (int i = 0; i < 5; ++i)
        gate.signal();

    const auto deadline = patience();
    while (pool.threadCount() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    EXPECT_EQ(finished, 5);
    EXPECT_EQ(pool.threadCount(), 0u);
    EXPECT_TRUE(settles(pool)); // and a later job starts a thread again
}

// Work that comes back after the idle time, as a timer's does, finds the kept thread resting and
// starts none; threads beyond it still end. Kernel thread ids, as a new thread may reuse an old
// one's std::thread::id.
TEST(ThreadPool, keptThreadsStayAndTakeWorkThatComesBack)
{
    ThreadPool pool("sync", 3, 5ms, 1);
    Semaphore started;
    Semaphore gate;
    for (int i = 0; i < 3; ++i) {
        pool.post([&] {
            started.signal();
            gate.wait();
        });
    }
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(started.wait(patience()));
    for (int i = 0; i < 3; ++i)
        gate.signal();
    const auto deadline = patience();
    while (pool.threadCount() > 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    ASSERT_EQ(pool.threadCount(), 1u);

    std::vector<pid_t> ticks;
    for (int tick = 0; tick < 4; ++tick) {
        std::this_thread::sleep_for(30ms); // well past the idle time
        EXPECT_EQ(pool.threadCount(), 1u);
        auto done = std::make_shared<Semaphore>();
        pool.post([&ticks, done] {
            ticks.push_back(::gettid());
            done->signal();
        });
        ASSERT_TRUE(done->wait(patience()));
    }
    EXPECT_EQ(std::count(ticks.begin(), ticks.end(), ticks.front()), 4) << "one thread took every tick";
}

struct WorkerCase
{
    const char* name;
    std::size_t threads;
    std::function<std::unique_ptr<Executor>()> make;
};

const std::vector<WorkerCase>& workerCases()
{
    static const std::vector<WorkerCase> cases{
        {"serial queue", 1, [] { return std::make_unique<SerialQueue>("analytics"); }},
        {"pool", 3, [] { return std::make_unique<ThreadPool>("sync", 3); }},
        {"pool starting threads on demand", 3, [] { return std::make_unique<ThreadPool>("sync", 3, 20ms); }},
    };
    return cases;
}

TEST(Workers, destructorRunsEveryQueuedJobIncludingThosePostedMeanwhile)
{
    for (const auto& c : workerCases()) {
        SCOPED_TRACE(c.name);
        std::atomic<int> ran{0};
        Semaphore gate;
        {
            auto executor = c.make();
            // Hold every worker so the jobs below are still queued when destruction begins.
            for (std::size_t i = 0; i < c.threads; ++i)
                executor->post([&] { gate.wait(); });
            for (int i = 0; i < 100; ++i)
                executor->post([&] { ++ran; });
            executor->post([&, target = executor.get()] { target->post([&] { ++ran; }); });
            for (std::size_t i = 0; i < c.threads; ++i)
                gate.signal();
        }
        EXPECT_EQ(ran, 101);
    }
}

TEST(Workers, aThrowingJobLeavesTheWorkerRunning)
{
    for (const auto& c : workerCases()) {
        SCOPED_TRACE(c.name);
        auto executor = c.make();
        for (std::size_t i = 0; i < c.threads; ++i) {
            executor->post([] { throw std::runtime_error("job failed"); });
            executor->post([] { throw 42; });
        }
        EXPECT_TRUE(settles(*executor));
    }
}

TEST(DispatchGroup, notifyRunsOnTheTargetOnceEveryJobIsDone)
{
    ThreadPool pool("sync", 4);
    ManualExecutor main;
    Semaphore gate;
    std::atomic<int> finished{0};
    bool notified = false;
    int finishedAtNotify = -1;
    std::thread::id notifiedOn;
    {
        // The caller lets go of its handle while the jobs are still running.
        DispatchGroup group;
        for (int i = 0; i < 20; ++i) {
            group.run(pool, [&] {
                gate.wait();
                ++finished;
            });
        }
        group.notify(main, [&] {
            notified = true;
            finishedAtNotify = finished;
            notifiedOn = std::this_thread::get_id();
        });
    }
    EXPECT_EQ(main.drain(), 0u);

    for (int i = 0; i < 20; ++i)
        gate.signal();
    ASSERT_TRUE(main.runUntil([&] { return notified; }, 1min));
    EXPECT_EQ(finishedAtNotify, 20);
    EXPECT_EQ(notifiedOn, std::this_thread::get_id());
}

TEST(DispatchGroup, notifyWithNothingInFlightPostsAtOnceAndTheGroupCanBeReused)
{
    ManualExecutor main;
    DispatchGroup group;
    int runs = 0;
    group.notify(main, [&] { ++runs; });
    EXPECT_EQ(main.drain(), 1u);
    EXPECT_EQ(runs, 1);

    group.enter();
    group.notify(main, [&] { runs += 10; });
    group.notify(main, [&] { runs += 100; });
    EXPECT_EQ(main.drain(), 0u);
    group.leave();
    EXPECT_EQ(main.drain(), 2u);
    EXPECT_EQ(runs, 111);
}

TEST(DispatchGroup, aThrowingJobStillLeavesTheGroup)
{
    ThreadPool pool("sync", 2);
    ManualExecutor main;
    DispatchGroup group;
    group.run(pool, [] { throw std::runtime_error("fetch failed"); });
    group.run(main, [] { throw 7; });
    bool notified = false;
    group.notify(main, [&] { notified = true; });
    EXPECT_TRUE(main.runUntil([&] { return notified; }, 1min));
}

TEST(DispatchGroup, waitReportsWhetherEveryJobFinished)
{
    EXPECT_TRUE(DispatchGroup().wait(0ms));

    ThreadPool pool("sync", 2);
    DispatchGroup group;
    Semaphore gate;
    group.run(pool, [&] { gate.wait(); });
    EXPECT_FALSE(group.wait(10ms));
    gate.signal();
    EXPECT_TRUE(group.wait(1min));
}

TEST(ManualExecutor, drainRunsPostedJobsInOrderAndThoseTheyPost)
{
    ManualExecutor main;
    std::vector<std::string> ran;
    main.post([&] {
        ran.push_back("first");
        main.post([&] { ran.push_back("posted by first"); });
    });
    main.post([] { throw std::runtime_error("ignored"); });
    main.post([&] { ran.push_back("second"); });

    EXPECT_EQ(main.drain(), 4u);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "posted by first"}));
    EXPECT_FALSE(main.runOne());
}

TEST(ManualExecutor, delayedJobsRunInDueOrderAndNeverBeforeTheyAreDue)
{
    ManualExecutor main;
    std::vector<std::string> ran;
    const auto record = [&](std::string name) { return [&ran, name] { ran.push_back(name); }; };
    main.postAfter(2h, record("at two hours"));
    main.postAfter(1h, [&] {
        ran.push_back("first at one hour");
        main.post(record("posted by a due job"));
        main.postAfter(1h, record("delayed by a due job"));
    });
    main.postAfter(1h, record("second at one hour"));
    main.post(record("posted"));
    main.postAfter(0ms, record("no delay"));
    main.postAfter(-5ms, record("negative delay"));

    EXPECT_EQ(main.drain(), 3u);
    EXPECT_EQ(ran, (std::vector<std::string>{"posted", "no delay", "negative delay"}));

    ran.clear();
    main.advance(59min);
    EXPECT_EQ(main.drain(), 0u);
    main.advance(1min);
    EXPECT_EQ(main.drain(), 3u);
    EXPECT_EQ(ran, (std::vector<std::string>{"first at one hour", "second at one hour", "posted by a due job"}));

    ran.clear();
    main.advance(1h);
    EXPECT_EQ(main.drain(), 2u);
    EXPECT_EQ(ran, (std::vector<std::string>{"at two hours", "delayed by a due job"}));
}

TEST(ManualExecutor, runUntilWaitsForDelayedWorkAndGivesUpAtTheTimeout)
{
    ManualExecutor main;
    bool done = false;
    main.postAfter(20ms, [&] { done = true; });
    EXPECT_TRUE(main.runUntil([&] { return done; }, 1min));

    int runs = 0;
    main.post([&] { ++runs; });
    EXPECT_TRUE(main.runUntil([] { return true; }, 0ms));
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(main.runUntil([] { return false; }, 10ms));
    EXPECT_EQ(runs, 1);
}

TEST(QtMainExecutor, runsJobsPostedFromAnotherThreadOnTheEventLoopThread)
{
    int argc = 1;
    char name[] = "DispatchTest";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    QtMainExecutor main;
    const auto mainThread = std::this_thread::get_id();
    std::thread::id postedRanOn;
    std::thread::id delayedRanOn;
    QTimer::singleShot(1min, &app, [] { QCoreApplication::exit(2); });

    std::thread poster([&] {
        main.post([] { throw std::runtime_error("must not reach the event loop"); });
        main.post([&] { postedRanOn = std::this_thread::get_id(); });
        main.postAfter(10ms, [&] {
            delayedRanOn = std::this_thread::get_id();
            QCoreApplication::exit(0);
        });
    });
    const int exitCode = app.exec();
    poster.join();

    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(postedRanOn, mainThread);
    EXPECT_EQ(delayedRanOn, mainThread);
}

TEST(Semaphore, countsSignalsAndGivesUpAtTheDeadline)
{
    const auto past = std::chrono::steady_clock::now();
    Semaphore semaphore;
    EXPECT_FALSE(semaphore.wait(past));
    semaphore.signal();
    semaphore.signal();
    EXPECT_TRUE(semaphore.wait(past));
    EXPECT_TRUE(semaphore.wait(past));
    EXPECT_FALSE(semaphore.wait(past));

    Semaphore preset(1);
    EXPECT_TRUE(preset.wait(past));
    EXPECT_FALSE(preset.wait(std::chrono::steady_clock::now() + 10ms));
}

TEST(Semaphore, noSignalIsLostBetweenManyWaitersAndSignallers)
{
    Semaphore semaphore;
    std::atomic<int> taken{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i)
                taken += semaphore.wait(patience()) ? 1 : 0;
        });
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i)
                semaphore.signal();
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(taken, 8000);
    EXPECT_FALSE(semaphore.wait(std::chrono::steady_clock::now()));
}

} // namespace
} // namespace tarnwick::platform
