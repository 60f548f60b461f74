#pragma once

// Points, sizes and rectangles in pixels for the window layer's arithmetic, free of wx so that it
// is tested without a display. Each control's model names them after itself.
namespace qv {

struct UiPoint {
    int x = 0;
    int y = 0;
    bool operator==(const UiPoint& o) const { return x == o.x && y == o.y; }
};

struct UiSize {
    int width = 0;
    int height = 0;
    bool operator==(const UiSize& o) const { return width == o.width && height == o.height; }
};

// Left and top inside, right and bottom just outside.
struct UiRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool operator==(const UiRect& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

} // namespace qv
