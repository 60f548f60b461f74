#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "decode_budget.h"
#include "failure.h"
#include "imaging/codecs.h"
#include "imaging/jpeg_budget.h"
#include "reader_palettes.h"
#include "tiff_io.h"
#include "tiff_lab.h"

// TIFF reader over libtiff, first directory only. Palette, bilevel, 8-bit grey and 8-bit RGB(A)
// files in the usual top-left orientation are decoded natively so that their depth, palette and
// exact values survive; everything else (other depths, YCbCr, CMYK, LogLuv, separate planes,
// other orientations) goes through libtiff's RGBA conversion.

namespace {

struct TiffCloser {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

struct TiffLayout {
    uint32_t width = 0, height = 0;
    uint16_t bitsPerSample = 1, samplesPerPixel = 1, photometric = 0, planar = PLANARCONFIG_CONTIG;
    uint16_t orientation = ORIENTATION_TOPLEFT, compression = COMPRESSION_NONE;
    bool hasPhotometric = false;
    uint16_t extraCount = 0;
    const uint16_t* extraTypes = nullptr;
};

TiffLayout ReadLayout(TIFF* tif) {
    TiffLayout l;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &l.width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &l.height);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &l.bitsPerSample);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &l.samplesPerPixel);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &l.planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &l.orientation);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &l.compression);
    l.hasPhotometric = TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &l.photometric) == 1;
    TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &l.extraCount, &l.extraTypes);
    return l;
}

// The buffers that decoding needs (one strip or tile, or libtiff's own of the same size) stay
// bounded whatever the header claims.
bool LayoutBounded(TIFF* tif, const TiffLayout& l) {
    constexpr uint64_t kMaxChunkBytes = uint64_t(1) << 30;
    if (l.samplesPerPixel == 0 || l.samplesPerPixel > 16 || l.bitsPerSample == 0 || l.bitsPerSample > 32)
        return false;
    if (TIFFIsTiled(tif)) {
        uint32_t tw = 0, th = 0;
        TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tw);
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &th);
        return tw > 0 && th > 0 && tw <= 65536 && th <= 65536 && TIFFTileSize64(tif) <= kMaxChunkBytes;
    }
    return TIFFStripSize64(tif) <= kMaxChunkBytes;
}

// Uncompressed data must be present in full; checking the byte counts first keeps a short file
// that claims a large image from costing a large allocation.
bool UncompressedDataPresent(TIFF* tif, const TiffLayout& l) {
    if (l.compression != COMPRESSION_NONE || TIFFIsTiled(tif)) return true;
    const uint64_t planes = l.planar == PLANARCONFIG_SEPARATE ? l.samplesPerPixel : 1;
    const uint64_t needed = TIFFVStripSize64(tif, l.height) * planes;
    uint64_t present = 0;
    const uint32_t strips = TIFFNumberOfStrips(tif);
    for (uint32_t i = 0; i < strips && present < needed; ++i)
        present += TIFFGetStrileByteCount(tif, i);
    return present >= needed;
}

void TakeResolution(TIFF* tif, CxImage& image) {
    float xres = 0, yres = 0;
    uint16_t unit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    if (unit == RESUNIT_NONE || !TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xres)) return;
    if (!TIFFGetField(tif, TIFFTAG_YRESOLUTION, &yres)) yres = xres;
    const double scale = unit == RESUNIT_CENTIMETER ? 2.54 : 1.0;
    const double xd = std::floor(xres * scale + 0.5), yd = std::floor(yres * scale + 0.5);
    if (xd >= 1 && xd <= 1e6 && yd >= 1 && yd <= 1e6) image.SetResolution(int32_t(xd), int32_t(yd));
}

// Delivers the decoded rows of a contiguous image in file order: scanline by scanline from
// strips (so a short strip fails at its first missing row, not after a whole strip's worth of
// memory), one band of tiles at a time from tiles.
class RowSource {
public:
    RowSource(TIFF* tif, uint32_t height) : m_tif(tif), m_height(height) {}

