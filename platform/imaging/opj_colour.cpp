#include "opj_colour.h"

#include <cmath>

#include "cmyk_srgb.h"
#include "jp2_icc_profiles.h"

namespace {

// OpenJPEG hands a CIELab colour specification over as nine 32-bit words in place of an ICC
// profile (with a profile length of 0): the enumerated space 14, a "DEF" tag when the box gave
// no parameters, then the range and offset of L*, a* and b* and the illuminant.
constexpr uint32_t kCieLab = 14;
constexpr uint32_t kDefaultLabParameters = 0x44454600; // "DEF"

bool IsLab(const opj_image_t& img) {
    return img.icc_profile_buf && img.icc_profile_len == 0 && img.numcomps >= 3 &&
           reinterpret_cast<const uint32_t*>(img.icc_profile_buf)[0] == kCieLab;
}

void TakeLabParameters(const opj_image_t& img, OpjColours& colours) {
    const auto* words = reinterpret_cast<const uint32_t*>(img.icc_profile_buf);
    if (words[1] != kDefaultLabParameters) {
        for (int c = 0; c < 3; ++c) {
            colours.labRange[c] = words[2 + 2 * c];
            colours.labOffset[c] = words[3 + 2 * c];
        }
        return;
    }
    // The defaults of the JPEG 2000 file formats: L* over 0..100, a* over 170 units centred on
    // the middle sample, b* over 200 units with its zero at three eighths.
    const double a = std::ldexp(1.0, int(img.comps[1].prec)), b = std::ldexp(1.0, int(img.comps[2].prec));
    colours.labRange[0] = 100;
    colours.labOffset[0] = 0;
    colours.labRange[1] = 170;
    colours.labOffset[1] = a / 2;
    colours.labRange[2] = 200;
    colours.labOffset[2] = b / 4 + b / 8;
}

// Chroma sampled more coarsely than luma, each by a whole factor and both alike, as YCbCr
// writers store it; components of other sizes are separate pictures or colours. (A code stream
// whose colour transform gives RGB back has all three at one size.)
bool ChromaSubsampled(const opj_image_t& img) {
    const opj_image_comp_t &luma = img.comps[0], &cb = img.comps[1], &cr = img.comps[2];
    return cb.dx == cr.dx && cb.dy == cr.dy && cb.dx % luma.dx == 0 && cb.dy % luma.dy == 0 &&
           (cb.dx > luma.dx || cb.dy > luma.dy);
}

std::vector<uint8_t> IccProfile(const opj_image_t& img) {
    if (!img.icc_profile_buf || img.icc_profile_len == 0) return {};
    return {img.icc_profile_buf, img.icc_profile_buf + img.icc_profile_len};
}

} // namespace

OpjColours ColoursOf(const opj_image_t& img, CxStream* jp2, long jp2Start) {
    OpjColours colours;
    if (img.numcomps < 3) return colours;
    colours.model = OpjColourModel::Rgb;
    if (IsLab(img)) {
        colours.model = OpjColourModel::Lab;
        TakeLabParameters(img, colours);
        return colours;
    }
    if (img.numcomps >= 4) {
        std::vector<uint8_t> profile = IccProfile(img);
        const bool cmykProfile = IsCmykProfile(profile);
        if (cmykProfile || img.color_space == OPJ_CLRSPC_CMYK) {
            colours.model = OpjColourModel::Cmyk;
            if (cmykProfile)
                colours.cmykProfile = std::move(profile);
            else if (jp2)
                colours.cmykProfile = Jp2CmykProfile(*jp2, jp2Start);
            return colours;
        }
    }
    // e-sYCC is sYCC over a wider range, which the 8-bit picture clips.
    if (img.color_space == OPJ_CLRSPC_SYCC || img.color_space == OPJ_CLRSPC_EYCC) {
        colours.model = OpjColourModel::Ycc;
    } else if ((img.color_space == OPJ_CLRSPC_UNSPECIFIED || img.color_space == OPJ_CLRSPC_UNKNOWN) &&
               ChromaSubsampled(img)) {
        // A bare code stream names no colours.
        colours.model = OpjColourModel::Ycc;
    }
    return colours;
}
