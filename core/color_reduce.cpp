// Reduction of an image onto a palette of 2, 16 or 256 entries, with or without error diffusion.
//
// Memory rows are visited from row 0 (the bottom picture row) upwards, each from left to right.
// With diffusion the error of every pixel is pushed into the not yet visited neighbours of the
// source with the weights 7 (right), 2 (above left), 4 (above) and 1 (above right) sixteenths;
// each push truncates toward zero and clamps to 0..255, so pushes into one neighbour do not
// commute and are applied in visiting order.

#include "color_nearest.h"
#include "ximage.h"

namespace {

inline uint8_t ClampChannel(int v) { return v < 0 ? 0 : (v > 255 ? 255 : uint8_t(v)); }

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
            target.WritePixelColour(x, y, c, false);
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
                source.WritePixelColour(nx, ny, n, false);
            };
            push(x + 1, y, 7);
            push(x - 1, y + 1, 2);
            push(x, y + 1, 4);
            push(x + 1, y + 1, 1);
        }
    }
}

// Rows searched side by side in the diffusion pass.
constexpr int32_t kBand = 4;

struct BandRow {
    uint8_t* row = nullptr;   // source row, receiving nothing more but read ahead
    uint8_t* above = nullptr; // next memory row (the picture row above), or null for the top row
    uint8_t* out = nullptr;
    int red = 0, green = 0, blue = 0; // the pixel being written, error from the left included
    uint8_t index = 0;
};

// Adds weight sixteenths of the error to one blue-green-red pixel.
inline void PushError(uint8_t* p, int weight, int er, int eg, int eb) {
    p[0] = ClampChannel(p[0] + weight * eb / 16);
    p[1] = ClampChannel(p[1] + weight * eg / 16);
    p[2] = ClampChannel(p[2] + weight * er / 16);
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
        for (int32_t y0 = 0; y0 < height; y0 += kBand) {
            const int32_t rows = height - y0 < kBand ? height - y0 : kBand;
            BandRow band[kBand];
            for (int32_t m = 0; m < rows; ++m) {
                band[m].row = source.PixelRowAt(y0 + m);
                band[m].above = y0 + m + 1 < height ? source.PixelRowAt(y0 + m + 1) : nullptr;
                band[m].out = target.PixelRowAt(y0 + m);
            }
            // Row m of the band runs two columns behind row m - 1, and each step does row m - 1
            // first: every push into a pixel then happens in the same order as in a pass that
            // finishes one row before starting the next, while the rows' searches overlap.
            for (int32_t step = 0; step < width + 2 * (rows - 1); ++step)
                for (int32_t m = 0; m < rows; ++m) {
                    const int32_t x = step - 2 * m;
                    if (x < 0 || x >= width) continue;
                    BandRow& r = band[m];
                    if (x == 0) {
                        r.blue = r.row[0];
                        r.green = r.row[1];
                        r.red = r.row[2];
                    }
                    r.index = search.Find(uint8_t(r.red), uint8_t(r.green), uint8_t(r.blue));
                    store(r.out, x, y0 + m, r.index);
                    const RGBQUAD& chosen = palette[r.index];
                    const int er = r.red - chosen.rgbRed;
                    const int eg = r.green - chosen.rgbGreen;
                    const int eb = r.blue - chosen.rgbBlue;
                    const bool hasRight = x + 1 < width;
                    if (r.above) {
                        uint8_t* q = r.above + 3 * size_t(x);
                        if (x > 0) PushError(q - 3, 2, er, eg, eb);
                        PushError(q, 4, er, eg, eb);
                        if (hasRight) PushError(q + 3, 1, er, eg, eb);
                    }
                    // Only the left neighbour pushes into a pixel once the row below is done,
                    // and nothing reads it afterwards: its value travels in registers.
                    if (hasRight) {
                        const uint8_t* next = r.row + 3 * size_t(x + 1);
                        r.blue = ClampChannel(next[0] + 7 * eb / 16);
                        r.green = ClampChannel(next[1] + 7 * eg / 16);
                        r.red = ClampChannel(next[2] + 7 * er / 16);
                    }
                }
            red = band[rows - 1].red;
            green = band[rows - 1].green;
            blue = band[rows - 1].blue;
            index = band[rows - 1].index;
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

} // namespace

bool CxImage::ReduceColorDepth(uint32_t bits, bool diffusion, const RGBQUAD* palette, uint32_t important) {
    if (!HasPixels() || Bpp() < bits) return false;
    if (Bpp() == bits && (important == 0 || (ColoursImportant() != 0 && ColoursImportant() < important)))
        return true;
    // Only the three palette depths: any other target would make the palette read past the
    // entries the caller handed in.
    if (bits != 1 && bits != 4 && bits != 8) return false;

    CxImage target;
    target.CopySettingsFrom(*this);
    if (!target.Create(Width(), Height(), bits, ImageType())) return false;
    if (important) target.LimitPaletteSearch(important);
    target.CopySelectionFrom(*this);
    target.CopyAlphaFrom(*this);
    if (HasAlpha() && !target.HasAlpha()) return false;

    switch (bits) {
    case 1:
        if (palette) {
            target.AssignPalette(palette, 2);
        } else {
            target.SetPaletteColourAt(0, 0, 0, 0);
            target.SetPaletteColourAt(1, 255, 255, 255);
        }
        break;
    default:
        if (palette)
            target.AssignPalette(palette, bits == 4 ? 16 : 256);
        else
            target.ApplyStockPalette();
        break;
    }

    const RGBQUAD transparent = TransparentColour();
    if (Bpp() != 24 || !ReduceTrueColour(*this, target, diffusion)) ReduceByPixelOperations(*this, target, diffusion);
    TakeOver(target);

    // The index the block carried belonged to the old palette; aim it at the new entry nearest
    // to the colour it stood for.
    if (m_info.transparentIndex >= 0)
        m_info.transparentIndex = LinearNearestIndex(PaletteData(), SearchCount(*this), transparent.rgbRed,
                                                     transparent.rgbGreen, transparent.rgbBlue);
    return true;
}
