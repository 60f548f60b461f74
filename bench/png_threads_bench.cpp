// Times the PNG writer at 1, 2, 4 and 8 threads on 24-megapixel pictures: PNG-24 of the
// generated photograph and of a screen graphic, PNG-8 of both (octree palette, diffused for the
// photograph), and, when $QV_BENCH_DIR/photo24.ppm is there (bench/compare.py makes it from a
// Debian wallpaper), PNG-24 and PNG-8 of that photograph. Each run reports the file size (the
// same at every thread count) and its growth against the file of libpng's own row loop, which
// compresses the rows in one piece.
//
//   QV_PNG_BLOCK_KIB=n png_threads_bench [benchmark flags]   blocks of n KiB instead of the default

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "bench/bench_photo.h"
#include "core/encode.h"
#include "core/png_idat_parallel.h"
#include "core/quantize_to_palette.h"
#include "core/writer_oracles_testing.h"
#include "imaging/ximage.h"
#include "system/thread_pool.h"

namespace {

// Flat panels, gradient title bars and rows of glyph-like marks, as on a screenshot.
bool MakeScreen(CxImage& image) {
    const int32_t width = qv_bench::kPhotoWidth, height = qv_bench::kPhotoHeight;
    if (!image.Create(width, height, 24, FORMAT_BMP)) return false;
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = image.PixelRowAt(height - 1 - y);
        for (int32_t x = 0; x < width; ++x) {
            uint8_t r = 236, g = 238, b = 240;
            const int32_t wx = x % 640, wy = y % 400;
            if (wy < 24) {
                r = uint8_t(40 + wx / 4);
                g = uint8_t(80 + wx / 8);
                b = 200;
            } else if (wy % 15 < 10 && (wx / 7) % 9 < 6 && ((wx * 31 + wy * 17) % 13) < 7) {
                r = g = b = uint8_t(20 + ((wx + wy) % 3) * 40);
            } else if (wx > 480 && wy > 280) {
                r = 30;
                g = 160;
                b = 90;
            }
            row[3 * x] = b;
            row[3 * x + 1] = g;
            row[3 * x + 2] = r;
        }
    }
    return true;
}

bool ReadPpm(const std::string& path, CxImage& image) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    int width = 0, height = 0, maxval = 0;
    bool ok = std::fscanf(f, "P6 %d %d %d", &width, &height, &maxval) == 3 && maxval == 255 &&
              std::fgetc(f) != EOF && image.Create(width, height, 24, FORMAT_BMP);
    for (int32_t y = height - 1; ok && y >= 0; --y) {
        uint8_t* row = image.PixelRowAt(y);
        ok = std::fread(row, 3, size_t(width), f) == size_t(width);
        CxImage::SwapRedBlue(row, size_t(width) * 3);
    }
    std::fclose(f);
    return ok;
}

int32_t EncodedSize(CxImage& image) {
    uint8_t* buffer = nullptr;
    int32_t size = 0;
    if (!EncodeToMemory(image, buffer, size, FORMAT_PNG)) return -1;
    std::free(buffer);
    return size;
}

std::map<const CxImage*, int32_t> g_libpngSize;

void Encode(benchmark::State& state, CxImage* image) {
    qv::SetThreadBudget(unsigned(state.range(0)));
    int32_t bytes = 0;
    for (auto _ : state) {
        bytes = EncodedSize(*image);
        if (bytes < 0) {
            state.SkipWithError(image->LastError());
            break;
        }
    }
    qv::SetThreadBudget(0);
    const double libpng = g_libpngSize[image];
    state.counters["bytes"] = bytes;
    state.counters["growth_pct"] = libpng > 0 ? (bytes - libpng) / libpng * 100 : 0;
}

void Register(const char* name, CxImage* image) {
    SetPngLibpngRowsForTesting(true);
    g_libpngSize[image] = EncodedSize(*image);
    SetPngLibpngRowsForTesting(false);
    benchmark::RegisterBenchmark(name, Encode, image)
        ->ArgName("threads")
        ->Arg(1)
        ->Arg(2)
        ->Arg(4)
        ->Arg(8)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

} // namespace

int main(int argc, char** argv) {
    if (const char* kib = std::getenv("QV_PNG_BLOCK_KIB"))
        qv::SetPngBlockBytesForTesting(size_t(std::atol(kib)) << 10);

    static CxImage photo, photo8, screen, screen8, wallpaper, wallpaper8;
    if (!qv_bench::MakePhoto(photo) || !photo8.CopyFrom(photo) || !qv::QuantizeToPalette(photo8, 256, true) ||
        !MakeScreen(screen) || !screen8.CopyFrom(screen) || !qv::QuantizeToPalette(screen8, 256, false)) {
        std::fprintf(stderr, "cannot make the pictures\n");
        return 1;
    }
    Register("png24/photo", &photo);
    Register("png24/screen", &screen);
    Register("png8/photo", &photo8);
    Register("png8/screen", &screen8);
    const char* dir = std::getenv("QV_BENCH_DIR");
    if (dir && ReadPpm(std::string(dir) + "/photo24.ppm", wallpaper) && wallpaper8.CopyFrom(wallpaper) &&
        qv::QuantizeToPalette(wallpaper8, 256, true)) {
        Register("png24/wallpaper", &wallpaper);
        Register("png8/wallpaper", &wallpaper8);
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
