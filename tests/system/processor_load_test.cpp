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

} // namespace
