/*
 * Builds the kit's bottom-up image from a decoded OpenJPEG picture. OpjComponentsToImage checks
 * that every component holds data, creates an 8-bit grey or 24-bit image and picks an alpha
 * component. For each picture row, RowConverter then writes B, G, R bytes from the colour
 * components and a separate reader fills the alpha plane. ComponentReader maps picture positions
 * onto a component's own grid, shifts signed samples to unsigned and scales them to 8 bits. Lab
 * and CMYK rows pass through an RGB buffer filled by their converter before the byte swap.
 */
#include "opj_pixels.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "cmyk_srgb.h"
#include "failure.h"
#include "lab_srgb.h"
#include "reader_palettes.h"

namespace {

// Reads one component's samples at picture positions, as unsigned values of its precision or
// widened to 8 bits. The column of every picture position and the widened value of every
// sample are worked out once, not per pixel.
class ComponentReader {
public:
    ComponentReader(const opj_image_t& img, const opj_image_comp_t& comp, int32_t width) : m_comp(comp) {
        m_originY = int64_t(img.y0);
        // Signed samples are lifted by half their range: at 8-bit signed precision the offset is
        // 128, so -128..127 becomes 0..255 with m_max 255.
        m_offset = comp.sgnd ? int64_t(1) << (comp.prec - 1) : 0;
        m_max = (int64_t(1) << comp.prec) - 1;
        m_columns.resize(size_t(width));
        for (int32_t x = 0; x < width; ++x) {
            // Position on the reference grid, then in the component's own (possibly coarser) grid.
            const int64_t cx = (int64_t(img.x0) + x) / comp.dx - int64_t(comp.x0);
            // Edge positions past the component's last column are clamped to it. With dx 2 and
            // both origins 0, picture columns 4 and 5 both read column 2.
            m_columns[size_t(x)] = uint32_t(std::clamp<int64_t>(cx, 0, int64_t(comp.w) - 1));
        }
        // The table is built only for precisions up to 16 bits, at most 65,536 entries; wider
        // samples are widened on each call.
        if (comp.prec <= 16) {
            m_widened.resize(size_t(m_max) + 1);
            for (int64_t v = 0; v <= m_max; ++v)
                m_widened[size_t(v)] = Widen(v);
        }
    }

    // The samples of picture row y.
    const OPJ_INT32* Row(int64_t y) const {
        const int64_t cy =
            std::clamp<int64_t>((m_originY + y) / m_comp.dy - int64_t(m_comp.y0), 0, int64_t(m_comp.h) - 1);
        // The pointer is into comp.data, so the caller must first check that the data exists.
        return m_comp.data + cy * int64_t(m_comp.w);
    }

    // 0 .. Max().
    int64_t Value(const OPJ_INT32* row, int32_t x) const {
        return std::clamp<int64_t>(int64_t(row[m_columns[size_t(x)]]) + m_offset, 0, m_max);
    }
    int64_t Max() const { return m_max; }

    uint8_t At(const OPJ_INT32* row, int32_t x) const {
        const int64_t v = Value(row, x);
        return m_widened.empty() ? Widen(v) : m_widened[size_t(v)];
    }

private:
    // Rounds to the nearest step: at 12 bits, m_max 4095 and v 2048 give (522240 + 2047) / 4095 =
    // 128.
    uint8_t Widen(int64_t v) const { return uint8_t((v * 255 + m_max / 2) / m_max); }

    // Held by reference, so a reader must not outlive the decoded picture.
    const opj_image_comp_t& m_comp;
    int64_t m_originY = 0, m_offset = 0, m_max = 255;
    std::vector<uint32_t> m_columns;
    std::vector<uint8_t> m_widened;
};

uint8_t Clamp8(double v) {
    return uint8_t(std::clamp(std::lround(v), 0L, 255L));
}

int AlphaComponent(const opj_image_t& img, OPJ_UINT32 colors) {
    for (OPJ_UINT32 c = 0; c < img.numcomps; ++c)
        if (img.comps[c].alpha) return int(c);
    // A flagged component comes first; otherwise the component after the colours is used, e.g.
    // index 3 for RGB with four components. -1 means no alpha.
    return img.numcomps > colors ? int(colors) : -1;
}

// Turns the colour samples of one picture row into the kit's B, G, R bytes.
class RowConverter {
public:
    RowConverter(const opj_image_t& img, const OpjColours& colours, int32_t width)
        : m_colours(colours), m_width(width) {
        // One reader per colour component, made once so each column table serves every row.
        for (uint32_t c = 0; c < colours.Components(); ++c)
            m_readers.push_back(std::make_unique<ComponentReader>(img, img.comps[c], width));
        if (colours.model == OpjColourModel::Lab) m_lab.resize(size_t(width));
        if (colours.model == OpjColourModel::Cmyk) {
            m_cmyk.resize(size_t(width) * 4);
            m_inks = std::make_unique<CmykToSrgb>(colours.cmykProfile);
        }
        if (colours.model == OpjColourModel::Lab || colours.model == OpjColourModel::Cmyk)
            m_rgb.resize(size_t(width) * 3);
    }

