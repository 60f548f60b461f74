#include "lab_srgb.h"

#include <lcms2.h>

namespace {

// Made once and shared by every thread: without its cache a LittleCMS transform keeps no state
// between calls.
cmsHTRANSFORM LabTransform() {
    static const cmsHTRANSFORM transform = [] {
        cmsHPROFILE lab = cmsCreateLab4Profile(nullptr); // D50
        cmsHPROFILE srgb = cmsCreate_sRGBProfile();
        cmsHTRANSFORM made = lab && srgb ? cmsCreateTransform(lab, TYPE_Lab_DBL, srgb, TYPE_RGB_8,
                                                              INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE)
                                         : nullptr;
        if (lab) cmsCloseProfile(lab);
        if (srgb) cmsCloseProfile(srgb);
        return made;
    }();
    return transform;
}

} // namespace

bool LabToSrgb(const LabSample* lab, uint8_t* rgb, uint32_t count) {
    static_assert(sizeof(LabSample) == sizeof(cmsCIELab), "LittleCMS reads the samples as they lie");
    const cmsHTRANSFORM transform = LabTransform();
    if (!transform) return false;
    cmsDoTransform(transform, lab, rgb, count);
    return true;
}
