#include <gtest/gtest.h>

#include <algorithm>

#include "ui/image_draw_model.h"

// Which picture pixels a repaint reads and which one each painted pixel shows.
namespace {

using qv::ZoomRect;

TEST(ImageDrawPlan, NearestPixelUnderEachCentre) {
    struct Case {
        int width, level;
        std::vector<int> columns;
    };
    const Case cases[] = {
        {4, 100, {0, 1, 2, 3}},
        {3, 333, {0, 0, 0, 1, 1, 1, 1, 2, 2, 2}}, // 3 pixels become 10
        {2, 200, {0, 0, 1, 1}},
        {8, 25, {2, 6}},
        {5, 10, {2}}, // half a pixel rounds up to one, showing the middle
        {4, 10, {}},  // 0.4 pixels still shows one pixel
    };
    for (const Case& c : cases) {
        const qv::ImageDrawPlan plan = qv::PlanImageDraw({c.width, 1}, c.level, {0, 0}, {0, 0, 10000, 10});
        if (c.columns.empty()) {
            EXPECT_EQ(plan.columns.size(), 1u) << c.width << " " << c.level;
            continue;
        }
        EXPECT_EQ(plan.columns, c.columns) << c.width << " " << c.level;
        EXPECT_EQ(plan.rows, std::vector<int>(size_t(qv::ZoomedExtent(1, c.level)), 0));
    }
    EXPECT_EQ(qv::ZoomedExtent(4, 10), 1);
    EXPECT_EQ(qv::ZoomedExtent(3, 333), 10);
    EXPECT_EQ(qv::ZoomedExtent(0, 100), 0);
}

// Scrolled far into a big picture at 1000 %, only the part under the window is read.
TEST(ImageDrawPlan, OnlyTheVisiblePartIsRead) {
    const qv::ImageDrawPlan plan = qv::PlanImageDraw({2000, 2000}, 1000, {-5003, -7000}, {0, 0, 1280, 1024});
    EXPECT_EQ(plan.target, (ZoomRect{0, 0, 1280, 1024}));
    EXPECT_EQ(plan.source, (ZoomRect{500, 700, 629, 803}));
    EXPECT_EQ(plan.columns.front(), 500);
    EXPECT_EQ(plan.columns[7], 501); // 5003 + 7 = 5010 is the first pixel of column 501
    EXPECT_EQ(plan.rows.size(), 1024u);

    // A picture smaller than the window, centred: the painted part is the picture, clipped.
    const qv::ImageDrawPlan small = qv::PlanImageDraw({100, 50}, 100, {590, 487}, {600, 0, 1280, 500});
    EXPECT_EQ(small.target, (ZoomRect{600, 487, 690, 500}));
    EXPECT_EQ(small.source, (ZoomRect{10, 0, 100, 13}));

    EXPECT_TRUE(qv::PlanImageDraw({100, 50}, 100, {0, 0}, {100, 0, 200, 50}).Empty());
    EXPECT_TRUE(qv::PlanImageDraw({0, 0}, 100, {0, 0}, {0, 0, 100, 100}).Empty());
    EXPECT_TRUE(qv::PlanImageDraw({10, 10}, 100, {0, 0}, {5, 5, 5, 9}).Empty());
}

// At every level from 10 % to 1000 % the columns run left to right without going back, start
// and end at the picture's edges, and from 100 % up no picture column is left out; each one is a
// block of the same width give or take a pixel.
TEST(ImageDrawPlan, EveryLevelIsANearestPixelScale) {
    const int width = 37;
    for (int level = 10; level <= 1000; ++level) {
        const qv::ImageDrawPlan plan = qv::PlanImageDraw({width, 1}, level, {0, 0}, {0, 0, 1 << 20, 1});
        ASSERT_EQ(int(plan.columns.size()), qv::ZoomedExtent(width, level)) << level;
        std::vector<int> count(width, 0);
        for (size_t i = 0; i < plan.columns.size(); ++i) {
            if (i) {
                ASSERT_GE(plan.columns[i], plan.columns[i - 1]) << level;
            }
            ++count[size_t(plan.columns[i])];
        }
        if (level < 100) continue;
        EXPECT_EQ(plan.columns.front(), 0) << level;
        EXPECT_EQ(plan.columns.back(), width - 1) << level;
        const auto [low, high] = std::minmax_element(count.begin(), count.end());
        EXPECT_GE(*low, 1) << level;
        EXPECT_LE(*high - *low, 1) << level;
    }
}

} // namespace
