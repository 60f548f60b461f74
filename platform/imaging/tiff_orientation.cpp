#include "tiff_orientation.h"

TiffPlacement::TiffPlacement(uint16_t orientation, uint32_t width, uint32_t height) {
    if (orientation < 1 || orientation > 8) orientation = 1;
    const bool onItsSide = orientation >= 5;
    m_pictureWidth = onItsSide ? height : width;
    m_pictureHeight = onItsSide ? width : height;
    m_upright = orientation == 1;
    m_turned = onItsSide;

    // From the top-left corner of the picture: which way a step along the file's row (a column)
    // and a step to the file's next row go.
    const int64_t lastColumn = int64_t(width) - 1, lastRow = int64_t(height) - 1;
    int64_t left = 0, top = 0;
    switch (orientation) {
    case 1: // rows top to bottom, each left to right
        m_xPerColumn = 1, top = 0, m_yPerRow = 1;
        break;
    case 2: // rows top to bottom, each right to left
        left = lastColumn, m_xPerColumn = -1, m_yPerRow = 1;
        break;
    case 3: // rows bottom to top, each right to left
        left = lastColumn, m_xPerColumn = -1, top = lastRow, m_yPerRow = -1;
        break;
    case 4: // rows bottom to top, each left to right
        m_xPerColumn = 1, top = lastRow, m_yPerRow = -1;
        break;
    case 5: // rows are the columns left to right, each top to bottom
        m_xPerRow = 1, m_yPerColumn = 1;
        break;
    case 6: // rows are the columns right to left, each top to bottom
        left = lastRow, m_xPerRow = -1, m_yPerColumn = 1;
        break;
    case 7: // rows are the columns right to left, each bottom to top
        left = lastRow, m_xPerRow = -1, top = lastColumn, m_yPerColumn = -1;
        break;
    default: // 8: rows are the columns left to right, each bottom to top
        m_xPerRow = 1, top = lastColumn, m_yPerColumn = -1;
        break;
    }
    m_x0 = left;
    // Rows from the top turned into the bitmap's rows from the bottom.
    m_y0 = int64_t(m_pictureHeight) - 1 - top;
    m_yPerRow = -m_yPerRow;
    m_yPerColumn = -m_yPerColumn;
}
