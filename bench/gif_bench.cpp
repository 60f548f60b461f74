// GIF writer speed: the run-length, uncoded and LZW coders on a 24-megapixel 8-bit picture
// (into a presized sink, and through EncodeToMemory), and the true-colour tile mosaic on a
// 24-bit one.
//
// The 8-bit pictures come from the sample photograph, mirror-tiled to 6000 x 4000 and mapped to
// the kit's 6x6x6 colour cube, once by nearest colour ("posterized", long runs) and once with a
// 4x4 ordered dither ("dithered", short runs).
//
//   gif_bench [benchmark flags]            the Google Benchmark suite
//   gif_bench --write-gifs=DIR             writes DIR/{posterized,dithered}-{lzw,runs,uncoded}.gif
//                                          for bench/gif-compare.sh and exits
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/encode.h"
#include "core/gif_writer.h"
#include "core/writer_oracles_testing.h"
#include "imaging/ximage.h"

namespace {

constexpr int32_t kWidth = 6000;
constexpr int32_t kHeight = 4000;

struct Photo {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgb;
};

// The sample photograph beside this source tree (QV_SAMPLE_PHOTO names another one).
std::string PhotoPath() {
    if (const char* path = std::getenv("QV_SAMPLE_PHOTO")) return path;
    std::string source = __FILE__;
    source.erase(source.rfind("bench/"));
    return source + "samples/images/landscape.png";
}

Photo LoadPhoto() {
    const std::string path = PhotoPath();
    Photo photo;
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        std::exit(1);
    }
    png.format = PNG_FORMAT_RGB;
    photo.width = int32_t(png.width);
    photo.height = int32_t(png.height);
    photo.rgb.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, photo.rgb.data(), 0, nullptr)) {
        std::fprintf(stderr, "cannot decode %s\n", path.c_str());
        std::exit(1);
    }
    return photo;
}

// Mirror tiling keeps the photograph's local statistics without seams.
int32_t Mirror(int32_t v, int32_t size) {
    const int32_t period = 2 * size;
    v %= period;
    return v < size ? v : period - 1 - v;
}

// The 8-bit picture, or the 24-bit one when `bits` is 24.
std::unique_ptr<CxImage> MakePicture(uint32_t bits, bool dither) {
    static const Photo photo = LoadPhoto();
    static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    auto image = std::make_unique<CxImage>(FORMAT_BMP);
    image->Create(kWidth, kHeight, bits, FORMAT_BMP);
    if (bits == 8) image->ApplyStockPalette();
    for (int32_t y = 0; y < kHeight; ++y) {
        uint8_t* row = image->PixelRowAt(kHeight - 1 - y);
        const int32_t sy = Mirror(y, photo.height);
        for (int32_t x = 0; x < kWidth; ++x) {
            const uint8_t* p =
                &photo.rgb[(size_t(sy) * size_t(photo.width) + size_t(Mirror(x, photo.width))) * 3];
            if (bits == 24) {
                row[3 * x] = p[2];
                row[3 * x + 1] = p[1];
                row[3 * x + 2] = p[0];
                continue;
            }
            // Cube steps are 51 apart; the dither offsets the rounding point by -25..+22.
            const int offset = dither ? (bayer[y & 3][x & 3] * 51) / 16 - 25 : 0;
            int level[3];
            for (int c = 0; c < 3; ++c) {
                const int v = p[c] + offset;
                level[c] = v < 0 ? 0 : v > 255 ? 5 : (v + 25) / 51;
            }
            row[x] = uint8_t(level[0] * 36 + level[1] * 6 + level[2]);
        }
    }
    return image;
}

CxImage& Posterized() {
    static const std::unique_ptr<CxImage> image = MakePicture(8, false);
    return *image;
}
CxImage& Dithered() {
    static const std::unique_ptr<CxImage> image = MakePicture(8, true);
    return *image;
}
CxImage& TrueColor() {
    static const std::unique_ptr<CxImage> image = MakePicture(24, false);
    return *image;
}

