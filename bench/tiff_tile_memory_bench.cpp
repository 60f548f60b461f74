// Peak memory of reading TIFF files whose one tile is far larger than their picture: a 16 x 16
// picture in a deflated tile of 8192 x 4096 (RGB, 96 MiB whole, a file of about 100 KB) and of
// 16384 x 16384 (grey, 256 MiB whole, about 260 KB). Prints how far the peak resident size
// (VmHWM) rose while reading, beside what the whole tile takes; each file is read in a child of
// its own, since the peak of a process only grows.
//
//   tiff_tile_memory_bench

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <zlib.h>

#include "imaging/ximage.h"

namespace {

double PeakBytes() {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    double value = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmHWM:", 6) == 0) value = std::atof(line + 6) * 1024;
    std::fclose(f);
    return value;
}

// A little-endian TIFF: a 16 x 16 picture of `samples` 8-bit samples in one deflated tile of the
// given size.
std::vector<uint8_t> BigTileTiff(uint32_t tileWidth, uint32_t tileLength, uint16_t samples) {
    const std::vector<uint8_t> tile(size_t(tileWidth) * tileLength * samples, 0x5A);
    uLongf packedBytes = compressBound(uLong(tile.size()));
    std::vector<uint8_t> packed(packedBytes);
    if (compress2(packed.data(), &packedBytes, tile.data(), uLong(tile.size()), 9) != Z_OK) return {};
    const uint32_t dataBytes = uint32_t(packedBytes);
    std::vector<uint8_t> out((8 + dataBytes + 1) & ~1u, 0);
    const uint8_t header[4] = {'I', 'I', 42, 0};
    std::memcpy(out.data(), header, 4);
    std::memcpy(out.data() + 8, packed.data(), dataBytes);
    const uint32_t bitsAt = uint32_t(out.size());
    for (uint16_t s = 0; s < samples; ++s)
        out.insert(out.end(), {8, 0});
    const uint32_t ifd = uint32_t(out.size());
    std::memcpy(out.data() + 4, &ifd, 4);
    auto put16 = [&](uint32_t v) { out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8)}); };
    auto put32 = [&](uint32_t v) { put16(v & 0xFFFF), put16(v >> 16); };
    struct Tag {
        uint16_t id, type;
        uint32_t count, value;
    };
    const Tag tags[] = {{256, 4, 1, 16},
                        {257, 4, 1, 16},
                        {258, 3, samples, samples == 1 ? 8u : bitsAt},
                        {259, 3, 1, 8},
                        {262, 3, 1, samples == 1 ? 1u : 2u},
                        {277, 3, 1, samples},
                        {284, 3, 1, 1},
                        {322, 4, 1, tileWidth},
                        {323, 4, 1, tileLength},
                        {324, 4, 1, 8},
                        {325, 4, 1, dataBytes}};
    put16(uint16_t(sizeof tags / sizeof tags[0]));
    for (const Tag& t : tags) {
        put16(t.id), put16(t.type), put32(t.count);
        if (t.type == 3 && t.count == 1)
            put16(t.value), put16(0);
        else
            put32(t.value);
    }
    put32(0);
    return out;
}

void ReadInChild(const char* name, uint32_t tileWidth, uint32_t tileLength, uint16_t samples) {
    const std::vector<uint8_t> file = BigTileTiff(tileWidth, tileLength, samples);
    const double wholeTile = double(tileWidth) * tileLength * samples;
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        const double start = PeakBytes();
        CxImage image;
        const bool read = DecodeFromMemory(image, file.data(), int32_t(file.size()), FORMAT_TIFF);
        const double rise = PeakBytes() - start;
        std::printf("%-30s %s  peak rose %7.2f MiB, the whole tile takes %7.1f MiB: %.4f of it\n", name,
                    read ? "read   " : "refused", rise / (1 << 20), wholeTile / (1 << 20), rise / wholeTile);
        std::fflush(stdout);
        std::_Exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
}

} // namespace

int main() {
    ReadInChild("RGB, 8192 x 4096 tile", 8192, 4096, 3);
    ReadInChild("grey, 16384 x 16384 tile", 16384, 16384, 1);
    return 0;
}
