#pragma once

#include "test_images.h"

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/ximage.h"

// Helpers for checking the kit's PNM, PGX and Sun raster code against independent command-line
// tools (ImageMagick's convert, netpbm's pnmtorast).
namespace qvtest {

// Full path of an executable found on PATH; empty when there is none.
std::string FindProgram(const std::string& name);
// Runs `program` with the arguments (no shell); true when it exits with 0. Its output is dropped.
bool RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                const std::string& stdoutFile = "");

// Picture rows top first, red-green-blue bytes (plus alpha when `alpha`), of a loaded image.
std::vector<uint8_t> PictureRgb(const CxImage& image, bool alpha = false);

} // namespace qvtest
