// Times the PNG writer (PNG-8 and PNG-24 of a photograph and a screen graphic) and the J2K
// writer (quality levels 30, 60 and 90 on a 24-megapixel photograph), encoding into memory.
// Inputs are binary PPM files in $QV_BENCH_DIR (photo.ppm, screen.ppm, photo24.ppm), prepared by
// bench/png-j2k-compare.sh, which also runs the peer programs on the same pixels.
//
//   png_j2k_bench [benchmark flags]            run the benchmarks
//   png_j2k_bench --export-png8 in.ppm out.ppm  write the 8-bit pixels the PNG-8 case encodes

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "bench/bench_encode.h"
#include "core/encode.h"
#include "imaging/ximage.h"

namespace {

// Reads a binary PPM with maxval 255 into a 24-bit image.
bool ReadPpm(const std::string& path, CxImage& image) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    int width = 0, height = 0, maxval = 0;
    const bool header = std::fscanf(f, "P6 %d %d %d", &width, &height, &maxval) == 3 && maxval == 255 &&
                        std::fgetc(f) != EOF && image.Create(width, height, 24, FORMAT_BMP);
    bool ok = header;
    std::unique_ptr<uint8_t[]> row(new uint8_t[size_t(width > 0 ? width : 1) * 3]);
    for (int32_t y = height - 1; ok && y >= 0; --y) {
        ok = std::fread(row.get(), 3, size_t(width), f) == size_t(width);
        uint8_t* out = image.PixelRowAt(y);
        for (int32_t x = 0; ok && x < width; ++x) {
            out[3 * x] = row[3 * x + 2];
            out[3 * x + 1] = row[3 * x + 1];
            out[3 * x + 2] = row[3 * x];
        }
    }
    std::fclose(f);
    return ok;
}

bool WritePpm(const std::string& path, const CxImage& image) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fprintf(f, "P6\n%d %d\n255\n", image.Width(), image.Height());
    bool ok = true;
    for (int32_t y = image.Height() - 1; ok && y >= 0; --y)
        for (int32_t x = 0; ok && x < image.Width(); ++x) {
            const RGBQUAD c = image.PixelColourAt(x, y);
            const uint8_t rgb[3] = {c.rgbRed, c.rgbGreen, c.rgbBlue};
            ok = std::fwrite(rgb, 3, 1, f) == 1;
        }
    return std::fclose(f) == 0 && ok;
}

// A fixed 3-3-2 colour cube: a simple, deterministic 8-bit input, independent of any quantizer.
bool MapTo332(const CxImage& source, CxImage& image) {
    if (!image.Create(source.Width(), source.Height(), 8, FORMAT_BMP)) return false;
    for (uint32_t i = 0; i < 256; ++i)
        image.SetPaletteColourAt(i, uint8_t((i >> 5 & 7) * 255 / 7), uint8_t((i >> 2 & 7) * 255 / 7),
                                 uint8_t((i & 3) * 255 / 3));
    for (int32_t y = 0; y < source.Height(); ++y) {
        const uint8_t* in = source.PixelRowAt(y);
        uint8_t* out = image.PixelRowAt(y);
        for (int32_t x = 0; x < source.Width(); ++x, in += 3)
            out[x] = uint8_t((in[2] & 0xE0) | (in[1] & 0xE0) >> 3 | in[0] >> 6);
    }
    return true;
}

using qv_bench::Encode;

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--export-png8") == 0) {
        CxImage photo, mapped;
        if (!ReadPpm(argv[2], photo) || !MapTo332(photo, mapped) || !WritePpm(argv[3], mapped)) {
            std::fprintf(stderr, "cannot map %s to %s\n", argv[2], argv[3]);
            return 1;
        }
        return 0;
    }
    const char* dir = std::getenv("QV_BENCH_DIR");
    const std::string folder = dir ? dir : ".";

    static CxImage photo, screen, photo24, photo8, screen8;
    if (!ReadPpm(folder + "/photo.ppm", photo) || !ReadPpm(folder + "/screen.ppm", screen) ||
        !ReadPpm(folder + "/photo24.ppm", photo24) || !MapTo332(photo, photo8) ||
        !MapTo332(screen, screen8)) {
        std::fprintf(stderr, "inputs missing in %s: run bench/png-j2k-compare.sh\n", folder.c_str());
        return 1;
    }

    benchmark::RegisterBenchmark("png24/photo", Encode, &photo, int(FORMAT_PNG), 0)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("png24/screen", Encode, &screen, int(FORMAT_PNG), 0)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("png8/photo", Encode, &photo8, int(FORMAT_PNG), 0)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("png8/screen", Encode, &screen8, int(FORMAT_PNG), 0)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();

    // Quality bytes of the levels 30, 60 and 90 in the JPEG 2000 quality table.
    const struct {
        int level;
        uint8_t quality;
    } levels[3] = {{30, 39}, {60, 64}, {90, 154}};
    for (int i = 0; i < 3; ++i) {
        benchmark::RegisterBenchmark(("j2k/level" + std::to_string(levels[i].level)).c_str(), Encode,
                                     &photo24, int(FORMAT_J2K), int(levels[i].quality))
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1);
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
