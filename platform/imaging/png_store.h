#pragma once

#include <png.h>

#include <cstdint>

#include "imaging/ximage.h"

// What both PNG reading roads share: the image made from the file's header chunks, and one
// decoded row (as libpng's transformations give it) stored as a memory row.
namespace qv {

struct PngShape {
    png_uint_32 width, height;
    uint32_t bits;
    int colorType, bitDepth;
};

// Makes the image with its palette, transparency and alpha plane.
bool PrepareImage(png_structp png, png_infop info, const PngShape& s, CxImage& image);

// Which colour sample comes first in a row of three or four: libpng's transformations give blue
// first, rows straight out of the inflater red.
enum class SampleOrder { BlueFirst, RedFirst };

// Stores one row as memory row y: indices and grey levels one a byte, 8 bits a sample. False when
// a palette index lies outside the file's palette.
bool StoreRow(const png_byte* src, int32_t y, int colorType, int paletteCount, CxImage& image,
              SampleOrder order = SampleOrder::BlueFirst);

} // namespace qv