    bool Init() {
        const tmsize_t scanline = TIFFScanlineSize(m_tif);
        if (scanline <= 0) return false;
        m_scanline = size_t(scanline);
        m_bandRows = 1;
        if (TIFFIsTiled(m_tif)) {
            TIFFGetField(m_tif, TIFFTAG_TILEWIDTH, &m_tileWidth);
            TIFFGetField(m_tif, TIFFTAG_TILELENGTH, &m_bandRows);
            const tmsize_t tileSize = TIFFTileSize(m_tif), tileRow = TIFFTileRowSize(m_tif);
            if (m_tileWidth == 0 || m_bandRows == 0 || tileSize <= 0 || tileRow <= 0) return false;
            m_tileRowBytes = size_t(tileRow);
            m_tileSize = size_t(tileSize);
            if (!Allocate(m_tile, m_tileSize)) return false;
        }
        return Allocate(m_band, m_scanline * m_bandRows);
    }

    size_t Scanline() const { return m_scanline; }

    // Row `row` of the file; rows are asked for in order.
    const uint8_t* Row(uint32_t row) {
        if (!TIFFIsTiled(m_tif))
            return TIFFReadScanline(m_tif, m_band.get(), row, 0) == 1 ? m_band.get() : nullptr;
        const uint32_t band = row / m_bandRows;
        if (band != m_loadedBand && !LoadTileBand(band)) return nullptr;
        return m_band.get() + size_t(row % m_bandRows) * m_scanline;
    }

private:
    static bool Allocate(std::unique_ptr<uint8_t[]>& buffer, size_t bytes) {
        buffer.reset(new (std::nothrow) uint8_t[bytes]);
        return buffer != nullptr;
    }

    bool LoadTileBand(uint32_t band) {
        m_loadedBand = UINT32_MAX;
        const uint32_t firstRow = band * m_bandRows;
        const uint32_t rows = std::min(m_bandRows, m_height - firstRow);
        for (uint64_t x = 0, offset = 0; offset < m_scanline; x += m_tileWidth, offset += m_tileRowBytes) {
            const ttile_t tile = TIFFComputeTile(m_tif, uint32_t(x), firstRow, 0, 0);
            if (TIFFReadEncodedTile(m_tif, tile, m_tile.get(), tmsize_t(m_tileSize)) < 0) return false;
            const size_t bytes = std::min<size_t>(m_tileRowBytes, m_scanline - size_t(offset));
            for (uint32_t r = 0; r < rows; ++r)
                std::memcpy(m_band.get() + r * m_scanline + offset, m_tile.get() + r * m_tileRowBytes, bytes);
        }
        m_loadedBand = band;
        return true;
    }

    TIFF* m_tif;
    uint32_t m_height;
    size_t m_scanline = 0, m_tileRowBytes = 0, m_tileSize = 0;
    uint32_t m_tileWidth = 0, m_bandRows = 1, m_loadedBand = UINT32_MAX;
    std::unique_ptr<uint8_t[]> m_band, m_tile;
};

// What a byte of strip data gives at most under the codings with a hard ratio; 0 for the others.
uint64_t DecodedBytesPerByte(uint16_t compression) {
    switch (compression) {
    case COMPRESSION_NONE:
        return 1;
    case COMPRESSION_PACKBITS:
        return decodebudget::kPackBitsBytesPerByte;
    case COMPRESSION_LZW:
        return decodebudget::kLzwSamplesPerByte;
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
        return decodebudget::kDeflateBytesPerByte;
    default:
        return 0;
    }
}

