#include <gtest/gtest.h>
#include <tiffio.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "imaging/ximage.h"
#include "support/lab_oracle.h"
#include "support/test_images.h"
#include "tiff_j2k_pictures.h"

// CIELab TIFF files written here with libtiff; the colours expected are LittleCMS's sRGB for the
// samples, with the D50 white adapted to sRGB's.

namespace {

constexpr uint32_t kWidth = 37, kHeight = 23;

// CIELab as TIFF stores it: L* over the unsigned range, a* and b* signed (in units of 1/256 at
// 16 bits). The first row runs through the near whites, where an unadapted white turns yellow;
// at 16 bits odd rows add half a unit to a*.
std::array<int, 3> LabSamples(uint32_t x, uint32_t y, int bits) {
    std::array<int, 3> s;
    if (y == 0) {
        s = {int(255 - x % 8), int(x % 3), -int(x % 4)};
    } else {
        const fixture::Rgb c = fixture::Color(int(x), int(y));
        s = {c.r, c.g - 128, c.b - 128};
    }
    if (bits == 16) s = {s[0] * 257, s[1] * 256 + int(y % 2) * 128, s[2] * 256};
    return s;
}

RGBQUAD LittleCmsColour(const std::array<int, 3>& s, int bits) {
    const double top = bits == 16 ? 65535 : 255, unit = bits == 16 ? 256 : 1;
    uint8_t rgb[3];
    qvtest::LabInSrgb(s[0] * 100.0 / top, s[1] / unit, s[2] / unit, rgb);
    return MakeRgbQuad(rgb[0], rgb[1], rgb[2], 255);
}

struct LabCase {
    const char* name;
    int bits;
    uint32_t tile;        // 0: strips of 5 rows
    uint16_t orientation; // how the rows are stored
};

std::ostream& operator<<(std::ostream& os, const LabCase& c) {
    return os << c.name;
}

// Puts the samples of a pixel into a row or tile buffer of the case's depth.
void Store(std::vector<uint8_t>& buffer, size_t pixel, const std::array<int, 3>& s, int bits) {
    for (size_t c = 0; c < 3; ++c) {
        if (bits == 8) {
            buffer[pixel * 3 + c] = uint8_t(s[c]);
        } else {
            const auto v = uint16_t(s[c]);
            std::memcpy(&buffer[(pixel * 3 + c) * 2], &v, 2);
        }
    }
}

// The file row that holds picture row y.
uint32_t StoredRow(uint32_t y, uint16_t orientation) {
    return orientation == ORIENTATION_BOTLEFT ? kHeight - 1 - y : y;
}

bool WriteLabTiff(const std::string& path, const LabCase& c) {
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif) return false;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, kWidth);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, kHeight);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, c.bits);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_CIELAB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, c.orientation);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    bool ok = true;
    if (c.tile) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, c.tile);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, c.tile);
        std::vector<uint8_t> tile(size_t(c.tile) * c.tile * 3 * size_t(c.bits / 8));
        for (uint32_t ty = 0; ty < kHeight; ty += c.tile) {
            for (uint32_t tx = 0; tx < kWidth; tx += c.tile) {
                for (uint32_t r = 0; r < c.tile; ++r) {
                    const uint32_t row = StoredRow(std::min(ty + r, kHeight - 1), c.orientation);
                    for (uint32_t i = 0; i < c.tile; ++i)
                        Store(tile, size_t(r) * c.tile + i,
                              LabSamples(std::min(tx + i, kWidth - 1), row, c.bits), c.bits);
                }
                ok = ok && TIFFWriteTile(tif, tile.data(), tx, ty, 0, 0) > 0;
            }
        }
    } else {
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 5);
        std::vector<uint8_t> row(size_t(kWidth) * 3 * size_t(c.bits / 8));
        for (uint32_t r = 0; r < kHeight; ++r) {
            for (uint32_t x = 0; x < kWidth; ++x)
                Store(row, x, LabSamples(x, StoredRow(r, c.orientation), c.bits), c.bits);
            ok = ok && TIFFWriteScanline(tif, row.data(), r, 0) == 1;
        }
    }
    TIFFClose(tif);
    return ok;
}

const LabCase kCases[] = {
    {"Strips", 8, 0, ORIENTATION_TOPLEFT},
    {"Tiles", 8, 16, ORIENTATION_TOPLEFT},
    {"BottomRowFirst", 8, 0, ORIENTATION_BOTLEFT},
    {"SixteenBits", 16, 0, ORIENTATION_TOPLEFT},
    {"SixteenBitTiles", 16, 16, ORIENTATION_TOPLEFT},
};

class TiffLab : public ::testing::TestWithParam<LabCase> {};

TEST_P(TiffLab, ConvertsToSrgbWithTheWhiteAdapted) {
    const std::string folder = qvtest::MakeTempFolder(), path = folder + "/lab.tif";
    ASSERT_TRUE(WriteLabTiff(path, GetParam()));
    CxImage image;
    const bool loaded = image.LoadFile(path.c_str(), FORMAT_UNKNOWN);
    qvtest::RemoveTree(folder);
    ASSERT_TRUE(loaded) << image.LastError();
    ASSERT_EQ(image.Width(), int32_t(kWidth));
    ASSERT_EQ(image.Height(), int32_t(kHeight));
    EXPECT_EQ(image.Bpp(), 24u);
    int worst = 0;
    for (uint32_t y = 0; y < kHeight; ++y) {
        for (uint32_t x = 0; x < kWidth; ++x) {
            const RGBQUAD want = LittleCmsColour(LabSamples(x, y, GetParam().bits), GetParam().bits),
                          got = fixture::PictureColor(image, int(x), int(y));
            for (int d : {want.rgbRed - got.rgbRed, want.rgbGreen - got.rgbGreen, want.rgbBlue - got.rgbBlue})
                worst = std::max(worst, std::abs(d));
        }
    }
    EXPECT_LE(worst, 1);
    // L* 100 with no colour is white.
    const RGBQUAD white = fixture::PictureColor(image, 0, 0);
    EXPECT_GE(std::min({white.rgbRed, white.rgbGreen, white.rgbBlue}), 254);
}

INSTANTIATE_TEST_SUITE_P(Layouts, TiffLab, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LabCase>& info) { return info.param.name; });

} // namespace
