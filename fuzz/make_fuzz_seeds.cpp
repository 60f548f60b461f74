// Writes a small seed corpus for the decode fuzzer: tiny images in every format our writers know,
// at each depth, into the folder given on the command line (7 x 5 pixels unless a width and height
// follow: the pipeline's seeds need pictures big enough for every writer).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/color_depth.h"
#include "core/encode.h"
#include "imaging/ximage.h"

namespace {

// Creates a w x h image of the given depth and fills it with a fixed pattern, so the same
// arguments always give the same seeds.
void Fill(CxImage& image, int32_t w, int32_t h, uint32_t bits) {
    image.Create(w, h, bits, FORMAT_BMP);
    // The channels wrap through uint8_t: entry 9 has red 9 * 29 = 261, stored as 5.
    for (uint32_t i = 0; i < image.ColorsUsed(); ++i)
        image.SetPaletteColourAt(i, uint8_t(i * 29), uint8_t(255 - i * 7), uint8_t(i * 3));
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            // Palette images get index (x + 2y) mod the colour count: with 16 colours, pixel (3,
            // 2) gets 7; with 2 colours, every row alternates the same way.
            if (bits == 24)
                WritePixelColour(image, x, y, MakeRgbQuad(uint8_t(x * 40), uint8_t(y * 30), uint8_t(x ^ y)),
                                 false);
            else
                image.SetPixelIndexAt(x, y, uint8_t((x + 2 * y) % image.ColorsUsed()));
        }
}

// Entry i becomes (i, i, i), so the 8-bit seeds without alpha are greyscale.
void MakeGrey(CxImage& image) {
    for (uint32_t i = 0; i < image.ColorsUsed(); ++i)
        image.SetPaletteColourAt(i, uint8_t(i), uint8_t(i), uint8_t(i));
}

} // namespace

int main(int argc, char** argv) {
    // Either the folder alone or the folder with width and height; anything else prints usage and
    // exits with 2.
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: make_fuzz_seeds FOLDER [WIDTH HEIGHT]\n");
        return 2;
    }
    const std::string folder = argv[1];
    const int32_t width = argc == 4 ? std::atoi(argv[2]) : 7;
    const int32_t height = argc == 4 ? std::atoi(argv[3]) : 5;
    int written = 0;
    // names[format] must line up with the format numbers the loop walks; the empty first slot pads
    // the start of the table.
    const char* names[] = {"",    "bmp", "gif", "jpg", "png", "tif", "tga",
                           "pcx", "j2k", "jp2", "jpc", "pgx", "pnm", "ras"};
    for (int format = FORMAT_BMP; format <= FORMAT_RAS; ++format) {
        for (uint32_t bits : {1u, 4u, 8u, 24u}) {
            for (bool alpha : {false, true}) {
                CxImage image;
                Fill(image, width, height, bits);
                if (bits == 8 && !alpha) MakeGrey(image);
                if (alpha) {
                    // Alpha is tried only on 24-bit images; the other depths skip their alpha
                    // pass.
                    if (bits != 24) continue;
                    image.MakeAlphaPlane();
                    // Opacity 0 at (1, 1), so the plane holds at least one clear pixel.
                    image.SetAlphaAt(1, 1, 0);
                }
                image.SetQuality(50);
                uint8_t* buffer = nullptr;
                int32_t size = 0;
                // A format and depth the writers refuse produces no file.
                if (!EncodeToMemory(image, buffer, size, format)) continue;
                const std::string path =
                    folder + "/seed-" + std::to_string(bits) + (alpha ? "a" : "") + "." + names[format];
                // A file that cannot be opened is skipped and not counted; the buffer is freed
                // either way.
                if (FILE* f = std::fopen(path.c_str(), "wb")) {
                    std::fwrite(buffer, 1, size_t(size), f);
                    std::fclose(f);
                    ++written;
                }
                std::free(buffer);
            }
        }
    }
    std::printf("%d seeds written\n", written);
    return 0;
}
