/*
 * Lays out a grid of colour cells over a client area, finds the cell under a point, and formats a
 * colour's tooltip. Cell edges come from fractional cell sizes truncated per edge, so the rounding
 * never accumulates across a row.
 */
#include "ui/color_table_ctrl_model.h"

#include <cmath>

namespace qv {

ColorTableGeometry::ColorTableGeometry(int clientWidth, int clientHeight)
    : m_cellWidth(double(clientWidth - 1) * 0.0625), m_cellHeight(double(clientHeight - 1) * 0.0625) {}

CellRect ColorTableGeometry::Cell(int index) const {
    const int column = index % kColorTableColumns, row = index / kColorTableColumns;
    CellRect r;
    r.left = int(std::trunc(column * m_cellWidth));
    r.top = int(std::trunc(row * m_cellHeight));
    // The +1 lets neighbouring cells share their border line. Where cells touch, HitTest reports
    // the lower index, because it scans upwards from 0.
    r.right = int(std::trunc((column + 1) * m_cellWidth)) + 1;
    r.bottom = int(std::trunc((row + 1) * m_cellHeight)) + 1;
    return r;
}

bool ColorTableGeometry::GetCellRect(int index, int count, CellRect& rect) const {
    // An index is rejected when it is past the colours in use or past the table's cells.
    if (index < 0 || index >= count || index >= kColorTableCells) return false;
    rect = Cell(index);
    return true;
}

int ColorTableGeometry::HitTest(int x, int y, int count) const {
    for (int index = 0; index < kColorTableCells && index < count; ++index)
        if (Cell(index).Contains(x, y)) return index;
    return -1;
}

std::string ColorToolTipText(uint8_t red, uint8_t green, uint8_t blue) {
    // Gives text such as "R=255 G=0 B=128": std::to_string takes each byte as a number, not as a
    // character.
    return "R=" + std::to_string(red) + " G=" + std::to_string(green) + " B=" + std::to_string(blue);
}

} // namespace qv
