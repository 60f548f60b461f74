#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "format_writers.h"
#include "png_idat_parallel.h"
#include "png_row_filter.h"
#include "writer_oracles_testing.h"

namespace {

constexpr const char* kErrorSaving = "Error saving PNG file";

void PngWriteData(png_structp png, png_bytep data, png_size_t length) {
    auto* stream = static_cast<CxStream*>(png_get_io_ptr(png));
    if (stream->Write(data, 1, length) != length) png_error(png, "Write Error");
}

void PngFlushData(png_structp png) {
    auto* stream = static_cast<CxStream*>(png_get_io_ptr(png));
    if (!stream->Flush()) png_error(png, "Flush Error");
}

// Every library error ends at the writer's recovery point; its message is not kept, since the
// writer reports one text for all of them.
void PngErrorToRecovery(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

// Warnings (such as a skipped chunk) do not stop the write and never reach the terminal.
void PngSilentWarning(png_structp, png_const_charp) {}

// The buffers one call allocates; it lives in the caller's frame so that the recovery branch sees
// every pointer as it was last set.
struct PngResources {
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_colorp palette = nullptr;
    png_bytep row = nullptr;
    bool madeAlpha = false;
};

void ReleasePng(CxImage& image, PngResources& res) {
    std::free(res.row);
    res.row = nullptr;
    std::free(res.palette);
    res.palette = nullptr;
    if (res.madeAlpha) image.DropAlphaPlane();
    res.madeAlpha = false;
    png_destroy_write_struct(&res.png, &res.info);
}

// The palette entries a file needs: all of them, except that a small image with more than two
// colours keeps only those up to its largest index.
uint32_t PaletteEntryCount(const CxImage& image) {
    const uint32_t colors = image.ColorsUsed();
    if (colors <= 2 || int64_t(image.Width()) * image.Height() >= 65536) return colors;
    uint32_t largest = 0;
    for (int32_t y = 0; y < image.Height(); ++y)
        for (int32_t x = 0; x < image.Width(); ++x) {
            const uint32_t index = image.PixelIndexAt(x, y);
            if (index > largest) largest = index;
        }
    // A corrupt image may hold indices beyond its palette; PLTE never names missing entries.
    return largest + 1 < colors ? largest + 1 : colors;
}

// Opacity 0 for every pixel of a 24-bit image whose red, green and blue are the transparent
// colour's; the fourth bytes are not compared.
void ClearTransparentColor(CxImage& image) {
    const RGBQUAD t = image.TransparentColour();
    const size_t width = size_t(image.Width());
    for (int32_t y = 0; y < image.Height(); ++y) {
        const uint8_t* p = image.PixelRowAt(y);
        uint8_t* alpha = image.AlphaPlane() + size_t(y) * width;
        for (size_t x = 0; x < width; ++x, p += 3)
            if (p[0] == t.rgbBlue && p[1] == t.rgbGreen && p[2] == t.rgbRed) alpha[x] = 0;
    }
}

// One RGBA row for memory row y: the pixel's colour (its palette entry for a palette image) and
// its opacity scaled by the alpha maximum, read from the stored row and the alpha plane.
void FillRgbaRow(const CxImage& image, int32_t y, png_bytep out) {
    const size_t width = size_t(image.Width());
    const unsigned alphaMax = image.Info().alphaMax;
    const uint8_t* row = image.PixelRowAt(y);
    const uint8_t* alpha = image.AlphaPlane() + size_t(y) * width;
    const RGBQUAD* palette = image.PaletteData();
    const uint32_t bits = image.Bpp();
    const uint32_t colors = image.ColorsUsed();
    for (size_t x = 0; x < width; ++x, out += 4) {
        RGBQUAD c;
        if (!palette) {
            c = RGBQUAD{row[3 * x], row[3 * x + 1], row[3 * x + 2], 0};
        } else {
            const uint32_t index = bits == 8   ? row[x]
                                   : bits == 4 ? (x & 1 ? row[x >> 1] & 0x0F : row[x >> 1] >> 4)
                                               : (row[x >> 3] >> (7 - (x & 7))) & 1;
            c = index < colors ? palette[index] : RGBQUAD{0, 0, 0, 0};
        }
        out[0] = c.rgbRed;
        out[1] = c.rgbGreen;
        out[2] = c.rgbBlue;
        out[3] = png_byte(alpha[x] * alphaMax / 255);
    }
}

// File row `row` (0 is the top) as the colour type stores it, unfiltered: RGBA from the pixels
// and the alpha plane, red-green-blue bytes, or the palette indices as they are.
void MakePngRow(const CxImage& image, int colorType, size_t rowBytes, uint32_t row, uint8_t* out) {
    const int32_t y = image.Height() - 1 - int32_t(row);
    if (colorType == PNG_COLOR_TYPE_RGB_ALPHA) {
        FillRgbaRow(image, y, out);
        return;
    }
    std::memcpy(out, image.PixelRowAt(y), rowBytes);
    if (colorType == PNG_COLOR_TYPE_RGB) CxImage::SwapRedBlue(out, rowBytes);
}

// How libpng sees the rows of the chosen colour type, and the filters it would try on them.
qv::PngRowLayout RowLayout(png_uint_32 width, png_uint_32 height, int colorType, int bitDepth) {
    const unsigned pixelBits = colorType == PNG_COLOR_TYPE_RGB_ALPHA ? 32
                               : colorType == PNG_COLOR_TYPE_RGB     ? 24
                                                                     : unsigned(bitDepth);
    qv::PngRowLayout layout;
    layout.width = width;
    layout.height = height;
    layout.rowBytes = (size_t(width) * pixelBits + 7) / 8;
    layout.pixelBytes = (pixelBits + 7) / 8;
    layout.filters = qv::PngDefaultFilters(colorType, bitDepth, width, height);
    return layout;
}

thread_local bool t_libpngRowsForTesting = false;

// The structures of one write, with every library error sent to `res`'s recovery point.
bool CreatePngWriter(CxStream& stream, PngResources& res, char* errorText) {
    res.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngErrorToRecovery, PngSilentWarning);
    if (!res.png) {
        std::strcpy(errorText, "Failed to create PNG structure");
        return false;
    }
    res.info = png_create_info_struct(res.png);
    if (!res.info) {
        png_destroy_write_struct(&res.png, nullptr);
        std::strcpy(errorText, "Failed to initialize PNG info structure");
        return false;
    }
    png_set_write_fn(res.png, &stream, PngWriteData, PngFlushData);
    return true;
}

// A transparent index that names no palette entry means no transparency. A 24-bit image with a
// transparent colour is written with an alpha channel in which that colour is clear; a plane made
// only for this is dropped again afterwards.
void PrepareTransparency(CxImage& image, PngResources& res) {
    CxImageInfo& info = image.Info();
    const bool palette = image.ColorsUsed() != 0;
    if (info.transparentIndex < 0 || (palette && info.transparentIndex >= int32_t(image.ColorsUsed())))
        info.transparentIndex = -1;
    if (palette || info.transparentIndex < 0) return;
    if (!image.HasAlpha()) {
        if (!image.MakeAlphaPlane()) png_error(res.png, "Out of memory");
        res.madeAlpha = true;
        image.FillAlpha(255);
    }
    ClearTransparentColor(image);
}

// bKGD: the transparent colour, else white.
void SetBackgroundChunk(const CxImage& image, PngResources& res) {
    png_color_16 background;
    std::memset(&background, 0, sizeof(background));
    background.red = background.green = background.blue = 255;
    if (image.Info().transparentIndex != -1) {
        background.red = image.Info().transparentColor.rgbRed;
        background.green = image.Info().transparentColor.rgbGreen;
        background.blue = image.Info().transparentColor.rgbBlue;
    }
    png_set_bKGD(res.png, res.info, &background);
}

void SetResolutionChunk(const CxImage& image, PngResources& res) {
    const BITMAPINFOHEADER* header = image.Header();
    png_set_pHYs(res.png, res.info, png_uint_32(header->biXPelsPerMeter < 0 ? 0 : header->biXPelsPerMeter),
                 png_uint_32(header->biYPelsPerMeter < 0 ? 0 : header->biYPelsPerMeter),
                 PNG_RESOLUTION_METER);
}

// PLTE and, without an alpha channel, tRNS. The transparent colour becomes entry 0, in the
// caller's image as well.
void SetPaletteChunks(CxImage& image, PngResources& res, bool alpha) {
    CxImageInfo& info = image.Info();
    const int32_t transparent = info.transparentIndex;
    png_byte opacity[256];
    int opacities = 0;
    if (transparent >= 0) {
        opacity[0] = 0;
        opacities = 1;
        if (transparent > 0) {
            image.SwapPaletteIndices(0, uint8_t(transparent));
            info.transparentIndex = 0;
        }
    }
    const uint32_t n = PaletteEntryCount(image);
    if (info.alphaPalette) {
        for (uint32_t i = 0; i < n; ++i)
            opacity[i] = image.PaletteColourAt(i).rgbReserved;
        opacities = int(n);
    }
    res.palette = static_cast<png_colorp>(std::malloc(sizeof(png_color) * n));
    if (!res.palette) png_error(res.png, "Out of memory");
    for (uint32_t i = 0; i < n; ++i)
        image.PaletteRgbAt(i, res.palette[i].red, res.palette[i].green, res.palette[i].blue);
    // With an alpha channel the palette is only a suggestion and the opacities travel in the
    // pixels, so no transparency chunk is set.
    png_set_PLTE(res.png, res.info, res.palette, int(n));
    if (opacities > 0 && !alpha) png_set_tRNS(res.png, res.info, opacity, opacities, nullptr);
}

// The chunks before the image data, written by libpng.
void WriteHeaderChunks(CxImage& image, PngResources& res, int colorType, int bitDepth) {
    png_set_IHDR(res.png, res.info, png_uint_32(image.Width()), png_uint_32(image.Height()), bitDepth,
                 colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    SetBackgroundChunk(image, res);
    SetResolutionChunk(image, res);
    if (image.ColorsUsed() != 0) SetPaletteChunks(image, res, image.HasAlpha());
    png_write_info(res.png, res.info);
}

// The image data and the end as blocks joined into one stream, on the threads the budget gives;
// the bytes are the same on any number of them.
bool WriteJoinedImageData(const CxImage& image, int colorType, const qv::PngRowLayout& layout,
                          CxStream& stream) {
    return qv::WriteJoinedPngIdat(
        layout, [&](uint32_t row, uint8_t* out) { MakePngRow(image, colorType, layout.rowBytes, row, out); },
        stream);
}

// The image data and the end through libpng's own row loop and compressor.
void WriteRowsWithLibpng(const CxImage& image, PngResources& res, int colorType,
                         const qv::PngRowLayout& layout) {
    res.row = static_cast<png_bytep>(std::malloc(layout.rowBytes));
    if (!res.row) png_error(res.png, "Out of memory");
    for (uint32_t row = 0; row < layout.height; ++row) {
        MakePngRow(image, colorType, layout.rowBytes, row, res.row);
        png_write_row(res.png, res.row);
    }
    png_write_end(res.png, res.info);
}

// One write. Only plain data lives in this frame across the recovery point: a longjmp must not
// skip destructors, and everything allocated is reachable through `res`.
bool CompressPng(CxImage& image, CxStream& stream, PngResources& res, char* errorText) {
    if (!CreatePngWriter(stream, res, errorText)) return false;
    if (setjmp(png_jmpbuf(res.png))) {
        ReleasePng(image, res);
        std::strcpy(errorText, kErrorSaving);
        return false;
    }
    PrepareTransparency(image, res);
    const int colorType = image.ColourKind();
    const int bitDepth = colorType == PNG_COLOR_TYPE_PALETTE ? int(image.Bpp()) : 8;
    WriteHeaderChunks(image, res, colorType, bitDepth);

    // Which road the image data takes depends on its size alone, so a file's bytes never depend
    // on the threads that wrote it: all but small images go out as joined blocks.
    const qv::PngRowLayout layout =
        RowLayout(png_uint_32(image.Width()), png_uint_32(image.Height()), colorType, bitDepth);
    bool written = true;
    if (qv::JoinedPngIdatPays(layout) && !t_libpngRowsForTesting)
        written = WriteJoinedImageData(image, colorType, layout, stream);
    else
        WriteRowsWithLibpng(image, res, colorType, layout);
    ReleasePng(image, res);
    if (!written) std::strcpy(errorText, kErrorSaving);
    return written;
}

} // namespace

bool CxPngWriter::WritePng(CxStream& stream) {
    if (CheckEncodable(&stream)) return false;
    const int32_t before = m_info.transparentIndex;
    PngResources res;
    const bool ok = CompressPng(*this, stream, res, m_info.lastError);
    // The palette exchange happened in the shared pixels and palette; the viewed image's index
    // must follow it, or it would name the wrong colour from now on.
    if (m_viewOf && ColorsUsed() && before > 0 && m_info.transparentIndex == 0)
        m_viewOf->Info().transparentIndex = 0;
    return ok;
}

void SetPngLibpngRowsForTesting(bool libpng) {
    t_libpngRowsForTesting = libpng;
}
