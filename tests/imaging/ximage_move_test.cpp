/*
 * Checks CxImage's move operations. The tests cover returning by value, relocation inside a
 * growing vector, move-construction and move-assignment, self-move-assignment, and moving a shared
 * view. Each test checks that pixels, alpha and information travel to the target. The moved-from
 * image is left empty at its defaults and can be used again. A moved view keeps pointing at its
 * source without taking ownership of its blocks.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

#include "imaging/ximage.h"
#include "support/test_images.h"

namespace {

// These compile-time checks fail the build if CxImage's moves lose noexcept or if implicit copying
// becomes possible.
static_assert(std::is_nothrow_move_constructible_v<CxImage>, "images move without throwing");
static_assert(std::is_nothrow_move_assignable_v<CxImage>, "images move without throwing");
static_assert(!std::is_copy_constructible_v<CxImage> && !std::is_copy_assignable_v<CxImage>,
              "images are never copied implicitly");

// Exposes what a view views, which only the writers read.
class ViewProbe : public CxImage {
public:
    // ViewProbe adds no fields, so moving a ViewProbe runs CxImage's move operations and nothing
    // else.
    const CxImage* ViewOf() const { return m_viewOf; }
    bool OwnsPixels() const { return m_ownsDib; }
};

std::vector<uint8_t> DibBytes(const CxImage& image) {
    return std::vector<uint8_t>(image.GetDib(), image.GetDib() + image.GetDibSize());
}

// The size, alpha and quality all derive from n, so each image can be rebuilt and checked
// afterwards. For n = 7 the image is 12 x 6 with alpha 63 and quality 7. The image is returned by
// value, so the caller receives it by move or elision.
CxImage MakeNumbered(int n) {
    CxImage image;
    qvtest::MakeGradient24(image, 5 + n, 3 + n % 4);
    image.MakeAlphaPlane();
    image.FillAlpha(uint8_t(n * 9));
    image.SetQuality(uint8_t(n));
    return image;
}

TEST(CxImageMove, ReturnedByValueKeepsPixelsAlphaAndInformation) {
    CxImage expected;
    qvtest::MakeGradient24(expected, 5 + 7, 3 + 7 % 4);
    const CxImage image = MakeNumbered(7);
    EXPECT_EQ(image.Width(), 12);
    EXPECT_EQ(DibBytes(image), DibBytes(expected));
    ASSERT_TRUE(image.HasAlpha());
    // 63 is FillAlpha's value 7 * 9, and it is the same at every pixel.
    EXPECT_EQ(image.AlphaAt(3, 2), 63);
    EXPECT_EQ(image.Quality(), 7);
}

// Forty push_backs reallocate the vector several times, and each reallocation moves the images
// already stored.
TEST(CxImageMove, VectorGrowthKeepsEveryImage) {
    std::vector<CxImage> images;
    for (int n = 0; n < 40; ++n)
        images.push_back(MakeNumbered(n));
    for (int n = 0; n < 40; ++n) {
        CxImage expected;
        qvtest::MakeGradient24(expected, 5 + n, 3 + n % 4);
        EXPECT_EQ(DibBytes(images[size_t(n)]), DibBytes(expected)) << n;
        // The expected value wraps like the stored byte, for example n = 39 gives 351, stored as
        // 95.
        EXPECT_EQ(images[size_t(n)].AlphaAt(0, 0), uint8_t(n * 9)) << n;
        EXPECT_EQ(images[size_t(n)].Quality(), n) << n;
    }
}

// After the move the source must be back at its defaults: no pixels, no alpha, width 0, empty
// error text and quality 75. Its error text moves along to the target.
TEST(CxImageMove, MovedFromImageIsEmptyAndReusable) {
    CxImage source = MakeNumbered(3);
    source.SetLastError("old text");
    CxImage target(std::move(source));
    EXPECT_FALSE(source.HasPixels());
    EXPECT_FALSE(source.HasAlpha());
    EXPECT_EQ(source.Width(), 0);
    EXPECT_STREQ(source.LastError(), "");
    EXPECT_EQ(source.Quality(), 75);
    EXPECT_STREQ(target.LastError(), "old text");

    // The moved-from image can be used again for a fresh Create.
    ASSERT_TRUE(source.Create(4, 4, 8, FORMAT_BMP));
    EXPECT_EQ(source.Bpp(), 8u);
    // Assigning over an image with pixels releases them (the leak checker watches).
    source = std::move(target);
    // Width 8 is 5 + 3 from MakeNumbered(3), and 6 below is 5 + 1.
    EXPECT_EQ(source.Width(), 8);
    EXPECT_TRUE(source.HasAlpha());
    EXPECT_FALSE(target.HasPixels());
    target = MakeNumbered(1);
    EXPECT_EQ(target.Width(), 6);
}

TEST(CxImageMove, SelfMoveAssignmentKeepsTheImage) {
    CxImage image = MakeNumbered(2);
    const std::vector<uint8_t> before = DibBytes(image);
    // Taking a reference first makes the assignment below move the image into itself. Its pixels
    // and alpha must survive that.
    CxImage& same = image;
    image = std::move(same);
    EXPECT_EQ(DibBytes(image), before);
    EXPECT_TRUE(image.HasAlpha());
}

// A view borrows its source's blocks. Moving the view must carry the borrow along, and destroying
// the moved view must leave the source's blocks untouched.
TEST(CxImageMove, AMovedViewStillViewsItsSourceAndFreesNothingOfIt) {
    CxImage source = MakeNumbered(4);
    const std::vector<uint8_t> before = DibBytes(source);
    {
        ViewProbe view;
        view.MakeSharedView(&source);
        ViewProbe moved(std::move(view));
        EXPECT_EQ(moved.ViewOf(), &source);
        EXPECT_FALSE(moved.OwnsPixels());
        EXPECT_EQ(moved.GetDib(), source.GetDib());
        EXPECT_EQ(moved.AlphaPlane(), source.AlphaPlane());
        // The moved-from view has let go of its source and shows nothing.
        EXPECT_EQ(view.ViewOf(), nullptr);
        EXPECT_FALSE(view.HasPixels());

        ViewProbe assigned;
        assigned = std::move(moved);
        EXPECT_EQ(assigned.ViewOf(), &source);
        EXPECT_EQ(assigned.GetDib(), source.GetDib());
    }
    // The views are gone; the source's blocks were borrowed, never released.
    ASSERT_TRUE(source.HasPixels());
    EXPECT_EQ(DibBytes(source), before);
    // 36 is MakeNumbered(4)'s alpha, 4 * 9.
    EXPECT_EQ(source.AlphaAt(1, 1), 36);
}

} // namespace
