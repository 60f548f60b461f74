#include "core/color_depth.h"
#include "color_nearest.h"
#include "imaging/ximage.h"

// Nearest-colour search over the palette (the first colours-important entries when that is set).
// Ties keep the lower index; an exact match ends the search.
uint8_t NearestPaletteIndex(CxImage& image, RGBQUAD colour) {
    if (!image.HasPixels() || image.ColoursUsed() == 0) return 0;
    NearestColourCache& cache = image.Info().nearestColourCache;
    const uint32_t key = RgbQuadToU32(colour);
    if (cache.valid && cache.lastColour == key) return cache.lastIndex;
    cache.lastColour = key;
    cache.valid = 1;
    // A colours-important above the palette size (a foreign header) never reads past it.
    uint32_t n = image.ColoursImportant() ? image.ColoursImportant() : image.ColoursUsed();
    if (n > image.ColoursUsed()) n = image.ColoursUsed();
    cache.lastIndex =
        LinearNearestIndex(image.PaletteData(), n, colour.rgbRed, colour.rgbGreen, colour.rgbBlue);
    return cache.lastIndex;
}

void WritePixelColour(CxImage& image, int32_t x, int32_t y, RGBQUAD colour, bool setAlpha) {
    if (!image.HasPixels() || x < 0 || y < 0 || x >= image.Width() || y >= image.Height()) return;
    if (image.ColoursUsed()) {
        image.SetPixelIndexAt(x, y, NearestPaletteIndex(image, colour));
        return;
    }
    uint8_t* p = image.PixelRowAt(y) + 3 * size_t(x);
    p[0] = colour.rgbBlue;
    p[1] = colour.rgbGreen;
    p[2] = colour.rgbRed;
    if (setAlpha) image.SetAlphaAt(x, y, colour.rgbReserved);
}

void AssignPalette(CxImage& image, const RGBQUAD* palette, uint32_t count) {
    RGBQUAD* own = image.PaletteData();
    if (!palette || !image.HasPixels() || !own) return;
    const uint32_t n = count < image.ColoursUsed() ? count : image.ColoursUsed();
    for (uint32_t i = 0; i < n; ++i)
        own[i] = palette[i];
    image.ClearNearestColourCache();
}

void LimitPaletteSearch(CxImage& image, uint32_t count) {
    if (!image.HasPixels()) return;
    if (count == 0 || count > 256) {
        image.SetColoursImportant(0);
        return;
    }
    switch (image.Bpp()) {
    case 1:
        image.SetColoursImportant(count < 2 ? count : 2);
        break;
    case 4:
        image.SetColoursImportant(count < 16 ? count : 16);
        break;
    case 8:
        image.SetColoursImportant(count);
        break;
    default:
        break;
    }
}
