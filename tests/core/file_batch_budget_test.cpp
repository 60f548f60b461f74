#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/file_batch.h"
#include "imaging/picture_hook.h"
#include "support/threads_at_work.h"
#include "system/thread_pool.h"

// The file batch's workers are threads of the program's one budget: with the steps they nest,
// and beside another batch, they never have more threads at work than it.
namespace {

class FileBatchBudget : public ::testing::Test {
protected:
    void TearDown() override {
        qv::SetMachineForTesting(0, nullptr);
        qv::SetThreadBudget(0);
        EXPECT_EQ(qv::SeatsInUseForTesting(), 0u) << "every seat comes back";
    }
};

// Two batches at once, whose files run nested steps and wait for memory, never have more
// threads at work than the budget.
TEST_F(FileBatchBudget, FileWorkersAndNestedStepsNeverExceedTheBudget) {
    // The machine's load is not known: the budget alone decides.
    qv::SetMachineForTesting(64, [] { return 0u; });
    for (unsigned budget : {2u, 3u, 5u}) {
        SCOPED_TRACE(budget);
        qv::SetThreadBudget(budget);
        qvtest::ThreadsAtWork::Reset();
        std::atomic<int> leaves{0};
        const auto leaf = [&](unsigned) {
            qvtest::ThreadsAtWork::Working working;
            usleep(200);
            ++leaves;
        };
        const auto runBatch = [&] {
            qv::FileBatchLimits limits;
            limits.threads = budget;
            // Two pictures of 100 x 100 fit at a time: the others wait at the gate.
            limits.memoryBudget = 60000;
            limits.framesPerPicture = 1.0;
            limits.lookahead = 64;
            std::vector<long> after(12, -1);
            qv::FileBatch batch(after, limits, [&](size_t i) {
                if (i % 2 == 0) RunPictureHook(100, 100); // may wait at the gate, its seat lent
                qvtest::ThreadsAtWork::Working working;
                qv::ParallelFor(4, [&](unsigned) {
                    qvtest::ThreadsAtWork::Working inner;
                    qv::ParallelFor(3, leaf);
                });
                usleep(300);
            });
            for (size_t i = 0; i < after.size(); ++i) {
                batch.WaitDone(i);
                batch.Release(i);
            }
        };
        std::thread other(runBatch);
        runBatch();
        other.join();
        EXPECT_EQ(leaves.load(), 2 * 12 * 4 * 3);
        EXPECT_LE(qvtest::ThreadsAtWork::Peak(), int(budget));
        EXPECT_GE(qvtest::ThreadsAtWork::Peak(), 2) << "the budget is used";
    }
}

} // namespace
