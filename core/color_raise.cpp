// Raising a palette image to 24 bits, or a 1- or 4-bit image to a wider palette.

#include "ximage.h"

bool CxImage::RaiseColorDepth(int32_t bits) {
    if (!HasPixels() || (bits != 4 && bits != 8 && bits != 24)) return false;
    const int32_t current = int32_t(Bpp());
    if (current == bits) return true;
    if (current > bits) return false;

    CxImage target;
    target.CopySettingsFrom(*this);
    if (!target.Create(Width(), Height(), uint32_t(bits), ImageType())) return false;
    const int32_t width = Width();
    const int32_t height = Height();

    if (bits == 24) {
        // The transparent index keeps its number; the colour it named is kept beside it. An
        // index outside the palette names no colour and leaves the colour as it was.
        const int32_t t = m_info.transparentIndex;
        if (t >= 0 && uint32_t(t) < ColoursUsed()) target.Info().transparentColour = PaletteColourAt(uint32_t(t));
        target.CopySelectionFrom(*this);
        target.CopyAlphaFrom(*this);
        if (HasAlpha() && !target.HasAlpha()) return false;
        if (PaletteHasAlpha() && !HasAlpha() && !target.MakeAlphaPlane()) return false;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) target.WritePixelColour(x, y, PixelColourAt(x, y), true);
    } else {
        target.AssignPalette(PaletteData(), ColoursUsed());
        target.CopySelectionFrom(*this);
        target.CopyAlphaFrom(*this);
        if (HasAlpha() && !target.HasAlpha()) return false;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) target.SetPixelIndexAt(x, y, PixelIndexAt(x, y));
    }
    TakeOver(target);
    return true;
}
