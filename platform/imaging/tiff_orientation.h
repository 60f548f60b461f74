#pragma once

#include <cstdint>

// Where the pixels a TIFF stores go in the picture. The Orientation tag says where the file's
// first row and first column lie: 2 to 4 mirror the rows or turn the picture upside down, 5 to 8
// store the picture's columns as the file's rows (a picture on its side), so that the picture is
// as wide as the file has rows. Values other than 1 to 8 place as 1 does, as libtiff reads them.
class TiffPlacement {
public:
    // `width` and `height` as the file stores them.
    TiffPlacement(uint16_t orientation, uint32_t width, uint32_t height);

    uint32_t PictureWidth() const { return m_pictureWidth; }
    uint32_t PictureHeight() const { return m_pictureHeight; }
    // The file's rows are the picture's rows from the top, each from the left (orientation 1).
    bool Upright() const { return m_upright; }
    // The file's rows are the picture's columns (orientations 5 to 8).
    bool Turned() const { return m_turned; }

    // The picture's column and row, rows counted from the bottom as in the kit's bitmaps, of the
    // pixel in column `c` of the file's row `r`.
    int32_t X(uint32_t r, uint32_t c) const { return int32_t(m_x0 + m_xPerRow * r + m_xPerColumn * c); }
    int32_t Y(uint32_t r, uint32_t c) const { return int32_t(m_y0 + m_yPerRow * r + m_yPerColumn * c); }

private:
    uint32_t m_pictureWidth, m_pictureHeight;
    bool m_upright, m_turned;
    int64_t m_x0 = 0, m_xPerRow = 0, m_xPerColumn = 0;
    int64_t m_y0 = 0, m_yPerRow = 0, m_yPerColumn = 0;
};
