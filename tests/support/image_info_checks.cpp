/*
 * Compares two image information blocks field by field with non-fatal expectations, so one run
 * reports every field that differs.
 */
#include "support/image_info_checks.h"

#include <gtest/gtest.h>

namespace qvtest {

void ExpectSameInfo(const CxImageInfo& expected, const CxImageInfo& actual) {
    EXPECT_EQ(actual.quality, expected.quality);
    EXPECT_EQ(actual.codecOption, expected.codecOption);
    // Error texts are compared by content as C strings, not by pointer.
    EXPECT_STREQ(actual.lastError, expected.lastError);
    EXPECT_EQ(actual.transparentIndex, expected.transparentIndex);
    // The transparent colour is compared as the packed number RgbQuadToU32 makes of it, so all
    // four channels are checked in one expectation.
    EXPECT_EQ(RgbQuadToU32(actual.transparentColor), RgbQuadToU32(expected.transparentColor));
    EXPECT_EQ(actual.xDpi, expected.xDpi);
    EXPECT_EQ(actual.yDpi, expected.yDpi);
    EXPECT_EQ(actual.frameDelay, expected.frameDelay);
    EXPECT_EQ(actual.xOffset, expected.xOffset);
    EXPECT_EQ(actual.yOffset, expected.yOffset);
    EXPECT_EQ(actual.alphaMax, expected.alphaMax);
    EXPECT_EQ(actual.alphaPalette, expected.alphaPalette);
    EXPECT_EQ(actual.nearestColourCache.valid, expected.nearestColourCache.valid);
    EXPECT_EQ(actual.nearestColourCache.lastColor, expected.nearestColourCache.lastColor);
    EXPECT_EQ(actual.nearestColourCache.lastIndex, expected.nearestColourCache.lastIndex);
    EXPECT_EQ(actual.imageType, expected.imageType);
}

} // namespace qvtest
