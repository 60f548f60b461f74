#pragma once

#include <cstdint>
#include <string>

// The colour grid's arithmetic, free of wx: 16 columns and 16 rows of cells over the client area,
// neighbours sharing their border line, the cell under a point, and the tooltip text of a colour.
namespace qv {

constexpr int kColorTableColumns = 16;
constexpr int kColorTableCells = 256;

// A cell's rectangle in client pixels; right and bottom are exclusive.
struct CellRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

class ColorTableGeometry {
public:
    ColorTableGeometry(int clientWidth, int clientHeight);

    // The place of cell `index` (0 to count - 1, at most 255); false for any other index.
    bool GetCellRect(int index, int count, CellRect& rect) const;
    // The cell under (x, y): cells are tried row by row, and the first one holding the point
    // whose index is below `count` wins, so a shared border belongs to the lower index; -1 for
    // none.
    int HitTest(int x, int y, int count) const;

private:
    CellRect Cell(int index) const;

    double m_cellWidth;
    double m_cellHeight;
};

// "R=255 G=128 B=0".
std::string ColorToolTipText(uint8_t red, uint8_t green, uint8_t blue);

} // namespace qv
