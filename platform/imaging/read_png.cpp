#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "imaging/codecs.h"
#include "png_limits.h"
#include "reader_palettes.h"
#include "system/prefault.h"

namespace {

// What one decoding call shares with libpng's callbacks and leaves for its caller to release.
// Plain data only: libpng's errors longjmp across the frames that use it.
struct PngJob {
    CxStream* stream;
    CxImage* image;
    png_bytep pixels; // the decoded rows (all of them when interlaced, else one)
    png_bytepp rows;  // row pointers into pixels for an interlaced image
    qv::Prefault* prefault;
    char message[256];
};

void PngError(png_structp png, png_const_charp text) {
    auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
    std::snprintf(job->message, sizeof(job->message), "%s", text ? text : "PNG error");
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

void PngRead(png_structp png, png_bytep data, png_size_t length) {
    auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
    if (job->stream->Read(data, 1, length) != length) png_error(png, "Read Error: the file is truncated");
}

uint8_t Scale16To8(unsigned v) {
    return uint8_t((v * 255u + 32767u) / 65535u);
}

// A sample of the file's bit depth as the 8-bit value the transformations give.
uint8_t ScaleSample(unsigned v, int bitDepth) {
    if (bitDepth == 16) return Scale16To8(v);
    if (bitDepth == 8) return uint8_t(v);
    const unsigned max = (1u << bitDepth) - 1;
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
    if (clearCount == 0 && partial == 0) return;
    if (clearCount == 1 && partial == 0) {
        image.Info().transparentIndex = clear;
        image.Info().transparentColour = image.PaletteColourAt(uint32_t(clear));
        return;
    }
    image.Info().alphaPalette = true;
    for (int i = 0; i < count; ++i) {
        RGBQUAD c = image.PaletteColourAt(uint32_t(i));
        c.rgbReserved = i < transCount ? alpha[i] : 255;
        image.SetPaletteEntry(uint32_t(i), c);
    }
}

void TakeTransparentColour(png_structp png, png_infop info, CxImage& image, int colourType, int bitDepth) {
    png_color_16p colour = nullptr;
    if (!png_get_valid(png, info, PNG_INFO_tRNS) || !png_get_tRNS(png, info, nullptr, nullptr, &colour) ||
        !colour)
        return;
    if (colourType == PNG_COLOR_TYPE_GRAY) {
        const uint8_t level = ScaleSample(colour->gray, bitDepth);
        image.Info().transparentIndex = level;
        image.Info().transparentColour = MakeRgbQuad(level, level, level);
    } else if (colourType == PNG_COLOR_TYPE_RGB) {
        // Index 0 marks a 24-bit image as having a transparent colour.
        image.Info().transparentIndex = 0;
        image.Info().transparentColour =
            MakeRgbQuad(ScaleSample(colour->red, bitDepth), ScaleSample(colour->green, bitDepth),
                        ScaleSample(colour->blue, bitDepth));
    }
}

// Stores one transformed row as memory row y. False when a palette index lies outside the
// file's palette.
bool StoreRow(const png_byte* src, int32_t y, int colourType, int paletteCount, CxImage& image) {
    const int32_t width = image.Width();
    uint8_t* dst = image.PixelRowAt(y);
    switch (colourType) {
    case PNG_COLOR_TYPE_PALETTE:
        for (int32_t x = 0; x < width; ++x) {
            if (src[x] >= paletteCount) return false;
            image.SetPixelIndexAt(x, y, src[x]);
        }
        break;
    case PNG_COLOR_TYPE_GRAY:
        std::memcpy(dst, src, size_t(width));
        break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        for (int32_t x = 0; x < width; ++x) {
            dst[x] = src[2 * x];
            image.SetAlphaAt(x, y, src[2 * x + 1]);
        }
        break;
    case PNG_COLOR_TYPE_RGB:
        std::memcpy(dst, src, size_t(width) * 3);
        break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        for (int32_t x = 0; x < width; ++x) {
            std::memcpy(dst + 3 * x, src + 4 * x, 3);
            image.SetAlphaAt(x, y, src[4 * x + 3]);
        }
        break;
    default:
        break;
    }
    return true;
}

struct PngShape {
    png_uint_32 width, height;
    uint32_t bits;
    int colourType, bitDepth;
};

// Makes the image with its palette, transparency and alpha plane.
bool PrepareImage(png_structp png, png_infop info, const PngShape& s, CxImage& image) {
    if (!image.Create(int32_t(s.width), int32_t(s.height), s.bits, FORMAT_PNG)) return false;
    if (s.colourType == PNG_COLOR_TYPE_PALETTE)
        TakePalette(png, info, image);
    else if (s.bits == 8)
        SetIdentityGreyPalette(image);
    TakeTransparentColour(png, info, image, s.colourType, s.bitDepth);
    if ((s.colourType & PNG_COLOR_MASK_ALPHA) && !image.MakeAlphaPlane()) {
        image.SetLastError("PNG: cannot allocate memory");
        return false;
    }
    return true;
}

bool DestroyAndFail(PngJob& job, png_structp png, png_infop info, const char* text) {
    std::snprintf(job.message, sizeof(job.message), "%s", text);
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
}

bool DecodePng(PngJob& job) {
    CxImage& image = *job.image;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, PngError, PngWarning);
    if (!png) {
        std::snprintf(job.message, sizeof(job.message), "PNG: cannot allocate memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) return DestroyAndFail(job, png, nullptr, "PNG: cannot allocate memory");
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &job, PngRead);
    LimitPngChunkWork(png);
    png_read_info(png, info);

    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, &interlace, nullptr, nullptr);
    if (!CheckImageLimits(image, width, height)) return DestroyAndFail(job, png, info, image.LastError());

    uint32_t bits = 24;
    int paletteCount = 0;
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        png_colorp palette = nullptr;
        if (!png_get_PLTE(png, info, &palette, &paletteCount) || paletteCount <= 0)
            return DestroyAndFail(job, png, info, "PNG: palette image without a palette");
        bits = bitDepth == 1 ? 1 : bitDepth <= 4 ? 4 : 8;
        png_set_packing(png);
    } else if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        bits = 8;
        png_set_expand_gray_1_2_4_to_8(png);
    } else {
        png_set_bgr(png);
    }
    png_set_scale_16(png);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);

    // The image is made once the first row (or the whole interlaced picture) has decoded, so
    // that a few bytes claiming a large picture fail before the big allocation.
    const size_t rowBytes = png_get_rowbytes(png, info);
    PngShape shape{width, height, bits, colourType, bitDepth};
    if (passes > 1) {
        job.pixels = static_cast<png_bytep>(std::malloc(rowBytes * height));
        job.rows = static_cast<png_bytepp>(std::malloc(sizeof(png_bytep) * height));
        if (!job.pixels || !job.rows) return DestroyAndFail(job, png, info, "PNG: cannot allocate memory");
        for (png_uint_32 y = 0; y < height; ++y)
            job.rows[y] = job.pixels + rowBytes * y;
        png_read_image(png, job.rows);
        if (!PrepareImage(png, info, shape, image)) return DestroyAndFail(job, png, info, image.LastError());
        for (png_uint_32 y = 0; y < height; ++y)
            if (!StoreRow(job.rows[y], int32_t(height - 1 - y), colourType, paletteCount, image))
                return DestroyAndFail(job, png, info, "PNG: palette index out of range");
    } else {
        job.pixels = static_cast<png_bytep>(std::malloc(rowBytes));
        if (!job.pixels) return DestroyAndFail(job, png, info, "PNG: cannot allocate memory");
        // Grey and RGB rows are stored as decoded, so once the image exists libpng writes them
        // straight into their memory rows.
        const bool direct = colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_RGB;
        for (png_uint_32 y = 0; y < height; ++y) {
            const int32_t memoryRow = int32_t(height - 1 - y);
            if (y > 0 && direct) {
                png_read_row(png, image.PixelRowAt(memoryRow), nullptr);
                continue;
            }
            png_read_row(png, job.pixels, nullptr);
            if (y == 0) {
                if (!PrepareImage(png, info, shape, image))
                    return DestroyAndFail(job, png, info, image.LastError());
                job.prefault->Start(image.Bits(), size_t(image.RowSize()) * height);
            }
            if (!StoreRow(job.pixels, memoryRow, colourType, paletteCount, image))
                return DestroyAndFail(job, png, info, "PNG: palette index out of range");
        }
    }

    png_uint_32 xRes = 0, yRes = 0;
    int unit = 0;
    if (png_get_pHYs(png, info, &xRes, &yRes, &unit) && unit == PNG_RESOLUTION_METER && xRes > 0 && yRes > 0)
        image.SetResolution(int32_t(xRes * 0.0254 + 0.5), int32_t(yRes * 0.0254 + 0.5));

    // The rows are complete; chunks after the image data carry nothing the kit keeps.
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

} // namespace

bool ReadPng(CxStream& stream, CxImage& image) {
    qv::Prefault prefault;
    PngJob job{&stream, &image, nullptr, nullptr, &prefault, {}};
    const bool ok = DecodePng(job);
    prefault.Join();
    std::free(job.pixels);
    std::free(job.rows);
    if (!ok) {
        image.FreeData();
        image.SetLastError(job.message[0] ? job.message : "PNG: cannot decode the image");
    }
    return ok;
}
