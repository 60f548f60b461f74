#include <gtest/gtest.h>

#include "ui/anchor_layout_model.h"

// Controls of a resizable dialog follow its growth by their anchor factors.
namespace {

using qv::AnchorFactors;
using qv::AnchorRect;

TEST(AnchorLayout, EachEdgeMovesByItsShareOfTheGrowth) {
    const AnchorRect start{100, 50, 200, 80};
    struct Case {
        AnchorFactors factors;
        int dx, dy;
        AnchorRect result;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, 40, 30, {100, 50, 200, 80}},    // none: stays
        {{1, 0, 1, 0}, 40, 30, {140, 50, 240, 80}},    // follows the right edge
        {{0, 0, 1, 0}, 40, 30, {100, 50, 240, 80}},    // grows in width
        {{0, 1, 1, 1}, 40, 30, {100, 80, 240, 110}},   // a line at the bottom
        {{1, 1, 1, 1}, 40, 30, {140, 80, 240, 110}},   // a button in the corner
        {{0, 0, 1, 1}, 40, 30, {100, 50, 240, 110}},   // a page that grows
        {{0.5, 0, 0.5, 0}, 41, 0, {121, 50, 221, 80}}, // centred: half of 41 rounds to 21
        {{1, 1, 1, 1}, -30, -20, {70, 30, 170, 60}},   // the dialog shrank
        {{0, 0, 1, 1}, -150, -50, {100, 50, 100, 50}}, // never inside out
    };
    for (const Case& c : cases)
        EXPECT_EQ(qv::AnchoredRect(start, c.factors, c.dx, c.dy), c.result)
            << c.factors.left << c.factors.top << c.factors.right << c.factors.bottom << " " << c.dx;
}

// The layout counts the growth from the size it started at, not from the last resize: going back
// to the start size gives back the start places.
TEST(AnchorLayout, GrowthCountsFromTheStartSize) {
    qv::AnchorLayout layout;
    layout.Reset(500, 300);
    layout.Add({10, 10, 60, 30}, {1, 1, 1, 1});
    layout.Add({0, 0, 500, 250}, {0, 0, 1, 1});
    ASSERT_EQ(layout.Count(), 2);

    std::vector<AnchorRect> places = layout.Layout(620, 333);
    EXPECT_EQ(places[0], (AnchorRect{130, 43, 180, 63}));
    EXPECT_EQ(places[1], (AnchorRect{0, 0, 620, 283}));
    places = layout.Layout(500, 300);
    EXPECT_EQ(places[0], (AnchorRect{10, 10, 60, 30}));
    EXPECT_EQ(places[1], (AnchorRect{0, 0, 500, 250}));

    layout.Reset(100, 100);
    EXPECT_EQ(layout.Count(), 0);
}

} // namespace
