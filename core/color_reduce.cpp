// Reduction of an image onto a palette of 2, 16 or 256 entries, with or without error diffusion.
//
// Memory rows are visited from row 0 (the bottom picture row) upwards, each from left to right.
// With diffusion the error of every pixel is pushed into the not yet visited neighbours of the
// source with the weights 7 (right), 2 (above left), 4 (above) and 1 (above right) sixteenths;
// each push truncates toward zero and clamps to 0..255, so pushes into one neighbour do not
// commute and are applied in visiting order.

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "color_diffusion.h"
#include "color_nearest.h"
#include "color_reduce_parallel.h"
#include "color_reduce_testing.h"
#include "core/color_depth.h"
#include "imaging/ximage.h"
#include "system/thread_pool.h"

using qv::IndexRows;
using qv::LastPixel;
using qv::ReduceTrueColorInParallel;
using qv::colordiffusion::Bgr;
using qv::colordiffusion::ClampChannel;
using qv::colordiffusion::DiffuseColumns;
using qv::colordiffusion::RowFront;
using qv::colordiffusion::ShareTable;

namespace {

uint32_t SearchCount(const CxImage& image) {
    const uint32_t used = image.ColorsUsed();
    const uint32_t n = image.ColorsImportant() ? image.ColorsImportant() : used;
    return n > used ? used : n;
}

// Gives the whole pages of [block + used, block + size) back to the system; nothing reads them
// again, and the block is freed whole later.
void ReleaseTail(uint8_t* block, size_t used, size_t size) {
#ifdef __linux__
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pageSize <= 0) return;
    const uintptr_t page = uintptr_t(pageSize);
    const uintptr_t first = (uintptr_t(block) + used + page - 1) & ~(page - 1);
    const uintptr_t end = (uintptr_t(block) + size) & ~(page - 1);
    if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);
#else
    (void)block;
    (void)used;
    (void)size;
#endif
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

// The same pass for a 24-bit source, on the rows directly and with the fast exact search; gives
// the same indices as the pass above and its last pixel. False (nothing touched) when the search
// tables cannot be allocated.
bool ReduceTrueColor(CxImage& source, const RGBQUAD* palette, uint32_t searchCount, const IndexRows& out,
                     bool diffusion, LastPixel& last) {
    NearestColorSearch search;
    if (!search.Init(palette, searchCount)) return false;

    const int32_t width = source.Width();
    const int32_t height = source.Height();
    int red = 0, green = 0, blue = 0; // the pixel being written
    uint8_t index = 0;
    if (!diffusion) {
        for (int32_t y = 0; y < height; ++y) {
            const uint8_t* row = source.PixelRowAt(y);
            uint8_t* indices = out.Row(y);
            uint32_t lastRgb = 0xFFFFFFFFu; // runs of one colour cost one comparison
            for (int32_t x = 0; x < width; ++x) {
                const uint8_t* p = row + 3 * size_t(x);
                const uint32_t rgb = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
                if (rgb != lastRgb) {
                    index = search.Find(p[2], p[1], p[0]);
                    lastRgb = rgb;
                }
                out.Store(indices, x, y, index);
            }
            blue = row[3 * size_t(width - 1)];
            green = row[3 * size_t(width - 1) + 1];
            red = row[3 * size_t(width - 1) + 2];
        }
    } else {
        const ShareTable shares;
        for (int32_t y = 0; y < height; ++y) {
            const uint8_t* row = source.PixelRowAt(y);
            uint8_t* above = y + 1 < height ? source.PixelRowAt(y + 1) : nullptr;
            RowFront front;
            front.Start(row, above, width);
            DiffuseColumns(0, width, width, y, row, above, out.Row(y), out, search, palette, shares, front);
            const Bgr& value = front.value;
            index = front.index;
            red = value.red;
            green = value.green;
            blue = value.blue;
        }
    }
    last = LastPixel{red, green, blue, index};
    return true;
}

// Below this many pixels handing rows to other threads costs more than it saves.
constexpr int64_t kParallelPixels = int64_t(1) << 14;

// The 24-bit pass on the core's threads when the picture is worth it, else serially.
bool ReduceTrueColorOnThreads(CxImage& source, const RGBQUAD* palette, uint32_t searchCount,
                              const IndexRows& out, bool diffusion, LastPixel& last) {
    const unsigned threads = qv::ThreadBudget();
    if (threads > 1 && source.Height() > 1 && int64_t(source.Width()) * source.Height() >= kParallelPixels &&
        ReduceTrueColorInParallel(source, palette, searchCount, out, diffusion, threads, last))
        return true;
    return ReduceTrueColor(source, palette, searchCount, out, diffusion, last);
}

// The last pixel written was the last colour searched: the one-entry cache as the pixel
// operations would leave it.
void LeaveCacheAt(NearestColorCache& cache, const CxImage& source, const LastPixel& last) {
    RGBQUAD color{uint8_t(last.blue), uint8_t(last.green), uint8_t(last.red), 0};
    if (source.HasAlpha()) color.rgbReserved = source.AlphaAt(source.Width() - 1, source.Height() - 1);
    cache.lastColor = RgbQuadToU32(color);
    cache.lastIndex = last.index;
    cache.valid = 1;
}

