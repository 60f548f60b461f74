/*
 * Converts CMYK byte samples to sRGB. The constructor builds a LittleCMS transform when the given
 * ICC profile opens and describes CMYK data, and Convert uses that transform when there is one.
 * Without it, Convert falls back to simple ink arithmetic.
 */
#include "cmyk_srgb.h"

#include <lcms2.h>

namespace {

cmsHPROFILE OpenProfile(const std::vector<uint8_t>& bytes) {
    // An empty buffer is refused, and so is one whose length would not fit the 32-bit size
    // LittleCMS takes.
    if (bytes.empty() || bytes.size() > UINT32_MAX) return nullptr;
    return cmsOpenProfileFromMem(bytes.data(), cmsUInt32Number(bytes.size()));
}

} // namespace

bool IsCmykProfile(const std::vector<uint8_t>& iccProfile) {
    cmsHPROFILE profile = OpenProfile(iccProfile);
    if (!profile) return false;
    const bool cmyk = cmsGetColorSpace(profile) == cmsSigCmykData;
    cmsCloseProfile(profile);
    return cmyk;
}

CmykToSrgb::CmykToSrgb(const std::vector<uint8_t>& iccProfile) {
    cmsHPROFILE input = OpenProfile(iccProfile);
    if (!input) return;
    if (cmsGetColorSpace(input) == cmsSigCmykData) {
        cmsHPROFILE srgb = cmsCreate_sRGBProfile();
        // The rendering the profile's maker chose for it.
        if (srgb)
            m_transform = cmsCreateTransform(input, TYPE_CMYK_8, srgb, TYPE_RGB_8,
                                             cmsGetHeaderRenderingIntent(input), cmsFLAGS_NOCACHE);
        if (srgb) cmsCloseProfile(srgb);
    }
    cmsCloseProfile(input);
}

CmykToSrgb::~CmykToSrgb() {
    if (m_transform) cmsDeleteTransform(m_transform);
}

void CmykToSrgb::Convert(const uint8_t* cmyk, uint8_t* rgb, uint32_t count) const {
    if (m_transform) {
        cmsDoTransform(m_transform, cmyk, rgb, count);
        return;
    }
    for (uint32_t i = 0; i < count; ++i, cmyk += 4, rgb += 3) {
        // Example: C=128 and K=0 give white 255 and red ((255-128)*255+127)/255 = 32512/255 = 127;
        // K=255 makes every channel 0.
        const unsigned white = 255u - cmyk[3];
        for (int c = 0; c < 3; ++c)
            rgb[c] = uint8_t(((255u - cmyk[c]) * white + 127) / 255);
    }
}
