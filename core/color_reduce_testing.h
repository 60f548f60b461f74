#pragma once

#include <cstdint>

// Test hook of the palette reduction: false makes ReduceColorDepth calls on the calling thread
// build a separate target even where the frame could be reduced in place, to compare against.
// Default true.
void SetInPlaceReductionForTesting(bool enabled);

// Test hook of the diffusion on several threads: the least pixels and columns a worker takes, for
// the calling thread's reductions (0, 0: the sizes measured for real pictures). While it is set,
// the wavefront takes its workers whatever the machine's load.
void SetWavefrontSizesForTesting(int64_t pixelsPerWorker, int32_t columnsPerWorker);
