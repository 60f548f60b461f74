// Palette road speed: octree quantization (256 colours) followed by the reduction to 8 bits, with
// and without error diffusion, on the core's thread budget (--threads=N in every mode; 1 is the
// serial road).
//
// Without arguments of its own it runs the Google Benchmark suite on generated pictures (a
// photo-like picture and a flat screen graphic at 2 and 24 megapixels). Two extra modes serve
// bench/quantize-compare.sh:
//   quantize_bench --photo=FILE.ppm --diffusion=0|1 [--repeat=N]
//       timed runs on a binary PPM; prints the best as
//       "quantize_ms reduce_ms total_ms peak_rss_mb frame_mb cpu_ms quantize_cpu_ms" (processor
//       time of all threads: on a busy machine it shows wasted work that wall time hides)
//   quantize_bench --make-screen=FILE.ppm --width=W --height=H   writes the generated screen graphic
//   quantize_bench --make-photo=FILE.ppm --width=W --height=H    writes the generated photo-like picture
//   quantize_bench --make-noisy=FILE.ppm --width=W --height=H    writes uniform noise (defeats the memo)

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "core/color_depth.h"
#include "core/color_quantizer.h"
#include "imaging/ximage.h"
#include "system/thread_pool.h"

namespace {

uint32_t g_seed = 12345;
uint32_t NextRandom() {
    g_seed ^= g_seed << 13;
    g_seed ^= g_seed >> 17;
    g_seed ^= g_seed << 5;
    return g_seed;
}

uint8_t Byte(double v) {
    return v < 0 ? 0 : (v > 255 ? 255 : uint8_t(v));
}

// Smooth shading with sensor-like noise: nearly every pixel a colour of its own.
void MakePhoto(CxImage& image, int32_t width, int32_t height) {
    image.Create(width, height, 24, FORMAT_BMP);
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = image.PixelRowAt(y);
        const double fy = double(y) / height;
        for (int32_t x = 0; x < width; ++x) {
            const double fx = double(x) / width;
            const double shade = 0.2 + 0.8 * fy;
            const int noise = int(NextRandom() % 13) - 6;
            row[3 * x + 0] = Byte((100 + 80 * std::cos(5 * fx * fy + 1)) * shade + noise);
            row[3 * x + 1] = Byte((110 + 90 * std::sin(4 * fy + 2 * fx)) * shade + noise);
            row[3 * x + 2] = Byte((128 + 100 * std::sin(6 * fx) * std::cos(3 * fy)) * shade + noise);
        }
    }
}

// A desktop-like picture: flat panels, title bars, gradients on bars, rows of glyph-like marks.
void MakeScreen(CxImage& image, int32_t width, int32_t height) {
    image.Create(width, height, 24, FORMAT_BMP);
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = image.PixelRowAt(height - 1 - y); // picture row y from the top
        for (int32_t x = 0; x < width; ++x) {
            uint8_t r = 236, g = 238, b = 240;
            const int32_t wx = x % 640, wy = y % 400;
            if (wy < 28) { // title bar with a gradient
                r = uint8_t(40 + wx / 8);
                g = uint8_t(80 + wx / 10);
                b = 200;
            } else if (wx < 2 || wy < 30) {
                r = g = b = 120;
            } else if (wy % 18 < 11 && (wx / 7) % 9 < 7 && ((wx * 31 + wy * 17) % 11) < 6) { // "text"
                const uint8_t v = uint8_t(20 + ((wx + wy) % 3) * 40); // anti-aliased edges
                r = g = b = v;
            } else if (wx > 560 && wy > 320) { // a coloured button
                r = 30;
                g = 160;
                b = 90;
            }
            row[3 * x + 0] = b;
            row[3 * x + 1] = g;
            row[3 * x + 2] = r;
        }
    }
}

struct Timing {
    double quantizeMs = 0, reduceMs = 0, cpuMs = 0, quantizeCpuMs = 0;
};

// The whole process's processor time, so that the pool's workers count too.
double ProcessCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

bool QuantizeAndReduce(CxImage& image, bool diffusion, Timing* timing = nullptr) {
    using Clock = std::chrono::steady_clock;
    const double cpu0 = ProcessCpuMs();
    const auto t0 = Clock::now();
    RGBQUAD table[256] = {};
    {
        CColorQuantizer quantizer(256, 8);
        if (!quantizer.ScanDib(reinterpret_cast<const BITMAPINFOHEADER*>(image.GetDib()))) return false;
        quantizer.FillColorTable(table);
    }
    const auto t1 = Clock::now();
    const double cpu1 = ProcessCpuMs();
    const bool ok = ReduceColorDepth(image, 8, diffusion, table, 0);
    const auto t2 = Clock::now();
    if (timing) {
        timing->quantizeMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
        timing->reduceMs = std::chrono::duration<double, std::milli>(t2 - t1).count();
        timing->cpuMs = ProcessCpuMs() - cpu0;
        timing->quantizeCpuMs = cpu1 - cpu0;
    }
    return ok;
}

void RunPalette(benchmark::State& state, void (*make)(CxImage&, int32_t, int32_t)) {
    const int32_t width = int32_t(state.range(0)), height = int32_t(state.range(1));
    const bool diffusion = state.range(2) != 0;
    CxImage original;
    make(original, width, height);
    for (auto _ : state) {
        state.PauseTiming();
        CxImage work;
        work.CopyFrom(original);
        state.ResumeTiming();
        if (!QuantizeAndReduce(work, diffusion)) state.SkipWithError("quantize or reduce failed");
        benchmark::DoNotOptimize(work.GetDib());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(width) * height);
}

