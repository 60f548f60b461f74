/*
 * Checks the zoom menu table and how each item's enabled and checked flags follow the view state
 * {ready, level, alwaysFit}. Fit items report level 0, and ids outside the table are not zoom
 * commands.
 */
#include <gtest/gtest.h>

#include "optimizer/zoom_commands.h"

// The zoom items' enabled and checked states from the view's state.
namespace {

using qv::ZoomItemState;
using qv::ZoomItemStateOf;
using qv::ZoomViewState;

// Command numbers of the items these tests use; k100 and kActual both map to level 100.
constexpr int k100 = 32788, kActual = 32814, k50 = 32791, kFit = 32787, kAlways = 32801;

TEST(ZoomCommands, LevelsOfTheFixedItems) {
    EXPECT_EQ(qv::ZoomItems().size(), 17u);
    EXPECT_EQ(qv::ZoomLevelOf(32789), 10);
    EXPECT_EQ(qv::ZoomLevelOf(32812), 66);
    EXPECT_EQ(qv::ZoomLevelOf(k100), 100);
    EXPECT_EQ(qv::ZoomLevelOf(kActual), 100);
    EXPECT_EQ(qv::ZoomLevelOf(32800), 1000);
    EXPECT_EQ(qv::ZoomLevelOf(kFit), 0);
    EXPECT_EQ(qv::ZoomLevelOf(kAlways), 0);
    EXPECT_TRUE(qv::IsZoomCommand(kAlways));
    EXPECT_FALSE(qv::IsZoomCommand(57601));
}

TEST(ZoomCommands, StateTable) {
    struct Case {
        ZoomViewState view;
        int id;
        ZoomItemState expected;
    };
    const ZoomViewState none{false, 100, false};
    const ZoomViewState at100{true, 100, false};
    const ZoomViewState fitted50{true, 50, true};
    const ZoomViewState fitted37{true, 37, true};
    // Rules the table bears out. With no picture, every listed item is off. When ready and not
    // fitting, items are enabled and a level item is checked when its level equals the view's.
    // While always-fit is on, only kAlways stays enabled, and it is checked; a level item is
    // checked only when the fitted level matches its own, so 50 is checked but 37 checks nothing.
    const Case cases[] = {
        {none, k100, {false, false}},        {none, kFit, {false, false}},
        {none, kAlways, {false, false}},     {none, 12345, {false, false}},
        {at100, k100, {true, true}},         {at100, kActual, {true, true}},
        {at100, k50, {true, false}},         {at100, kFit, {true, false}},
        {at100, kAlways, {true, false}},     {fitted50, k50, {false, true}},
        {fitted50, k100, {false, false}},    {fitted50, kFit, {false, false}},
        {fitted50, kAlways, {true, true}},   {fitted37, k50, {false, false}},
        {fitted37, kActual, {false, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZoomItemStateOf(c.id, c.view), c.expected)
            << c.id << " ready " << c.view.ready << " level " << c.view.level << " fit " << c.view.alwaysFit;
}

} // namespace
