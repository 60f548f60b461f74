#pragma once

#include <tiffio.h>

#include "imaging/ximage.h"
#include "tiff_io.h"
#include "tiff_layout.h"
#include "tiff_orientation.h"

// Grey, RGB (with or without alpha) and CMYK files whose contiguous samples are deeper than 8 bits
// (up to 16) or of a depth between (3, 5, 6 or 7 bits), which libtiff's RGBA conversion either
// refuses (12-bit grey, 16-bit CMYK) or takes only for some of the photometrics.
bool HasDeepSamples(TIFF* tif, const TiffLayout& l);

// Decodes such a file with each sample scaled to 8 bits by its depth, v × 255 / (2^bits − 1)
// rounded, as libtiff scales 16-bit samples; CMYK is turned into RGB as libtiff turns 8-bit CMYK.
bool DecodeDeepSamples(TIFF* tif, const TiffLayout& l, const TiffPlacement& place, CxImage& image,
                       TiffMessages& messages);
