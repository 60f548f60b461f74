#pragma once

// The encode loop the write benchmarks share: the image into memory in the given format, its size
// in the "bytes" counter and its pixels in "pixels".
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

#include "core/encode.h"
#include "imaging/ximage.h"

namespace qv_bench {

// quality 0 keeps the image's own quality byte.
inline void Encode(benchmark::State& state, CxImage* image, int format, int quality) {
    if (quality) image->SetQuality(uint8_t(quality));
    int32_t bytes = 0;
    for (auto _ : state) {
        uint8_t* buffer = nullptr;
        int32_t size = 0;
        if (!EncodeToMemory(*image, buffer, size, format)) {
            state.SkipWithError(image->LastError());
            return;
        }
        bytes = size;
        std::free(buffer);
    }
    state.counters["bytes"] = bytes;
    state.counters["pixels"] = double(image->Width()) * image->Height();
}

} // namespace qv_bench
