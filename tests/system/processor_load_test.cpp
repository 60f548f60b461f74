#include <gtest/gtest.h>

#include "system/processor_load.h"

namespace {

TEST(ProcessorLoad, RunnableThreadsFromTheLoadLine) {
    EXPECT_EQ(qv::RunnableThreadsFromLoadLine("0.20 0.18 0.12 1/80 11206\n"), 1u);
    EXPECT_EQ(qv::RunnableThreadsFromLoadLine("50.19 40.36 20.70 49/388 31151\n"), 49u);
    EXPECT_EQ(qv::RunnableThreadsFromLoadLine("0.20 0.18 0.12"), 0u);
    EXPECT_EQ(qv::RunnableThreadsFromLoadLine("0.20 0.18 0.12 x/80 1"), 0u);
    EXPECT_EQ(qv::RunnableThreadsFromLoadLine(""), 0u);
}

TEST(ProcessorLoad, TheMachineCountsItsCallerAndProcessors) {
    EXPECT_GE(qv::OnlineProcessors(), 1u);
    EXPECT_GE(qv::RunnableThreads(), 1u); // this thread runs while it asks
}

// This program's own threads among the runnable ones are not other programs' work.
TEST(ProcessorLoad, OurOwnRunnableThreadsLeaveTheirProcessors) {
    struct Case {
        unsigned workers, processors, runnable, ours, expected;
    };
    const Case cases[] = {
        {8, 8, 8, 8, 8},  // all running threads are ours
        {8, 8, 12, 4, 1}, // eight busy loops beside our four
        {8, 8, 6, 4, 6},  // two others
        {8, 8, 3, 5, 8},  // some of ours are not running
        {8, 8, 0, 4, 8},  // not known
    };
    for (const Case& c : cases)
        EXPECT_EQ(qv::WorkersForLoad(c.workers, c.processors, c.runnable, c.ours), c.expected)
            << c.runnable << " runnable, " << c.ours << " ours";
}

} // namespace
