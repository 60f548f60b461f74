#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class CxImage;

// The image list's thumbnails without any window: a picture fitted into a square cell with a one
// pixel frame, enlarged or reduced by the nearest pixel, centred on the window colour.
namespace qv {

// `width` and `height` scaled into a box of boxWidth × boxHeight keeping the aspect ratio, each
// step truncated: the height for the full box width first; when that is too high, the width for
// the full box height. Small pictures grow to fill the box (1 × 1 gives boxWidth × boxHeight).
void FitImageSize(int& width, int& height, int boxWidth, int boxHeight);

// The three cell sizes of every row, in the order the lists are filled.
constexpr std::array<int, 3> kThumbnailCells = {96, 48, 16};

struct ThumbnailPlace {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const ThumbnailPlace& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};
// Where a width × height picture is drawn in a cell of cx × cy: fitted into the cell less its
// frame and centred (200 × 100 in the 96 cell: 94 × 47 at (1, 24)).
ThumbnailPlace PlaceThumbnail(int width, int height, int cx, int cy);

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
};

// One cell as top-down RGB rows, three bytes a pixel.
struct ThumbnailCell {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    Rgb At(int x, int y) const {
        const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 3;
        return Rgb{rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

// The cell for `picture` (at any size): filled with `frame`, its inside (1, 1)-(cx - 1, cy - 1)
// with `window`, and the picture, sampled by the nearest pixel (as the kit resamples) straight to
// the size PlaceThumbnail gives, over it; alpha blends onto the window colour. An empty cell of the
// frame colour when the picture has no pixels.
ThumbnailCell ComposeThumbnail(const CxImage& picture, int cx, int cy, Rgb frame, Rgb window);

} // namespace qv
