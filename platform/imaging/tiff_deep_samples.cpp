/*
 * Decodes contiguous grey, RGB and CMYK TIFF samples of depths libtiff's RGBA path does not give,
 * scaling each to an 8-bit picture. HasDeepSamples decides from the layout whether a file takes
 * this road. DecodeDeepSamples classifies the colours again with ColoursOf, builds the picture
 * with MakeTiffPicture and pulls the file's rows in order from a TiffRowSource. It writes each
 * pixel where the TiffPlacement puts it, taking samples out of the packed row with SampleAt.
 */
#include "tiff_deep_samples.h"

#include <cstring>

#include "failure.h"
#include "tiff_picture.h"
#include "tiff_rows.h"

namespace {

enum class Colours { Grey, Rgb, Cmyk };

// For separated images colours and count are filled even when the ink set is not CMYK, but false
// is returned then; a missing photometric tag or any other value returns false with the outputs
// untouched.
bool ColoursOf(TIFF* tif, const TiffLayout& l, Colours& colours, unsigned& count) {
    if (!l.hasPhotometric) return false;
    switch (l.photometric) {
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_MINISWHITE:
        colours = Colours::Grey, count = 1;
        return true;
    case PHOTOMETRIC_RGB:
        colours = Colours::Rgb, count = 3;
        return true;
    case PHOTOMETRIC_SEPARATED: {
        uint16_t inks = INKSET_CMYK;
        TIFFGetFieldDefaulted(tif, TIFFTAG_INKSET, &inks);
        colours = Colours::Cmyk, count = 4;
        return inks == INKSET_CMYK;
    }
    default:
        return false;
    }
}

// Alpha is taken only when there is exactly one extra sample and it is associated or unassociated
// alpha; an unspecified extra sample gives none.
bool AlphaIn(const TiffLayout& l) {
    return l.extraCount == 1 && l.extraTypes &&
           (l.extraTypes[0] == EXTRASAMPLE_ASSOCALPHA || l.extraTypes[0] == EXTRASAMPLE_UNASSALPHA);
}

// Sample `i` of a row of `bits`-bit samples: 16-bit ones in the machine's order (libtiff swaps
// them), the others packed from the most significant bit on.
unsigned SampleAt(const uint8_t* row, size_t i, unsigned bits) {
    if (bits == 16) {
        uint16_t v;
        std::memcpy(&v, row + 2 * i, 2);
        return v;
    }
    const size_t bit = i * bits;
    const uint8_t* p = row + bit / 8;
    // Three bytes hold any sample of up to 16 bits wherever it starts; those past the row's
    // end are never read, since the row holds the sample's last bit.
    const unsigned spanBits = unsigned(bit % 8) + bits;
    uint32_t v = 0;
    for (unsigned b = 0; b < (spanBits + 7) / 8; ++b)
        v = v << 8 | p[b];
    // Drops the bits after the sample, e.g. bits 5, i 3: bit 15, p is byte 1, spanBits 12, two
    // bytes read, shift 4, then mask 0x1F.
    v >>= ((spanBits + 7) / 8) * 8 - spanBits;
    return v & ((1u << bits) - 1);
}

} // namespace

bool HasDeepSamples(TIFF* tif, const TiffLayout& l) {
    const unsigned bits = l.bitsPerSample;
    // Of depths up to 16, only 1, 2, 4 and 8 are turned away here.
    if (bits > 16 || bits == 1 || bits == 2 || bits == 4 || bits == 8) return false;
    if (l.planar != PLANARCONFIG_CONTIG || l.sampleFormat == SAMPLEFORMAT_IEEEFP) return false;
    Colours colours;
    unsigned count;
    if (!ColoursOf(tif, l, colours, count)) return false;
    // The pixel's samples must be exactly the colours plus at most one extra, which the decoder
    // relies on for its stride.
    return l.samplesPerPixel == count + l.extraCount && l.extraCount <= 1;
}

bool DecodeDeepSamples(TIFF* tif, const TiffLayout& l, const TiffPlacement& place, CxImage& image,
                       TiffMessages& messages) {
    Colours colours = Colours::Grey;
    unsigned count = 1;
    // The result is ignored because HasDeepSamples already accepted this classification.
    ColoursOf(tif, l, colours, count);
    const unsigned bits = l.bitsPerSample, spp = l.samplesPerPixel;
    // CMYK never gets an alpha plane, even when its extra sample is alpha.
    const bool alpha = colours != Colours::Cmyk && AlphaIn(l);
    const bool associated = alpha && l.extraTypes[0] == EXTRASAMPLE_ASSOCALPHA;
    const bool grey = colours == Colours::Grey;
    const bool inverted = l.photometric == PHOTOMETRIC_MINISWHITE;

    TiffRowSource rows(tif, l.height);
    if (!rows.Init()) return FailWith(image, messages.error, "TIFF: cannot read the image layout");
    if (!MakeTiffPicture(image, place, grey, alpha, messages)) return false;

    // eightBit rounds to the nearest value, e.g. 12 bits: maximum 4095, and v 2048 gives (522240 +
    // 2047) / 4095 = 128.
    const unsigned maximum = (1u << bits) - 1;
    auto eightBit = [&](const uint8_t* row, size_t i) {
        return uint8_t((SampleAt(row, i, bits) * 255 + maximum / 2) / maximum);
    };
    for (uint32_t r = 0; r < l.height; ++r) {
        const uint8_t* src = rows.Row(r);
        if (!src) return FailWith(image, messages.error, "TIFF: cannot decode the image data");
        for (uint32_t c = 0; c < l.width; ++c) {
            const size_t first = size_t(c) * spp;
            const int32_t x = place.X(r, c), y = place.Y(r, c);
            // The alpha sample follows the colour samples, at index first + count.
            const uint8_t a = alpha ? eightBit(src, first + count) : 255;
            uint8_t* dst = image.PixelRowAt(y);
            if (grey) {
                const uint8_t v = eightBit(src, first);
                // MinIsWhite grey is inverted and never unpremultiplied.
                dst[x] = inverted ? uint8_t(255 - v) : associated ? Unpremultiply(v, a) : v;
            } else if (colours == Colours::Rgb) {
                for (unsigned s = 0; s < 3; ++s) {
                    const uint8_t v = eightBit(src, first + s);
                    // The bitmap holds blue, green, red, so sample s goes to byte 2 − s.
                    dst[3 * x + 2 - s] = associated ? Unpremultiply(v, a) : v;
                }
            } else {
                // k is the inverse of K, and each channel is k × (255 − ink) / 255, e.g. K 51
                // gives k 204, and C 0 then gives red 204.
                const unsigned k = 255u - eightBit(src, first + 3);
                for (unsigned s = 0; s < 3; ++s)
                    dst[3 * x + 2 - s] = uint8_t(k * (255u - eightBit(src, first + s)) / 255);
            }
            if (alpha) image.SetAlphaAt(x, y, a);
        }
    }
    return true;
}
