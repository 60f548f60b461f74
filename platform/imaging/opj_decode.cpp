#include <algorithm>
#include <cmath>
#include <memory>

#include "opj_io.h"

// JPEG 2000 decoding over OpenJPEG for the J2K, JPC and JP2 readers. One or two components
// become an 8-bit grey image (the second as alpha), three or more an RGB image (a fourth, or the
// one marked as opacity, as alpha). Samples of any precision are scaled to 8 bits and
// subsampled components are widened to the full grid.

namespace {

struct CodecDeleter {
    void operator()(opj_codec_t* c) const { opj_destroy_codec(c); }
};
struct StreamDeleter {
    void operator()(opj_stream_t* s) const { opj_stream_destroy(s); }
};
struct ImageDeleter {
    void operator()(opj_image_t* i) const { opj_image_destroy(i); }
};

bool Fail(CxImage& image, const OpjMessages& messages, const char* fallback) {
    image.SetLastError(messages.error.empty() ? fallback : messages.error.c_str());
    image.FreeData();
    return false;
}

// Reads one component's samples at picture positions, widened to 8 bits.
class ComponentReader {
public:
    ComponentReader(const opj_image_t& img, const opj_image_comp_t& comp) : m_comp(comp) {
        m_originX = int64_t(img.x0);
        m_originY = int64_t(img.y0);
        m_offset = comp.sgnd ? int64_t(1) << (comp.prec - 1) : 0;
        m_max = (int64_t(1) << comp.prec) - 1;
    }

