/*
 * Converts one CIE L*a*b* colour to 8-bit sRGB with LittleCMS, the expected answer for the
 * readers' Lab conversions.
 */
#include "support/lab_oracle.h"

#include <lcms2.h>

namespace qvtest {

void LabInSrgb(double L, double a, double b, uint8_t rgb[3]) {
    // Built once on the first call; the profiles can close once the transform exists.
    static const cmsHTRANSFORM transform = [] {
        cmsHPROFILE lab = cmsCreateLab4Profile(nullptr), srgb = cmsCreate_sRGBProfile();
        const cmsHTRANSFORM made =
            cmsCreateTransform(lab, TYPE_Lab_DBL, srgb, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
        cmsCloseProfile(srgb);
        cmsCloseProfile(lab);
        return made;
    }();
    const cmsCIELab sample{L, a, b};
    cmsDoTransform(transform, &sample, rgb, 1);
}

} // namespace qvtest
