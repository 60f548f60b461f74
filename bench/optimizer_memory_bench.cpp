// Peak memory of the optimizer with the 6000 x 4000 photograph: load it into the ImagePane, then
// run the settings pane's Apply for one target (PNG-8 unless named), and print the peak resident
// size (VmHWM) after each step, in MiB and in 24-bit frames of the photograph. One target per
// run, since the peak of a process only grows.
//
//   optimizer_memory_bench [GIF|JPEG|JPEG2000|PNG-8|PNG-24]

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/bench_photo.h"
#include "core/targets.h"
#include "optimizer/image_pane.h"
#include "optimizer/settings_pane.h"
#include "optimizer/settings_values.h"

namespace {

// A /proc/self/status field in bytes (the kernel gives kB).
double StatusBytes(const char* field) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    double value = 0;
    const size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, n) == 0 && line[n] == ':') value = std::atof(line + n + 1) * 1024;
    std::fclose(f);
    return value;
}

void Report(const char* step, double start) {
    const double peak = StatusBytes("VmHWM"), now = StatusBytes("VmRSS");
    std::printf("%-22s peak %7.1f MiB  %5.2f frames  (above start %5.2f)  now %7.1f MiB\n", step,
                peak / (1 << 20), peak / qv_bench::kFrameBytes, (peak - start) / qv_bench::kFrameBytes,
                now / (1 << 20));
}

} // namespace

int main(int argc, char** argv) {
    const std::string format = argc > 1 ? argv[1] : "PNG-8";
    // A missing photograph is made in a child process, so that its frame is not in our peak.
    const pid_t child = fork();
    if (child == 0) _exit(qv_bench::PhotoPath().empty() ? 1 : 0);
    int status = 1;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "cannot write the photograph\n");
        return 1;
    }
    const std::string photo = qv_bench::PhotoPath();
    const double start = StatusBytes("VmHWM");
    std::printf("one 24-bit frame      %7.1f MiB; start peak %.1f MiB\n", qv_bench::kFrameBytes / (1 << 20),
                start / (1 << 20));

    qv::ImagePane pane;
    if (!pane.Load(photo).ok()) {
        std::fprintf(stderr, "cannot load %s: %s\n", photo.c_str(), pane.LastError().c_str());
        return 1;
    }
    Report("loaded", start);

    qv::SettingsPane settings;
    settings.SetImagePane(&pane);
    settings.SelectFormat(qv::FindFirstPrefixNoCase(qv::FormatItems(), format));
    if (settings.FormatSelectionText() != format) {
        std::fprintf(stderr, "no format %s\n", format.c_str());
        return 1;
    }
    settings.SetQualityText("60");
    settings.SelectColors("256");
    settings.SelectDither(qv::DITHER_DIFFUSION);
    settings.Apply(true);
    if (settings.OptimizedSize() == 0) {
        std::fprintf(stderr, "Apply failed: %s\n", settings.ApplyError().c_str());
        return 1;
    }
    Report(("applied " + format).c_str(), start);
    settings.Apply(true);
    Report("applied again", start);
    return 0;
}
