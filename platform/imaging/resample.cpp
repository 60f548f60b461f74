#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <vector>

#include "imaging/ximage.h"

// Resampling in place. Nearest pixel keeps the depth and the palette; the smooth mode filters
// each axis on its own (bilinear where that axis grows, area averaging where it shrinks) and
// gives 24 bits, with the alpha plane filtered like a colour channel. Positions are taken in
// picture order (top row first) so that the result does not depend on the bottom-up storage.

namespace {

// Source index of destination index i when n source samples are spread over m.
int32_t NearestSource(int32_t i, int32_t m, int32_t n) {
    return int32_t((int64_t(2 * int64_t(i) + 1) * n) / (2 * int64_t(m)));
}

bool ResampleNearest(const CxImage& src, CxImage& out, int32_t width, int32_t height) {
    const int32_t sw = src.Width(), sh = src.Height();
    const uint32_t bpp = src.Bpp();
    if (!out.Create(width, height, bpp, src.ImageType())) return false;
    if (src.ColorsUsed()) {
        std::memcpy(out.PaletteData(), src.PaletteData(), 4 * size_t(src.ColorsUsed()));
        out.SetColorsImportant(src.ColorsImportant());
    }
    if (src.HasAlpha() && !out.MakeAlphaPlane()) {
        out.SetLastError("Resample: cannot allocate memory");
        return false;
    }
    std::vector<int32_t> columns(static_cast<size_t>(width));
    for (int32_t x = 0; x < width; ++x)
        columns[size_t(x)] = NearestSource(x, width, sw);
    for (int32_t r = 0; r < height; ++r) {
        const int32_t y = height - 1 - r;
        const int32_t sy = sh - 1 - NearestSource(r, height, sh);
        const uint8_t* in = src.PixelRowAt(sy);
        uint8_t* row = out.PixelRowAt(y);
        if (bpp == 24) {
            for (int32_t x = 0; x < width; ++x)
                std::memcpy(row + 3 * size_t(x), in + 3 * size_t(columns[size_t(x)]), 3);
        } else if (bpp == 8) {
            for (int32_t x = 0; x < width; ++x)
                row[x] = in[columns[size_t(x)]];
        } else {
            for (int32_t x = 0; x < width; ++x)
                out.SetPixelIndexAt(x, y, src.PixelIndexAt(columns[size_t(x)], sy));
        }
        if (src.HasAlpha()) {
            const uint8_t* a = src.AlphaPlane() + size_t(sy) * size_t(sw);
            uint8_t* b = out.AlphaPlane() + size_t(y) * size_t(width);
            for (int32_t x = 0; x < width; ++x)
                b[x] = a[columns[size_t(x)]];
        }
    }
    return true;
}

// The source samples and weights that make up each destination sample along one axis.
struct AxisFilter {
    std::vector<int32_t> first;  // first source index of destination i
    std::vector<int32_t> count;  // number of source samples of destination i
    std::vector<int32_t> offset; // where destination i's weights start in `weights`
    std::vector<float> weights;
};

AxisFilter MakeAxisFilter(int32_t n, int32_t m) {
    AxisFilter f;
    f.first.resize(size_t(m));
    f.count.resize(size_t(m));
    f.offset.resize(size_t(m));
    const double scale = double(n) / double(m);
    for (int32_t i = 0; i < m; ++i) {
        f.offset[size_t(i)] = int32_t(f.weights.size());
        if (m >= n) {
            // Bilinear between the two nearest source centres.
            double centre = (i + 0.5) * scale - 0.5;
            centre = std::clamp(centre, 0.0, double(n - 1));
            const int32_t i0 = int32_t(std::floor(centre));
            const double frac = centre - i0;
            f.first[size_t(i)] = i0;
            if (i0 + 1 < n && frac > 0) {
                f.count[size_t(i)] = 2;
                f.weights.push_back(float(1.0 - frac));
                f.weights.push_back(float(frac));
            } else {
                f.count[size_t(i)] = 1;
                f.weights.push_back(1.0f);
            }
        } else {
            // Area averaging: each source sample weighs by how much of it the destination covers.
            const double lo = i * scale, hi = (i + 1) * scale;
            const int32_t s0 = int32_t(std::floor(lo));
            const int32_t s1 = std::min(n, int32_t(std::ceil(hi)));
            f.first[size_t(i)] = s0;
            f.count[size_t(i)] = s1 - s0;
            for (int32_t s = s0; s < s1; ++s) {
                const double cover = std::min(double(s + 1), hi) - std::max(double(s), lo);
                f.weights.push_back(float(cover / scale));
            }
        }
    }
    return f;
}

class SmoothResampler {
public:
    SmoothResampler(const CxImage& src, int32_t width, int32_t height, bool alpha)
        : m_src(src), m_width(width), m_channels(alpha ? 4 : 3),
          m_columns(MakeAxisFilter(src.Width(), width)), m_rows(MakeAxisFilter(src.Height(), height)),
          m_samples(size_t(src.Width()) * m_channels) {}

