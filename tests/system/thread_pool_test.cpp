/*
 * Tests ParallelFor under several thread budgets and how ThreadBudget is chosen: by
 * SetThreadBudget, else by the QV_THREADS variable, else by the machine's core count, capped at
 * 256. TearDown clears the variable and passes 0 to SetThreadBudget, which drops any set budget so
 * the next test starts from the default.
 */
#include "system/thread_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

namespace {

class ThreadPool : public ::testing::Test {
protected:
    void TearDown() override {
        unsetenv("QV_THREADS");
        qv::SetThreadBudget(0);
    }
};

TEST_F(ThreadPool, EveryTaskRunsExactlyOnceAtEveryBudget) {
    for (unsigned budget : {1u, 2u, 3u, 8u}) {
        SCOPED_TRACE(budget);
        qv::SetThreadBudget(budget);
        // A separate counter per index shows that each index ran exactly once, not merely that the
        // total is right.
        std::unique_ptr<std::atomic<int>[]> runs(new std::atomic<int>[1000]);
        for (int i = 0; i < 1000; ++i)
            runs[i].store(0);
        qv::ParallelFor(1000, [&](unsigned i) { runs[i].fetch_add(1); });
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(runs[i].load(), 1) << i;
    }
}

TEST_F(ThreadPool, BudgetOneKeepsEveryTaskOnTheCallingThread) {
    qv::SetThreadBudget(1);
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> elsewhere{0};
    qv::ParallelFor(64, [&](unsigned) {
        if (std::this_thread::get_id() != caller) elsewhere.fetch_add(1);
    });
    EXPECT_EQ(elsewhere.load(), 0);
}

// Tasks go out in index order, so a task may wait for the one before it.
TEST_F(ThreadPool, ATaskMayWaitForTheTaskBeforeIt) {
    qv::SetThreadBudget(8);
    constexpr unsigned kCount = 200;
    std::unique_ptr<std::atomic<bool>[]> finished(new std::atomic<bool>[kCount]);
    for (unsigned i = 0; i < kCount; ++i)
        finished[i].store(false);
    // Each task spins until its predecessor finishes. This ends only because every earlier index
    // is handed out before it, so any task being waited for is already running or done.
    qv::ParallelFor(kCount, [&](unsigned i) {
        while (i > 0 && !finished[i - 1].load(std::memory_order_acquire))
            std::this_thread::yield();
        finished[i].store(true, std::memory_order_release);
    });
    EXPECT_TRUE(finished[kCount - 1].load());
}

// Calls nested in tasks and calls from another thread share the budget's seats, and all finish.
TEST_F(ThreadPool, NestedAndConcurrentCallsFinish) {
    qv::SetThreadBudget(4);
    std::atomic<int> inner{0};
    const auto nested = [&] {
        qv::ParallelFor(8, [&](unsigned) { qv::ParallelFor(10, [&](unsigned) { inner.fetch_add(1); }); });
    };
    std::thread other(nested);
    nested();
    other.join();
    // Two callers each run 8 outer tasks of 10 inner ones, and 2 × 8 × 10 is 160.
    EXPECT_EQ(inner.load(), 160);
}

TEST_F(ThreadPool, BudgetComesFromTheEnvironmentOrTheMachine) {
    // hardware_concurrency may report 0, so the expected default falls back to 1.
    const unsigned cores = std::thread::hardware_concurrency() ? std::thread::hardware_concurrency() : 1;
    setenv("QV_THREADS", "3", 1);
    qv::SetThreadBudget(0);
    EXPECT_EQ(qv::ThreadBudget(), 3u);
    qv::SetThreadBudget(5); // a program's choice wins
    EXPECT_EQ(qv::ThreadBudget(), 5u);
    // Zero, negative, non-numeric, partly numeric and empty values are all ignored in favour of
    // the core count.
    for (const char* unusable : {"0", "-2", "many", "4x", ""}) {
        setenv("QV_THREADS", unusable, 1);
        qv::SetThreadBudget(0);
        EXPECT_EQ(qv::ThreadBudget(), cores) << unusable;
    }
    qv::SetThreadBudget(100000);
    EXPECT_EQ(qv::ThreadBudget(), 256u);
}

} // namespace
