/*
 * Encodes an image as an LZW-compressed TIFF in memory through libtiff, then copies the finished
 * bytes to the stream in one write. ChooseLayout picks the sample layout once, and WriteHeader
 * turns it into tags plus, for palette images, a colour map. FillRow then builds each scanline in
 * that layout from the bottom-up pixel rows, which are handed to libtiff in order, top row first.
 */
#include <algorithm>
#include <memory>
#include <vector>

#include "failure.h"
#include "imaging/codecs.h"
#include "tiff_io.h"

// Single-page TIFF writer, LZW-coded. Palette images keep their palette (8-bit identity grey is
// written as grey), 24-bit images become RGB, and an alpha plane or palette opacities make the
// file RGB with an unassociated alpha sample.

namespace {

// Lets unique_ptr close the libtiff handle on every return path, including the early failures.
struct TiffCloser {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};

enum class Layout { Palette, Grey, Rgb, Rgba };

// Opacities kept in the palette's fourth bytes (the alpha-palette flag) have no place in a
// TIFF colour map, so such images are written as RGBA as well.
bool HasPaletteOpacity(const CxImage& image) {
    return image.Info().alphaPalette && image.PaletteHasAlpha();
}

// Alpha is checked first, so an image with an alpha plane or palette opacities becomes RGBA; no
// palette means 24-bit pixels.
Layout ChooseLayout(const CxImage& image) {
    if (image.HasAlpha() || HasPaletteOpacity(image)) return Layout::Rgba;
    if (image.ColorsUsed() == 0) return Layout::Rgb;
    if (image.Bpp() == 8 && image.HasGreyPalette()) return Layout::Grey;
    return Layout::Palette;
}

bool WriteHeader(TIFF* tif, const CxImage& image, Layout layout) {
    const uint16_t spp = layout == Layout::Rgba ? 4 : layout == Layout::Rgb ? 3 : 1;
    // Palette layouts keep the image's own 1, 4 or 8 bits per sample, so the packed pixel rows can
    // be copied as they are; every other layout uses 8.
    const uint16_t bps = layout == Layout::Palette ? uint16_t(image.Bpp()) : 8;
    const uint16_t photometric = layout == Layout::Palette ? PHOTOMETRIC_PALETTE
                                 : layout == Layout::Grey  ? PHOTOMETRIC_MINISBLACK
                                                           : PHOTOMETRIC_RGB;
    bool ok = TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(image.Width())) &&
              TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(image.Height())) &&
              TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bps) &&
              TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, spp) &&
              TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, photometric) &&
              TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
              TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) &&
              TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW) &&
              TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH) &&
              TIFFSetField(tif, TIFFTAG_XRESOLUTION, float(image.Info().xDpi)) &&
              TIFFSetField(tif, TIFFTAG_YRESOLUTION, float(image.Info().yDpi)) &&
              TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
    if (ok && layout == Layout::Rgba) {
        const uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
        ok = TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, uint16_t(1), extra);
    }
    if (ok && layout == Layout::Palette) {
        // The colour map has 2^bps entries, for example 16 for a 4-bit image. Entries beyond the
        // palette come back black from PaletteColourAt.
        const uint32_t entries = 1u << bps;
        std::vector<uint16_t> red(entries), green(entries), blue(entries);
        for (uint32_t i = 0; i < entries; ++i) {
            const RGBQUAD c = image.PaletteColourAt(i);
            // Multiplying by 257 spreads 0..255 over the 16-bit map range: 255 becomes 65535 and
            // 128 becomes 32896.
            red[i] = uint16_t(c.rgbRed * 257);
            green[i] = uint16_t(c.rgbGreen * 257);
            blue[i] = uint16_t(c.rgbBlue * 257);
        }
        ok = TIFFSetField(tif, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
    }
    return ok;
}

// One picture row (top row first) in the file's sample layout.
void FillRow(const CxImage& image, Layout layout, int32_t pictureRow, std::vector<uint8_t>& row) {
    // The image stores its bottom row at index 0, so picture row 0 reads image row Height-1; with
    // a height of 100 that is row 99.
    const int32_t y = image.Height() - 1 - pictureRow;
    const uint8_t* src = image.PixelRowAt(y);
    const int32_t w = image.Width();
    switch (layout) {
    case Layout::Palette:
    case Layout::Grey:
        std::copy(src, src + row.size(), row.begin());
        break;
    case Layout::Rgb:
        for (int32_t x = 0; x < w; ++x) {
            row[3 * x] = src[3 * x + 2];
            row[3 * x + 1] = src[3 * x + 1];
            row[3 * x + 2] = src[3 * x];
        }
        break;
    case Layout::Rgba:
        for (int32_t x = 0; x < w; ++x) {
            // The fourth sample is rgbReserved. PixelColourAt takes it from the alpha plane when
            // there is one; otherwise it stays the palette entry's fourth byte.
            const RGBQUAD c = image.PixelColourAt(x, y);
            row[4 * x] = c.rgbRed;
            row[4 * x + 1] = c.rgbGreen;
            row[4 * x + 2] = c.rgbBlue;
            row[4 * x + 3] = c.rgbReserved;
        }
        break;
    }
}

} // namespace

bool WriteTiff(CxImage& image, CxStream& stream) {
    if (image.CheckEncodable(&stream)) return false;
    TiffMessages messages;
    TiffMemoryFile file;
    {
        // The braces end the handle's life, so TiffCloser closes it before the memory file's bytes
        // are copied to the stream.
        std::unique_ptr<TIFF, TiffCloser> tif(OpenTiffForWriting(file, messages));
        if (!tif) return FailWith(image, messages.error, "TIFF: cannot start the encoder");
        const Layout layout = ChooseLayout(image);
        if (!WriteHeader(tif.get(), image, layout))
            return FailWith(image, messages.error, "TIFF: cannot write the header");
        // TIFFScanlineSize gives the packed bytes per row for the tags just set, so FillRow's
        // copies for palette and grey rows span exactly one scanline.
        const tmsize_t scanline = TIFFScanlineSize(tif.get());
        if (scanline <= 0) return FailWith(image, messages.error, "TIFF: cannot write the header");
        std::vector<uint8_t> row(size_t(scanline), 0);
        for (int32_t r = 0; r < image.Height(); ++r) {
            FillRow(image, layout, r, row);
            // With compression, libtiff accepts scanlines only in ascending order, which this loop
            // keeps.
            if (TIFFWriteScanline(tif.get(), row.data(), uint32_t(r), 0) != 1)
                return FailWith(image, messages.error, "TIFF: cannot write the image data");
        }
        // Flushing writes the last strip and the directory; a failure here means no valid file.
        if (!TIFFFlush(tif.get()))
            return FailWith(image, messages.error, "TIFF: cannot write the image data");
    }
    // The whole file is written as one element of file.bytes.size() bytes, so success is a count
    // of 1.
    if (stream.Write(file.bytes.data(), file.bytes.size(), 1) != 1) {
        image.SetLastError("TIFF: cannot write to the stream");
        return false;
    }
    return true;
}
