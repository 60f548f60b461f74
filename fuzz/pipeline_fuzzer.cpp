// Feeds arbitrary bytes through the console's whole conversion: decode by content, prepare for
// each target, write into memory, read the result back with the codec libraries. A write that
// succeeds but does not read back at the prepared size aborts, so libFuzzer keeps the input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "console/encode_pipeline.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const qvtest::PipelineOutcome outcome = qvtest::RunEncodePipeline(data, size, qvtest::kPipelineMaxPixels);
    if (!outcome.failure.empty()) {
        std::fprintf(stderr, "pipeline: %s\n", outcome.failure.c_str());
        std::abort();
    }
    return 0;
}
