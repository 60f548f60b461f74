// JPEG and JPEG 2000 writer speed on the 24-megapixel benchmark photograph (bench_photo.h),
// encoding into memory: JPEG at qualities 60 and 90, J2K at the quality bytes of levels 30 and 60;
// and the J2K planes alone, built as the writer builds them and the former serial way.
//
//   jpeg_j2k_write_bench [benchmark flags]

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "bench/bench_encode.h"
#include "bench/bench_photo.h"
#include "core/j2k_planes.h"

namespace {

using qv_bench::Encode;

void BuildPlanes(benchmark::State& state, CxImage* image, bool serial) {
    for (auto _ : state) {
        opj_image_t* planes = serial ? MakeJ2kPlanesSerially(*image, false) : MakeJ2kPlanes(*image, false);
        if (!planes) {
            state.SkipWithError("no memory for the planes");
            return;
        }
        opj_image_destroy(planes);
    }
}

} // namespace

int main(int argc, char** argv) {
    static CxImage photo;
    if (!qv_bench::MakePhoto(photo)) {
        std::fprintf(stderr, "cannot make the photograph\n");
        return 1;
    }
    for (int quality : {60, 90})
        benchmark::RegisterBenchmark(("jpeg/q" + std::to_string(quality)).c_str(), Encode, &photo,
                                     int(FORMAT_JPEG), quality)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    // Quality bytes of the levels 30 and 60 in the JPEG 2000 quality table.
    for (int quality : {39, 64})
        benchmark::RegisterBenchmark(("j2k/byte" + std::to_string(quality)).c_str(), Encode, &photo,
                                     int(FORMAT_J2K), quality)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(3);

    benchmark::RegisterBenchmark("j2k/planes", BuildPlanes, &photo, false)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("j2k/planes_serial", BuildPlanes, &photo, true)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
