#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "decode_budget.h"
#include "failure.h"
#include "imaging/codecs.h"
#include "imaging/jpeg_budget.h"
#include "reader_palettes.h"
#include "tiff_deep_samples.h"
#include "tiff_io.h"
#include "tiff_lab.h"
#include "tiff_layout.h"
#include "tiff_orientation.h"
#include "tiff_picture.h"
#include "tiff_rows.h"

// TIFF reader over libtiff, first directory only. Palette, bilevel, 8-bit grey and 8-bit RGB(A)
// files are decoded natively so that their depth, palette and exact values survive; grey, RGB
// and CMYK of other depths up to 16 bits through the deep-sample road; everything else (YCbCr,
// 8-bit CMYK, LogLuv, separate planes) through libtiff's RGBA conversion. Every road places the
// pixels by the file's orientation, which libtiff's conversion would only flip, never turn.

namespace {

struct TiffCloser {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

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

// The resolutions count along the file's rows and columns: a picture the orientation turns has
// them the other way round.
void TakeResolution(TIFF* tif, const TiffPlacement& place, CxImage& image) {
    float xres = 0, yres = 0;
    uint16_t unit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    if (unit == RESUNIT_NONE || !TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xres)) return;
    if (!TIFFGetField(tif, TIFFTAG_YRESOLUTION, &yres)) yres = xres;
    const double scale = unit == RESUNIT_CENTIMETER ? 2.54 : 1.0;
    if (place.Turned()) std::swap(xres, yres);
    const double xd = std::floor(xres * scale + 0.5), yd = std::floor(yres * scale + 0.5);
    if (xd >= 1 && xd <= 1e6 && yd >= 1 && yd <= 1e6) image.SetResolution(int32_t(xd), int32_t(yd));
}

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

enum class Road { Native, DeepSamples, Rgba };

// The bytes the road decodes: the native and deep-sample roads decode the rows of the picture
// (of a tile only those in the picture), libtiff's conversion whole strips and tiles.
uint64_t DecodedBytes(TIFF* tif, const TiffLayout& l, Road road) {
    if (road != Road::Rgba) return TiffRowSourceDecodedBytes(tif, l.height);
    if (TIFFIsTiled(tif)) return uint64_t(TIFFNumberOfTiles(tif)) * TIFFTileSize64(tif);
    return (uint64_t(l.width) * l.samplesPerPixel * l.bitsPerSample + 7) / 8 * l.height;
}

// Decoding work in proportion to the file: the decoded bytes within what the strips' coding can
// give from the file (the fixed budget for codings without a hard ratio), and for JPEG data
// libjpeg's work over the scans of every strip or tile as well, read from their markers (libtiff
// runs libjpeg itself, where no monitor of ours sees the scans).
bool WorkCoveredByData(TIFF* tif, const TiffLayout& l, Road road, int64_t fileBytes) {
    const uint64_t decodedBytes = DecodedBytes(tif, l, road);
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

// Samples that no road turns into 8-bit ones: libtiff's conversion and the deep-sample road
// stop at 16-bit integers. LogLuv data is libtiff's to convert, whatever its fields say.
std::string UnreadSamples(const TiffLayout& l) {
    if (l.photometric == PHOTOMETRIC_LOGLUV || l.photometric == PHOTOMETRIC_LOGL) return {};
    if (l.sampleFormat == SAMPLEFORMAT_IEEEFP) return "TIFF: floating-point samples are not read";
    if (l.bitsPerSample > 16) return "TIFF: " + std::to_string(l.bitsPerSample) + "-bit samples are not read";
    return {};
}

// Which files the native path takes.
bool DecodesNatively(const TiffLayout& l) {
    if (!l.hasPhotometric) return false;
    if (l.samplesPerPixel == 1 && l.photometric == PHOTOMETRIC_PALETTE)
        return l.bitsPerSample == 1 || l.bitsPerSample == 2 || l.bitsPerSample == 4 || l.bitsPerSample == 8;
    if (l.samplesPerPixel == 1 && IsGrey(l.photometric)) return l.bitsPerSample == 1 || l.bitsPerSample == 8;
    if (l.photometric == PHOTOMETRIC_RGB && l.bitsPerSample == 8 && l.planar == PLANARCONFIG_CONTIG)
        return l.samplesPerPixel == 3 || (l.samplesPerPixel == 4 && l.extraCount == 1);
    return false;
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

// Palette index or grey level `c` of a stored row of 1 to 8-bit samples.
uint8_t StoredIndex(const uint8_t* row, uint32_t c, unsigned bits, bool inverted) {
    switch (bits) {
    case 1:
        return uint8_t((row[c >> 3] >> (7 - (c & 7))) & 1);
    case 2:
        return uint8_t((row[c >> 2] >> (6 - 2 * (c & 3))) & 3);
    case 4:
        return uint8_t((row[c >> 1] >> ((c & 1) ? 0 : 4)) & 15);
    default:
        return inverted ? uint8_t(255 - row[c]) : row[c];
    }
}

bool DecodeNative(TIFF* tif, const TiffLayout& l, const TiffPlacement& place, CxImage& image,
                  TiffMessages& messages) {
    const bool palette = l.photometric == PHOTOMETRIC_PALETTE;
    const bool rgb = l.photometric == PHOTOMETRIC_RGB;
    const uint32_t depth = rgb ? 24 : (l.bitsPerSample == 2 ? 4 : l.bitsPerSample);
    TiffRowSource rows(tif, l.height);
    if (!rows.Init()) return FailWith(image, messages.error, "TIFF: cannot read the image layout");
    if (!image.Create(int32_t(place.PictureWidth()), int32_t(place.PictureHeight()), depth, FORMAT_TIFF))
        return false;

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
    const unsigned spp = l.samplesPerPixel;
    for (uint32_t r = 0; r < l.height; ++r) {
        const uint8_t* src = rows.Row(r);
        if (!src) return FailWith(image, messages.error, "TIFF: cannot decode the image data");
        if (rgb) {
            for (uint32_t c = 0; c < w; ++c, src += spp) {
                const int32_t x = place.X(r, c), y = place.Y(r, c);
                uint8_t* dst = image.PixelRowAt(y) + 3 * size_t(x);
                const uint8_t a = alpha ? src[3] : 255;
                dst[0] = associated ? Unpremultiply(src[2], a) : src[2];
                dst[1] = associated ? Unpremultiply(src[1], a) : src[1];
                dst[2] = associated ? Unpremultiply(src[0], a) : src[0];
                if (alpha) image.SetAlphaAt(x, y, a);
            }
        } else if (place.Upright() && l.bitsPerSample != 2 && !(depth == 8 && inverted)) {
            // The stored row is the bitmap's row as it is.
            std::memcpy(image.PixelRowAt(place.Y(r, 0)), src,
                        std::min<size_t>(rows.Scanline(), image.RowSize()));
        } else {
            for (uint32_t c = 0; c < w; ++c)
                image.SetPixelIndexAt(place.X(r, c), place.Y(r, c),
                                      StoredIndex(src, c, l.bitsPerSample, inverted));
        }
    }
    return true;
}

// libtiff's conversion decodes every tile whole into one buffer (one a plane for separate planes),
// however little of it lies in the picture. That buffer may take what the picture itself takes,
// or 16 MiB, whichever is more: every tile size real writers use fits in it.
constexpr uint64_t kRgbaTileFloor = uint64_t(16) << 20;
bool RgbaTileFits(TIFF* tif, const TiffLayout& l) {
    if (!TIFFIsTiled(tif)) return true;
    const uint64_t planes = l.planar == PLANARCONFIG_SEPARATE ? l.samplesPerPixel : 1;
    const uint64_t picture = (uint64_t(l.width) * l.samplesPerPixel * l.bitsPerSample + 7) / 8 * l.height;
    return TIFFTileSize64(tif) * planes <= std::max(kRgbaTileFloor, picture);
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

bool DecodeThroughRgba(TIFF* tif, const TiffLayout& l, const TiffPlacement& place, CxImage& image,
                       TiffMessages& messages) {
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
        // The file's own order, row 0 first: the placement below turns it, which libtiff's
        // conversion cannot do for the orientations that put the picture on its side.
        rgba.req_orientation = rgba.orientation;
        ok = TIFFRGBAImageGet(&rgba, raster.get(), l.width, l.height) == 1;
    }
    const bool alpha = rgba.alpha != 0;
    const bool grey = IsGrey(rgba.photometric) && l.samplesPerPixel - l.extraCount <= 1;
    TIFFRGBAImageEnd(&rgba);
    if (!raster) return FailWith(image, messages.error, "TIFF: cannot allocate memory");
    if (!ok) return FailWith(image, messages.error, "TIFF: cannot decode the image data");

    if (!MakeTiffPicture(image, place, grey, alpha, messages)) return false;
    const uint32_t* p = raster.get();
    for (uint32_t row = 0; row < l.height; ++row) {
        for (uint32_t column = 0; column < l.width; ++column, ++p) {
            const int32_t x = place.X(row, column), y = place.Y(row, column);
            uint8_t* dst = image.PixelRowAt(y);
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
    const TiffLayout layout = ReadTiffLayout(tif.get());
    if (!CheckImageLimits(image, layout.width, layout.height)) return false;
    if (!LayoutBounded(tif.get(), layout))
        return FailWith(image, messages.error, "TIFF: unsupported sample layout");
    if (!UncompressedDataPresent(tif.get(), layout))
        return FailWith(image, messages.error, "TIFF: image data truncated");
    const std::string unread = UnreadSamples(layout);
    if (!unread.empty()) return FailWith(image, unread.c_str());
    const Road road = DecodesNatively(layout)             ? Road::Native
                      : HasDeepSamples(tif.get(), layout) ? Road::DeepSamples
                                                          : Road::Rgba;
    if (road == Road::Rgba && !RgbaTileFits(tif.get(), layout))
        return FailWith(image, "TIFF: tiles far larger than the picture are not read");
    if (!WorkCoveredByData(tif.get(), layout, road, fileBytes))
        return FailWith(image, "TIFF: more decoding work than the file's data can need");

    const TiffPlacement place(layout.orientation, layout.width, layout.height);
    const bool ok = road == Road::Native ? DecodeNative(tif.get(), layout, place, image, messages)
                    : road == Road::DeepSamples
                        ? DecodeDeepSamples(tif.get(), layout, place, image, messages)
                        : DecodeThroughRgba(tif.get(), layout, place, image, messages);
    if (!ok) {
        image.FreeData();
        return false;
    }
    TakeResolution(tif.get(), place, image);
    return true;
}
