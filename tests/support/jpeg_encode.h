#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

#include "support/raster_fixtures.h"

// JPEG files written by libjpeg itself, as fixtures for our reader.
namespace qvtest {

struct LibjpegOptions {
    J_COLOR_SPACE in = JCS_RGB; // JCS_GRAYSCALE, JCS_RGB or JCS_CMYK (inverted, as Adobe writes it)
    bool ycck = false;          // CMYK stored as YCCK
    int quality = 95;
    // libjpeg's own progression; a scan script, when given, takes its place.
    bool progressive = false;
    bool arithmetic = false; // arithmetic coding instead of Huffman tables
    const std::vector<jpeg_scan_info>* scans = nullptr;
    // The JFIF density; libjpeg's defaults (no unit, 1 x 1) unless set.
    int densityUnit = 0;
    int xDensity = 1, yDensity = 1;
};

// CMYK is stored the way Adobe applications store it: inverted, so (r, g, b) with no black ink
// is (r, g, b, 255).
std::vector<uint8_t> WriteWithLibjpeg(const Picture& picture, const LibjpegOptions& options);

// A valid progression of 1 + 63 × components + split scans: one DC scan for all components,
// then each AC coefficient of each component in its own scan, the first `split` of them in two
// steps of successive approximation.
std::vector<jpeg_scan_info> SingleCoefficientScans(int components, int split);

} // namespace qvtest