    uint8_t At(int64_t x, int64_t y) const {
        // Position on the reference grid, then in the component's own (possibly coarser) grid.
        int64_t cx = (m_originX + x) / m_comp.dx - int64_t(m_comp.x0);
        int64_t cy = (m_originY + y) / m_comp.dy - int64_t(m_comp.y0);
        cx = std::clamp<int64_t>(cx, 0, int64_t(m_comp.w) - 1);
        cy = std::clamp<int64_t>(cy, 0, int64_t(m_comp.h) - 1);
        int64_t v = int64_t(m_comp.data[cy * int64_t(m_comp.w) + cx]) + m_offset;
        v = std::clamp<int64_t>(v, 0, m_max);
        return uint8_t((v * 255 + m_max / 2) / m_max);
    }

private:
    const opj_image_comp_t& m_comp;
    int64_t m_originX = 0, m_originY = 0, m_offset = 0, m_max = 255;
};

uint8_t Clamp8(double v) { return uint8_t(std::clamp(std::lround(v), 0L, 255L)); }

// Header checks before any decoding work: sizes within the kit's limits, sane components, and
// no more samples than the kit would accept as pixels (OpenJPEG holds 4 bytes a sample).
bool HeaderAcceptable(const opj_image_t& img, CxImage& image) {
    if (img.numcomps == 0 || !img.comps || img.x1 <= img.x0 || img.y1 <= img.y0) {
        image.SetLastError("JPEG 2000: invalid image size");
        return false;
    }
    if (!CheckImageLimits(image, int64_t(img.x1) - img.x0, int64_t(img.y1) - img.y0)) return false;
    int64_t samples = 0;
    for (OPJ_UINT32 c = 0; c < img.numcomps; ++c) {
        const opj_image_comp_t& comp = img.comps[c];
        if (comp.dx == 0 || comp.dy == 0 || comp.prec == 0 || comp.prec > 31) {
            image.SetLastError("JPEG 2000: invalid component");
            return false;
        }
        samples += int64_t(comp.w) * comp.h;
    }
    if (samples > CxImageLimits::kMaxPixels) {
        image.SetLastError("Image too large");
        return false;
    }
    return true;
}

bool LooksLikeYcc(const opj_image_t& img) {
    if (img.numcomps < 3) return false;
    if (img.color_space == OPJ_CLRSPC_SYCC) return true;
    // A bare code stream says nothing about its colours; chroma subsampling gives it away.
    return img.color_space == OPJ_CLRSPC_UNSPECIFIED || img.color_space == OPJ_CLRSPC_UNKNOWN
               ? (img.comps[1].dx > 1 || img.comps[1].dy > 1 || img.comps[2].dx > 1 || img.comps[2].dy > 1)
               : false;
}

int AlphaComponent(const opj_image_t& img, OPJ_UINT32 colours) {
    for (OPJ_UINT32 c = 0; c < img.numcomps; ++c)
        if (img.comps[c].alpha) return int(c);
    return img.numcomps > colours ? int(colours) : -1;
}

bool ConvertToImage(const opj_image_t& img, CxImage& image, const OpjMessages& messages) {
    for (OPJ_UINT32 c = 0; c < img.numcomps; ++c)
        if (!img.comps[c].data || img.comps[c].w == 0 || img.comps[c].h == 0)
            return Fail(image, messages, "JPEG 2000: component data missing");
    const auto w = int32_t(img.x1 - img.x0), h = int32_t(img.y1 - img.y0);
    const OPJ_UINT32 colours = img.numcomps >= 3 ? 3 : 1;
    if (!image.Create(w, h, colours == 3 ? 24 : 8, FORMAT_UNKNOWN)) {
        image.FreeData();
        return false;
    }
    const int alphaIndex = AlphaComponent(img, colours);
    if (alphaIndex >= 0 && !image.MakeAlphaPlane()) return Fail(image, messages, "JPEG 2000: cannot allocate memory");
    const ComponentReader first(img, img.comps[0]);
    const bool ycc = LooksLikeYcc(img);
    std::unique_ptr<ComponentReader> second, third, alpha;
    if (colours == 3) {
        second = std::make_unique<ComponentReader>(img, img.comps[1]);
        third = std::make_unique<ComponentReader>(img, img.comps[2]);
    } else {
        for (uint32_t i = 0; i < 256; ++i) image.SetPaletteColourAt(i, uint8_t(i), uint8_t(i), uint8_t(i));
    }
    if (alphaIndex >= 0) alpha = std::make_unique<ComponentReader>(img, img.comps[alphaIndex]);

    for (int32_t py = 0; py < h; ++py) {
        const int32_t y = h - 1 - py; // top picture row goes to the last memory row
        uint8_t* row = image.PixelRowAt(y);
        for (int32_t x = 0; x < w; ++x) {
            if (colours == 1) {
                row[x] = first.At(x, py);
            } else {
                double r = first.At(x, py), g = second->At(x, py), b = third->At(x, py);
                if (ycc) {
                    const double luma = r, cb = g - 128.0, cr = b - 128.0;
                    r = luma + 1.402 * cr;
                    g = luma - 0.344136 * cb - 0.714136 * cr;
                    b = luma + 1.772 * cb;
                }
                row[3 * x] = Clamp8(b);
                row[3 * x + 1] = Clamp8(g);
                row[3 * x + 2] = Clamp8(r);
            }
            if (alpha) image.SetAlphaAt(x, y, alpha->At(x, py));
        }
    }
    return true;
}

} // namespace

bool DecodeOpenJpeg(CxStream& stream, CxImage& image, OPJ_CODEC_FORMAT codecFormat) {
    OpjMessages messages;
    OpjStreamSource source{&stream, stream.Tell(), stream.Size()};
    if (source.start < 0 || source.end < source.start) return Fail(image, messages, "JPEG 2000: cannot read the stream");

    std::unique_ptr<opj_stream_t, StreamDeleter> input(MakeOpjSourceStream(source));
    std::unique_ptr<opj_codec_t, CodecDeleter> codec(opj_create_decompress(codecFormat));
    if (!input || !codec) return Fail(image, messages, "JPEG 2000: cannot start the decoder");
    CaptureOpjMessages(codec.get(), messages);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    if (!opj_setup_decoder(codec.get(), &parameters)) return Fail(image, messages, "JPEG 2000: cannot start the decoder");

    opj_image_t* raw = nullptr;
    const bool header = opj_read_header(input.get(), codec.get(), &raw);
    std::unique_ptr<opj_image_t, ImageDeleter> img(raw);
    if (!header || !img) return Fail(image, messages, "JPEG 2000: cannot read the header");
    if (!HeaderAcceptable(*img, image)) return false;

    if (!opj_decode(codec.get(), input.get(), img.get()) || !opj_end_decompress(codec.get(), input.get()))
        return Fail(image, messages, "JPEG 2000: cannot decode the image");
    return ConvertToImage(*img, image, messages);
}
