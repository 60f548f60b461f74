#pragma once

// Test hook of the palette reduction: false makes ReduceColorDepth calls on the calling thread
// build a separate target even where the frame could be reduced in place, to compare against.
// Default true.
void SetInPlaceReductionForTesting(bool enabled);
