#include <gtest/gtest.h>

#include <vector>

#include "ui/grown_row_model.h"

// Controls that grew for their texts push aside the neighbours they reach or come too near.
namespace {

using qv::GrownControl;
using qv::UiRect;

TEST(GrownRow, ARowOfButtonsMovesAlongAndOthersStay) {
    std::vector<GrownControl> controls = {
        {{8, 252, 84, 278}, {8, 252, 93, 278}, true},       // grew by 9 into its neighbour
        {{90, 252, 182, 278}, {90, 252, 200, 278}, true},   // pushed, and grew itself
        {{190, 252, 230, 278}, {190, 252, 230, 278}, true}, // pushed by the one before
        {{8, 300, 84, 326}, {8, 300, 84, 326}, true},       // another row: stays
        {{0, 240, 256, 290}, {0, 240, 256, 290}, false},    // the frame around them: stays
        {{60, 200, 100, 226}, {60, 200, 100, 226}, true},   // above the row: stays
        {{8, 340, 84, 366}, {8, 340, 90, 366}, true},       // grew, but short of its neighbour
        {{96, 340, 120, 366}, {96, 340, 120, 366}, true},   // which stays
    };
    qv::PushAsideGrownNeighbours(controls, 4);
    EXPECT_EQ(controls[0].grown, (UiRect{8, 252, 93, 278}));
    EXPECT_EQ(controls[1].grown, (UiRect{97, 252, 207, 278}));
    EXPECT_EQ(controls[2].grown, (UiRect{211, 252, 251, 278}));
    EXPECT_EQ(controls[3].grown, (UiRect{8, 300, 84, 326}));
    EXPECT_EQ(controls[4].grown, (UiRect{0, 240, 256, 290}));
    EXPECT_EQ(controls[5].grown, (UiRect{60, 200, 100, 226}));
    EXPECT_EQ(controls[7].grown, (UiRect{96, 340, 120, 366}));
}

TEST(GrownRow, ControlsThatOverlapInTheTableStayWhereTheyAre) {
    // A field with its arrows inside its right edge: the arrows are no neighbour to push.
    std::vector<GrownControl> controls = {
        {{88, 36, 152, 62}, {88, 36, 152, 62}, true},
        {{136, 36, 158, 62}, {136, 36, 158, 62}, true},
    };
    qv::PushAsideGrownNeighbours(controls, 4);
    EXPECT_EQ(controls[1].grown, (UiRect{136, 36, 158, 62}));
}

} // namespace