void BM_Photo(benchmark::State& state) {
    RunPalette(state, MakePhoto);
}
void BM_Screen(benchmark::State& state) {
    RunPalette(state, MakeScreen);
}

// 2 megapixels (1920 x 1080) and 24 megapixels (6000 x 4000), without and with diffusion.
#define QV_SIZES ->Args({1920, 1080, 0})->Args({1920, 1080, 1})->Args({6000, 4000, 0})->Args({6000, 4000, 1})
BENCHMARK(BM_Photo) QV_SIZES->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Screen) QV_SIZES->Unit(benchmark::kMillisecond)->Iterations(3);

// Every byte drawn at random.
void MakeNoisy(CxImage& image, int32_t width, int32_t height) {
    image.Create(width, height, 24, FORMAT_BMP);
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = image.PixelRowAt(y);
        for (int32_t x = 0; x < 3 * width; ++x)
            row[x] = uint8_t(NextRandom() >> 24);
    }
}

// ---- the modes for the comparison script ---------------------------------------------------------

int SkipPpmSpace(FILE* f) {
    int c = std::fgetc(f);
    while (c == '#' || c == ' ' || c == '\n' || c == '\r' || c == '\t') {
        if (c == '#')
            while (c != '\n' && c != EOF)
                c = std::fgetc(f);
        c = std::fgetc(f);
    }
    return c;
}

bool ReadPpmNumber(FILE* f, long& value) {
    int c = SkipPpmSpace(f);
    if (c < '0' || c > '9') return false;
    value = 0;
    while (c >= '0' && c <= '9') {
        value = value * 10 + (c - '0');
        if (value > 1000000) return false;
        c = std::fgetc(f);
    }
    return true; // the one whitespace after the number is consumed
}

// A binary 8-bit PPM straight into the bitmap rows, without a second copy of the pixels.
bool LoadPpm(const char* path, CxImage& image) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    long width = 0, height = 0, maxValue = 0;
    const bool header = std::fgetc(f) == 'P' && std::fgetc(f) == '6' && ReadPpmNumber(f, width) &&
                        ReadPpmNumber(f, height) && ReadPpmNumber(f, maxValue) && maxValue == 255;
    bool ok = header && image.Create(int32_t(width), int32_t(height), 24, FORMAT_PNM);
    for (long y = 0; ok && y < height; ++y) {
        uint8_t* row = image.PixelRowAt(int32_t(height - 1 - y));
        ok = std::fread(row, 3, size_t(width), f) == size_t(width);
        if (ok) CxImage::SwapRedBlue(row, 3 * size_t(width));
    }
    std::fclose(f);
    return ok;
}

bool WritePpm(const char* path, const CxImage& image) {
    FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    std::fprintf(f, "P6\n%d %d\n255\n", image.Width(), image.Height());
    std::vector<uint8_t> row(3 * size_t(image.Width()));
    bool ok = true;
    for (int32_t y = image.Height() - 1; ok && y >= 0; --y) {
        std::memcpy(row.data(), image.PixelRowAt(y), row.size());
        CxImage::SwapRedBlue(row.data(), row.size());
        ok = std::fwrite(row.data(), 1, row.size(), f) == row.size();
    }
    return std::fclose(f) == 0 && ok;
}

const char* Option(int argc, char** argv, const char* name) {
    const size_t n = std::strlen(name);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], name, n) == 0) return argv[i] + n;
    return nullptr;
}

// The best of `repeat` runs, each on a freshly read picture.
int TimePhoto(const char* path, bool diffusion, int repeat) {
    Timing t;
    double frameMb = 0;
    for (int i = 0; i < repeat; ++i) {
        CxImage image;
        if (!LoadPpm(path, image)) {
            std::fprintf(stderr, "cannot read %s as a binary PPM\n", path);
            return 2;
        }
        frameMb = 3.0 * image.Width() * image.Height() / (1024.0 * 1024.0);
        Timing run;
        if (!QuantizeAndReduce(image, diffusion, &run)) {
            std::fprintf(stderr, "quantize or reduce failed\n");
            return 1;
        }
        if (i == 0 || run.quantizeMs + run.reduceMs < t.quantizeMs + t.reduceMs) t = run;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%.1f %.1f %.1f %.1f %.1f %.1f %.1f\n", t.quantizeMs, t.reduceMs, t.quantizeMs + t.reduceMs,
                usage.ru_maxrss / 1024.0, frameMb, t.cpuMs, t.quantizeCpuMs);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Taken out of the arguments, so that Google Benchmark does not see it.
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--threads=", 10) == 0) {
            qv::SetThreadBudget(unsigned(std::atoi(argv[i] + 10)));
            for (int j = i; j + 1 < argc; ++j)
                argv[j] = argv[j + 1];
            --argc;
            --i;
        }
    if (const char* photo = Option(argc, argv, "--photo=")) {
        const char* d = Option(argc, argv, "--diffusion=");
        const char* r = Option(argc, argv, "--repeat=");
        return TimePhoto(photo, d && std::strcmp(d, "1") == 0, r && std::atoi(r) > 0 ? std::atoi(r) : 1);
    }
    const struct {
        const char* option;
        void (*make)(CxImage&, int32_t, int32_t);
    } makers[] = {{"--make-screen=", MakeScreen}, {"--make-photo=", MakePhoto}, {"--make-noisy=", MakeNoisy}};
    for (const auto& maker : makers)
        if (const char* out = Option(argc, argv, maker.option)) {
            const char* w = Option(argc, argv, "--width=");
            const char* h = Option(argc, argv, "--height=");
            CxImage image;
            maker.make(image, w ? std::atoi(w) : 1920, h ? std::atoi(h) : 1080);
            return WritePpm(out, image) ? 0 : 1;
        }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
