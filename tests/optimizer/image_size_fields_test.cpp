#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "optimizer/image_size.h"

// The image-size tab's linked fields: the arithmetic with the proportions locked and free, the
// rounding toward zero in 64-bit floating point, and what Reset leaves.
namespace {

struct Fields {
    std::string width, height, percent;
};

void ExpectFields(const qv::ImageSize& s, const Fields& f, const std::string& what) {
    EXPECT_EQ(s.WidthText(), f.width) << what;
    EXPECT_EQ(s.HeightText(), f.height) << what;
    EXPECT_EQ(s.PercentText(), f.percent) << what;
}

TEST(ImageSizeFields, LockedEntriesRecomputeTheOthers) {
    struct Case {
        uint32_t w, h;
        char field; // 'w', 'h' or 'p'
        const char* typed;
        Fields want;
    } cases[] = {
        {640, 480, 'w', "320", {"320", "240", "50"}},
        {640, 480, 'p', "50", {"320", "240", "50"}},
        {640, 480, 'h', "120", {"160", "120", "25"}},
        // The height from a width goes through the reciprocal of the ratio, which lies just
        // below 427 here; likewise the width from a height for 500 x 333.
        {640, 427, 'w', "640", {"640", "426", "100"}},
        {500, 333, 'h', "333", {"499", "333", "100"}},
        {640, 480, 'p', "0", {"0", "0", "0"}},
        {640, 480, 'p', "200", {"1280", "960", "200"}},
        {640, 480, 'w', "abc", {"abc", "0", "0"}},
        {640, 480, 'w', "-320", {"-320", "-240", "-50"}},
        {3, 0, 'w', "6", {"6", "6", "200"}}, // a height of 0 gives the ratio 1.0
    };
    for (const Case& c : cases) {
        qv::ImageSize s;
        s.SetOriginalSize(c.w, c.h);
        if (c.field == 'w') s.TypeWidth(c.typed);
        if (c.field == 'h') s.TypeHeight(c.typed);
        if (c.field == 'p') s.TypePercent(c.typed);
        ExpectFields(s, c.want,
                     std::to_string(c.w) + "x" + std::to_string(c.h) + " " + c.field + "=" + c.typed);
        EXPECT_TRUE(s.ApplyEnabled());
    }
}

TEST(ImageSizeFields, ResetFieldsShowsTheLoadedSizeLocked) {
    qv::ImageSize s;
    s.SetOriginalSize(640, 427);
    ExpectFields(s, {"640", "427", "100"}, "after open");
    EXPECT_EQ(s.LoadedWidthText(), "640 Pixel");
    EXPECT_EQ(s.LoadedHeightText(), "427 Pixel");
    EXPECT_TRUE(s.Locked());
    EXPECT_TRUE(s.PercentEnabled());
    EXPECT_FALSE(s.ApplyEnabled());

    s.SetLocked(false);
    s.TypeWidth("100");
    s.ResetFields();
    ExpectFields(s, {"640", "427", "100"}, "reset while unlocked");
    EXPECT_TRUE(s.Locked());
    EXPECT_TRUE(s.PercentEnabled());
}

TEST(ImageSizeFields, UnlockedOnlyTheWidthMovesThePercentage) {
    qv::ImageSize s;
    s.SetOriginalSize(640, 480);
    s.SetLocked(false);
    EXPECT_FALSE(s.PercentEnabled());
    s.TypeWidth("160");
    ExpectFields(s, {"160", "480", "25"}, "width");
    s.TypeHeight("100");
    ExpectFields(s, {"160", "100", "25"}, "height");
    EXPECT_EQ(s.RequestedWidth(), 160);
    EXPECT_EQ(s.RequestedHeight(), 100);
    // Locking again recomputes height and percentage from the width.
    s.SetLocked(true);
    ExpectFields(s, {"160", "120", "25"}, "locked again");
}

TEST(ImageSizeFields, QualityAndApplyState) {
    qv::ImageSize s;
    s.SetOriginalSize(64, 48);
    EXPECT_TRUE(s.Smooth());
    s.SelectQuality(qv::ImageSize::kJagged);
    EXPECT_FALSE(s.Smooth());
    EXPECT_TRUE(s.ApplyEnabled());
    s.Applied();
    EXPECT_FALSE(s.ApplyEnabled());
    s.Reset();
    EXPECT_TRUE(s.Smooth());
    ExpectFields(s, {"0", "0", "100"}, "after reset");
    EXPECT_EQ(s.LoadedWidthText(), "0 Pixel");
    EXPECT_EQ(s.AspectRatio(), 0.0);
    EXPECT_FALSE(s.ApplyEnabled());
    // Typed with no image: a ratio of 0 gives no undefined number.
    s.TypeWidth("10");
    EXPECT_EQ(s.HeightText(), std::to_string(std::numeric_limits<int32_t>::max()));
    EXPECT_EQ(s.PercentText(), "100");
}

TEST(ImageSizeFields, TruncationSaturates) {
    EXPECT_EQ(qv::TruncToInt32(426.99999999999994), 426);
    EXPECT_EQ(qv::TruncToInt32(-2.7), -2);
    EXPECT_EQ(qv::TruncToInt32(std::nan("")), 0);
    EXPECT_EQ(qv::TruncToInt32(1e300), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(qv::TruncToInt32(-HUGE_VAL), std::numeric_limits<int32_t>::min());
}

} // namespace
