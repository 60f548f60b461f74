#pragma once

#include <cstdint>

#include "imaging/ximage.h"

// Colour-depth changes and palette lookups on a kit image.

// Maps the image onto `palette` (2, 16 or 256 entries for 1, 4 or 8 bits), with or without error
// diffusion; `important` bounds the nearest-colour search. False leaves the image as it was.
bool ReduceColorDepth(CxImage& image, uint32_t bits, bool diffusion, const RGBQUAD* palette,
                      uint32_t important);
// Turns a palette image into a 24-bit one, or a 1- or 4-bit one into a wider palette image.
bool RaiseColorDepth(CxImage& image, int32_t bits);
// The palette entry nearest to `colour` (ties keep the lower index), through the one-entry cache.
uint8_t NearestPaletteIndex(CxImage& image, RGBQUAD color);
// Writes a colour at (x, y) of an image of any depth; the fourth byte goes to the alpha plane
// when `setAlpha` is true and a plane exists.
void WritePixelColour(CxImage& image, int32_t x, int32_t y, RGBQUAD color, bool setAlpha);
// Replaces the first `count` palette entries (no more than the palette holds).
void AssignPalette(CxImage& image, const RGBQUAD* palette, uint32_t count);
// Bounds the nearest-colour search to the first `count` entries (0 or above 256: no bound).
void LimitPaletteSearch(CxImage& image, uint32_t count);
