// Raising a palette image to 24 bits, or a 1- or 4-bit image to a wider palette.

#include "core/color_depth.h"
#include "imaging/ximage.h"

bool RaiseColorDepth(CxImage& image, int32_t bits) {
    if (!image.HasPixels() || (bits != 4 && bits != 8 && bits != 24)) return false;
    const int32_t current = int32_t(image.Bpp());
    if (current == bits) return true;
    if (current > bits) return false;

    CxImage target;
    target.CopySettingsFrom(image);
    if (!target.Create(image.Width(), image.Height(), uint32_t(bits), image.ImageType())) return false;
    const int32_t width = image.Width();
    const int32_t height = image.Height();

    if (bits == 24) {
        // The transparent index keeps its number; the colour it named is kept beside it. An
        // index outside the palette names no colour and leaves the colour as it was.
        const int32_t t = image.Info().transparentIndex;
        if (t >= 0 && uint32_t(t) < image.ColorsUsed())
            target.Info().transparentColor = image.PaletteColourAt(uint32_t(t));
        target.CopySelectionFrom(image);
        target.CopyAlphaFrom(image);
        if (image.HasAlpha() && !target.HasAlpha()) return false;
        if (image.PaletteHasAlpha() && !image.HasAlpha() && !target.MakeAlphaPlane()) return false;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                WritePixelColour(target, x, y, image.PixelColourAt(x, y), true);
    } else {
        AssignPalette(target, image.PaletteData(), image.ColorsUsed());
        target.CopySelectionFrom(image);
        target.CopyAlphaFrom(image);
        if (image.HasAlpha() && !target.HasAlpha()) return false;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                target.SetPixelIndexAt(x, y, image.PixelIndexAt(x, y));
    }
    image.TakeOver(target);
    return true;
}
