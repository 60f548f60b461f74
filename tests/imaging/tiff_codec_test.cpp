/*
 * Wraps strips coded by hand for the two decode-only schemes in minimal single-strip grey TIFFs.
 * It checks that, with no format hint, the decoder opens each one as an 8 × 3, 8-bit, grey-palette
 * image whose levels form a diagonal ramp scaled to 0–255.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "imaging/ximage.h"

// The two decode-only codecs of libtiff (NeXT 2-bit and ThunderScan 4-bit) on hand-coded
// strips: no tool writes them, so the strips are made here by their published coding.

namespace {

constexpr uint32_t kWidth = 8, kHeight = 3;

// A little-endian single-strip grey TIFF around `strip`.
std::vector<uint8_t> GreyTiff(uint16_t bits, uint16_t compression, const std::vector<uint8_t>& strip) {
    std::vector<uint8_t> out(8 + strip.size());
    const uint8_t header[8] = {'I', 'I', 42, 0, 0, 0, 0, 0};
    std::copy(header, header + 8, out.begin());
    std::copy(strip.begin(), strip.end(), out.begin() + 8);
    // The directory must start on a word boundary, so an odd-length strip gets a pad byte before
    // the directory offset is written into the header.
    if (out.size() & 1) out.push_back(0);
    const auto ifd = uint32_t(out.size());
    std::memcpy(out.data() + 4, &ifd, 4);
    auto put16 = [&](uint32_t v) { out.push_back(uint8_t(v)), out.push_back(uint8_t(v >> 8)); };
    // Each entry has count 1 with its value held in the 4-byte value field; a SHORT fills the low
    // half and is followed by two zero bytes.
    auto entry = [&](uint16_t tag, uint16_t type, uint32_t value) {
        put16(tag), put16(type), put16(1), put16(0);
        put16(value), put16(type == 3 ? 0 : value >> 16);
    };
    put16(9);
    entry(256, 4, kWidth);
    entry(257, 4, kHeight);
    entry(258, 3, bits);
    entry(259, 3, compression);
    entry(262, 3, 1); // min-is-black
    entry(273, 4, 8);
    entry(277, 3, 1);
    entry(278, 4, kHeight);
    entry(279, 4, uint32_t(strip.size()));
    put16(0), put16(0);
    return out;
}

// The level cycles with x + y: with 4 levels, row 0 reads 0 1 2 3 0 1 2 3 and row 1 starts at 1.
int Level(uint32_t x, uint32_t y, int levels) {
    return int((x + y) % uint32_t(levels));
}

void ExpectGreyLevels(const std::vector<uint8_t>& file, int levels) {
    CxImage image;
    ASSERT_TRUE(DecodeFromMemory(image, file.data(), int32_t(file.size()), FORMAT_UNKNOWN))
        << image.LastError();
    ASSERT_EQ(image.Width(), int32_t(kWidth));
    ASSERT_EQ(image.Height(), int32_t(kHeight));
    EXPECT_EQ(image.Bpp(), 8u);
    EXPECT_TRUE(image.HasGreyPalette());
    // With 4 levels the step is 85 (0, 85, 170, 255), and with 16 levels it is 17. Strip row y is
    // checked at height − 1 − y because the image counts rows from the bottom.
    const int step = 255 / (levels - 1);
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x)
            EXPECT_EQ(image.PixelIndexAt(int32_t(x), int32_t(kHeight - 1 - y)), Level(x, y, levels) * step)
                << x << "," << y;
}

TEST(TiffDecodeOnlyCodecs, NeXTLiteralRows) {
    std::vector<uint8_t> strip;
    for (uint32_t y = 0; y < kHeight; ++y) {
        strip.push_back(0x00); // literal row
        for (uint32_t x = 0; x < kWidth; x += 4) {
            uint8_t b = 0;
            for (uint32_t k = 0; k < 4; ++k)
                b = uint8_t(b << 2 | Level(x + k, y, 4));
            strip.push_back(b);
        }
    }
    ExpectGreyLevels(GreyTiff(2, 32766, strip), 4);
}

TEST(TiffDecodeOnlyCodecs, ThunderScanRawPixels) {
    std::vector<uint8_t> strip;
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x)
            strip.push_back(uint8_t(0xC0 | Level(x, y, 16))); // raw pixel
    ExpectGreyLevels(GreyTiff(4, 32809, strip), 16);
}

} // namespace
