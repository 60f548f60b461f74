#pragma once

#include <cstdint>

namespace qvtest {

// LittleCMS's sRGB for CIE L*a*b* relative to D50 (the white adapted to sRGB's), the oracle of
// the readers' CIELab conversions.
void LabInSrgb(double L, double a, double b, uint8_t rgb[3]);

} // namespace qvtest
