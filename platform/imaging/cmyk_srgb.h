#pragma once

#include <cstdint>
#include <vector>

// CMYK samples to sRGB for the readers of formats that store inks. With the file's ICC profile
// LittleCMS converts them as the profile describes the press; without one each ink takes its
// share of the light and black darkens all three alike.
class CmykToSrgb {
public:
    // An empty profile, or one LittleCMS cannot use, gives the plain conversion.
    explicit CmykToSrgb(const std::vector<uint8_t>& iccProfile);
    ~CmykToSrgb();
    CmykToSrgb(const CmykToSrgb&) = delete;
    CmykToSrgb& operator=(const CmykToSrgb&) = delete;

    bool UsesProfile() const { return m_transform != nullptr; }

    // `count` C, M, Y, K byte quadruples (0 no ink, 255 full ink) to R, G, B byte triples.
    void Convert(const uint8_t* cmyk, uint8_t* rgb, uint32_t count) const;

private:
    void* m_transform = nullptr;
};

// Whether the bytes are an ICC profile of a CMYK device.
bool IsCmykProfile(const std::vector<uint8_t>& iccProfile);
