#pragma once

#include <tiffio.h>

// libtiff's RGBA conversion shows CIE L*a*b* on a display model of its own that keeps the D50
// white, so white comes out yellowish. For a CIELab image of 8 or 16 bits this hands the
// conversion of its samples to LittleCMS instead, with the white adapted to sRGB's; other
// images, and a conversion LittleCMS cannot make, keep libtiff's routine. Call it after
// TIFFRGBAImageBegin.
void ConvertLabThroughLittleCms(TIFFRGBAImage& rgba);
