/*
 * Checks the balloon's pure arithmetic against fixed numbers on a 1280 by 1024 screen.
 * BalloonClosesOn turns option bits, a mouse event and the pointer's start and end into a close
 * decision. The size functions chain: header from icon and title, client from header and message,
 * window from client. PlaceBalloon yields the quadrant, the three tail points and the window, body
 * and client rectangles, and BalloonShape turns such a layout into pixel runs for the outline and
 * its frame.
 */
#include <gtest/gtest.h>

#include "ui/balloon_tip_model.h"

// The balloon's arithmetic without a display: what closes it, its size, its place beside the
// anchor and on the screen's edges, and its outline.
namespace {

using qv::BalloonLayout;
using qv::BalloonMouse;
using qv::BalloonPoint;
using qv::BalloonRect;
using qv::BalloonSize;

const BalloonRect kScreen{0, 0, 1280, 1024};

// The tail's middle point is its tip, so the window origin plus tail[1] is where the balloon
// points on screen.
BalloonPoint TipOnScreen(const BalloonLayout& l) {
    return {l.window.left + l.tail[1].x, l.window.top + l.tail[1].y};
}

TEST(BalloonTipClose, EachButtonBitClosesOnItsOwnEventOnly) {
    struct {
        BalloonMouse event;
        qv::BalloonOptions bit;
    } const table[] = {
        {BalloonMouse::LeftUp, qv::BALLOON_CLOSE_ON_LBUTTON_UP},
        {BalloonMouse::MiddleUp, qv::BALLOON_CLOSE_ON_MBUTTON_UP},
        {BalloonMouse::RightUp, qv::BALLOON_CLOSE_ON_RBUTTON_UP},
        {BalloonMouse::LeftDown, qv::BALLOON_CLOSE_ON_LBUTTON_DOWN},
        {BalloonMouse::MiddleDown, qv::BALLOON_CLOSE_ON_MBUTTON_DOWN},
        {BalloonMouse::RightDown, qv::BALLOON_CLOSE_ON_RBUTTON_DOWN},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.bit);
        EXPECT_TRUE(qv::BalloonClosesOn(row.bit, row.event));
        // Every other button bit set still leaves this event open: each bit answers to its own
        // event only.
        EXPECT_FALSE(qv::BalloonClosesOn(qv::kBalloonMouseCloseBits & ~row.bit, row.event));
    }
    // With every bit set, a double click still never closes the balloon.
    EXPECT_FALSE(qv::BalloonClosesOn(0xFFFFFFFFu, BalloonMouse::DoubleClick));
}

TEST(BalloonTipClose, AMoveClosesOnlyBeyondTheHoverTolerance) {
    const BalloonPoint start{500, 400};
    const qv::BalloonOptions move = qv::BALLOON_CLOSE_ON_MOUSE_MOVE;
    // Offsets of 3 pixels on both axes keep the balloon, while 4 on a single axis closes it.
    EXPECT_FALSE(qv::BalloonClosesOn(move, BalloonMouse::Move, start, {503, 397}));
    EXPECT_FALSE(qv::BalloonClosesOn(move, BalloonMouse::Move, start, {497, 403}));
    EXPECT_TRUE(qv::BalloonClosesOn(move, BalloonMouse::Move, start, {504, 400}));
    EXPECT_TRUE(qv::BalloonClosesOn(move, BalloonMouse::Move, start, {500, 396}));
    // A move of 100 pixels closes nothing unless the move bit is set.
    EXPECT_FALSE(
        qv::BalloonClosesOn(qv::kBalloonMouseCloseBits & ~move, BalloonMouse::Move, start, {600, 400}));
}

