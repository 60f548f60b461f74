#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qvtest {

// What one input did on its way through the console's five targets.
struct PipelineOutcome {
    bool decoded = false; // the input decoded by content within the size bound
    int written = 0;      // targets whose writer succeeded
    std::string failure;  // empty, or the first target whose written bytes do not read back
};

// Bigger pictures add little coverage and slow every fuzz run and the corpus test down.
constexpr int64_t kPipelineMaxPixels = int64_t(1) << 21;

// Decodes `data` by content; an image of at most `maxPixels` is prepared for JPEG, JPEG 2000,
// PNG with 8 and with 24 bits and GIF the way the console prepares it (the input's last two
// bytes choose quality, dither and the GIF depth), written into memory and read back with the
// codec libraries. A writer may fail cleanly; what it does write must decode at the size of the
// prepared image.
PipelineOutcome RunEncodePipeline(const uint8_t* data, size_t size, int64_t maxPixels);

} // namespace qvtest