// A sink with room reserved up front, so the figures are the writer's and not the growth of
// a memory stream.
class ReservedSink : public CxStream {
public:
    explicit ReservedSink(size_t room) { m_bytes.reserve(room); }
    bool Close() override { return true; }
    size_t Read(void*, size_t, size_t) override { return 0; }
    size_t Write(const void* buffer, size_t size, size_t count) override {
        const auto* p = static_cast<const uint8_t*>(buffer);
        m_bytes.insert(m_bytes.end(), p, p + size * count);
        return count;
    }
    bool Seek(long, int) override { return false; }
    long Tell() override { return long(m_bytes.size()); }
    long Size() override { return long(m_bytes.size()); }
    bool Flush() override { return true; }
    bool Eof() override { return true; }
    int Error() override { return 0; }
    bool PutC(unsigned char c) override {
        m_bytes.push_back(c);
        return true;
    }
    int GetC() override { return -1; }
    const uint8_t* Data() const { return m_bytes.data(); }

private:
    std::vector<uint8_t> m_bytes;
};

void EncodeGif(benchmark::State& state, CxImage& image, int32_t codec) {
    image.Info().codecOption = codec;
    const double pixels = double(image.Width()) * image.Height();
    long size = 0;
    for (auto _ : state) {
        ReservedSink stream(size_t(pixels) * 5);
        if (!EncodeToStream(image, stream, FORMAT_GIF)) {
            state.SkipWithError(image.LastError());
            return;
        }
        size = stream.Size();
        benchmark::DoNotOptimize(stream.Data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(pixels));
    state.counters["megapixels_per_s"] =
        benchmark::Counter(pixels / 1e6 * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["output_bytes"] = double(size);
    state.counters["bits_per_pixel"] = double(size) * 8 / pixels;
}

// The same coders as the optimizer calls them: EncodeToMemory, whose stream grows in 4 KiB steps.
void BM_GifEncodeToMemory(benchmark::State& state) {
    CxImage& image = Dithered();
    image.Info().codecOption = int32_t(state.range(0));
    for (auto _ : state) {
        uint8_t* buffer = nullptr;
        int32_t size = 0;
        if (!EncodeToMemory(image, buffer, size, FORMAT_GIF)) {
            state.SkipWithError(image.LastError());
            return;
        }
        std::free(buffer);
    }
    state.counters["megapixels_per_s"] =
        benchmark::Counter(double(image.Width()) * image.Height() / 1e6 * double(state.iterations()),
                           benchmark::Counter::kIsRate);
}

// range(1): 1 runs the former coders (a member call for each pixel and code byte) beside them.
void BM_GifRunLength(benchmark::State& state) {
    SetFormerGifCodersForTesting(state.range(1) != 0);
    EncodeGif(state, state.range(0) ? Dithered() : Posterized(), GIF_RUNLENGTH);
    SetFormerGifCodersForTesting(false);
}
void BM_GifUncoded(benchmark::State& state) {
    EncodeGif(state, state.range(0) ? Dithered() : Posterized(), GIF_UNCOMPRESSED);
}
void BM_GifLzw(benchmark::State& state) {
    SetFormerGifCodersForTesting(state.range(1) != 0);
    EncodeGif(state, state.range(0) ? Dithered() : Posterized(), GIF_LZW);
    SetFormerGifCodersForTesting(false);
}
void BM_GifTrueColorTiles(benchmark::State& state) {
    EncodeGif(state, TrueColor(), GIF_RUNLENGTH);
}

BENCHMARK(BM_GifRunLength)
    ->ArgNames({"dithered", "former"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_GifUncoded)->ArgName("dithered")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GifLzw)
    ->ArgNames({"dithered", "former"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_GifEncodeToMemory)
    ->ArgName("codec")
    ->Arg(GIF_RUNLENGTH)
    ->Arg(GIF_UNCOMPRESSED)
    ->Arg(GIF_LZW)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_GifTrueColorTiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

bool WriteGifs(const std::string& folder) {
    struct Output {
        const char* picture;
        CxImage* image;
    };
    struct Coder {
        const char* name;
        int32_t codec;
    };
    const Output outputs[] = {{"posterized", &Posterized()}, {"dithered", &Dithered()}};
    const Coder coders[] = {{"lzw", GIF_LZW}, {"runs", GIF_RUNLENGTH}, {"uncoded", GIF_UNCOMPRESSED}};
    for (const Output& o : outputs) {
        for (const Coder& c : coders) {
            o.image->Info().codecOption = c.codec;
            const std::string path = folder + "/" + o.picture + "-" + c.name + ".gif";
            if (!SaveToFile(*o.image, path.c_str(), FORMAT_GIF)) {
                std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), o.image->LastError());
                return false;
            }
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--write-gifs=", 13) == 0) return WriteGifs(argv[i] + 13) ? 0 : 1;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