// Decoding work in proportion to the file: the decoded bytes within what the strips' coding can
// give from the file (the fixed budget for codings without a hard ratio), and for JPEG data
// libjpeg's work over the scans of every strip or tile as well, read from their markers (libtiff
// runs libjpeg itself, where no monitor of ours sees the scans).
bool WorkCoveredByData(TIFF* tif, const TiffLayout& l, int64_t fileBytes) {
    const uint64_t decodedBytes =
        (uint64_t(l.width) * l.samplesPerPixel * l.bitsPerSample + 7) / 8 * l.height;
    const uint64_t perByte = DecodedBytesPerByte(l.compression);
    if (perByte ? !decodebudget::CodingCanGive(decodedBytes, fileBytes, perByte)
                : !decodebudget::Covered(decodedBytes * decodebudget::kTiffDecodedByte, fileBytes))
        return false;
    if (l.compression != COMPRESSION_JPEG) return true;
    const bool tiled = TIFFIsTiled(tif);
    const uint32_t chunks = tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    std::vector<uint8_t> raw;
    uint64_t work = 0;
    for (uint32_t i = 0; i < chunks && decodebudget::JpegWorkCovered(work, fileBytes); ++i) {
        const uint64_t bytes = TIFFGetStrileByteCount(tif, i);
        if (fileBytes >= 0 && bytes > uint64_t(fileBytes)) return true; // the decoder reports it
        raw.resize(size_t(bytes));
        const tmsize_t got = tiled ? TIFFReadRawTile(tif, i, raw.data(), tmsize_t(bytes))
                                   : TIFFReadRawStrip(tif, i, raw.data(), tmsize_t(bytes));
        if (got <= 0) return true;
        work += JpegStreamWork(raw.data(), size_t(got));
    }
    return decodebudget::JpegWorkCovered(work, fileBytes);
}

bool IsGrey(uint16_t photometric) {
    return photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE;
}

// Which files the native path takes.
bool DecodesNatively(const TiffLayout& l) {
    if (!l.hasPhotometric || l.orientation != ORIENTATION_TOPLEFT) return false;
    if (l.samplesPerPixel == 1 && l.photometric == PHOTOMETRIC_PALETTE)
        return l.bitsPerSample == 1 || l.bitsPerSample == 2 || l.bitsPerSample == 4 || l.bitsPerSample == 8;
    if (l.samplesPerPixel == 1 && IsGrey(l.photometric)) return l.bitsPerSample == 1 || l.bitsPerSample == 8;
    if (l.photometric == PHOTOMETRIC_RGB && l.bitsPerSample == 8 && l.planar == PLANARCONFIG_CONTIG)
        return l.samplesPerPixel == 3 || (l.samplesPerPixel == 4 && l.extraCount == 1);
    return false;
}

// Undoes libtiff's or the file's premultiplication so that colours and the alpha plane are
// independent again.
uint8_t Unpremultiply(uint8_t c, uint8_t a) {
    if (a == 0) return 0;
    if (a == 255) return c;
    return uint8_t(std::min<unsigned>(255, (unsigned(c) * 255 + a / 2) / a));
}

bool ReadPalette(TIFF* tif, const TiffLayout& l, CxImage& image) {
    uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue)) return false;
    const uint32_t entries = 1u << l.bitsPerSample;
    // Some writers store 8-bit values in the 16-bit map; libtiff's own test for that.
    bool eightBit = true;
    for (uint32_t i = 0; i < entries; ++i)
        if (red[i] > 255 || green[i] > 255 || blue[i] > 255) eightBit = false;
    const int shift = eightBit ? 0 : 8;
    for (uint32_t i = 0; i < entries; ++i)
        image.SetPaletteColourAt(i, uint8_t(red[i] >> shift), uint8_t(green[i] >> shift),
                                 uint8_t(blue[i] >> shift));
    return true;
}

