#pragma once

#include <algorithm>
#include <cstdint>

#include "imaging/ximage.h"
#include "tiff_io.h"
#include "tiff_orientation.h"

// Makes the picture of the roads that give 8-bit samples: 8-bit grey with the identity palette,
// or 24-bit colour, of the placed size and with an alpha plane when asked.
bool MakeTiffPicture(CxImage& image, const TiffPlacement& place, bool grey, bool alpha,
                     TiffMessages& messages);

// Undoes libtiff's or the file's premultiplication so that colours and the alpha plane are
// independent again.
inline uint8_t Unpremultiply(uint8_t c, uint8_t a) {
    if (a == 0) return 0;
    if (a == 255) return c;
    return uint8_t(std::min<unsigned>(255, (unsigned(c) * 255 + a / 2) / a));
}
