#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "encode_pipeline.h"
#include "support/test_images.h"

namespace {

// The committed pipeline fuzz inputs (seeds of every input format and the reproducers of faults
// found and fixed) through the same run as the fuzzer: every write that succeeds reads back with
// the codec libraries at the size of the prepared image, under the sanitizers.
TEST(PipelineCorpus, EveryWrittenTargetReadsBack) {
    const std::filesystem::path root = std::filesystem::path(QV_SOURCE_DIR) / "fuzz" / "corpus" / "pipeline";
    size_t inputs = 0, decoded = 0, written = 0;
    for (auto& entry : std::filesystem::directory_iterator(root)) {
        const auto bytes = qvtest::ReadWholeFile(entry.path().string());
        const qvtest::PipelineOutcome outcome =
            qvtest::RunEncodePipeline(bytes.data(), bytes.size(), qvtest::kPipelineMaxPixels);
        EXPECT_EQ(outcome.failure, "") << entry.path();
        ++inputs;
        decoded += outcome.decoded;
        written += size_t(outcome.written);
    }
    EXPECT_GT(inputs, 0u);
    EXPECT_GT(decoded, 0u);
    EXPECT_GT(written, 0u);
}

} // namespace
