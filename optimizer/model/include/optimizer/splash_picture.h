#pragma once

#include <array>
#include <cstdint>

#include "imaging/ximage.h"

// The splash picture and what a display with a 256-colour palette needs of it.
namespace qv {

constexpr int32_t kSplashWidth = 500;
constexpr int32_t kSplashHeight = 342;

// Draws the program's picture: kSplashWidth x kSplashHeight with an 8-bit palette, the product's
// ring mark and its name in block letters over a blue gradient. False when memory cannot be had
// (the image is then left empty).
bool DrawSplashPicture(CxImage& picture);

// The fixed 256-colour table a palette display draws pictures through: the 6 x 6 x 6 colour
// cube and a ramp of greys.
std::array<RGBQUAD, 256> HalftonePalette();

// Before a paint on a display of `displayBits` bits a pixel: a display with a 256-colour palette
// (8 bits) gets a picture of more than 8 bits reduced in place onto the halftone table with error
// diffusion, which happens once, as the picture has 8 bits afterwards. A palette picture is never
// reduced. True when the picture was reduced now.
bool PrepareSplashForDisplay(CxImage& picture, int displayBits);

// The top-left corner that centres a picture on the screen, each half truncated on its own.
struct SplashPoint {
    int x, y;
};
SplashPoint SplashPosition(int screenWidth, int screenHeight, int pictureWidth, int pictureHeight);

} // namespace qv
