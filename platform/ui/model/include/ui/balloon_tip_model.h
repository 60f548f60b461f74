#pragma once

#include <cstdint>
#include <vector>

#include "ui/geometry_model.h"

// The arithmetic of the balloon tip: which mouse events close it, how large it is, where it
// stands beside the spot it points at, and its outline. Free of wx, so that it is tested without
// a display.
namespace qv {

// What a balloon does; a set of these bits.
using BalloonOptions = std::uint32_t;
constexpr BalloonOptions BALLOON_CLOSE_ON_LBUTTON_UP = 0x0001;
constexpr BalloonOptions BALLOON_CLOSE_ON_MBUTTON_UP = 0x0002;
constexpr BalloonOptions BALLOON_CLOSE_ON_RBUTTON_UP = 0x0004;
constexpr BalloonOptions BALLOON_CLOSE_ON_LBUTTON_DOWN = 0x0008;
constexpr BalloonOptions BALLOON_CLOSE_ON_MBUTTON_DOWN = 0x0010;
constexpr BalloonOptions BALLOON_CLOSE_ON_RBUTTON_DOWN = 0x0020;
constexpr BalloonOptions BALLOON_CLOSE_ON_MOUSE_MOVE = 0x0040;
constexpr BalloonOptions BALLOON_DELETE_ON_CLOSE = 0x0200;
constexpr BalloonOptions BALLOON_NO_FADE_IN = 0x4000;
constexpr BalloonOptions BALLOON_NO_FADE_OUT = 0x8000;

constexpr BalloonOptions kBalloonMouseCloseBits = 0x007F;
constexpr BalloonOptions kBalloonButtonUpBits = 0x0007;

// The cursor may wander this far (in x and in y) before a balloon that closes on mouse moves goes.
constexpr int kBalloonHoverTolerance = 3;

enum class BalloonMouse { LeftDown, LeftUp, MiddleDown, MiddleUp, RightDown, RightUp, Move, DoubleClick };

using BalloonPoint = UiPoint;

using BalloonSize = UiSize;

using BalloonRect = UiRect;

// Whether a mouse event in any window of the program closes a balloon with these options; a move
// closes only when the cursor has gone further than the hover tolerance from where it was when
// the balloon appeared. Double-clicks never close.
bool BalloonClosesOn(BalloonOptions options, BalloonMouse event, BalloonPoint cursorStart = {},
                     BalloonPoint cursorNow = {}, int hoverTolerance = kBalloonHoverTolerance);

// The header: the icon, then the one-line title, which starts at the icon's right edge; 8 pixels
// are counted between the two in the width when both are there.
BalloonSize BalloonHeaderSize(BalloonSize icon, BalloonSize title);
// The width at which the message wraps: half the work area's width.
int BalloonWrapWidth(const BalloonRect& workArea);
// The client area: header above message, 8 pixels between them.
BalloonSize BalloonClientSize(BalloonSize header, BalloonSize content);
// The window: an 8-pixel border on every side and 20 pixels of tail.
BalloonSize BalloonWindowSize(BalloonSize client);

constexpr int kBalloonBorder = 8;
constexpr int kBalloonTail = 20;
constexpr int kBalloonCorner = 24; // width and height of the body's corner ellipses

// Where the anchor lies in the work area: 0 upper right, 1 upper left, 2 lower right, 3 lower left.
// A balloon for an anchor in the upper half hangs below it, one in the lower half stands above it.
int GetAnchorQuadrant(BalloonPoint anchor, const BalloonRect& workArea);

// A balloon's place on the screen and its shape in window coordinates.
struct BalloonLayout {
    int quadrant = 0;
    BalloonRect window;   // on the screen
    BalloonRect body;     // the rounded body, in the window
    BalloonPoint tail[3]; // the tail's triangle; tail[1] is its tip
    BalloonRect client;   // where title and message go, in the window
    bool operator==(const BalloonLayout& o) const;
};

// Places a balloon of `window` size so that its tip points at `anchor` (screen coordinates):
// the tail at three quarters of the width for an anchor in the right half, at one quarter in the
// left half. A balloon that would leave the work area sideways moves inside and its tip moves back
// onto the anchor; vertically only the body, without the tail, is held inside.
BalloonLayout PlaceBalloon(BalloonPoint anchor, BalloonSize window, const BalloonRect& workArea);

// One row of pixels, [x, x + length) on line y.
struct BalloonRun {
    int x = 0;
    int y = 0;
    int length = 0;
    bool operator==(const BalloonRun& o) const { return x == o.x && y == o.y && length == o.length; }
};

// The balloon's outline as pixels of its window: the rounded body and the tail together.
class BalloonShape {
public:
    explicit BalloonShape(const BalloonLayout& layout);
    bool Contains(int x, int y) const;
    // The pixels inside the outline, row by row.
    std::vector<BalloonRun> Runs() const;
    // The pixels of the one-pixel frame: those inside with a neighbour (left, right, above or
    // below) outside.
    std::vector<BalloonRun> FrameRuns() const;
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    std::vector<BalloonRun> RunsWhere(bool frameOnly) const;
    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint8_t> m_inside;
};

} // namespace qv
