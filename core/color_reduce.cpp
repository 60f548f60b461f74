// Reduction of an image onto a palette of 2, 16 or 256 entries, with or without error diffusion.
//
// Memory rows are visited from row 0 (the bottom picture row) upwards, each from left to right.
// With diffusion the error of every pixel is pushed into the not yet visited neighbours of the
// source with the weights 7 (right), 2 (above left), 4 (above) and 1 (above right) sixteenths;
// each push truncates toward zero and clamps to 0..255, so pushes into one neighbour do not
// commute and are applied in visiting order.

#include <cstdint>

#include "color_diffusion.h"
#include "color_nearest.h"
#include "color_reduce_parallel.h"
#include "core/color_depth.h"
#include "core/thread_pool.h"
#include "imaging/ximage.h"

using colourdiffusion::ClampChannel;
using colourdiffusion::Bgr;
using colourdiffusion::LoadBgr;
using colourdiffusion::StoreBgr;
using colourdiffusion::Shares;
using colourdiffusion::ShareTable;
using colourdiffusion::Pushed;

namespace {

uint32_t SearchCount(const CxImage& image) {
    const uint32_t used = image.ColoursUsed();
    const uint32_t n = image.ColoursImportant() ? image.ColoursImportant() : used;
    return n > used ? used : n;
}

// The pass through the image's own pixel operations; works for every source depth (a palette
// source takes each pushed colour through its own palette, as writing a colour into it does).
void ReduceByPixelOperations(CxImage& source, CxImage& target, bool diffusion) {
    const int32_t width = source.Width();
    const int32_t height = source.Height();
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const RGBQUAD c = source.PixelColourAt(x, y);
            WritePixelColour(target, x, y, c, false);
            if (!diffusion) continue;
            const RGBQUAD chosen = target.PixelColourAt(x, y);
            const int er = int(c.rgbRed) - chosen.rgbRed;
            const int eg = int(c.rgbGreen) - chosen.rgbGreen;
            const int eb = int(c.rgbBlue) - chosen.rgbBlue;
            const auto push = [&](int32_t nx, int32_t ny, int weight) {
                if (nx < 0 || ny < 0 || nx >= width || ny >= height) return;
                RGBQUAD n = source.PixelColourAt(nx, ny);
                n.rgbRed = ClampChannel(n.rgbRed + weight * er / 16);
                n.rgbGreen = ClampChannel(n.rgbGreen + weight * eg / 16);
                n.rgbBlue = ClampChannel(n.rgbBlue + weight * eb / 16);
                WritePixelColour(source, nx, ny, n, false);
            };
            push(x + 1, y, 7);
            push(x - 1, y + 1, 2);
            push(x, y + 1, 4);
            push(x + 1, y + 1, 1);
        }
    }
}