TEST(BalloonTipSize, HeaderClientAndWindow) {
    // Icon and title sit side by side with an 8 pixel gap, 16 + 8 + 100 = 124, and the taller one
    // sets the height. The gap appears only when both are present.
    EXPECT_EQ(qv::BalloonHeaderSize({16, 16}, {100, 14}), (BalloonSize{124, 16}));
    EXPECT_EQ(qv::BalloonHeaderSize({16, 16}, {100, 20}), (BalloonSize{124, 20}));
    EXPECT_EQ(qv::BalloonHeaderSize({0, 0}, {100, 14}), (BalloonSize{100, 14}));
    EXPECT_EQ(qv::BalloonHeaderSize({16, 16}, {0, 0}), (BalloonSize{16, 16}));
    // The width is the wider of header and message; the height is 16 + 45 + 8 = 69.
    EXPECT_EQ(qv::BalloonClientSize({124, 16}, {300, 45}), (BalloonSize{300, 69}));
    EXPECT_EQ(qv::BalloonClientSize({124, 16}, {50, 15}), (BalloonSize{124, 39}));
    // No message: icon and title only, and the 8 pixels below them.
    EXPECT_EQ(qv::BalloonClientSize({124, 16}, {0, 0}), (BalloonSize{124, 24}));
    // An 8 pixel margin on each side gives 124 + 16 = 140, and 24 + 16 plus the 20 pixel tail
    // gives 60.
    EXPECT_EQ(qv::BalloonWindowSize({124, 24}), (BalloonSize{140, 60}));
    EXPECT_EQ(qv::BalloonWrapWidth(kScreen), 640);
    // Half of 1281 rounds up to 641.
    EXPECT_EQ(qv::BalloonWrapWidth({100, 0, 1381, 1024}), 641);
}

TEST(BalloonTipPlace, QuadrantsSplitAtTheWorkAreasMiddle) {
    const BalloonRect area{100, 50, 1100, 850}; // middle at (600, 450)
    // The middle point itself counts as right and lower: quadrant 0 is upper right, 1 upper left,
    // 2 lower right, 3 lower left.
    EXPECT_EQ(qv::GetAnchorQuadrant({599, 449}, area), 1);
    EXPECT_EQ(qv::GetAnchorQuadrant({600, 449}, area), 0);
    EXPECT_EQ(qv::GetAnchorQuadrant({600, 450}, area), 2);
    EXPECT_EQ(qv::GetAnchorQuadrant({599, 450}, area), 3);
}

TEST(BalloonTipPlace, UpperLeftHangsBelowWithTheTailAtAQuarter) {
    const BalloonLayout l = qv::PlaceBalloon({300, 200}, {216, 100}, kScreen);
    EXPECT_EQ(l.quadrant, 1);
    // 196 / 4 = 49, so the tip sits at x 49 and the window starts at 300 - 49 = 251.
    const int c = (216 - 20) / 4;
    EXPECT_EQ(l.tail[0], (BalloonPoint{c + 20, 21}));
    EXPECT_EQ(l.tail[1], (BalloonPoint{c, 1}));
    EXPECT_EQ(l.tail[2], (BalloonPoint{c, 21}));
    // The window is 100 high, so it spans y 199 to 299 with the tip one pixel below its top edge.
    EXPECT_EQ(l.window, (BalloonRect{300 - c, 199, 300 - c + 216, 299}));
    // The body begins below the 20 pixel tail, and the client is inset 8 pixels from it.
    EXPECT_EQ(l.body, (BalloonRect{0, 20, 216, 100}));
    EXPECT_EQ(l.client, (BalloonRect{8, 28, 208, 92}));
    EXPECT_EQ(TipOnScreen(l), (BalloonPoint{300, 200}));
}

TEST(BalloonTipPlace, LowerRightStandsAboveWithTheTailAtThreeQuarters) {
    const BalloonLayout l = qv::PlaceBalloon({1000, 900}, {216, 100}, kScreen);
    EXPECT_EQ(l.quadrant, 2);
    const int c = (216 - 20) / 4;
    // Here the tail points down from the body's bottom edge at 80, with its tip at (167, 98).
    EXPECT_EQ(l.tail[0], (BalloonPoint{3 * c, 78}));
    EXPECT_EQ(l.tail[1], (BalloonPoint{3 * c + 20, 98}));
    EXPECT_EQ(l.tail[2], (BalloonPoint{3 * c + 20, 78}));
    EXPECT_EQ(l.body, (BalloonRect{0, 0, 216, 80}));
    EXPECT_EQ(l.client, (BalloonRect{8, 8, 208, 72}));
    EXPECT_EQ(TipOnScreen(l), (BalloonPoint{1000, 900}));
}

TEST(BalloonTipPlace, SidewaysItMovesInsideAndTheTipStaysOnTheAnchor) {
    for (const BalloonPoint anchor :
         {BalloonPoint{5, 100}, BalloonPoint{1275, 100}, BalloonPoint{0, 1000}, BalloonPoint{1279, 1000}}) {
        SCOPED_TRACE(anchor.x * 10000 + anchor.y);
        // At each screen edge the window shifts inward while the tail moves along it, keeping the
        // tip on the anchor.
        const BalloonLayout l = qv::PlaceBalloon(anchor, {216, 100}, kScreen);
        EXPECT_GE(l.window.left, kScreen.left);
        EXPECT_LE(l.window.right, kScreen.right);
        EXPECT_EQ(TipOnScreen(l), anchor);
    }
}

