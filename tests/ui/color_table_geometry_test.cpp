#include <gtest/gtest.h>

#include "ui/color_table_ctrl_model.h"

// The colour grid's cells: 16 a row over the client area, neighbours sharing a border line that
// belongs to the lower index, and only indices below the count.
namespace {

TEST(ColorTableGeometry, CellsShareTheirBorders) {
    const qv::ColorTableGeometry grid(161, 161);
    qv::CellRect a, b, last;
    ASSERT_TRUE(grid.GetCellRect(0, 256, a));
    ASSERT_TRUE(grid.GetCellRect(1, 256, b));
    ASSERT_TRUE(grid.GetCellRect(255, 256, last));
    EXPECT_EQ(a.left, 0);
    EXPECT_EQ(a.right - a.left, 11); // 10 apart, drawn 11 wide with the shared line
    EXPECT_EQ(b.left, 10);
    EXPECT_EQ(b.right, 21);
    EXPECT_EQ(last.right, 161);
    EXPECT_EQ(last.bottom, 161);
    // Uneven sizes cut toward zero.
    const qv::ColorTableGeometry odd(100, 50);
    qv::CellRect c;
    ASSERT_TRUE(odd.GetCellRect(17, 256, c));
    EXPECT_EQ(c.left, 6);   // trunc(1 x 99/16)
    EXPECT_EQ(c.top, 3);    // trunc(1 x 49/16)
    EXPECT_EQ(c.right, 13); // trunc(2 x 6.1875) + 1
    EXPECT_EQ(c.bottom, 7);
}

TEST(ColorTableGeometry, RectanglesOnlyForIndicesInTheTable) {
    const qv::ColorTableGeometry grid(161, 161);
    qv::CellRect r;
    EXPECT_FALSE(grid.GetCellRect(-1, 16, r));
    EXPECT_FALSE(grid.GetCellRect(16, 16, r));
    EXPECT_FALSE(grid.GetCellRect(256, 300, r));
    EXPECT_TRUE(grid.GetCellRect(15, 16, r));
}

TEST(ColorTableGeometry, HitTest) {
    const qv::ColorTableGeometry grid(161, 161);
    const struct {
        int x, y, count, want;
    } cases[] = {
        {5, 5, 256, 0},    {10, 5, 256, 0},  {11, 5, 256, 1}, // the shared line is the lower cell's
        {5, 10, 256, 0},   {5, 11, 256, 16}, {160, 160, 256, 255},
        {25, 5, 2, -1},    {15, 5, 2, 1},    {5, 15, 16, -1}, // past the count: no cell
        {161, 5, 256, -1}, {-1, 5, 256, -1}, {5, 5, 0, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(grid.HitTest(c.x, c.y, c.count), c.want) << c.x << "," << c.y << " of " << c.count;
}

TEST(ColorTableGeometry, ToolTipText) {
    EXPECT_EQ(qv::ColorToolTipText(255, 128, 0), "R=255 G=128 B=0");
    EXPECT_EQ(qv::ColorToolTipText(0, 0, 0), "R=0 G=0 B=0");
}

} // namespace
