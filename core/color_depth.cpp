#include "color_nearest.h"
#include "ximage.h"

// Nearest-colour search over the palette (the first colours-important entries when that is set).
// Ties keep the lower index; an exact match ends the search.
uint8_t CxImage::NearestPaletteIndex(RGBQUAD colour) {
    if (!HasPixels() || ColoursUsed() == 0) return 0;
    NearestColourCache& cache = m_info.nearestColourCache;
    const uint32_t key = RgbQuadToU32(colour);
    if (cache.valid && cache.lastColour == key) return cache.lastIndex;
    cache.lastColour = key;
    cache.valid = 1;
    // A colours-important above the palette size (a foreign header) never reads past it.
    uint32_t n = ColoursImportant() ? ColoursImportant() : ColoursUsed();
    if (n > ColoursUsed()) n = ColoursUsed();
    cache.lastIndex = LinearNearestIndex(PaletteData(), n, colour.rgbRed, colour.rgbGreen, colour.rgbBlue);
    return cache.lastIndex;
}

void CxImage::WritePixelColour(int32_t x, int32_t y, RGBQUAD colour, bool setAlpha) {
    if (!HasPixels() || x < 0 || y < 0 || x >= Width() || y >= Height()) return;
    if (ColoursUsed()) {
        SetPixelIndexAt(x, y, NearestPaletteIndex(colour));
        return;
    }
    uint8_t* p = PixelRowAt(y) + 3 * size_t(x);
    p[0] = colour.rgbBlue;
    p[1] = colour.rgbGreen;
    p[2] = colour.rgbRed;
    if (setAlpha) SetAlphaAt(x, y, colour.rgbReserved);
}

void CxImage::AssignPalette(const RGBQUAD* palette, uint32_t count) {
    RGBQUAD* own = PaletteData();
    if (!palette || !HasPixels() || !own) return;
    const uint32_t n = count < ColoursUsed() ? count : ColoursUsed();
    for (uint32_t i = 0; i < n; ++i) own[i] = palette[i];
    ClearNearestColourCache();
}

void CxImage::LimitPaletteSearch(uint32_t count) {
    if (!HasPixels()) return;
    if (count == 0 || count > 256) {
        SetColoursImportant(0);
        return;
    }
    switch (Bpp()) {
    case 1: SetColoursImportant(count < 2 ? count : 2); break;
    case 4: SetColoursImportant(count < 16 ? count : 16); break;
    case 8: SetColoursImportant(count); break;
    default: break;
    }
}
