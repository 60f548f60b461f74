#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_images.h"
#include "support/tiff_encode.h"
#include "tiff_j2k_pictures.h"

// The eight values of the Orientation tag on each of the reader's roads, in files that libtiff
// writes with the tag set. The picture the tag describes is worked out here from the tag's
// definition: where the file's first row and first column lie.
namespace {

constexpr uint32_t kStoredWidth = 5, kStoredHeight = 3;

enum class Road { Rgb8, Bilevel, Grey12, Cmyk8 };

struct OrientationCase {
    const char* name;
    Road road;
    uint16_t orientation;
};

std::ostream& operator<<(std::ostream& os, const OrientationCase& c) {
    return os << c.name << " " << c.orientation;
}

// The stored pixel in column c of row r, as the picture shows it.
fixture::Rgb StoredColour(Road road, uint32_t r, uint32_t c) {
    switch (road) {
    case Road::Rgb8:
    case Road::Cmyk8:
        return {int(c * 50 + 10), int(r * 90 + 20), int((r * 5 + c) * 15)};
    case Road::Bilevel: {
        const int v = (r + 2 * c) % 3 == 0 ? 255 : 0;
        return {v, v, v};
    }
    case Road::Grey12: {
        const unsigned v12 = (r * 5 + c) * 270 + 7;
        const int v = int((v12 * 255 + 2047) / 4095);
        return {v, v, v};
    }
    }
    return {};
}

std::vector<uint8_t> WriteStored(Road road, uint16_t orientation) {
    qvtest::LibtiffFile f;
    f.width = kStoredWidth;
    f.height = kStoredHeight;
    f.orientation = orientation;
    f.xResolution = 300, f.yResolution = 150;
    switch (road) {
    case Road::Rgb8:
        f.samplesPerPixel = 3, f.photometric = PHOTOMETRIC_RGB;
        break;
    case Road::Cmyk8:
        f.samplesPerPixel = 4, f.photometric = PHOTOMETRIC_SEPARATED;
        break;
    case Road::Bilevel:
        f.bitsPerSample = 1;
        break;
    case Road::Grey12:
        f.bitsPerSample = 12;
        break;
    }
    const size_t rowBytes = qvtest::PackedRowBytes(f.width, f.samplesPerPixel, f.bitsPerSample);
    f.rows.assign(rowBytes * f.height, 0);
    for (uint32_t r = 0; r < f.height; ++r)
        for (uint32_t c = 0; c < f.width; ++c) {
            const fixture::Rgb v = StoredColour(road, r, c);
            auto put = [&](size_t sample, unsigned value) {
                qvtest::PutSample(f.rows, r * rowBytes, size_t(c) * f.samplesPerPixel + sample,
                                  f.bitsPerSample, value);
            };
            if (road == Road::Rgb8) {
                put(0, unsigned(v.r)), put(1, unsigned(v.g)), put(2, unsigned(v.b));
            } else if (road == Road::Cmyk8) { // no black ink: each ink takes away its colour
                put(0, unsigned(255 - v.r)), put(1, unsigned(255 - v.g)), put(2, unsigned(255 - v.b)),
                    put(3, 0);
            } else if (road == Road::Bilevel) {
                put(0, v.r ? 1 : 0);
            } else {
                put(0, (r * 5 + c) * 270 + 7);
            }
        }
    return qvtest::WriteWithLibtiff(f);
}

// Of the picture's pixel (x, y), counted from its top left: the stored row and column.
void StoredAt(uint16_t orientation, uint32_t x, uint32_t y, uint32_t& r, uint32_t& c) {
    const uint32_t lastRow = kStoredHeight - 1, lastColumn = kStoredWidth - 1;
    switch (orientation) {
    case 1:
        r = y, c = x;
        break; // row 0 at the top, column 0 at the left
    case 2:
        r = y, c = lastColumn - x;
        break; // row 0 at the top, column 0 at the right
    case 3:
        r = lastRow - y, c = lastColumn - x;
        break; // row 0 at the bottom, column 0 at the right
    case 4:
        r = lastRow - y, c = x;
        break; // row 0 at the bottom, column 0 at the left
    case 5:
        r = x, c = y;
        break; // row 0 at the left, column 0 at the top
    case 6:
        r = lastRow - x, c = y;
        break; // row 0 at the right, column 0 at the top
    case 7:
        r = lastRow - x, c = lastColumn - y;
        break; // row 0 at the right, column 0 at the bottom
    default:
        r = x, c = lastColumn - y;
        break; // 8: row 0 at the left, column 0 at the bottom
    }
}

class TiffOrientation : public ::testing::TestWithParam<OrientationCase> {};

TEST_P(TiffOrientation, ShowsThePictureTheTagDescribes) {
    const OrientationCase& c = GetParam();
    const std::vector<uint8_t> file = WriteStored(c.road, c.orientation);
    ASSERT_FALSE(file.empty());
    CxImage image;
    ASSERT_TRUE(qvtest::DecodeBytes(file, image, FORMAT_TIFF)) << image.LastError();
    const bool onItsSide = c.orientation >= 5;
    ASSERT_EQ(image.Width(), int32_t(onItsSide ? kStoredHeight : kStoredWidth));
    ASSERT_EQ(image.Height(), int32_t(onItsSide ? kStoredWidth : kStoredHeight));
    // The resolutions count along the stored rows (300 dpi) and columns (150 dpi).
    EXPECT_EQ(image.Info().xDpi, onItsSide ? 150 : 300);
    EXPECT_EQ(image.Info().yDpi, onItsSide ? 300 : 150);
    for (int32_t y = 0; y < image.Height(); ++y)
        for (int32_t x = 0; x < image.Width(); ++x) {
            uint32_t r = 0, col = 0;
            StoredAt(c.orientation, uint32_t(x), uint32_t(y), r, col);
            const fixture::Rgb want = StoredColour(c.road, r, col);
            const RGBQUAD got = fixture::PictureColor(image, x, y);
            ASSERT_EQ(got.rgbRed, want.r) << x << "," << y;
            ASSERT_EQ(got.rgbGreen, want.g) << x << "," << y;
            ASSERT_EQ(got.rgbBlue, want.b) << x << "," << y;
        }
}

std::vector<OrientationCase> Cases() {
    std::vector<OrientationCase> cases;
    const std::pair<const char*, Road> roads[] = {
        {"rgb8", Road::Rgb8}, {"bilevel", Road::Bilevel}, {"grey12", Road::Grey12}, {"cmyk8", Road::Cmyk8}};
    for (const auto& [name, road] : roads)
        for (uint16_t o = 1; o <= 8; ++o)
            cases.push_back({name, road, o});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryRoad, TiffOrientation, ::testing::ValuesIn(Cases()), [](const auto& info) {
    return std::string(info.param.name) + "_" + std::to_string(info.param.orientation);
});

} // namespace