// The same pass for a 24-bit source, on the rows directly and with the fast exact search;
// gives the same pixels and leaves the target's one-entry cache as the pass above would.
// False (nothing touched) when the search tables cannot be allocated.
bool ReduceTrueColour(CxImage& source, CxImage& target, bool diffusion) {
    const RGBQUAD* palette = target.PaletteData();
    NearestColourSearch search;
    if (!search.Init(palette, SearchCount(target))) return false;

    const int32_t width = source.Width();
    const int32_t height = source.Height();
    const bool bytePerIndex = target.Bpp() == 8;
    const auto store = [&](uint8_t* out, int32_t x, int32_t y, uint8_t index) {
        if (bytePerIndex)
            out[x] = index;
        else
            target.SetPixelIndexAt(x, y, index);
    };
    int red = 0, green = 0, blue = 0; // the pixel being written
    uint8_t index = 0;
    if (!diffusion) {
        for (int32_t y = 0; y < height; ++y) {
            const uint8_t* row = source.PixelRowAt(y);
            uint8_t* out = target.PixelRowAt(y);
            uint32_t lastRgb = 0xFFFFFFFFu; // runs of one colour cost one comparison
            for (int32_t x = 0; x < width; ++x) {
                const uint8_t* p = row + 3 * size_t(x);
                const uint32_t rgb = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
                if (rgb != lastRgb) {
                    index = search.Find(p[2], p[1], p[0]);
                    lastRgb = rgb;
                }
                store(out, x, y, index);
            }
            blue = row[3 * size_t(width - 1)];
            green = row[3 * size_t(width - 1) + 1];
            red = row[3 * size_t(width - 1) + 2];
        }
    } else {
        // The pixels that still receive error travel in registers: the one being written
        // (`value`; once the row below is done only its left neighbour pushes into it, and
        // nothing reads it afterwards) and, in the row above, the three the current pixel pushes
        // into: `done` (column x - 1, which gets its last push now and goes back to memory),
        // `middle` (x) and `ahead` (x + 1). Each still gets its pushes one by one, in order.
        const ShareTable shares;
        for (int32_t y = 0; y < height; ++y) {
            const uint8_t* row = source.PixelRowAt(y);
            uint8_t* above = y + 1 < height ? source.PixelRowAt(y + 1) : nullptr;
            uint8_t* out = target.PixelRowAt(y);
            Bgr value = LoadBgr(row), done, middle, ahead;
            if (above) {
                middle = LoadBgr(above);
                if (width > 1) ahead = LoadBgr(above + 3);
            }
            for (int32_t x = 0; x < width; ++x) {
                index = search.Find(uint8_t(value.red), uint8_t(value.green), uint8_t(value.blue));
                store(out, x, y, index);
                const RGBQUAD& chosen = palette[index];
                const Shares& b = shares[value.blue - chosen.rgbBlue];
                const Shares& g = shares[value.green - chosen.rgbGreen];
                const Shares& r = shares[value.red - chosen.rgbRed];
                const bool hasRight = x + 1 < width;
                if (above) {
                    uint8_t* q = above + 3 * size_t(x);
                    if (x > 0) StoreBgr(q - 3, Pushed(done, &Shares::aboveLeft, b, g, r));
                    done = Pushed(middle, &Shares::above, b, g, r);
                    if (hasRight) {
                        middle = Pushed(ahead, &Shares::aboveRight, b, g, r);
                        if (x + 2 < width) ahead = LoadBgr(q + 6);
                    } else {
                        StoreBgr(q, done); // the last column gets nothing more
                    }
                }
                if (!hasRight) break;
                value = Pushed(LoadBgr(row + 3 * size_t(x + 1)), &Shares::right, b, g, r);
            }
            red = value.red;
            green = value.green;
            blue = value.blue;
        }
    }
    // The last pixel written was the last colour searched.
    RGBQUAD last{uint8_t(blue), uint8_t(green), uint8_t(red), 0};
    if (source.HasAlpha()) last.rgbReserved = source.AlphaAt(width - 1, height - 1);
    NearestColourCache& cache = target.Info().nearestColourCache;
    cache.lastColour = RgbQuadToU32(last);
    cache.lastIndex = index;
    cache.valid = 1;
    return true;
}

// Below this many pixels handing rows to other threads costs more than it saves.
constexpr int64_t kParallelPixels = int64_t(1) << 14;

// The 24-bit pass on the core's threads when the picture is worth it, else serially.
bool ReduceTrueColourOnThreads(CxImage& source, CxImage& target, bool diffusion) {
    const unsigned threads = qv::CoreThreadBudget();
    if (threads > 1 && source.Height() > 1 && int64_t(source.Width()) * source.Height() >= kParallelPixels &&
        ReduceTrueColourInParallel(source, target, diffusion, SearchCount(target), threads))
        return true;
    return ReduceTrueColour(source, target, diffusion);
}

} // namespace

bool ReduceColorDepth(CxImage& image, uint32_t bits, bool diffusion, const RGBQUAD* palette,
                      uint32_t important) {
    if (!image.HasPixels() || image.Bpp() < bits) return false;
    if (image.Bpp() == bits &&
        (important == 0 || (image.ColoursImportant() != 0 && image.ColoursImportant() < important)))
        return true;
    // Only the three palette depths: any other target would make the palette read past the
    // entries the caller handed in.
    if (bits != 1 && bits != 4 && bits != 8) return false;

    CxImage target;
    target.CopySettingsFrom(image);
    if (!target.Create(image.Width(), image.Height(), bits, image.ImageType())) return false;
    if (important) LimitPaletteSearch(target, important);
    target.CopySelectionFrom(image);
    target.CopyAlphaFrom(image);
    if (image.HasAlpha() && !target.HasAlpha()) return false;

    switch (bits) {
    case 1:
        if (palette) {
            AssignPalette(target, palette, 2);
        } else {
            target.SetPaletteColourAt(0, 0, 0, 0);
            target.SetPaletteColourAt(1, 255, 255, 255);
        }
        break;
    default:
        if (palette)
            AssignPalette(target, palette, bits == 4 ? 16 : 256);
        else
            target.ApplyStockPalette();
        break;
    }

    const RGBQUAD transparent = image.TransparentColour();
    if (image.Bpp() != 24 || !ReduceTrueColourOnThreads(image, target, diffusion))
        ReduceByPixelOperations(image, target, diffusion);
    image.TakeOver(target);

    // The index the block carried belonged to the old palette; aim it at the new entry nearest
    // to the colour it stood for.
    if (image.Info().transparentIndex >= 0)
        image.Info().transparentIndex =
            LinearNearestIndex(image.PaletteData(), SearchCount(image), transparent.rgbRed,
                               transparent.rgbGreen, transparent.rgbBlue);
    return true;
}