    void Run(CxImage& out) {
        const int32_t height = out.Height();
        std::vector<float> sum(size_t(m_width) * m_channels);
        for (int32_t r = 0; r < height; ++r) {
            const int32_t first = m_rows.first[size_t(r)];
            const int32_t count = m_rows.count[size_t(r)];
            while (!m_cache.empty() && m_cacheFirst < first) {
                m_cache.pop_front();
                ++m_cacheFirst;
            }
            if (m_cache.empty()) m_cacheFirst = first;
            while (m_cacheFirst + int32_t(m_cache.size()) < first + count)
                m_cache.push_back(FilterRow(m_cacheFirst + int32_t(m_cache.size())));
            std::fill(sum.begin(), sum.end(), 0.0f);
            const float* w = m_rows.weights.data() + m_rows.offset[size_t(r)];
            for (int32_t k = 0; k < count; ++k) {
                const std::vector<float>& row = m_cache[size_t(first + k - m_cacheFirst)];
                for (size_t i = 0; i < sum.size(); ++i)
                    sum[i] += w[k] * row[i];
            }
            Store(out, height - 1 - r, sum);
        }
    }

private:
    // Source picture row sr as blue, green, red (and alpha) bytes.
    void ExpandRow(int32_t sr) {
        const int32_t y = m_src.Height() - 1 - sr;
        const int32_t sw = m_src.Width();
        const uint8_t* in = m_src.PixelRowAt(y);
        const uint8_t* alpha = m_src.HasAlpha() ? m_src.AlphaPlane() + size_t(y) * size_t(sw) : nullptr;
        for (int32_t x = 0; x < sw; ++x) {
            uint8_t* p = m_samples.data() + size_t(x) * m_channels;
            if (m_src.Bpp() == 24) {
                std::memcpy(p, in + 3 * size_t(x), 3);
                if (m_channels == 4) p[3] = alpha ? alpha[x] : 255;
            } else {
                const RGBQUAD c = m_src.PaletteColourAt(m_src.PixelIndexAt(x, y));
                p[0] = c.rgbBlue;
                p[1] = c.rgbGreen;
                p[2] = c.rgbRed;
                // Without a plane the palette's opacities are the alpha values.
                if (m_channels == 4) p[3] = alpha ? alpha[x] : c.rgbReserved;
            }
        }
    }

    std::vector<float> FilterRow(int32_t sr) {
        ExpandRow(sr);
        std::vector<float> row(size_t(m_width) * m_channels, 0.0f);
        for (int32_t x = 0; x < m_width; ++x) {
            const float* w = m_columns.weights.data() + m_columns.offset[size_t(x)];
            const uint8_t* p = m_samples.data() + size_t(m_columns.first[size_t(x)]) * m_channels;
            float* q = row.data() + size_t(x) * m_channels;
            for (int32_t k = 0; k < m_columns.count[size_t(x)]; ++k, p += m_channels)
                for (size_t c = 0; c < m_channels; ++c)
                    q[c] += w[k] * p[c];
        }
        return row;
    }

    void Store(CxImage& out, int32_t y, const std::vector<float>& sum) {
        uint8_t* row = out.PixelRowAt(y);
        uint8_t* alpha = m_channels == 4 ? out.AlphaPlane() + size_t(y) * size_t(m_width) : nullptr;
        for (int32_t x = 0; x < m_width; ++x) {
            const float* s = sum.data() + size_t(x) * m_channels;
            for (int c = 0; c < 3; ++c)
                row[3 * size_t(x) + size_t(c)] = ToByte(s[c]);
            if (alpha) alpha[x] = ToByte(s[3]);
        }
    }

    static uint8_t ToByte(float v) {
        if (!(v > 0.0f)) return 0;
        if (v >= 255.0f) return 255;
        return uint8_t(v + 0.5f);
    }

    const CxImage& m_src;
    const int32_t m_width;
    const size_t m_channels;
    const AxisFilter m_columns;
    const AxisFilter m_rows;
    std::vector<uint8_t> m_samples;
    std::deque<std::vector<float>> m_cache; // filtered source rows from m_cacheFirst on
    int32_t m_cacheFirst = 0;
};

bool ResampleSmooth(const CxImage& src, CxImage& out, int32_t width, int32_t height) {
    const bool alpha = src.HasAlpha() || (src.ColorsUsed() && src.PaletteHasAlpha());
    if (!out.Create(width, height, 24, src.ImageType())) return false;
    if (alpha && !out.MakeAlphaPlane()) {
        out.SetLastError("Resample: cannot allocate memory");
        return false;
    }
    SmoothResampler(src, width, height, alpha).Run(out);
    if (src.ColorsUsed()) {
        // The palette is gone: a transparent index now stands for its colour, and palette
        // opacities live in the alpha plane.
        CxImageInfo& info = out.Info();
        if (info.transparentIndex >= 0 && uint32_t(info.transparentIndex) < src.ColorsUsed()) {
            info.transparentColor = src.PaletteColourAt(uint32_t(info.transparentIndex));
            info.transparentColor.rgbReserved = 0;
        }
        info.alphaPalette = false;
    }
    return true;
}

} // namespace

bool CxImage::ResampleTo(int32_t width, int32_t height, int mode) {
    if (!m_dib) {
        SetLastError("Resample: no image");
        return false;
    }
    if (mode != 0 && mode != 1) {
        SetLastError("Resample: unknown mode");
        return false;
    }
    if (!CheckImageLimits(*this, width, height)) return false;
    CxImage out;
    out.CopySettingsFrom(*this);
    const bool ok =
        mode == 1 ? ResampleNearest(*this, out, width, height) : ResampleSmooth(*this, out, width, height);
    if (!ok) {
        SetLastError(out.LastError()[0] ? out.LastError() : "Resample: cannot allocate memory");
        return false;
    }
    TakeOver(out);
    return true;
}
