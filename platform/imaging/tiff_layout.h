#pragma once

#include <tiffio.h>

#include <cstdint>

// The fields of a TIFF's first directory that decide how its pixels are read.
struct TiffLayout {
    uint32_t width = 0, height = 0;
    uint16_t bitsPerSample = 1, samplesPerPixel = 1, photometric = 0, planar = PLANARCONFIG_CONTIG;
    uint16_t orientation = ORIENTATION_TOPLEFT, compression = COMPRESSION_NONE;
    uint16_t sampleFormat = SAMPLEFORMAT_UINT;
    bool hasPhotometric = false;
    uint16_t extraCount = 0;
    const uint16_t* extraTypes = nullptr;
};

TiffLayout ReadTiffLayout(TIFF* tif);
