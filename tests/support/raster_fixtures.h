#pragma once

#include "test_images.h"

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/ximage.h"

// Fixtures for the kit's readers: pictures with known pixels, written to files by independent
// tools (ImageMagick's convert, netpbm) or by the codec libraries, and checks of what a reader
// made of them.
namespace qvtest {

struct Rgba {
    uint8_t r, g, b, a;
};

// A picture in reading order: row 0 is the top row.
struct Picture {
    int32_t width = 0;
    int32_t height = 0;
    bool alpha = false;
    std::vector<Rgba> pixels;
    Rgba At(int32_t x, int32_t row) const { return pixels[size_t(row) * size_t(width) + size_t(x)]; }
};

// `colours` distinct colours (at most 16) laid out so that rows and columns differ.
Picture MakeFewColorPicture(int32_t width, int32_t height, int colors);
// Every pixel a different colour, smooth enough for lossy coders.
Picture MakeSmoothPicture(int32_t width, int32_t height);
// Grey levels only.
Picture MakeGreyPicture(int32_t width, int32_t height);
// A smooth picture with varying opacity.
Picture MakeAlphaPicture(int32_t width, int32_t height);

// Writes the picture as a PPM (no alpha) or a PAM with alpha.
bool WriteNetpbm(const std::string& path, const Picture& picture);

// Paths of the independent tools; empty when not installed.
std::string ConvertProgram();
std::string PpmToPcxProgram();
// Runs a program with arguments (no shell); its output is discarded. Optional stdin/stdout files.
bool RunProgram(const std::vector<std::string>& argv, const std::string& stdinPath = {},
                const std::string& stdoutPath = {});

// Largest difference of any channel between the image and the picture (alpha included when the
// picture has alpha; an image without an alpha plane counts as opaque). -1 when sizes differ.
int MaxColorDifference(const CxImage& image, const Picture& picture);

} // namespace qvtest

namespace qvtest {
// Writes the picture to a temporary file, runs `convert source <options...> <output>` (output
// may carry a format prefix such as "BMP3:out.bmp") and returns the bytes written. Empty when
// convert is missing or fails.
std::vector<uint8_t> ConvertPicture(const Picture& picture, const std::vector<std::string>& options,
                                    const std::string& output);
} // namespace qvtest

namespace qvtest {
// Decodes bytes (stored under `fileName`, whose extension tells convert the format) with
// ImageMagick into 8-bit RGB or RGBA. A picture of width 0 when convert is missing or fails.
Picture DecodeWithConvert(const std::vector<uint8_t>& bytes, const std::string& fileName, bool withAlpha);
} // namespace qvtest

namespace qvtest {
// Decodes a PCX file with netpbm's pcxtoppm (found next to ppmtopcx). Width 0 on failure.
Picture DecodePcxWithNetpbm(const std::vector<uint8_t>& bytes);
} // namespace qvtest
