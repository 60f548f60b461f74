/*
 * Computes the geometry and closing rules of a balloon tip without drawing anything.
 * BalloonClosesOn matches a mouse event against the option bits. The size functions stack the icon
 * and title header over the content, then add the border and the tail. PlaceBalloon picks a
 * quadrant from where the anchor lies in the work area, puts the tail on the top or bottom edge
 * with its tip on the anchor, and shifts the window into the work area. BalloonShape rasterizes
 * the body and tail of that layout into a pixel mask and reports it as horizontal runs, either
 * whole or only its frame.
 */
#include "ui/balloon_tip_model.h"

#include <algorithm>
#include <cstdlib>

namespace qv {

namespace {

BalloonOptions BitOf(BalloonMouse event) {
    switch (event) {
    case BalloonMouse::LeftDown:
        return BALLOON_CLOSE_ON_LBUTTON_DOWN;
    case BalloonMouse::LeftUp:
        return BALLOON_CLOSE_ON_LBUTTON_UP;
    case BalloonMouse::MiddleDown:
        return BALLOON_CLOSE_ON_MBUTTON_DOWN;
    case BalloonMouse::MiddleUp:
        return BALLOON_CLOSE_ON_MBUTTON_UP;
    case BalloonMouse::RightDown:
        return BALLOON_CLOSE_ON_RBUTTON_DOWN;
    case BalloonMouse::RightUp:
        return BALLOON_CLOSE_ON_RBUTTON_UP;
    case BalloonMouse::Move:
        return BALLOON_CLOSE_ON_MOUSE_MOVE;
    case BalloonMouse::DoubleClick:
        // A double click has no option bit, so it never closes the balloon.
        return 0;
    }
    return 0;
}

// Twice the signed area of (a, b, p): which side of the line a-b the point p lies on.
long long Side(BalloonPoint a, BalloonPoint b, int x, int y) {
    // The products of two coordinate differences can exceed the int range, hence long long.
    return (long long)(b.x - a.x) * (y - a.y) - (long long)(b.y - a.y) * (x - a.x);
}

// The triangle with its edges, so that even a tail squeezed into a line keeps its pixels.
bool InTriangle(const BalloonPoint (&t)[3], int x, int y) {
    const long long s1 = Side(t[0], t[1], x, y);
    const long long s2 = Side(t[1], t[2], x, y);
    const long long s3 = Side(t[2], t[0], x, y);
    const bool anyNegative = s1 < 0 || s2 < 0 || s3 < 0;
    const bool anyPositive = s1 > 0 || s2 > 0 || s3 > 0;
    // Mixed signs put the point outside. A zero sign means the point lies on that edge, and it
    // still counts as inside.
    if (anyNegative && anyPositive) return false;
    if (anyNegative || anyPositive) return true;
    // A triangle without area: inside only between its points.
    const int minX = std::min({t[0].x, t[1].x, t[2].x}), maxX = std::max({t[0].x, t[1].x, t[2].x});
    const int minY = std::min({t[0].y, t[1].y, t[2].y}), maxY = std::max({t[0].y, t[1].y, t[2].y});
    // Only reached when all three signs are zero, that is when the point is collinear with a
    // triangle that has collapsed into a line; the bounding box then limits it to the segment.
    return x >= minX && x <= maxX && y >= minY && y <= maxY;
}

// A pixel of the body: inside the rectangle and, near a corner, inside that corner's ellipse.
bool InBody(const BalloonRect& body, int x, int y) {
    if (x < body.left || x >= body.right || y < body.top || y >= body.bottom) return false;
    // Each corner is an ellipse whose radii are half the corner size, capped at half the body's
    // width or height.
    const double rx = std::min(kBalloonCorner, body.Width()) / 2.0;
    const double ry = std::min(kBalloonCorner, body.Height()) / 2.0;
    // Tests pixel centres. For example, with the body's left edge at 0 and rx 4, pixel x = 0 has
    // its centre at 0.5, which lies in the corner band, so cx becomes 4 and dx becomes (0.5 - 4) /
    // 4 = -0.875.
    const double px = x + 0.5, py = y + 0.5;
    double cx = px, cy = py; // the nearest centre of a corner ellipse, or the pixel itself
    if (px < body.left + rx)
        cx = body.left + rx;
    else if (px > body.right - rx)
        cx = body.right - rx;
    if (py < body.top + ry)
        cy = body.top + ry;
    else if (py > body.bottom - ry)
        cy = body.bottom - ry;
    // A zero radius means square corners: every pixel of the rectangle is inside.
    if (rx <= 0 || ry <= 0) return true;
    const double dx = (px - cx) / rx, dy = (py - cy) / ry;
    return dx * dx + dy * dy <= 1.0;
}

} // namespace

bool BalloonClosesOn(BalloonOptions options, BalloonMouse event, BalloonPoint cursorStart,
                     BalloonPoint cursorNow, int hoverTolerance) {
    // An event whose bit is not in the options never closes the balloon.
    if ((options & BitOf(event)) == 0) return false;
    if (event != BalloonMouse::Move) return true;
    // A move closes the balloon only once the cursor leaves the square of hoverTolerance around
    // where it started. With a tolerance of 3, a move of 3 pixels keeps it open and a move of 4
    // closes it.
    return std::abs(cursorNow.x - cursorStart.x) > hoverTolerance ||
           std::abs(cursorNow.y - cursorStart.y) > hoverTolerance;
}

BalloonSize BalloonHeaderSize(BalloonSize icon, BalloonSize title) {
    BalloonSize header = icon;
    if (title.width > 0 || title.height > 0) {
        // The 8-pixel gap between icon and title is added only when both are present.
        if (header.width > 0) header.width += 8;
        header.width += title.width;
        header.height = std::max(header.height, title.height);
    }
    return header;
}

int BalloonWrapWidth(const BalloonRect& workArea) {
    // Half the work area, rounded up: a width of 1001 gives 1001 - 500 = 501.
    return workArea.Width() - workArea.Width() / 2;
}

BalloonSize BalloonClientSize(BalloonSize header, BalloonSize content) {
    // The header and the content are stacked with 8 pixels between them.
    return {std::max(header.width, content.width), header.height + content.height + 8};
}

BalloonSize BalloonWindowSize(BalloonSize client) {
    // The border goes on all four sides; the tail's height is added once.
    return {client.width + 2 * kBalloonBorder, client.height + 2 * kBalloonBorder + kBalloonTail};
}

int GetAnchorQuadrant(BalloonPoint anchor, const BalloonRect& workArea) {
    // Quadrants: 0 top-right, 1 top-left, 2 bottom-right, 3 bottom-left. An anchor exactly on a
    // middle line counts as right or bottom.
    const int midY = workArea.top + (workArea.bottom - workArea.top) / 2;
    const int midX = workArea.left + (workArea.right - workArea.left) / 2;
    const bool left = anchor.x < midX;
    if (anchor.y < midY) return left ? 1 : 0;
    return left ? 3 : 2;
}

bool BalloonLayout::operator==(const BalloonLayout& o) const {
    return quadrant == o.quadrant && window == o.window && body == o.body && client == o.client &&
           tail[0] == o.tail[0] && tail[1] == o.tail[1] && tail[2] == o.tail[2];
}

BalloonLayout PlaceBalloon(BalloonPoint anchor, BalloonSize size, const BalloonRect& workArea) {
    const int w = size.width, h = size.height;
    BalloonLayout layout;
    layout.quadrant = GetAnchorQuadrant(anchor, workArea);
    // Because of the truncation, a width smaller than the tail gives a c of zero or below; the
    // clamp further down pulls the tail back into the window.
    const int c = (w - kBalloonTail) / 4; // truncated towards zero, also below zero
    const bool tailOnTop = layout.quadrant == 0 || layout.quadrant == 1;
    const bool tailRight = layout.quadrant == 0 || layout.quadrant == 2;
    // The body takes the whole window except the kBalloonTail rows on the tail's side.
    layout.body = tailOnTop ? BalloonRect{0, kBalloonTail, w, h} : BalloonRect{0, 0, w, h - kBalloonTail};
    const int baseY = tailOnTop ? 21 : h - 22;
    const int tipY = tailOnTop ? 1 : h - 2;
    // The tail leans towards the middle of the screen: its tip is at the outer end of its base.
    const int baseLeft = tailRight ? 3 * c : c;
    const int tipX = tailRight ? 3 * c + 20 : c;
    const int baseRight = tailRight ? 3 * c + 20 : c + 20;
    // tail[2] always lies straight below or above the tip and tail[0] at the inner end of the
    // base, so the tail is a right triangle.
    layout.tail[0] = {tailRight ? baseLeft : baseRight, baseY};
    layout.tail[1] = {tipX, tipY};
    layout.tail[2] = {tailRight ? baseRight : baseLeft, baseY};
    // The clamp keeps the tail inside the border of a narrow balloon, though it may flatten the
    // triangle into a line, which InTriangle still fills.
    for (BalloonPoint& p : layout.tail)
        p.x = std::max(kBalloonBorder, std::min(p.x, w - kBalloonBorder));

    BalloonPoint& tip = layout.tail[1];
    // The window is placed so that the tip lands exactly on the anchor.
    int left = anchor.x - tip.x;
    int top = anchor.y - tip.y;
    // A horizontal shift moves the tip the other way inside the window, so it stays on the anchor.
    // For example, anchor x 5 with tip x 30 and the work area starting at 0 gives left -25, then d
    // = 25, so left becomes 0 and tip x becomes 5.
    if (left < workArea.left) {
        const int d = workArea.left - left;
        left += d;
        tip.x -= d;
    } else if (left + w >= workArea.right) {
        const int d = left + w - workArea.right;
        left -= d;
        tip.x += d;
    }
    // The vertical checks keep the body, not the tail rows, inside the work area, and they move
    // the whole window, tip included.
    if (top + kBalloonTail < workArea.top)
        top += workArea.top - (top + kBalloonTail);
    else if (top + h - kBalloonTail >= workArea.bottom)
        top -= top + h - kBalloonTail - workArea.bottom;
    layout.window = {left, top, left + w, top + h};

    // The client area lies inside the border on every side, minus the tail rows on the tail's
    // side.
    BalloonRect client{kBalloonBorder, kBalloonBorder, w - kBalloonBorder, h - kBalloonBorder};
    if (tailOnTop)
        client.top += kBalloonTail;
    else
        client.bottom -= kBalloonTail;
    // A balloon too small for its border gives an empty client area, never an inverted one.
    client.right = std::max(client.right, client.left);
    client.bottom = std::max(client.bottom, client.top);
    layout.client = client;
    return layout;
}

BalloonShape::BalloonShape(const BalloonLayout& layout)
    : m_width(std::max(0, layout.window.Width())), m_height(std::max(0, layout.window.Height())),
      m_inside(size_t(m_width) * size_t(m_height), 0) {
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
            m_inside[size_t(y) * size_t(m_width) + size_t(x)] =
                InBody(layout.body, x, y) || InTriangle(layout.tail, x, y);
}

bool BalloonShape::Contains(int x, int y) const {
    // Pixels outside the mask count as outside, which lets the frame test in RunsWhere probe
    // neighbours past the edges.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return false;
    return m_inside[size_t(y) * size_t(m_width) + size_t(x)] != 0;
}

std::vector<BalloonRun> BalloonShape::Runs() const {
    return RunsWhere(false);
}

std::vector<BalloonRun> BalloonShape::FrameRuns() const {
    return RunsWhere(true);
}

std::vector<BalloonRun> BalloonShape::RunsWhere(bool frameOnly) const {
    std::vector<BalloonRun> runs;
    for (int y = 0; y < m_height; ++y) {
        int start = -1;
        // The loop runs one past the last column, so a run that reaches the right edge is still
        // closed and stored.
        for (int x = 0; x <= m_width; ++x) {
            bool on = x < m_width && Contains(x, y);
            if (on && frameOnly)
                on = !Contains(x - 1, y) || !Contains(x + 1, y) || !Contains(x, y - 1) || !Contains(x, y + 1);
            if (on && start < 0) start = x;
            if (!on && start >= 0) {
                // Each run is its start x, its row and its length.
                runs.push_back({start, y, x - start});
                start = -1;
            }
        }
    }
    return runs;
}

} // namespace qv
