/*
 * Turns colours into pixels of an image with or without a palette: paletted images get the index
 * that NearestPaletteIndex finds through LinearNearestIndex, and other images get blue, green and
 * red bytes. The image's nearest-colour cache holds the last colour asked and its answer;
 * AssignPalette clears it after changing entries, so a cached index never names an old colour.
 */
#include "core/color_depth.h"
#include "color_nearest.h"
#include "imaging/ximage.h"

// Nearest-colour search over the palette (the first colours-important entries when that is set).
// Ties keep the lower index; an exact match ends the search.
uint8_t NearestPaletteIndex(CxImage& image, RGBQUAD color) {
    if (!image.HasPixels() || image.ColorsUsed() == 0) return 0;
    NearestColorCache& cache = image.Info().nearestColourCache;
    const uint32_t key = RgbQuadToU32(color);
    // A colour equal to the last one asked returns the stored index without a search.
    if (cache.valid && cache.lastColor == key) return cache.lastIndex;
    cache.lastColor = key;
    cache.valid = 1;
    // A colours-important above the palette size (a foreign header) never reads past it.
    uint32_t n = image.ColorsImportant() ? image.ColorsImportant() : image.ColorsUsed();
    if (n > image.ColorsUsed()) n = image.ColorsUsed();
    cache.lastIndex = LinearNearestIndex(image.PaletteData(), n, color.rgbRed, color.rgbGreen, color.rgbBlue);
    return cache.lastIndex;
}

void WritePixelColour(CxImage& image, int32_t x, int32_t y, RGBQUAD color, bool setAlpha) {
    if (!image.HasPixels() || x < 0 || y < 0 || x >= image.Width() || y >= image.Height()) return;
    if (image.ColorsUsed()) {
        image.SetPixelIndexAt(x, y, NearestPaletteIndex(image, color));
        return;
    }
    // Without a palette the row holds three bytes a pixel, in blue, green, red order.
    uint8_t* p = image.PixelRowAt(y) + 3 * size_t(x);
    p[0] = color.rgbBlue;
    p[1] = color.rgbGreen;
    p[2] = color.rgbRed;
    if (setAlpha) image.SetAlphaAt(x, y, color.rgbReserved);
}

void AssignPalette(CxImage& image, const RGBQUAD* palette, uint32_t count) {
    RGBQUAD* own = image.PaletteData();
    if (!palette || !image.HasPixels() || !own) return;
    // Only as many entries as the image's palette holds are copied; 300 given to a 256-entry
    // palette copy 256.
    const uint32_t n = count < image.ColorsUsed() ? count : image.ColorsUsed();
    for (uint32_t i = 0; i < n; ++i)
        own[i] = palette[i];
    image.ClearNearestColorCache();
}

void LimitPaletteSearch(CxImage& image, uint32_t count) {
    if (!image.HasPixels()) return;
    // Zero or more than 256 lifts the limit, so the search covers the whole palette again.
    if (count == 0 || count > 256) {
        image.SetColorsImportant(0);
        return;
    }
    switch (image.Bpp()) {
    case 1:
        image.SetColorsImportant(count < 2 ? count : 2);
        break;
    case 4:
        // A 4-bit image has at most 16 entries, so a count of 20 becomes 16.
        image.SetColorsImportant(count < 16 ? count : 16);
        break;
    case 8:
        image.SetColorsImportant(count);
        break;
    default:
        break;
    }
}
