#include "tiff_lab.h"

#include <vector>

#include "lab_srgb.h"

namespace {

// TIFF's CIELab: L* over the unsigned range of the samples for 0..100, a* and b* signed, in
// units of 1 at 8 bits and of 1/256 at 16.
LabSample Lab8(const unsigned char* p) {
    return {p[0] * (100.0 / 255.0), double(int8_t(p[1])), double(int8_t(p[2]))};
}
LabSample Lab16(const uint16_t* p) {
    return {p[0] * (100.0 / 65535.0), int16_t(p[1]) / 256.0, int16_t(p[2]) / 256.0};
}

// libtiff's contiguous put routine: w x h pixels from pp into the raster at cp; after each row
// `fromskew` pixels of input and `toskew` raster words are skipped.
template <typename Sample, LabSample (*Decode)(const Sample*)>
void PutLab(TIFFRGBAImage*, uint32_t* cp, uint32_t, uint32_t, uint32_t w, uint32_t h, int32_t fromskew,
            int32_t toskew, unsigned char* pp) {
    std::vector<LabSample> lab(w);
    std::vector<uint8_t> rgb(size_t(w) * 3);
    const auto* samples = reinterpret_cast<const Sample*>(pp);
    for (; h > 0; --h) {
        for (uint32_t i = 0; i < w; ++i, samples += 3)
            lab[i] = Decode(samples);
        LabToSrgb(lab.data(), rgb.data(), w);
        for (uint32_t i = 0; i < w; ++i)
            *cp++ = uint32_t(rgb[3 * i]) | uint32_t(rgb[3 * i + 1]) << 8 | uint32_t(rgb[3 * i + 2]) << 16 |
                    0xFF000000u;
        cp += toskew;
        samples += int64_t(fromskew) * 3;
    }
}

} // namespace

void ConvertLabThroughLittleCms(TIFFRGBAImage& rgba) {
    if (rgba.photometric != PHOTOMETRIC_CIELAB || !rgba.isContig || rgba.samplesperpixel != 3 ||
        !rgba.put.contig || (rgba.bitspersample != 8 && rgba.bitspersample != 16))
        return;
    const LabSample white{100, 0, 0};
    uint8_t rgb[3];
    if (!LabToSrgb(&white, rgb, 1)) return;
    rgba.put.contig = rgba.bitspersample == 8 ? PutLab<unsigned char, Lab8> : PutLab<uint16_t, Lab16>;
}