    // py is the picture row, and out is the memory row it fills. Grey, RGB and YCC write out
    // directly; Lab and CMYK break to the shared BGR copy below.
    bool Convert(int64_t py, uint8_t* out) {
        for (size_t c = 0; c < m_readers.size(); ++c)
            m_rows[c] = m_readers[c]->Row(py);
        switch (m_colours.model) {
        case OpjColourModel::Grey:
            for (int32_t x = 0; x < m_width; ++x)
                out[x] = Sample(0, x);
            return true;
        case OpjColourModel::Rgb:
            for (int32_t x = 0; x < m_width; ++x, out += 3) {
                out[0] = Sample(2, x);
                out[1] = Sample(1, x);
                out[2] = Sample(0, x);
            }
            return true;
        case OpjColourModel::Ycc:
            for (int32_t x = 0; x < m_width; ++x, out += 3) {
                // Runs on samples already widened to 8 bits, with chroma centred on 128. For Y
                // 100, Cb 128, Cr 200: R = 100 + 1.402 × 72 → 201, G → 49, B = 100, written in the
                // order B, G, R.
                const double luma = Sample(0, x), cb = Sample(1, x) - 128.0, cr = Sample(2, x) - 128.0;
                out[0] = Clamp8(luma + 1.772 * cb);
                out[1] = Clamp8(luma - 0.344136 * cb - 0.714136 * cr);
                out[2] = Clamp8(luma + 1.402 * cr);
            }
            return true;
        case OpjColourModel::Lab:
            for (int32_t x = 0; x < m_width; ++x)
                m_lab[size_t(x)] = {LabValue(0, x), LabValue(1, x), LabValue(2, x)};
            // A failed Lab conversion fails the whole picture; the CMYK conversion below reports
            // no failure.
            if (!LabToSrgb(m_lab.data(), m_rgb.data(), uint32_t(m_width))) return false;
            break;
        case OpjColourModel::Cmyk:
            for (int32_t x = 0; x < m_width; ++x)
                for (size_t c = 0; c < 4; ++c)
                    m_cmyk[4 * size_t(x) + c] = Sample(c, x);
            m_inks->Convert(m_cmyk.data(), m_rgb.data(), uint32_t(m_width));
            break;
        }
        // Lab and CMYK converters give R, G, B triples, which are reversed here into the kit's
        // order.
        for (size_t x = 0; x < size_t(m_width); ++x, out += 3) {
            out[0] = m_rgb[3 * x + 2];
            out[1] = m_rgb[3 * x + 1];
            out[2] = m_rgb[3 * x];
        }
        return true;
    }

private:
    uint8_t Sample(size_t c, int32_t x) const { return m_readers[c]->At(m_rows[c], x); }

    // The component's sample less its offset, over its range (JPEG 2000's L*a*b* encoding).
    double LabValue(size_t c, int32_t x) const {
        const ComponentReader& reader = *m_readers[c];
        // Uses the full-precision value, not the 8-bit one. For example, 200 with offset 128,
        // range 255 and Max 255 gives a* 72.
        return (double(reader.Value(m_rows[c], x)) - m_colours.labOffset[c]) * m_colours.labRange[c] /
               double(reader.Max());
    }

    const OpjColours& m_colours;
    int32_t m_width;
    std::vector<std::unique_ptr<ComponentReader>> m_readers;
    // One row pointer per colour component, refreshed at each Convert.
    const OPJ_INT32* m_rows[4] = {};
    std::vector<LabSample> m_lab;
    std::vector<uint8_t> m_cmyk, m_rgb;
    std::unique_ptr<CmykToSrgb> m_inks;
};

} // namespace

bool OpjComponentsToImage(const opj_image_t& img, const OpjColours& colours, CxImage& image,
                          const OpjMessages& messages) {
    // Every component is checked, alpha included, because the readers index comp.data with no
    // checks of their own.
    for (OPJ_UINT32 c = 0; c < img.numcomps; ++c)
        if (!img.comps[c].data || img.comps[c].w == 0 || img.comps[c].h == 0)
            return FailAndFree(image, messages.error, "JPEG 2000: component data missing");
    const auto w = int32_t(img.x1 - img.x0), h = int32_t(img.y1 - img.y0);
    const bool grey = colours.model == OpjColourModel::Grey;
    // If creation fails, the data is freed and false is returned without a message from this code.
    if (!image.Create(w, h, grey ? 8 : 24, FORMAT_UNKNOWN)) {
        image.FreeData();
        return false;
    }
    if (grey) SetIdentityGreyPalette(image);
    const int alphaIndex = AlphaComponent(img, colours.Components());
    // The alpha plane is made before any row is written, so SetAlphaAt has somewhere to write.
    if (alphaIndex >= 0 && !image.MakeAlphaPlane())
        return FailAndFree(image, messages.error, "JPEG 2000: cannot allocate memory");
    RowConverter converter(img, colours, w);
    std::unique_ptr<ComponentReader> alpha;
    if (alphaIndex >= 0) alpha = std::make_unique<ComponentReader>(img, img.comps[alphaIndex], w);

    for (int32_t py = 0; py < h; ++py) {
        const int32_t y = h - 1 - py; // top picture row goes to the last memory row
        if (!converter.Convert(py, image.PixelRowAt(y)))
            return FailAndFree(image, "JPEG 2000: cannot convert the colours");
        if (!alpha) continue;
        const OPJ_INT32* alphaRow = alpha->Row(py);
        for (int32_t x = 0; x < w; ++x)
            image.SetAlphaAt(x, y, alpha->At(alphaRow, x));
    }
    return true;
}
