// The optimizer's "Anwenden" on the 6000 x 4000 photograph, for each of the five targets, next to
// the console's conversion of the same image to the same target without its read, in the same
// process and on the same pixels:
//   BM_Apply/<target>          SettingsPane::Apply over a loaded ImagePane: the press to the new
//                              sizes shown (24-bit copy, preparation, encoding into memory,
//                              decoding of the result)
//   BM_ConsoleSteps/<target>   the console's steps after its read: PrepareForFormat on the loaded
//                              image, SaveToFile (the loaded image is copied outside the timing)
//   BM_DecodeResult/<target>   Apply's last step alone: decoding the bytes Apply encoded
//   BM_ConsoleRead             the console's read of the JPEG (LoadFile), to subtract it from a
//                              whole QvConsole run
// Both sides use the same settings: quality 60 (JPEG 2000 through MapJ2KQuality), 256 colours,
// error diffusion. The photograph is made at first use ($QV_BENCH_DIR/photo24.jpg, see
// bench_photo.h). Outputs go to $QV_BENCH_DIR (default /tmp).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_photo.h"
#include "console/convert_file.h"
#include "core/targets.h"
#include "imaging/ximage.h"
#include "optimizer/image_pane.h"
#include "optimizer/settings_pane.h"
#include "optimizer/settings_values.h"

namespace {

// The five targets in the optimizer's list order, with the console's /bits: for each.
struct BenchTarget {
    const char* name;
    qv::TargetFormat target;
};
const BenchTarget kBenchTargets[] = {
    {"GIF", qv::TARGET_GIF},    {"JPEG", qv::TARGET_JPEG},    {"JPEG2000", qv::TARGET_JPEG2000},
    {"PNG-8", qv::TARGET_PNG8}, {"PNG-24", qv::TARGET_PNG24},
};

// Keeps the last encoding Apply measured, for the decode benchmark.
class KeepEncoding : public qv::ImagePaneSink {
public:
    void Encoded(const uint8_t* bytes, size_t length, int format) override {
        this->bytes.assign(bytes, bytes + length);
        this->format = format;
    }
    std::vector<uint8_t> bytes;
    int format = 0;
};

const std::string& Photo() {
    static const std::string path = qv_bench::PhotoPath();
    return path;
}

std::string OutputDir() {
    const char* dir = std::getenv("QV_BENCH_DIR");
    return dir && *dir ? dir : "/tmp";
}

// The pane with the photograph loaded, as after "Öffnen".
qv::ImagePane& LoadedPane(KeepEncoding& sink) {
    static qv::ImagePane pane;
    static bool loaded = pane.Load(Photo()).ok();
    pane.SetSink(&sink);
    if (!loaded) std::fprintf(stderr, "cannot load %s: %s\n", Photo().c_str(), pane.LastError().c_str());
    return pane;
}

// The settings the console is given: quality 60, 256 colours, error diffusion.
void ChooseSettings(qv::SettingsPane& settings, const char* format) {
    settings.SetAutoApply(false);
    settings.SelectFormat(qv::FindFirstPrefixNoCase(qv::FormatItems(), format));
    settings.SetQualityText("60");
    settings.SelectColors("256");
    settings.SelectDither(qv::DITHER_DIFFUSION);
}

void BM_Apply(benchmark::State& state) {
    const BenchTarget& t = kBenchTargets[state.range(0)];
    state.SetLabel(t.name);
    KeepEncoding sink;
    qv::ImagePane& pane = LoadedPane(sink);
    qv::SettingsPane settings;
    settings.SetImagePane(&pane);
    ChooseSettings(settings, t.name);
    if (settings.FormatSelectionText() != t.name) {
        state.SkipWithError("format not in the list");
        return;
    }
    for (auto _ : state) {
        settings.Apply(true);
        if (settings.OptimizedSize() == 0) {
            state.SkipWithError(settings.ApplyError().c_str());
            break;
        }
    }
    state.counters["bytes"] = double(settings.OptimizedSize());
    state.counters["megapixels_per_s"] =
        benchmark::Counter(double(state.iterations()) * 24, benchmark::Counter::kIsRate);
}

void BM_ConsoleSteps(benchmark::State& state) {
    const qv::TargetInfo& target = qv::Target(kBenchTargets[state.range(0)].target);
    state.SetLabel(kBenchTargets[state.range(0)].name);
    CxImage loaded(FORMAT_UNKNOWN);
    if (!loaded.LoadFile(Photo().c_str(), FORMAT_UNKNOWN)) {
        state.SkipWithError(loaded.LastError());
        return;
    }
    const std::string out = OutputDir() + "/console-steps." + target.extension;
    long bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CxImage image(FORMAT_UNKNOWN);
        image.CopyFrom(loaded);
        state.ResumeTiming();
        qv::PrepareForFormat(image, target.format, 60, 1, int(target.bits));
        if (!SaveToFile(image, out.c_str(), target.format)) {
            state.SkipWithError(image.LastError());
            break;
        }
    }
    if (FILE* f = std::fopen(out.c_str(), "rb")) {
        std::fseek(f, 0, SEEK_END);
        bytes = std::ftell(f);
        std::fclose(f);
    }
    state.counters["bytes"] = double(bytes);
}

void BM_DecodeResult(benchmark::State& state) {
    const BenchTarget& t = kBenchTargets[state.range(0)];
    state.SetLabel(t.name);
    KeepEncoding sink;
    qv::ImagePane& pane = LoadedPane(sink);
    qv::SettingsPane settings;
    settings.SetImagePane(&pane);
    ChooseSettings(settings, t.name);
    settings.Apply(true);
    if (sink.bytes.empty()) {
        state.SkipWithError("nothing encoded");
        return;
    }
    for (auto _ : state) {
        CxImage decoded(FORMAT_UNKNOWN);
        if (!DecodeFromMemory(decoded, sink.bytes.data(), int32_t(sink.bytes.size()), sink.format)) {
            state.SkipWithError(decoded.LastError());
            break;
        }
        benchmark::DoNotOptimize(decoded.GetDib());
    }
}

void BM_ConsoleRead(benchmark::State& state) {
    for (auto _ : state) {
        CxImage image(FORMAT_UNKNOWN);
        if (!image.LoadFile(Photo().c_str(), FORMAT_UNKNOWN)) {
            state.SkipWithError(image.LastError());
            break;
        }
        benchmark::DoNotOptimize(image.GetDib());
    }
}

void AllTargets(benchmark::internal::Benchmark* b) {
    b->ArgName("target");
    for (int i = 0; i < int(std::size(kBenchTargets)); ++i)
        b->Arg(i);
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

BENCHMARK(BM_Apply)->Apply(AllTargets);
BENCHMARK(BM_ConsoleSteps)->Apply(AllTargets);
BENCHMARK(BM_DecodeResult)->Apply(AllTargets);
BENCHMARK(BM_ConsoleRead)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    if (Photo().empty()) {
        std::fprintf(stderr, "cannot write the photograph\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
