// JPEG 2000 decoding by tile size, at one thread and at the machine's threads: a nearly flat
// 8192 x 8192 grey page (a few dozen KB, as scanners and drawing programs write them) and the
// 24-megapixel benchmark photograph (bench_photo.h), each in tiles of 128, 256, 512 and 1024 and
// in one tile. Each run at more threads reports `vs_one_thread`, its wall time over the one-thread
// run's: OpenJPEG hands each tile's work to its threads one tile at a time, so a decode given
// more threads than its tiles can use would come out above 1.
//
//   j2k_tiles_bench [benchmark flags]   (QV_BENCH_DIR: where the code streams are kept, made on
//                                        the first run; default /tmp/qv-j2k-tiles)

#include <benchmark/benchmark.h>
#include <openjpeg.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_photo.h"
#include "imaging/ximage.h"
#include "system/thread_pool.h"

namespace {

using Sample = std::function<int(uint32_t c, uint32_t x, uint32_t y)>;

struct Picture {
    std::string name;
    uint32_t width, height, components;
    float rate; // compression ratio
    Sample sample;
};

// Writes the picture as a code stream of `tile` x `tile` tiles (0: one tile) with OpenJPEG.
bool WriteCodeStream(const Picture& p, uint32_t tile, const std::string& path) {
    std::vector<opj_image_cmptparm_t> parameters(p.components);
    for (opj_image_cmptparm_t& c : parameters) {
        c = {};
        c.dx = c.dy = 1;
        c.w = p.width;
        c.h = p.height;
        c.prec = 8;
    }
    opj_image_t* image = opj_image_create(p.components, parameters.data(),
                                          p.components == 3 ? OPJ_CLRSPC_SRGB : OPJ_CLRSPC_GRAY);
    if (!image) return false;
    image->x1 = p.width;
    image->y1 = p.height;
    for (uint32_t c = 0; c < p.components; ++c)
        for (uint32_t y = 0; y < p.height; ++y)
            for (uint32_t x = 0; x < p.width; ++x)
                image->comps[c].data[size_t(y) * p.width + x] = p.sample(c, x, y);
    opj_cparameters_t settings;
    opj_set_default_encoder_parameters(&settings);
    settings.tcp_numlayers = 1;
    settings.tcp_rates[0] = p.rate;
    settings.cp_disto_alloc = 1;
    settings.tcp_mct = p.components == 3 ? 1 : 0;
    settings.numresolution = 5;
    if (tile) {
        settings.tile_size_on = OPJ_TRUE;
        settings.cp_tdx = settings.cp_tdy = int(tile);
    }
    opj_codec_t* codec = opj_create_compress(OPJ_CODEC_J2K);
    opj_stream_t* stream = opj_stream_create_default_file_stream(path.c_str(), OPJ_FALSE);
    const bool ok = codec && stream && opj_setup_encoder(codec, &settings, image) &&
                    opj_codec_set_threads(codec, int(std::thread::hardware_concurrency())) &&
                    opj_start_compress(codec, image, stream) && opj_encode(codec, stream) &&
                    opj_end_compress(codec, stream);
    if (stream) opj_stream_destroy(stream);
    if (codec) opj_destroy_codec(codec);
    opj_image_destroy(image);
    return ok;
}

std::map<std::string, double> g_oneThreadSeconds;

void Decode(benchmark::State& state, const std::string& path) {
    const auto threads = unsigned(state.range(0));
    qv::SetThreadBudget(threads);
    {
        CxImage warm; // the first decode also pays for the file cache and fresh memory
        warm.LoadFile(path.c_str(), FORMAT_UNKNOWN);
    }
    double seconds = 0;
    int64_t runs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        CxImage image;
        if (!image.LoadFile(path.c_str(), FORMAT_UNKNOWN)) {
            state.SkipWithError(image.LastError());
            break;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++runs;
    }
    qv::SetThreadBudget(0);
    if (runs == 0) return;
    if (threads == 1) g_oneThreadSeconds[path] = seconds / double(runs);
    const auto one = g_oneThreadSeconds.find(path);
    if (threads > 1 && one != g_oneThreadSeconds.end())
        state.counters["vs_one_thread"] = seconds / double(runs) / one->second;
}

} // namespace

int main(int argc, char** argv) {
    const char* dir = std::getenv("QV_BENCH_DIR");
    const std::string folder = dir ? dir : "/tmp/qv-j2k-tiles";
    mkdir(folder.c_str(), 0755);
    static CxImage photo;
    if (!qv_bench::MakePhoto(photo)) {
        std::fprintf(stderr, "cannot make the photograph\n");
        return 1;
    }
    const Picture pictures[] = {
        // Paper with a faint grain under large grey fields.
        {"page", 8192, 8192, 1, 300,
         [](uint32_t, uint32_t x, uint32_t y) {
             return int((x / 512 + y / 512) % 2 ? 236 : 222) + int((x * 7919u + y * 104729u) % 13);
         }},
        {"photo", uint32_t(qv_bench::kPhotoWidth), uint32_t(qv_bench::kPhotoHeight), 3, 20,
         [](uint32_t c, uint32_t x, uint32_t y) {
             // The kit's rows run bottom-up in B, G, R order.
             return int(photo.PixelRowAt(int32_t(qv_bench::kPhotoHeight - 1 - y))[3 * x + 2 - c]);
         }},
    };
    const int machine = int(std::thread::hardware_concurrency());
    for (const Picture& picture : pictures) {
        for (uint32_t tile : {128u, 256u, 512u, 1024u, 0u}) {
            const std::string name = picture.name + (tile ? "/tiles" + std::to_string(tile) : "/one_tile");
            const std::string path = folder + "/" + picture.name + "-" + std::to_string(tile) + ".j2k";
            struct stat existing {};
            if (stat(path.c_str(), &existing) != 0 && !WriteCodeStream(picture, tile, path)) {
                std::fprintf(stderr, "cannot write %s\n", path.c_str());
                return 1;
            }
            benchmark::RegisterBenchmark(name.c_str(), Decode, path)
                ->ArgName("threads")
                ->Arg(1)
                ->Arg(machine)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
