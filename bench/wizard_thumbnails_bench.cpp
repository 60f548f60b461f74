// Adding 100 photographs of 6000 x 4000 pixels to the wizard's image list: the thumbnails of all
// three cells for every file, made on worker threads and taken in the files' order, as the page
// takes them before it shows each row. Reports the time and the peak memory while adding, in
// 24-bit frames of the photograph (the high-water mark is reset before each run).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "bench_photo.h"
#include "wizard/thumbnail_loader.h"

namespace {

double StatusBytes(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(status, line))
        if (line.compare(0, prefix.size(), prefix) == 0) return std::stod(line.substr(prefix.size())) * 1024;
    return 0;
}

void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

void AddPhotographs(benchmark::State& state) {
    const std::string photo = qv_bench::PhotoPath();
    if (photo.empty()) {
        state.SkipWithError("no photograph");
        return;
    }
    const std::vector<std::string> paths(100, photo);
    double peakFrames = 0;
    for (auto _ : state) {
        ResetPeak();
        const double before = StatusBytes("VmRSS");
        qv::ThumbnailBatch batch(paths, {}, unsigned(state.range(0)));
        size_t rows = 0;
        for (size_t i = 0; i < batch.Count(); ++i)
            rows += batch.Take(i) ? 1 : 0;
        benchmark::DoNotOptimize(rows);
        peakFrames = std::max(peakFrames, (StatusBytes("VmHWM") - before) / qv_bench::kFrameBytes);
        if (rows != paths.size()) state.SkipWithError("a photograph did not load");
    }
    state.counters["peak_frames"] = peakFrames;
}

} // namespace

// 0 threads: as many as the thread budget gives (at most 8), as the page runs it.
BENCHMARK(AddPhotographs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK_MAIN();
