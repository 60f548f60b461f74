// Decoding speed of the kit's own PNM and Sun raster readers, of the PNG reader (serial and
// pipelined), of PNG unfiltering and of resampling, on 24-megapixel pictures held in memory.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_photo.h"
#include "core/encode.h"
#include "imaging/png_unfilter.h"
#include "imaging/ximage.h"
#include "system/thread_pool.h"

namespace {

// Each picture is 24,000,000 pixels.
constexpr int kWidth = 6000, kHeight = 4000;

// Header "P<kind>\n6000 4000\n255\n", then channels bytes per pixel, row by row: kind '6' with 3
// channels, '5' with 1.
std::vector<uint8_t> MakePnm(char kind, int channels) {
    char header[64];
    const int n = std::snprintf(header, sizeof header, "P%c\n%d %d\n255\n", kind, kWidth, kHeight);
    std::vector<uint8_t> file(header, header + n);
    // Reserving the full size keeps the up to 72 million push_back calls from reallocating.
    file.reserve(file.size() + size_t(kWidth) * kHeight * channels);
    // A byte is x * 7 + y * 3 cut to eight bits, x counting bytes, not pixels: x = 40, y = 1 gives
    // 283, stored as 27.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth * channels; ++x)
            file.push_back(uint8_t(x * 7 + y * 3));
    return file;
}

std::vector<uint8_t> MakeRunLengthRas() {
    std::vector<uint8_t> file;
    // Appends a 32-bit word, most significant byte first.
    auto put = [&file](uint32_t v) {
        for (int s = 24; s >= 0; s -= 8)
            file.push_back(uint8_t(v >> s));
    };
    const size_t rowBytes = size_t(kWidth) * 3;
    // Eight header words, with width, height and 24 among them.
    put(0x59A66A95), put(kWidth), put(kHeight), put(24), put(0), put(2), put(0), put(0);
    for (int y = 0; y < kHeight; ++y)
        for (size_t x = 0; x < rowBytes; x += 64) {
            // Masked below 0x80, the byte that opens each run here; it changes with the 64-byte
            // step and with the row.
            const uint8_t v = uint8_t((x / 64 + y) & 0x7F);
            file.insert(file.end(), {0x80, 63, v}); // runs of 64 bytes
        }
    return file;
}

// A fresh CxImage each iteration keeps decoded state from carrying over; throughput is counted in
// input file bytes, not pixels.
void Decode(benchmark::State& state, const std::vector<uint8_t>& file) {
    for (auto _ : state) {
        CxImage image;
        if (!DecodeFromMemory(image, file.data(), int32_t(file.size()), 0))
            state.SkipWithError(image.LastError());
        benchmark::DoNotOptimize(image.GetDib());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}

void BM_ReadRawPixmap24MP(benchmark::State& state) {
    // Built once, on first use, before the timing loop starts.
    static const std::vector<uint8_t> file = MakePnm('6', 3);
    Decode(state, file);
}
void BM_ReadRawGreyMap24MP(benchmark::State& state) {
    static const std::vector<uint8_t> file = MakePnm('5', 1);
    Decode(state, file);
}
void BM_ReadRunLengthSunRaster24MP(benchmark::State& state) {
    static const std::vector<uint8_t> file = MakeRunLengthRas();
    Decode(state, file);
}

// The photograph as our PNG-24 writer writes it.
const std::vector<uint8_t>& PhotoPng() {
    // Built once; left empty when the photograph cannot be made or encoded.
    static const std::vector<uint8_t> file = [] {
        CxImage photo;
        uint8_t* buffer = nullptr;
        int32_t size = 0;
        std::vector<uint8_t> bytes;
        if (qv_bench::MakePhoto(photo) && EncodeToMemory(photo, buffer, size, FORMAT_PNG))
            bytes.assign(buffer, buffer + size);
        // Freeing a null buffer does nothing, so this holds whether encoding succeeded or not.
        std::free(buffer);
        return bytes;
    }();
    return file;
}

// range(0): the thread budget (1 takes the serial road).
void BM_ReadPngPhoto24MP(benchmark::State& state) {
    qv::SetThreadBudget(unsigned(state.range(0)));
    Decode(state, PhotoPng());
    // Set back to 0 so later benchmarks do not run under this argument's budget.
    qv::SetThreadBudget(0);
}

// The console's JPEG from PNG input: read, then write the JPEG at quality 75.
void BM_JpegFromPngPhoto24MP(benchmark::State& state) {
    qv::SetThreadBudget(unsigned(state.range(0)));
    const std::vector<uint8_t>& file = PhotoPng();
    for (auto _ : state) {
        CxImage image;
        uint8_t* buffer = nullptr;
        int32_t size = 0;
        if (!DecodeFromMemory(image, file.data(), int32_t(file.size()), 0) ||
            !EncodeToMemory(image, buffer, size, FORMAT_JPEG))
            state.SkipWithError(image.LastError());
        std::free(buffer);
    }
    qv::SetThreadBudget(0);
}

// Paeth rows of 6000 pixels of range(0) bytes reversed row by row (range(1) 0) or two rows at a
// time (1), as the PNG pipeline's storing thread does.
void BM_UnfilterPaeth24MP(benchmark::State& state) {
    const unsigned pixelBytes = unsigned(state.range(0));
    const bool pairs = state.range(1) != 0;
    const size_t rowBytes = size_t(kWidth) * pixelBytes;
    std::vector<uint8_t> rows(rowBytes * kHeight);
    uint32_t seed = 7;
    // A fixed seed gives the same bytes on every run; each byte is the step's top byte masked to
    // 0..15.
    for (uint8_t& b : rows) {
        seed = seed * 1103515245u + 12345u;
        b = uint8_t(seed >> 24) & 0x0F; // small residuals, as a photograph's are
    }
    const std::vector<uint8_t> zeros(rowBytes, 0);
    for (auto _ : state) {
        // Each pass starts against the all-zero row; rows are reversed in place, so after the
        // first pass each one works on the previous pass's output.
        const uint8_t* previous = zeros.data();
        for (int y = 0; y < kHeight;) {
            uint8_t* row = rows.data() + size_t(y) * rowBytes;
            // A pair goes through one call and its second row becomes the row above the next; an
            // unpaired last row takes the single-row call. Filter type 4 is Paeth in the PNG
            // standard.
            if (pairs && y + 1 < kHeight) {
                qv::UnfilterPngRows(4, row, 4, row + rowBytes, previous, rowBytes, pixelBytes);
                previous = row + rowBytes;
                y += 2;
            } else {
                qv::UnfilterPngRow(4, row, previous, rowBytes, pixelBytes);
                previous = row;
                y += 1;
            }
        }
        benchmark::DoNotOptimize(rows.data());
    }
}

// The source is decoded once per call; copying it is paused out, so only ResampleTo is timed and
// each iteration starts from the full-size picture.
void Resample(benchmark::State& state, int width, int height, int mode) {
    static const std::vector<uint8_t> file = MakePnm('6', 3);
    CxImage source;
    DecodeFromMemory(source, file.data(), int32_t(file.size()), 0);
    for (auto _ : state) {
        state.PauseTiming();
        CxImage image;
        image.CopyFrom(source);
        state.ResumeTiming();
        if (!image.ResampleTo(width, height, mode)) state.SkipWithError(image.LastError());
    }
}
void BM_ResampleSmoothShrink24MPToQuarter(benchmark::State& state) {
    // 6000 x 4000 down to 1500 x 1000.
    Resample(state, kWidth / 4, kHeight / 4, 0);
}
void BM_ResampleSmoothEnlarge1_5x(benchmark::State& state) {
    // 6000 x 4000 up to 9000 x 6000.
    Resample(state, kWidth * 3 / 2, kHeight * 3 / 2, 0);
}
void BM_ResampleNearestShrink24MPToQuarter(benchmark::State& state) {
    Resample(state, kWidth / 4, kHeight / 4, 1);
}

} // namespace

BENCHMARK(BM_ReadRawPixmap24MP)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRawGreyMap24MP)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRunLengthSunRaster24MP)->Unit(benchmark::kMillisecond);
// Real time, since the work of pipeline threads does not show in the main thread's CPU time; 1 and
// 8 are thread budgets.
BENCHMARK(BM_ReadPngPhoto24MP)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_JpegFromPngPhoto24MP)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
// Pixel sizes 1 to 4, each with and without pairs: eight runs.
BENCHMARK(BM_UnfilterPaeth24MP)
    ->ArgNames({"pixel_bytes", "pairs"})
    ->ArgsProduct({{1, 2, 3, 4}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResampleSmoothShrink24MPToQuarter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResampleSmoothEnlarge1_5x)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResampleNearestShrink24MPToQuarter)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
