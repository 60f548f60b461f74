#pragma once

#include <cstdint>

// CIE L*a*b* to sRGB through LittleCMS, for the readers of formats that store L*a*b* (TIFF,
// JPEG 2000). The values are taken relative to D50, the white of ICC's connection space and the
// one these formats assume; LittleCMS adapts it to sRGB's D65, so that white stays white.

// One sample: L* in 0..100, a* and b* about -128..127.
struct LabSample {
    double L, a, b;
};

// Writes `count` R, G, B byte triples for the samples. False when LittleCMS cannot make the
// conversion (nothing written then).
bool LabToSrgb(const LabSample* lab, uint8_t* rgb, uint32_t count);