// The target's settings, size, search limit and palette as the reduction gives them.
bool PrepareTarget(CxImage& target, const CxImage& image, int32_t width, int32_t height, uint32_t bits,
                   const RGBQUAD* palette, uint32_t important) {
    target.CopySettingsFrom(image);
    if (!target.Create(width, height, bits, image.ImageType())) return false;
    if (important) LimitPaletteSearch(target, important);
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
    return true;
}

thread_local bool t_inPlace = true;

// A 24-bit image reduced to 8 bits inside its own block, so that the frame and a second one of a
// third of its size never exist together. Each row's indices first go to the start of that
// row (an index is written after the source bytes it covers have been read, and only that row's
// pass touches them), then the rows move down to their places behind the new header and palette;
// the few first rows whose places still hold unmoved indices are set aside first. The pages
// past the smaller bitmap go back to the system. False (image untouched) where the block
// cannot hold the result this way or memory for the tables cannot be had.
bool ReduceInPlace(CxImage& image, bool diffusion, const RGBQUAD* palette, uint32_t important) {
    const int32_t width = image.Width(), height = image.Height();
    const size_t wide = image.RowSize(), narrow = CxImage::RowSizeFor(width, 8);
    constexpr size_t kHead = 40 + 4 * 256; // the 8-bit bitmap's header and palette
    // A shared view's block belongs to the image it views, which must keep its 24 bits.
    if (!image.OwnsPixels() || wide <= narrow || size_t(height) * (wide - narrow) < kHead + wide)
        return false;
    // Rows below `settled` would move up over rows not yet moved.
    const size_t settled = (kHead - 40 + (wide - narrow) - 1) / (wide - narrow);

    CxImage holder; // carries the settings, header fields and palette of the result
    if (!PrepareTarget(holder, image, 1, 1, 8, palette, important)) return false;
    std::vector<uint8_t> early;
    try {
        early.resize(settled * size_t(width));
    } catch (const std::bad_alloc&) {
        return false;
    }
    uint8_t* const block = image.GetDib();
    uint8_t* const wideRows = block + 40;
    const IndexRows out{nullptr, wideRows, wide};
    LastPixel last;
    if (!ReduceTrueColorOnThreads(image, holder.PaletteData(), SearchCount(holder), out, diffusion, last))
        return false;
    LeaveCacheAt(holder.Info().nearestColourCache, image, last);

    for (size_t y = 0; y < settled; ++y)
        std::memcpy(early.data() + y * size_t(width), wideRows + y * wide, size_t(width));
    uint8_t* const narrowRows = block + kHead;
    for (size_t y = settled; y < size_t(height); ++y) {
        uint8_t* row = narrowRows + y * narrow;
        std::memmove(row, wideRows + y * wide, size_t(width));
        std::memset(row + width, 0, narrow - size_t(width));
    }
    for (size_t y = 0; y < settled; ++y) {
        uint8_t* row = narrowRows + y * narrow;
        std::memcpy(row, early.data() + y * size_t(width), size_t(width));
        std::memset(row + width, 0, narrow - size_t(width));
    }
    const size_t oldSize = image.GetDibSize();
    std::memcpy(block + 40, holder.PaletteData(), 4 * 256);
    BITMAPINFOHEADER header = *holder.Header();
    header.biWidth = width;
    header.biHeight = height;
    header.biSizeImage = uint32_t(narrow * size_t(height));
    std::memcpy(block, &header, sizeof header);
    image.Info() = holder.Info();
    ReleaseTail(block, image.GetDibSize(), oldSize);
    return true;
}

} // namespace

void SetInPlaceReductionForTesting(bool enabled) {
    t_inPlace = enabled;
}

bool ReduceColorDepth(CxImage& image, uint32_t bits, bool diffusion, const RGBQUAD* palette,
                      uint32_t important) {
    if (!image.HasPixels() || image.Bpp() < bits) return false;
    if (image.Bpp() == bits &&
        (important == 0 || (image.ColorsImportant() != 0 && image.ColorsImportant() < important)))
        return true;
    // Only the three palette depths: any other target would make the palette read past the
    // entries the caller handed in.
    if (bits != 1 && bits != 4 && bits != 8) return false;

    const RGBQUAD transparent = image.TransparentColour();
    if (!(bits == 8 && image.Bpp() == 24 && t_inPlace &&
          ReduceInPlace(image, diffusion, palette, important))) {
        CxImage target;
        if (!PrepareTarget(target, image, image.Width(), image.Height(), bits, palette, important))
            return false;
        target.CopySelectionFrom(image);
        target.CopyAlphaFrom(image);
        if (image.HasAlpha() && !target.HasAlpha()) return false;
        const IndexRows out =
            bits == 8 ? IndexRows{nullptr, target.Bits(), target.RowSize()} : IndexRows{&target, nullptr, 0};
        LastPixel last;
        if (image.Bpp() == 24 &&
            ReduceTrueColorOnThreads(image, target.PaletteData(), SearchCount(target), out, diffusion, last))
            LeaveCacheAt(target.Info().nearestColourCache, image, last);
        else
            ReduceByPixelOperations(image, target, diffusion);
        image.TakeOver(target);
    }

    // The index the block carried belonged to the old palette; aim it at the new entry nearest
    // to the colour it stood for.
    if (image.Info().transparentIndex >= 0)
        image.Info().transparentIndex =
            LinearNearestIndex(image.PaletteData(), SearchCount(image), transparent.rgbRed,
                               transparent.rgbGreen, transparent.rgbBlue);
    return true;
}