TEST(BalloonTipPlace, VerticallyOnlyTheBodyIsHeldInside) {
    // A work area that starts below a panel at the top; the anchor lies above it.
    const BalloonRect area{0, 30, 1280, 1024};
    const BalloonLayout below = qv::PlaceBalloon({400, 5}, {216, 100}, area);
    // The window top is 10 and the body top 30, so the tip is pulled off the anchor's y.
    EXPECT_EQ(below.window.top + qv::kBalloonTail, area.top);
    EXPECT_EQ(TipOnScreen(below).x, 400);
    EXPECT_NE(TipOnScreen(below).y, 5);
    // Near the bottom, the body's lower edge is held at the work area's bottom.
    const BalloonRect low{0, 0, 1280, 600};
    const BalloonLayout above = qv::PlaceBalloon({400, 650}, {216, 100}, low);
    // x 400 lies left of the middle 640 and y 650 below 300: lower left.
    EXPECT_EQ(above.quadrant, 3);
    EXPECT_EQ(above.window.bottom - qv::kBalloonTail, low.bottom);
    // A balloon whose tail may leave the work area by its 20 pixels is left where it is.
    const BalloonLayout edge = qv::PlaceBalloon({400, 598}, {216, 100}, low);
    EXPECT_EQ(TipOnScreen(edge), (BalloonPoint{400, 598}));
}

TEST(BalloonTipPlace, ANarrowBalloonKeepsItsTailInside) {
    for (const BalloonPoint anchor : {BalloonPoint{300, 200}, BalloonPoint{1000, 900}}) {
        const BalloonLayout l = qv::PlaceBalloon(anchor, {16, 60}, kScreen);
        for (const BalloonPoint& p : l.tail) {
            EXPECT_GE(p.x, 8);
            // A window only 16 wide leaves x 8 as the only allowed value for all three tail
            // points.
            EXPECT_LE(p.x, 16 - 8);
        }
    }
}

TEST(BalloonTipShape, BodyAndTailMakeOneOutlineWithItsFrame) {
    const BalloonLayout l = qv::PlaceBalloon({300, 200}, {216, 100}, kScreen);
    const qv::BalloonShape shape(l);
    EXPECT_TRUE(shape.Contains(l.tail[1].x, l.tail[1].y)); // the tip itself
    EXPECT_TRUE(shape.Contains(l.tail[2].x, 10));          // inside the tail
    EXPECT_FALSE(shape.Contains(l.tail[0].x + 5, 10));     // beside it
    EXPECT_FALSE(shape.Contains(0, 0));
    EXPECT_FALSE(shape.Contains(0, 20)); // the rounded corners
    EXPECT_FALSE(shape.Contains(215, 99));
    EXPECT_TRUE(shape.Contains(12, 20));  // the body's top edge past the corner
    EXPECT_TRUE(shape.Contains(108, 60)); // the middle

    const qv::BalloonShape framed(l);
    auto inFrame = [&](int x, int y) {
        for (const qv::BalloonRun& run : framed.FrameRuns())
            if (run.y == y && x >= run.x && x < run.x + run.length) return true;
        return false;
    };
    EXPECT_TRUE(inFrame(l.tail[1].x, l.tail[1].y));
    EXPECT_TRUE(inFrame(108, 20));
    EXPECT_TRUE(inFrame(0, 60));
    EXPECT_TRUE(inFrame(215, 60));
    EXPECT_TRUE(inFrame(108, 99));
    EXPECT_FALSE(inFrame(108, 60));
    // Below the tail the body is open: its top edge there is inside the tail's base.
    EXPECT_FALSE(inFrame(l.tail[2].x + 3, 21));

    int pixels = 0;
    for (const qv::BalloonRun& run : shape.Runs())
        pixels += run.length;
    // The lower bound allows up to 144 pixels cut at each of the four corners, and the upper bound
    // at most a 20 by 20 tail added to the 216 by 80 body.
    EXPECT_GT(pixels, 216 * 80 - 4 * 144);
    EXPECT_LT(pixels, 216 * 80 + 20 * 20);
}

} // namespace
