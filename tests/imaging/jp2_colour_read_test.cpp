#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "imaging/ximage.h"
#include "support/lab_oracle.h"
#include "support/test_images.h"
#include "tiff_j2k_pictures.h"

// JP2 files naming the colour space of their components: code streams of opj_compress
// (tests/data/j2k/make-fixtures.sh) wrapped here in JP2 boxes with the colour specifications of
// each case. The colours expected come from the standard's formulas and from LittleCMS.

namespace {

using Bytes = std::vector<uint8_t>;

void Put32(Bytes& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(v >> shift));
}

Bytes Box(const char* type, const Bytes& contents) {
    Bytes box;
    Put32(box, uint32_t(8 + contents.size()));
    box.insert(box.end(), type, type + 4);
    box.insert(box.end(), contents.begin(), contents.end());
    return box;
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A JP2 file around a code stream of `components` components of `bits` bits at the fixtures' size.
Bytes Jp2File(const Bytes& codeStream, uint16_t components, uint8_t bits, const std::vector<Bytes>& colours) {
    Bytes header;
    Put32(header, fixture::kHeight);
    Put32(header, fixture::kWidth);
    header.insert(header.end(), {uint8_t(components >> 8), uint8_t(components), uint8_t(bits - 1), 7, 0, 0});
    Bytes boxes = Box("ihdr", header);
    for (const Bytes& colour : colours)
        boxes = boxes + Box("colr", colour);
    const Bytes signature = {0x0D, 0x0A, 0x87, 0x0A};
    const Bytes fileType = {'j', 'p', '2', ' ', 0, 0, 0, 0, 'j', 'p', '2', ' '};
    return Box("jP  ", signature) + Box("ftyp", fileType) + Box("jp2h", boxes) + Box("jp2c", codeStream);
}

Bytes Enumerated(uint32_t space, const std::vector<uint32_t>& parameters = {}) {
    Bytes colour = {1, 0, 0};
    Put32(colour, space);
    for (uint32_t p : parameters)
        Put32(colour, p);
    return colour;
}

// Colour specification by ICC profile: method 2 (JP2's restricted profiles) or 3 (JPX's any).
Bytes Profiled(uint8_t method, const Bytes& profile) {
    return Bytes{method, 0, 1} + profile;
}

constexpr uint32_t kSycc = 18, kEsycc = 24, kCieLab = 14, kCmyk = 12;
constexpr uint32_t kD50 = 0x00443530; // "D50"

struct Rgb8 {
    int r, g, b;
};

// sYCC's matrix over the fixtures' luma and chroma.
Rgb8 FromYcc(int x, int y) {
    const double luma = fixture::Luma(x, y), cb = fixture::ChromaBlue(x, y) - 128.0,
                 cr = fixture::ChromaRed(x, y) - 128.0;
    auto clamp = [](double v) { return int(std::lround(std::fmin(255.0, std::fmax(0.0, v)))); };
    return {clamp(luma + 1.402 * cr), clamp(luma - 0.344136 * cb - 0.714136 * cr), clamp(luma + 1.772 * cb)};
}

// The fixture's L*a*b* samples scaled up to `bits` bits, decoded by the JPEG 2000 formula:
// value = (sample - offset) * range / (2^bits - 1).
Rgb8 FromLab(int x, int y, int bits, const double range[3], const double offset[3]) {
    const fixture::Rgb s = fixture::Lab(x, y);
    const double scale = bits == 16 ? 257 : 1, max = std::ldexp(1.0, bits) - 1;
    const int samples[3] = {s.r, s.g, s.b};
    double v[3];
    for (int c = 0; c < 3; ++c)
        v[c] = (samples[c] * scale - offset[c]) * range[c] / max;
    uint8_t rgb[3];
    qvtest::LabInSrgb(v[0], v[1], v[2], rgb);
    return {rgb[0], rgb[1], rgb[2]};
}

// Each ink takes its share of the light; black darkens all three.
Rgb8 PlainInks(int x, int y) {
    const fixture::Cmyk i = fixture::Inks(x, y);
    auto channel = [&](int ink) { return ((255 - ink) * (255 - i.k) + 127) / 255; };
    return {channel(i.c), channel(i.m), channel(i.y)};
}

// A press's profile made with LittleCMS: inks that darken unevenly and a black with a blue cast,
// so that its colours differ plainly from the plain formula's.
int PressSampler(const cmsUInt16Number in[], cmsUInt16Number out[], void*) {
    const double c = in[0] / 65535.0, m = in[1] / 65535.0, y = in[2] / 65535.0, k = in[3] / 65535.0;
    const cmsCIELab lab{std::fmax(0.0, (1 - 0.8 * k) * (96 - 35 * c - 45 * m - 12 * y)), 55 * (m - c) - 5 * y,
                        60 * (y - 0.4 * c - 0.3 * m) - 12 * k};
    cmsFloat2LabEncoded(out, &lab);
    return 1;
}

Bytes MakePressProfile() {
    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(profile, 4.3);
    cmsSetDeviceClass(profile, cmsSigOutputClass);
    cmsSetColorSpace(profile, cmsSigCmykData);
    cmsSetPCS(profile, cmsSigLabData);
    cmsPipeline* toLab = cmsPipelineAlloc(nullptr, 4, 3);
    cmsStage* grid = cmsStageAllocCLut16bit(nullptr, 5, 4, 3, nullptr);
    cmsStageSampleCLut16bit(grid, PressSampler, nullptr, 0);
    // A profile's lookup stands between curves, here ones that change nothing.
    cmsPipelineInsertStage(toLab, cmsAT_END, cmsStageAllocToneCurves(nullptr, 4, nullptr));
    cmsPipelineInsertStage(toLab, cmsAT_END, grid);
    cmsPipelineInsertStage(toLab, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
    cmsWriteTag(profile, cmsSigAToB0Tag, toLab);
    cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
    cmsPipelineFree(toLab);
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    Bytes bytes(size);
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

const Bytes& PressProfile() {
    static const Bytes profile = MakePressProfile();
    return profile;
}

// LittleCMS's sRGB for the fixture's inks through the press profile, with the rendering its
// header names (perceptual).
Rgb8 ThroughPressProfile(int x, int y) {
    static const cmsHTRANSFORM transform = [] {
        cmsHPROFILE press =
            cmsOpenProfileFromMem(PressProfile().data(), cmsUInt32Number(PressProfile().size()));
        cmsHPROFILE srgb = cmsCreate_sRGBProfile();
        const cmsHTRANSFORM made =
            cmsCreateTransform(press, TYPE_CMYK_8, srgb, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
        cmsCloseProfile(srgb);
        cmsCloseProfile(press);
        return made;
    }();
    const fixture::Cmyk i = fixture::Inks(x, y);
    const uint8_t inks[4] = {uint8_t(i.c), uint8_t(i.m), uint8_t(i.y), uint8_t(i.k)};
    uint8_t rgb[3];
    cmsDoTransform(transform, inks, rgb, 1);
    return {rgb[0], rgb[1], rgb[2]};
}

struct ColourCase {
    const char* name;
    const char* codeStream;
    uint16_t components;
    uint8_t bits;
    std::function<std::vector<Bytes>()> colours;
    std::function<Rgb8(int, int)> expected;
    int tolerance; // per channel
};

std::ostream& operator<<(std::ostream& os, const ColourCase& c) {
    return os << c.name;
}

const double kBoxRange[3] = {100, 255, 255};
const double kBoxOffset8[3] = {0, 128, 128};
const double kBoxOffset16[3] = {0, 32768, 32768};
// The JPEG 2000 defaults for a box without parameters, at 8 bits.
const double kDefaultRange[3] = {100, 170, 200};
const double kDefaultOffset8[3] = {0, 128, 96};

std::vector<uint32_t> BoxParameters(const double offset[3]) {
    return {100, uint32_t(offset[0]), 255, uint32_t(offset[1]), 255, uint32_t(offset[2]), kD50};
}

const ColourCase kCases[] = {
    {"sYCC", "ycc444.j2k", 3, 8, [] { return std::vector<Bytes>{Enumerated(kSycc)}; }, FromYcc, 1},
    {"eSYCC", "ycc444.j2k", 3, 8, [] { return std::vector<Bytes>{Enumerated(kEsycc)}; }, FromYcc, 1},
    {"CieLabWithRangesAndOffsets", "lab8.j2k", 3, 8,
     [] { return std::vector<Bytes>{Enumerated(kCieLab, BoxParameters(kBoxOffset8))}; },
     [](int x, int y) { return FromLab(x, y, 8, kBoxRange, kBoxOffset8); }, 1},
    {"CieLabWithDefaults", "lab8.j2k", 3, 8, [] { return std::vector<Bytes>{Enumerated(kCieLab)}; },
     [](int x, int y) { return FromLab(x, y, 8, kDefaultRange, kDefaultOffset8); }, 1},
    {"CieLab16Bits", "lab16.j2k", 3, 16,
     [] { return std::vector<Bytes>{Enumerated(kCieLab, BoxParameters(kBoxOffset16))}; },
     [](int x, int y) { return FromLab(x, y, 16, kBoxRange, kBoxOffset16); }, 1},
    {"Cmyk", "cmyk.j2k", 4, 8, [] { return std::vector<Bytes>{Enumerated(kCmyk)}; }, PlainInks, 1},
    {"CmykRestrictedProfile", "cmyk.j2k", 4, 8,
     [] { return std::vector<Bytes>{Profiled(2, PressProfile())}; }, ThroughPressProfile, 1},
    // OpenJPEG reads only the enumerated box behind it.
    {"CmykAnyProfileBeforeEnumerated", "cmyk.j2k", 4, 8,
     [] {
         return std::vector<Bytes>{Profiled(3, PressProfile()), Enumerated(kCmyk)};
     },
     ThroughPressProfile, 1},
};

class Jp2ColourSpace : public ::testing::TestWithParam<ColourCase> {};

TEST_P(Jp2ColourSpace, ConvertsToSrgb) {
    const ColourCase& c = GetParam();
    const Bytes codeStream = qvtest::ReadWholeFile(fixture::DataPath(std::string("j2k/") + c.codeStream));
    ASSERT_FALSE(codeStream.empty());
    CxImage image;
    ASSERT_TRUE(qvtest::DecodeBytes(Jp2File(codeStream, c.components, c.bits, c.colours()), image))
        << image.LastError();
    ASSERT_EQ(image.Width(), fixture::kWidth);
    ASSERT_EQ(image.Height(), fixture::kHeight);
    EXPECT_EQ(image.Bpp(), 24u);
    EXPECT_FALSE(image.HasAlpha());
    int worst = 0;
    for (int y = 0; y < fixture::kHeight; ++y) {
        for (int x = 0; x < fixture::kWidth; ++x) {
            const Rgb8 want = c.expected(x, y);
            const RGBQUAD got = fixture::PictureColor(image, x, y);
            for (int d : {want.r - got.rgbRed, want.g - got.rgbGreen, want.b - got.rgbBlue})
                worst = std::max(worst, std::abs(d));
        }
    }
    EXPECT_LE(worst, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(ColourSpecifications, Jp2ColourSpace, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ColourCase>& info) { return info.param.name; });

// The press profile is what makes the colours: they differ plainly from the formula's.
TEST(Jp2ColourSpaceProfile, PressColoursAreNotThePlainOnes) {
    double difference = 0;
    for (int x = 0; x < fixture::kWidth; ++x) {
        const Rgb8 press = ThroughPressProfile(x, 5), plain = PlainInks(x, 5);
        difference += std::abs(press.r - plain.r) + std::abs(press.g - plain.g) + std::abs(press.b - plain.b);
    }
    EXPECT_GT(difference / (3.0 * fixture::kWidth), 10.0);
}

} // namespace
