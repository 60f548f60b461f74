// Copying the 24-bit frame of the 6000 x 4000 photograph, each copy into fresh memory as the
// optimizer's copies are (every block is released before the next copy is made):
//   BM_CopyFrom         CxImage::CopyFrom, whose block is allocated as Create's is (huge-page
//                       advice for large blocks)
//   BM_CopyPlainMalloc  the block from plain malloc and memcpy, faulted in page by page: the road
//                       CopyFrom took before, kept here as the yardstick

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include "bench/bench_photo.h"
#include "imaging/ximage.h"

namespace {

const CxImage& Frame() {
    static CxImage* frame = [] {
        auto* image = new CxImage(FORMAT_BMP);
        if (image->Create(qv_bench::kPhotoWidth, qv_bench::kPhotoHeight, 24, FORMAT_BMP))
            std::memset(image->Bits(), 0x5A, image->GetDibSize() - 40); // every page touched
        return image;
    }();
    return *frame;
}

void Throughput(benchmark::State& state) {
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Frame().GetDibSize()));
}

void BM_CopyFrom(benchmark::State& state) {
    const CxImage& frame = Frame();
    for (auto _ : state) {
        CxImage copy;
        if (!copy.CopyFrom(frame)) {
            state.SkipWithError("no memory");
            return;
        }
        benchmark::DoNotOptimize(copy.GetDib());
    }
    Throughput(state);
}

void BM_CopyPlainMalloc(benchmark::State& state) {
    const CxImage& frame = Frame();
    const size_t n = frame.GetDibSize();
    for (auto _ : state) {
        void* block = std::malloc(n);
        if (!block) {
            state.SkipWithError("no memory");
            return;
        }
        std::memcpy(block, frame.GetDib(), n);
        benchmark::DoNotOptimize(block);
        std::free(block);
    }
    Throughput(state);
}

} // namespace

BENCHMARK(BM_CopyFrom)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CopyPlainMalloc)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
