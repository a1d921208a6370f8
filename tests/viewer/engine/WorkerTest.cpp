/*
 * Tests the job queue of TGeneralHandlingThread. Only the newest pending job of a key runs, and a
 * job of the key that is running is queued rather than dropped. Idle is false while a job runs,
 * and Terminate ends the thread while pending jobs are discarded. Gate holds a job on the worker
 * thread so the test can queue jobs behind it at a known moment. Ran keeps the run order under a
 * mutex, since jobs add to it from the worker thread while the test reads it.
 */
#include "EventWaits.h"
#include "GeneralHandlingThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace rm::viewer {
namespace {

using namespace std::chrono_literals;

// Holds the worker inside a job until released.
struct Gate {
    // Marks entry and wakes waitEntered before blocking; the predicate lets a release that came
    // first pass straight through.
    void wait() {
        std::unique_lock lock(m);
        entered = true;
        cv.notify_all();
        cv.wait(lock, [this] { return open; });
    }
    void waitEntered() {
        std::unique_lock lock(m);
        cv.wait(lock, [this] { return entered; });
    }
    void release() {
        std::lock_guard lock(m);
        open = true;
        cv.notify_all();
    }
    std::mutex m;
    std::condition_variable cv;
    // Both flags are read and written only under m.
    bool entered = false, open = false;
};

struct Ran {
    void add(int what) {
        std::lock_guard lock(m);
        order.push_back(what);
    }
    std::vector<int> get() {
        std::lock_guard lock(m);
        return order;
    }
    std::mutex m;
    std::vector<int> order;
};

TEST(Worker, APendingJobIsReplacedByTheNewestOfItsKey) {
    Gate gate;
    Ran ran;
    {
        TGeneralHandlingThread worker;
        worker.AddJob(jkIndexBuild, [&] { gate.wait(); });
        gate.waitEntered();
        worker.AddJob(jkNormalView, [&] { ran.add(41); });
        worker.AddJob(jkBufferView, [&] { ran.add(3); });
        worker.AddJob(jkNormalView, [&] { ran.add(42); });
        gate.release();
        worker.AddJob(jkQuickView, [&] { ran.add(2); });  // marks the end
        EXPECT_TRUE(pollUntil([&] { return !ran.get().empty() && ran.get().back() == 2; }));
    }
    // 41 never ran: the later jkNormalView job took its place and ran after the jkBufferView job
    // queued between them. Gate and ran are declared before the worker, so they outlive it.
    EXPECT_EQ(ran.get(), (std::vector<int>{3, 42, 2}));
}

TEST(Worker, AJobOfTheRunningKeyRunsAgainAndTheWorkerIsIdleOnlyAfterTheLast) {
    Gate gate;
    Ran ran;
    TGeneralHandlingThread worker;
    EXPECT_TRUE(worker.Idle());
    worker.AddJob(jkNormalView, [&] {
        gate.wait();
        ran.add(1);
    });
    gate.waitEntered();
    EXPECT_FALSE(worker.Idle());
    // Queued while a job of the same key runs, it runs afterwards instead of being dropped.
    worker.AddJob(jkNormalView, [&] { ran.add(2); });
    gate.release();
    EXPECT_TRUE(pollUntil([&] { return ran.get().size() == 2 && worker.Idle(); }));
    EXPECT_EQ(ran.get(), (std::vector<int>{1, 2}));
    EXPECT_TRUE(worker.Idle());
}

TEST(Worker, TerminationWhileIdleEndsAtOnce) {
    TGeneralHandlingThread worker;
    std::atomic<bool> ran{false};
    worker.AddJob(jkNormalView, [&] { ran = true; });
    // Idle once the job has run: the thread waits for the next one.
    ASSERT_TRUE(pollUntil([&] { return ran && worker.Idle(); }));
    worker.Terminate();
    // The thread has to end within the 20 s wait.
    EXPECT_TRUE(worker.WaitFor(20s));
}

TEST(Worker, ALongJobSeesTheTerminationAndPendingJobsAreDiscarded) {
    std::atomic<bool> sawTermination{false}, pendingRan{false};
    Gate gate;
    TGeneralHandlingThread worker;
    worker.AddJob(jkIndexBuild, [&] {
        gate.wait();
        while (!worker.Terminated())
            std::this_thread::sleep_for(1ms);  // a chunk at a time
        sawTermination = true;
    });
    worker.AddJob(jkQuickView, [&] { pendingRan = true; });
    // The index job runs first; the quick-view job stays pending while the index job loops, and
    // Terminate discards it.
    gate.waitEntered();
    gate.release();
    worker.Terminate();
    EXPECT_TRUE(worker.WaitFor(2s));
    EXPECT_TRUE(sawTermination);
    EXPECT_FALSE(pendingRan);
}

} // namespace
} // namespace rm::viewer