bool DecodeNative(TIFF* tif, const TiffLayout& l, CxImage& image, TiffMessages& messages) {
    const bool palette = l.photometric == PHOTOMETRIC_PALETTE;
    const bool rgb = l.photometric == PHOTOMETRIC_RGB;
    const uint32_t depth = rgb ? 24 : (l.bitsPerSample == 2 ? 4 : l.bitsPerSample);
    RowSource rows(tif, l.height);
    if (!rows.Init()) return FailWith(image, messages.error, "TIFF: cannot read the image layout");
    if (!image.Create(int32_t(l.width), int32_t(l.height), depth, FORMAT_TIFF)) return false;

    const bool inverted = l.photometric == PHOTOMETRIC_MINISWHITE;
    if (palette) {
        if (!ReadPalette(tif, l, image)) return FailWith(image, messages.error, "TIFF: palette missing");
    } else if (depth == 1) {
        image.SetPaletteColourAt(inverted ? 1 : 0, 0, 0, 0);
        image.SetPaletteColourAt(inverted ? 0 : 1, 255, 255, 255);
    } else if (!rgb) {
        SetIdentityGreyPalette(image);
    }
    const bool alpha = rgb && l.samplesPerPixel == 4;
    const bool associated = alpha && l.extraTypes && l.extraTypes[0] == EXTRASAMPLE_ASSOCALPHA;
    if (alpha && !image.MakeAlphaPlane())
        return FailWith(image, messages.error, "TIFF: cannot allocate memory");

    const uint32_t w = l.width;
    for (uint32_t r = 0; r < l.height; ++r) {
        const uint8_t* src = rows.Row(r);
        if (!src) return FailWith(image, messages.error, "TIFF: cannot decode the image data");
        const int32_t y = int32_t(l.height - 1 - r);
        uint8_t* dst = image.PixelRowAt(y);
        if (rgb) {
            const unsigned spp = l.samplesPerPixel;
            for (uint32_t x = 0; x < w; ++x, src += spp, dst += 3) {
                const uint8_t a = alpha ? src[3] : 255;
                dst[0] = associated ? Unpremultiply(src[2], a) : src[2];
                dst[1] = associated ? Unpremultiply(src[1], a) : src[1];
                dst[2] = associated ? Unpremultiply(src[0], a) : src[0];
                if (alpha) image.SetAlphaAt(int32_t(x), y, a);
            }
        } else if (l.bitsPerSample == 2) {
            for (uint32_t x = 0; x < w; ++x)
                image.SetPixelIndexAt(int32_t(x), y, uint8_t((src[x >> 2] >> (6 - 2 * (x & 3))) & 3));
        } else if (depth == 8 && inverted) {
            for (uint32_t x = 0; x < w; ++x)
                dst[x] = uint8_t(255 - src[x]);
        } else {
            std::memcpy(dst, src, std::min<size_t>(rows.Scanline(), image.RowSize()));
        }
    }
    return true;
}

// libtiff's RGBA conversion decodes whole strips, and its codecs fill what they cannot decode
// with zeros, so a single-strip file of garbage claiming a large image would cost that strip's
// memory. Decoding the first row first makes such a file fail at the cost of one row. (JPEG
// data is checked by libjpeg's header parsing before any rows come out.)
bool FirstRowDecodes(TIFF* tif, const TiffLayout& l) {
    if (TIFFIsTiled(tif) || l.compression == COMPRESSION_JPEG || l.compression == COMPRESSION_OJPEG)
        return true;
    uint32_t rowsPerStrip = 0;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    if (rowsPerStrip < 64) return true; // strips small enough to cost nothing
    const tmsize_t scanline = TIFFScanlineSize(tif);
    if (scanline <= 0) return false;
    std::unique_ptr<uint8_t[]> row(new (std::nothrow) uint8_t[size_t(scanline)]);
    return row && TIFFReadScanline(tif, row.get(), 0, 0) == 1;
}

