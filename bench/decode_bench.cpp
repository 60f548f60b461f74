// CPU time (of all threads) of decoding (or refusing) each file named in QV_DECODE_FILES (separated by ':'),
// one run each: hostile inputs must be settled within a fixed time whatever they claim.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "imaging/ximage.h"

namespace {

void DecodeFile(benchmark::State& state, const std::string& path) {
    bool loaded = false;
    for (auto _ : state) {
        CxImage image;
        loaded = image.LoadFile(path.c_str(), FORMAT_UNKNOWN);
        if (!loaded) state.SetLabel(image.LastError());
    }
    state.counters["loaded"] = loaded ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    const char* list = std::getenv("QV_DECODE_FILES");
    std::string files = list ? list : "";
    size_t start = 0;
    while (start < files.size()) {
        size_t end = files.find(':', start);
        if (end == std::string::npos) end = files.size();
        const std::string path = files.substr(start, end - start);
        if (!path.empty())
            benchmark::RegisterBenchmark(path.c_str(), [path](benchmark::State& s) { DecodeFile(s, path); })
                ->Iterations(1)
                ->MeasureProcessCPUTime()
                ->Unit(benchmark::kMillisecond);
        start = end + 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
