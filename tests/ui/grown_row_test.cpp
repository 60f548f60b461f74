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

// A button that grew to the parent's edge takes back the margin its table place kept, narrowing the
// field beside it; a control that grew into the margin moves back where its row has room, as far as
// a neighbour that cannot narrow allows, and never into the left margin.
TEST(GrownRow, AControlAtTheEdgeKeepsItsMarginWhereItsRowGivesRoom) {
    const int edge = 662, margin = 14, gap = 4;
    std::vector<GrownControl> controls = {
        {{40, 156, 528, 184}, {40, 156, 528, 184}, true, true}, // the folder field
        {{538, 156, 648, 184}, {533, 156, 662, 184}, true},     // its button, grown to the edge
        {{14, 220, 300, 246}, {14, 220, 300, 246}, true},       // a label of another row
        {{400, 220, 640, 246}, {400, 220, 655, 246}, true},     // grew right, 7 from the edge
        {{14, 260, 330, 286}, {14, 260, 330, 286}, true},       // a label that cannot narrow
        {{340, 260, 648, 286}, {336, 260, 662, 286}, true},     // beside it: 2 pixels of room
        {{14, 300, 660, 326}, {14, 300, 662, 326}, true},       // no room: the left margin stays
        {{0, 140, 662, 340}, {0, 140, 662, 340}, false},        // the frame around them
    };
    qv::KeepRightMargins(controls, edge, margin, gap);
    EXPECT_EQ(controls[1].grown, (UiRect{519, 156, 648, 184}));
    EXPECT_EQ(controls[0].grown, (UiRect{40, 156, 515, 184}));
    EXPECT_EQ(controls[3].grown, (UiRect{393, 220, 648, 246}));
    EXPECT_EQ(controls[5].grown, (UiRect{334, 260, 660, 286})); // as far as the label allows
    EXPECT_EQ(controls[4].grown, (UiRect{14, 260, 330, 286}));
    EXPECT_EQ(controls[6].grown, (UiRect{14, 300, 662, 326}));
    EXPECT_EQ(controls[7].grown, (UiRect{0, 140, 662, 340}));
}

} // namespace