bool DecodeThroughRgba(TIFF* tif, const TiffLayout& l, CxImage& image, TiffMessages& messages) {
    if (!FirstRowDecodes(tif, l))
        return FailWith(image, messages.error, "TIFF: cannot decode the image data");
    char why[1024] = {};
    TIFFRGBAImage rgba;
    if (!TIFFRGBAImageOK(tif, why) || !TIFFRGBAImageBegin(&rgba, tif, 1, why)) {
        if (messages.error.empty()) messages.error = std::string("TIFF: ") + why;
        return FailWith(image, messages.error, "TIFF: unsupported image type");
    }
    ConvertLabThroughLittleCms(rgba);
    const size_t pixels = size_t(l.width) * l.height;
    std::unique_ptr<uint32_t, FreeDeleter> raster(
        static_cast<uint32_t*>(std::malloc(pixels * sizeof(uint32_t))));
    bool ok = raster != nullptr;
    if (ok) {
        // Bottom row first, the order of the kit's bitmap rows.
        rgba.req_orientation = ORIENTATION_BOTLEFT;
        ok = TIFFRGBAImageGet(&rgba, raster.get(), l.width, l.height) == 1;
    }
    const bool alpha = rgba.alpha != 0;
    const bool grey = IsGrey(rgba.photometric) && l.samplesPerPixel - l.extraCount <= 1;
    TIFFRGBAImageEnd(&rgba);
    if (!raster) return FailWith(image, messages.error, "TIFF: cannot allocate memory");
    if (!ok) return FailWith(image, messages.error, "TIFF: cannot decode the image data");

    if (!image.Create(int32_t(l.width), int32_t(l.height), grey ? 8 : 24, FORMAT_TIFF)) return false;
    if (grey) SetIdentityGreyPalette(image);
    if (alpha && !image.MakeAlphaPlane())
        return FailWith(image, messages.error, "TIFF: cannot allocate memory");
    const uint32_t* p = raster.get();
    for (int32_t y = 0; y < int32_t(l.height); ++y) {
        uint8_t* dst = image.PixelRowAt(y);
        for (int32_t x = 0; x < int32_t(l.width); ++x, ++p) {
            const uint8_t a = alpha ? uint8_t(TIFFGetA(*p)) : 255;
            const uint8_t r = Unpremultiply(uint8_t(TIFFGetR(*p)), a);
            if (grey) {
                dst[x] = r;
            } else {
                dst[3 * x] = Unpremultiply(uint8_t(TIFFGetB(*p)), a);
                dst[3 * x + 1] = Unpremultiply(uint8_t(TIFFGetG(*p)), a);
                dst[3 * x + 2] = r;
            }
            if (alpha) image.SetAlphaAt(x, y, a);
        }
    }
    return true;
}

} // namespace

bool ReadTiff(CxStream& stream, CxImage& image) {
    TiffMessages messages;
    const int64_t fileBytes = decodebudget::BytesLeft(stream);
    TiffStreamSource source{&stream, stream.Tell()};
    if (source.start < 0) return FailWith(image, messages.error, "TIFF: cannot read the stream");
    TiffHandle tif(OpenTiffForReading(source, messages));
    if (!tif) return FailWith(image, messages.error, "TIFF: not a TIFF file");

    if (!messages.dataLost.empty()) return FailWith(image, messages.error, messages.dataLost.c_str());
    const TiffLayout layout = ReadLayout(tif.get());
    if (!CheckImageLimits(image, layout.width, layout.height)) return false;
    if (!LayoutBounded(tif.get(), layout))
        return FailWith(image, messages.error, "TIFF: unsupported sample layout");
    if (!UncompressedDataPresent(tif.get(), layout))
        return FailWith(image, messages.error, "TIFF: image data truncated");
    if (!WorkCoveredByData(tif.get(), layout, fileBytes))
        return FailWith(image, "TIFF: more decoding work than the file's data can need");

    const bool ok = DecodesNatively(layout) ? DecodeNative(tif.get(), layout, image, messages)
                                            : DecodeThroughRgba(tif.get(), layout, image, messages);
    if (!ok) {
        image.FreeData();
        return false;
    }
    TakeResolution(tif.get(), image);
    return true;
}
