#pragma once

// The 6000 x 4000 photograph of the optimizer's benchmarks, made at bench time as a JPEG (quality
// 90) so that nothing large is kept in the repository: smooth shading, soft edges between
// regions, fine texture and sensor-like noise, so that nearly every pixel has a colour of its own
// and the encoders and the quantizer see a photograph, not a graphic.

#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/encode.h"
#include "imaging/ximage.h"

namespace qv_bench {

constexpr int32_t kPhotoWidth = 6000, kPhotoHeight = 4000;
// One 24-bit frame of the photograph, the unit of the memory figures.
constexpr double kFrameBytes = double(kPhotoWidth) * kPhotoHeight * 3;

inline uint8_t PhotoByte(double v) {
    return v < 0 ? 0 : (v > 255 ? 255 : uint8_t(v));
}

inline bool MakePhoto(CxImage& image) {
    if (!image.Create(kPhotoWidth, kPhotoHeight, 24, FORMAT_BMP)) return false;
    uint32_t seed = 12345;
    for (int32_t y = 0; y < kPhotoHeight; ++y) {
        uint8_t* row = image.PixelRowAt(kPhotoHeight - 1 - y); // picture row y from the top
        const double fy = double(y) / kPhotoHeight;
        for (int32_t x = 0; x < kPhotoWidth; ++x) {
            const double fx = double(x) / kPhotoWidth;
            seed ^= seed << 13;
            seed ^= seed >> 17;
            seed ^= seed << 5;
            const int noise = int(seed % 13) - 6;
            // A horizon: sky above, a textured ground below, blended over a few dozen rows.
            const double horizon = 0.45 + 0.05 * std::sin(7 * fx);
            const double ground = 1 / (1 + std::exp((horizon - fy) * 120));
            const double texture = 18 * std::sin(x * 0.05 + 3 * std::sin(y * 0.013)) * std::cos(y * 0.041);
            const double shade = 0.35 + 0.65 * (1 - fy * 0.6);
            const double skyR = 90 + 60 * fy, skyG = 140 + 50 * fy, skyB = 220 - 20 * fx;
            const double landR = 110 + 50 * std::cos(5 * fx * fy + 1) + texture;
            const double landG = 100 + 60 * std::sin(4 * fy + 2 * fx) + texture;
            const double landB = 60 + 40 * std::sin(6 * fx) * std::cos(3 * fy) + texture / 2;
            row[3 * x + 0] = PhotoByte((skyB + (landB - skyB) * ground) * shade + noise);
            row[3 * x + 1] = PhotoByte((skyG + (landG - skyG) * ground) * shade + noise);
            row[3 * x + 2] = PhotoByte((skyR + (landR - skyR) * ground) * shade + noise);
        }
    }
    return true;
}

// $QV_BENCH_DIR/photo24.jpg (default /tmp), written when it is not there yet. Empty on failure.
inline std::string PhotoPath() {
    const char* dir = std::getenv("QV_BENCH_DIR");
    const std::string path = std::string(dir && *dir ? dir : "/tmp") + "/photo24.jpg";
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && st.st_size > 0) return path;
    CxImage photo;
    if (!MakePhoto(photo)) return {};
    photo.SetQuality(90);
    return SaveToFile(photo, path.c_str(), FORMAT_JPEG) ? path : std::string();
}

} // namespace qv_bench
