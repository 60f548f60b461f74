/*
 * Tests how ParallelStep, ThreadLease and LibraryThreads share a process-wide budget of thread
 * seats. SetMachineForTesting fixes the processor count and the kernel's runnable count. A step's
 * thread count is bounded by what it wants, by the free seats and by the processors other programs
 * leave, and it never drops below one. TearDown checks that every seat is returned.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "system/thread_pool.h"

namespace {

// The kernel's runnable count: `g_elsewhere` threads of other programs beside this program's
// seated ones (at least the asking thread).
std::atomic<unsigned> g_elsewhere{0};
// Seats in use stand for this program's runnable threads, counted as at least one for the asking
// thread.
unsigned FakeRunnable() {
    return g_elsewhere.load() + std::max(1u, qv::SeatsInUseForTesting());
}
// Zero stands for an unknown count, so only the budget and the free seats limit a step.
unsigned UnknownRunnable() {
    return 0;
}

class ThreadBudget : public ::testing::Test {
protected:
    void SetUp() override { g_elsewhere = 0; }
    void TearDown() override {
        qv::SetMachineForTesting(0, nullptr);
        qv::SetThreadBudget(0);
        EXPECT_EQ(qv::SeatsInUseForTesting(), 0u) << "every seat comes back";
    }
};

TEST_F(ThreadBudget, StepsTakeTheProcessorsOtherProgramsLeave) {
    qv::SetMachineForTesting(8, FakeRunnable);
    struct Case {
        unsigned budget, elsewhere, wanted, expected;
    };
    // With 8 processors, budget 4 and 6 threads runnable elsewhere, 2 processors are left, so the
    // step gets 2. With 8 or 40 threads elsewhere, the step still gets the calling thread.
    const Case cases[] = {
        {8, 0, 8, 8},  {8, 0, 3, 3}, {8, 4, 8, 4}, {8, 7, 8, 1}, {8, 8, 8, 1},
        {8, 40, 8, 1}, {4, 0, 8, 4}, {4, 6, 8, 2}, {1, 0, 8, 1}, {8, 0, 1, 1},
    };
    for (const Case& c : cases) {
        qv::SetThreadBudget(c.budget);
        g_elsewhere = c.elsewhere;
        qv::ParallelStep step(c.wanted);
        EXPECT_EQ(step.Threads(), c.expected)
            << "budget " << c.budget << ", " << c.elsewhere << " elsewhere, " << c.wanted << " wanted";
    }
}

// The kernel's count holds this program's own running threads: they are not other programs'.
TEST_F(ThreadBudget, OurOwnSeatedThreadsAreNotCountedAsOthers) {
    qv::SetMachineForTesting(8, FakeRunnable);
    qv::SetThreadBudget(8);
    // The first step seats 4 threads. The second thread's step sees 4 runnable, all of them ours,
    // so it takes the remaining 4 seats. The third step finds all 8 seats taken and runs alone.
    qv::ParallelStep first(4);
    EXPECT_EQ(first.Threads(), 4u);
    unsigned second = 0, third = 0;
    std::thread other([&] {
        qv::ParallelStep step(8);
        second = step.Threads();
        std::thread another([&] { third = qv::ParallelStep(8).Threads(); });
        another.join();
    });
    other.join();
    EXPECT_EQ(second, 4u);
    EXPECT_EQ(third, 1u);
}

// A caller already inside a step takes its helpers from what the step left, not beside it.
TEST_F(ThreadBudget, NestedStepsShareTheSeatsOfTheStepAroundThem) {
    qv::SetMachineForTesting(64, UnknownRunnable);
    qv::SetThreadBudget(6);
    qv::ParallelStep outer(4);
    ASSERT_EQ(outer.Threads(), 4u);
    std::atomic<unsigned> innerThreads{0};
    outer.Run(1, [&](unsigned) { innerThreads = qv::ParallelStep(8).Threads(); });
    EXPECT_EQ(innerThreads.load(), 3u);
}

TEST_F(ThreadBudget, ALeaseAndALibraryTakeOnlyFreeSeats) {
    qv::SetMachineForTesting(64, UnknownRunnable);
    qv::SetThreadBudget(5);
    {
        qv::ParallelStep step(2);
        qv::ThreadLease lease(8);
        EXPECT_EQ(lease.Count(), 3u);
        EXPECT_EQ(qv::LibraryThreads().Workers(), 0u) << "no seat left: the caller works alone";
    }
    // With the step and the lease gone, all five seats are free again.
    EXPECT_EQ(qv::LibraryThreads().Workers(), 5u);
    qv::SetThreadBudget(1);
    EXPECT_EQ(qv::ThreadLease(4).Count(), 0u);
    EXPECT_EQ(qv::LibraryThreads().Workers(), 0u);
}

} // namespace
