#pragma once

#include <openjpeg.h>

#include "imaging/ximage.h"
#include "opj_colour.h"
#include "opj_io.h"

// Makes the kit image from a decoded JPEG 2000 picture: 8-bit grey for one colour component,
// 24-bit RGB for the others, converted from their colour space; the component marked as
// opacity, or else the one after the colours, becomes the alpha plane. Samples of any
// precision are scaled to 8 bits and subsampled components are widened to the full grid.
bool OpjComponentsToImage(const opj_image_t& img, const OpjColours& colours, CxImage& image,
                          const OpjMessages& messages);
