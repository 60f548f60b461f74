/*
 * Shared checks and byte edits for reader tests on hand-made files. It checks a decoded fixture
 * and checks that a reader refuses bytes; it also cuts or overwrites a copy of a file's bytes.
 */
#include "hand_made_files.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/test_images.h"

namespace qvtest {

void ExpectKitPicture(const CxImage& image, int format, uint32_t bpp, bool alpha) {
    EXPECT_EQ(image.ImageType(), format);
    EXPECT_EQ(image.Bpp(), bpp);
    // Palette depths expect a full table, e.g. 4 bits gives 16 colours; deeper images expect no
    // palette count.
    EXPECT_EQ(image.ColorsUsed(), bpp <= 8 ? 1u << bpp : 0u);
    EXPECT_EQ(image.HasAlpha(), alpha);
    EXPECT_FALSE(image.PaletteHasAlpha());
}

void ExpectFailsCleanly(const std::vector<uint8_t>& bytes, int format) {
    CxImage image;
    EXPECT_FALSE(DecodeBytes(bytes, image, format));
    EXPECT_FALSE(image.HasPixels());
    EXPECT_STRNE(image.LastError(), "");
}

std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t n) {
    bytes.resize(n);
    return bytes;
}

std::vector<uint8_t> Patch(std::vector<uint8_t> bytes, size_t at, const std::vector<uint8_t>& patch) {
    std::copy(patch.begin(), patch.end(), bytes.begin() + long(at));
    return bytes;
}

} // namespace qvtest
