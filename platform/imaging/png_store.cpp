/*
 * Makes a bitmap from a PNG's header chunks and stores decoded rows into it. PrepareImage creates
 * the image, copies the palette, turns tRNS into a transparent index, an alpha palette or a
 * transparent colour, and adds an alpha plane for colour types with alpha. It has to run before
 * StoreRow, which writes into the pixel rows and alpha plane that PrepareImage made.
 */
#include "png_store.h"

#include <cstring>

#include "reader_palettes.h"
#include "rgb_order.h"

namespace qv {

namespace {

uint8_t Scale16To8(unsigned v) {
    // Rounds to the nearest level: 32768 gives (8355840 + 32767) / 65535 = 128, and 65535 gives
    // 255.
    return uint8_t((v * 255u + 32767u) / 65535u);
}

// A sample of the file's bit depth as the 8-bit value the transformations give.
uint8_t ScaleSample(unsigned v, int bitDepth) {
    if (bitDepth == 16) return Scale16To8(v);
    if (bitDepth == 8) return uint8_t(v);
    const unsigned max = (1u << bitDepth) - 1;
    // Scales with truncation, so the top value maps to 255: a 2-bit value of 2 gives 2 * 255 / 3 =
    // 170. The mask keeps a wider tRNS value within 0..max.
    return uint8_t((v & max) * 255u / max);
}

// Copies the palette and maps tRNS: one fully transparent entry with all the others opaque is a
// transparent index; any other set of opacities goes into the fourth bytes.
void TakePalette(png_structp png, png_infop info, CxImage& image) {
    png_colorp palette = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &palette, &count);
    for (int i = 0; i < count; ++i)
        image.SetPaletteColourAt(uint32_t(i), palette[i].red, palette[i].green, palette[i].blue);

    png_bytep alpha = nullptr;
    int transCount = 0;
    if (!png_get_valid(png, info, PNG_INFO_tRNS) || !png_get_tRNS(png, info, &alpha, &transCount, nullptr) ||
        !alpha)
        return;
    // tRNS entries beyond the palette's length are ignored.
    if (transCount > count) transCount = count;
    int clear = -1, clearCount = 0, partial = 0;
    for (int i = 0; i < transCount; ++i) {
        if (alpha[i] == 0) {
            clear = i;
            ++clearCount;
        } else if (alpha[i] != 255) {
            ++partial;
        }
    }
    // Every listed entry is opaque, so nothing is recorded.
    if (clearCount == 0 && partial == 0) return;
    // For example, alphas {255, 0, 255} give clear = 1 and clearCount = 1, so entry 1 becomes the
    // transparent index.
    if (clearCount == 1 && partial == 0) {
        image.Info().transparentIndex = clear;
        image.Info().transparentColor = image.PaletteColourAt(uint32_t(clear));
        return;
    }
    image.Info().alphaPalette = true;
    // Entries past the tRNS list are stored as opaque (255).
    for (int i = 0; i < count; ++i) {
        RGBQUAD c = image.PaletteColourAt(uint32_t(i));
        c.rgbReserved = i < transCount ? alpha[i] : 255;
        image.SetPaletteEntry(uint32_t(i), c);
    }
}

void TakeTransparentColor(png_structp png, png_infop info, CxImage& image, int colorType, int bitDepth) {
    png_color_16p color = nullptr;
    if (!png_get_valid(png, info, PNG_INFO_tRNS) || !png_get_tRNS(png, info, nullptr, nullptr, &color) ||
        !color)
        return;
    if (colorType == PNG_COLOR_TYPE_GRAY) {
        const uint8_t level = ScaleSample(color->gray, bitDepth);
        // For grey, the transparent index is the scaled level itself, which matches the identity
        // grey palette that PrepareImage sets for 8-bit images.
        image.Info().transparentIndex = level;
        image.Info().transparentColor = MakeRgbQuad(level, level, level);
    } else if (colorType == PNG_COLOR_TYPE_RGB) {
        // Index 0 marks a 24-bit image as having a transparent colour.
        image.Info().transparentIndex = 0;
        image.Info().transparentColor =
            MakeRgbQuad(ScaleSample(color->red, bitDepth), ScaleSample(color->green, bitDepth),
                        ScaleSample(color->blue, bitDepth));
    }
}

} // namespace

bool StoreRow(const png_byte* src, int32_t y, int colorType, int paletteCount, CxImage& image,
              SampleOrder order) {
    const size_t width = size_t(image.Width());
    uint8_t* dst = image.PixelRowAt(y);
    // The alpha row sits at the same offset as the pixel row. The two alpha cases below use it
    // unchecked, so they need the plane made by PrepareImage.
    uint8_t* alpha = image.AlphaPlane() ? image.AlphaPlane() + size_t(y) * width : nullptr;
    switch (colorType) {
    case PNG_COLOR_TYPE_PALETTE:
        // The whole row is checked before any write, so a bad index leaves the memory row
        // untouched.
        for (size_t x = 0; x < width; ++x)
            if (src[x] >= paletteCount) return false;
        // Only 8-bit images take the indices byte for byte; other depths place each index through
        // SetPixelIndexAt.
        if (image.Bpp() == 8) {
            std::memcpy(dst, src, width);
        } else {
            for (size_t x = 0; x < width; ++x)
                image.SetPixelIndexAt(int32_t(x), y, src[x]);
        }
        break;
    case PNG_COLOR_TYPE_GRAY:
        std::memcpy(dst, src, width);
        break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        for (size_t x = 0; x < width; ++x) {
            dst[x] = src[2 * x];
            alpha[x] = src[2 * x + 1];
        }
        break;
    case PNG_COLOR_TYPE_RGB:
        // Rows that come red first are reversed into the bitmap's blue-first order. Rows from
        // libpng are already blue first and are copied as they are.
        if (order == SampleOrder::RedFirst)
            CopyReversingTriples(dst, src, width);
        else
            std::memcpy(dst, src, width * 3);
        break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        if (order == SampleOrder::RedFirst) {
            SplitReversingQuads(dst, alpha, src, width);
        } else {
            for (size_t x = 0; x < width; ++x) {
                std::memcpy(dst + 3 * x, src + 4 * x, 3);
                alpha[x] = src[4 * x + 3];
            }
        }
        break;
    default:
        return false;
    }
    return true;
}

bool PrepareImage(png_structp png, png_infop info, const PngShape& s, CxImage& image) {
    if (!image.Create(int32_t(s.width), int32_t(s.height), s.bits, FORMAT_PNG)) return false;
    if (s.colorType == PNG_COLOR_TYPE_PALETTE)
        TakePalette(png, info, image);
    else if (s.bits == 8)
        SetIdentityGreyPalette(image);
    // Leaves the image unchanged unless it is grey or RGB with a tRNS colour.
    TakeTransparentColor(png, info, image, s.colorType, s.bitDepth);
    // Only a failure to allocate the alpha plane sets an error message here.
    if ((s.colorType & PNG_COLOR_MASK_ALPHA) && !image.MakeAlphaPlane()) {
        image.SetLastError("PNG: cannot allocate memory");
        return false;
    }
    return true;
}

} // namespace qv
