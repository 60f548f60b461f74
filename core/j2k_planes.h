#pragma once

#include <openjpeg.h>

#include "imaging/ximage.h"

// The OpenJPEG image of a bitmap: one component per channel (a grey ramp's indices, or red, green
// and blue), top row first. Every sample of every plane is written once, so the planes are taken
// uncleared from the library's allocator, offered huge pages and filled in bands of rows on the
// core's threads. The encoder takes the planes over and transforms them in place, so each
// encoding needs an image of its own. Null when memory runs out.
opj_image_t* MakeJ2kPlanes(const CxImage& image, bool grey);

// The same image built as it was first built: planes cleared by opj_image_create, then filled on
// the calling thread. The oracle of MakeJ2kPlanes.
opj_image_t* MakeJ2kPlanesSerially(const CxImage& image, bool grey);
