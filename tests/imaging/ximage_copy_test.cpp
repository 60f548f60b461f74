/*
 * Checks that CopyFrom makes a deep copy of a source image into three kinds of target. The targets
 * are an empty image, an image holding pixels of its own, and a shared view of a third image. For
 * each source size and depth it compares the DIB bytes, the alpha plane and the quality, and
 * confirms that the target's pixel block is not the source's.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "imaging/ximage.h"

// Deep copies, small and large enough for the huge-page road, into every kind of target.
namespace {

// Copies the whole DIB into a vector, so two images are compared by content rather than by
// address.
std::vector<uint8_t> DibBytes(const CxImage& image) {
    return std::vector<uint8_t>(image.GetDib(), image.GetDib() + image.GetDibSize());
}

// Returns false as soon as Create or MakeAlphaPlane fails, so the caller can ASSERT on it. The
// quality of 33 differs from the default, so a copy that drops it shows up.
bool MakePatterned(CxImage& image, int32_t width, int32_t height, uint32_t bits, bool alpha) {
    if (!image.Create(width, height, bits, FORMAT_BMP)) return false;
    uint8_t* dib = image.GetDib();
    // Starts at byte 40 and leaves the first 40 bytes as Create wrote them. The mixed formula
    // keeps neighbouring bytes and rows from repeating, so a shifted or partial copy fails the
    // comparison.
    for (size_t i = 40; i < image.GetDibSize(); ++i)
        dib[i] = uint8_t(i * 131 + (i >> 9));
    if (alpha) {
        if (!image.MakeAlphaPlane()) return false;
        // The alpha plane has one byte per pixel, and i * 7 wraps modulo 256 as it is stored.
        for (size_t i = 0; i < size_t(width) * size_t(height); ++i)
            image.AlphaPlane()[i] = uint8_t(i * 7);
    }
    image.SetQuality(33);
    return true;
}

TEST(CxImageCopy, CopiesPixelsAlphaAndInformationIntoAnyTarget) {
    struct Case {
        int32_t width, height;
        uint32_t bits;
        bool alpha;
    };
    // 2000 x 1500 x 3 bytes is past the size from which blocks get huge-page advice.
    const Case cases[] = {
        {7, 5, 24, false}, {13, 3, 8, true}, {2000, 1500, 24, true}, {3001, 1000, 8, false}};
    for (const Case& c : cases) {
        CxImage source;
        ASSERT_TRUE(MakePatterned(source, c.width, c.height, c.bits, c.alpha));
        const std::vector<uint8_t> bytes = DibBytes(source);

        // Each target starts in a different state, so CopyFrom must release or detach whatever the
        // target held before taking the copy.
        CxImage empty, holding, view;
        ASSERT_TRUE(holding.Create(4, 4, 24, FORMAT_BMP));
        CxImage viewed;
        ASSERT_TRUE(viewed.Create(5, 5, 8, FORMAT_BMP));
        view.MakeSharedView(&viewed);
        for (CxImage* target : {&empty, &holding, &view}) {
            ASSERT_TRUE(target->CopyFrom(source));
            // A deep copy owns its block, even when the target started as a view.
            EXPECT_NE(target->GetDib(), source.GetDib());
            EXPECT_EQ(DibBytes(*target), bytes) << c.width;
            EXPECT_EQ(target->Quality(), 33);
            // ASSERT rather than EXPECT, so the memcmp below only reads alpha planes when both
            // sides have one.
            ASSERT_EQ(target->HasAlpha(), c.alpha);
            const size_t planeSize = size_t(c.width) * size_t(c.height);
            if (c.alpha) {
                EXPECT_EQ(std::memcmp(target->AlphaPlane(), source.AlphaPlane(), planeSize), 0);
            }
        }
        // The image a view showed keeps its own pixels.
        EXPECT_EQ(viewed.Width(), 5);
    }
}

} // namespace
