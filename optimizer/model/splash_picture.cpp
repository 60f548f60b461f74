/*
 * Paints the program's splash picture into an 8-bit palette image and prepares it for a screen.
 * DrawSplashPicture sets up 194 palette entries and gives each pixel a diagonal background index.
 * It then overdraws an orange ring with a slanted tail, writes the title in block letters twice
 * (shadow first), and underlines it. The local Put takes rows counted from the top, flips them
 * into the image's rows and drops points off the picture. PrepareSplashForDisplay reduces a deeper
 * picture to a halftone palette only for an 8-bit display, and SplashPosition centres the picture
 * on the screen.
 */
#include "optimizer/splash_picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/color_depth.h"

namespace qv {
namespace {

// Palette: 0..127 the background from deep blue to teal, 128..191 the mark's orange shades,
// 192 white, 193 a dark blue for the letters' shadow.
constexpr uint8_t kOrangeFirst = 128, kWhite = 192, kShadow = 193;

// Block letters of 5 x 7 cells, rows from the top.
struct Glyph {
    char letter;
    // Each row string holds five cells: '#' is drawn and '.' is left as it is.
    const char* rows[7];
};
constexpr Glyph kGlyphs[] = {
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'3', {"####.", "....#", "....#", ".###.", "....#", "....#", "####."}},
};

// Linear search. A character with no glyph, such as the blank, gives null; DrawText skips it and
// still advances past its place.
const Glyph* FindGlyph(char letter) {
    for (const Glyph& glyph : kGlyphs)
        if (glyph.letter == letter) return &glyph;
    return nullptr;
}

void Put(CxImage& picture, int x, int yFromTop, uint8_t index) {
    // Points off the picture are dropped silently, so shapes and letters may run over the edges.
    if (x < 0 || yFromTop < 0 || x >= picture.Width() || yFromTop >= picture.Height()) return;
    // SetPixelIndexAt counts y from the bottom, so row 0 from the top maps to Height() - 1.
    picture.SetPixelIndexAt(x, picture.Height() - 1 - yFromTop, index);
}

// Each character advances 6 cells (five for the glyph and one gap), and each '#' becomes a
// cell-by-cell square; with cell 6, the third character starts 72 pixels right of left.
void DrawText(CxImage& picture, const char* text, int left, int top, int cell, uint8_t index) {
    for (int n = 0; text[n]; ++n) {
        const Glyph* glyph = FindGlyph(text[n]);
        if (!glyph) continue;
        for (int row = 0; row < 7; ++row)
            for (int column = 0; column < 5; ++column) {
                if (glyph->rows[row][column] != '#') continue;
                for (int dy = 0; dy < cell; ++dy)
                    for (int dx = 0; dx < cell; ++dx)
                        Put(picture, left + n * 6 * cell + column * cell + dx, top + row * cell + dy, index);
            }
    }
}

} // namespace

bool DrawSplashPicture(CxImage& picture) {
    // If the image can't be created, nothing is drawn and the result is false.
    if (!picture.Create(kSplashWidth, kSplashHeight, 8, FORMAT_PNG)) return false;
    for (uint32_t i = 0; i < 128; ++i)
        picture.SetPaletteColourAt(i, uint8_t(10 + i / 4), uint8_t(30 + i), uint8_t(90 + i));
    for (uint32_t i = 0; i < 64; ++i)
        picture.SetPaletteColourAt(kOrangeFirst + i, 255, uint8_t(110 + 2 * i), uint8_t(20 + i / 2));
    picture.SetPaletteColourAt(kWhite, 255, 255, 255);
    picture.SetPaletteColourAt(kShadow, 8, 20, 60);

    // The ring is centred horizontally at y 112, counted from the top, and is 24 pixels thick
    // between radii 46 and 70.
    const double centreX = kSplashWidth / 2.0, centreY = 112.0, outer = 70.0, inner = 46.0;
    // Every pixel is written exactly once: the background index first, replaced by an orange index
    // where the ring or tail covers it. The background runs from 0 at the top-left to 127 at the
    // bottom-right.
    for (int y = 0; y < kSplashHeight; ++y)
        for (int x = 0; x < kSplashWidth; ++x) {
            // The background brightens from the top-left corner to the bottom-right one.
            uint8_t index = uint8_t(127 * (x + y) / (kSplashWidth + kSplashHeight - 2));
            const double dx = x - centreX, dy = y - centreY, distance = std::sqrt(dx * dx + dy * dy);
            const bool ring = distance >= inner && distance <= outer;
            // The mark's tail: a slanted bar leaving the ring at its lower right.
            const double along = (dx + dy) / std::sqrt(2.0), across = (dx - dy) / std::sqrt(2.0);
            // along measures distance along the down-right diagonal and across measures distance
            // from it. The tail runs from the inner radius to 34 pixels past the outer one and is
            // 22 pixels wide.
            const bool tail = along > inner && along < outer + 34 && std::fabs(across) < 11;
            // The shade depends only on the row: rows up to 40 get the first orange, and each 2.6
            // rows below that one step lighter, up to 63. For example, row 106 gives 128 + 25.38,
            // stored as 153.
            if (ring || tail) index = uint8_t(kOrangeFirst + std::min(63.0, std::max(0.0, (y - 40) / 2.6)));
            Put(picture, x, y, index);
        }
    // Ten characters of 6 cells each, minus the last gap, make 354 pixels with cell 6, centred on
    // the picture.
    const int cell = 6, textWidth = 10 * 6 * cell - cell, left = (kSplashWidth - textWidth) / 2;
    // The shadow goes 3 pixels right and down and is drawn first, so the white text on top leaves
    // it visible only at the lower right.
    DrawText(picture, "QUORVANE 3", left + 3, 233, cell, kShadow);
    DrawText(picture, "QUORVANE 3", left, 230, cell, kWhite);
    // Underline three pixel rows high, starting at row 290, exactly as wide as the text.
    for (int x = left; x < left + textWidth; ++x)
        for (int y = 290; y < 293; ++y)
            Put(picture, x, y, kOrangeFirst + 40);
    return true;
}

std::array<RGBQUAD, 256> HalftonePalette() {
    CxImage cube;
    std::array<RGBQUAD, 256> table{};
    // The 1x1 image only carries the stock palette; if it can't be created, the table stays
    // zero-filled.
    if (cube.Create(1, 1, 8, FORMAT_UNKNOWN)) {
        cube.ApplyStockPalette();
        // Copies the whole table's size, 256 entries, from the image's palette.
        std::memcpy(table.data(), cube.PaletteData(), sizeof table);
    }
    for (RGBQUAD& entry : table)
        entry.rgbReserved = 0;
    return table;
}

bool PrepareSplashForDisplay(CxImage& picture, int displayBits) {
    // Only a picture deeper than 8 bits on an 8-bit display is reduced; in every other case
    // nothing changes and the result is false.
    if (displayBits != 8 || picture.Bpp() <= 8) return false;
    const std::array<RGBQUAD, 256> table = HalftonePalette();
    return ReduceColorDepth(picture, 8, true, table.data(), 0);
}

SplashPoint SplashPosition(int screenWidth, int screenHeight, int pictureWidth, int pictureHeight) {
    // The two halves are taken separately in integers: a 1025-wide screen and a 400-wide picture
    // give x 312.
    return {screenWidth / 2 - pictureWidth / 2, screenHeight / 2 - pictureHeight / 2};
}

} // namespace qv
