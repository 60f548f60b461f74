#include <algorithm>
#include <climits>
#include <memory>

#include "imaging/codecs.h"
#include "opj_io.h"
#include "system/thread_pool.h"

// JP2 and JPC writers over OpenJPEG with the coding parameters of the core's J2K writer: one
// tile, up to six resolutions, 64 x 64 code blocks, the reversible 5/3 wavelet, LRCP, one layer
// whose byte budget is quality x width x height / 600, and the colour transform for RGB.
// Grey-palette images are written as one component, every other image as RGB; an alpha plane
// (or palette opacities) adds an opacity component.

namespace {

constexpr int kMaxResolutions = 6;

// OpenJPEG refuses more resolutions than the smaller side can be halved.
int ResolutionsFor(int32_t width, int32_t height) {
    int side = std::min(width, height), levels = 1;
    while (side > 1 && levels < kMaxResolutions) {
        side >>= 1;
        ++levels;
    }
    return levels;
}

int64_t ByteBudget(const CxImage& image) {
    const int64_t budget = int64_t(image.Quality()) * image.Width() * image.Height() / 600;
    return std::clamp<int64_t>(budget, 1, INT_MAX);
}

std::unique_ptr<opj_image_t, ImageDeleter> MakeImage(const CxImage& image, bool grey, bool alpha) {
    const OPJ_UINT32 colors = grey ? 1 : 3, count = colors + (alpha ? 1 : 0);
    const auto w = OPJ_UINT32(image.Width()), h = OPJ_UINT32(image.Height());
    opj_image_cmptparm_t parameters[4] = {};
    for (OPJ_UINT32 c = 0; c < count; ++c) {
        parameters[c].dx = parameters[c].dy = 1;
        parameters[c].w = w;
        parameters[c].h = h;
        parameters[c].prec = 8;
        parameters[c].sgnd = 0;
    }
    std::unique_ptr<opj_image_t, ImageDeleter> img(
        opj_image_create(count, parameters, grey ? OPJ_CLRSPC_GRAY : OPJ_CLRSPC_SRGB));
    if (!img) return img;
    img->x0 = img->y0 = 0;
    img->x1 = w;
    img->y1 = h;
    if (alpha) img->comps[colors].alpha = 1;
    for (int32_t py = 0; py < image.Height(); ++py) {
        const int32_t y = image.Height() - 1 - py;
        for (int32_t x = 0; x < image.Width(); ++x) {
            const size_t i = size_t(py) * w + size_t(x);
            const RGBQUAD c = image.PixelColourAt(x, y);
            if (grey) {
                img->comps[0].data[i] = image.PixelIndexAt(x, y);
            } else {
                img->comps[0].data[i] = c.rgbRed;
                img->comps[1].data[i] = c.rgbGreen;
                img->comps[2].data[i] = c.rgbBlue;
            }
            if (alpha) img->comps[colors].data[i] = c.rgbReserved;
        }
    }
    return img;
}

bool EncodeOpenJpeg(CxImage& image, CxStream& stream, OPJ_CODEC_FORMAT codecFormat) {
    if (image.CheckEncodable(&stream)) return false;
    const bool grey = image.Bpp() == 8 && image.HasGreyPalette();
    // The alpha plane, or opacities kept in the palette's fourth bytes; PixelColourAt gives
    // either as the fourth byte.
    const bool alpha = image.HasAlpha() || (image.Info().alphaPalette && image.PaletteHasAlpha());
    auto img = MakeImage(image, grey, alpha);
    if (!img) {
        image.SetLastError("JPEG 2000: cannot allocate memory");
        return false;
    }

    opj_cparameters_t p;
    opj_set_default_encoder_parameters(&p);
    p.tcp_numlayers = 1;
    p.cp_disto_alloc = 1;
    // OpenJPEG takes the layer's size as a ratio to the raw sample bytes; 0 means lossless,
    // which is what a budget above the raw size amounts to.
    const double raw = double(img->numcomps) * image.Width() * image.Height();
    const double ratio = raw / double(ByteBudget(image));
    p.tcp_rates[0] = ratio > 1.0 ? float(ratio) : 0.0f;
    p.numresolution = ResolutionsFor(image.Width(), image.Height());
    p.cblockw_init = p.cblockh_init = 64;
    p.prog_order = OPJ_LRCP;
    p.irreversible = 0;
    p.tcp_mct = img->numcomps >= 3 ? 1 : 0;
    p.mode = 0;
    p.csty = 0;
    p.tile_size_on = OPJ_FALSE;

    OpjMessages messages;
    OpjMemorySink sink;
    std::unique_ptr<opj_codec_t, CodecDeleter> codec(opj_create_compress(codecFormat));
    std::unique_ptr<opj_stream_t, StreamDeleter> output(MakeOpjSinkStream(sink));
    bool ok = codec && output;
    if (ok) {
        CaptureOpjMessages(codec.get(), messages);
        // The library's threads hold seats of the budget while this thread waits for them.
        const qv::LibraryThreads library;
        ok = opj_setup_encoder(codec.get(), &p, img.get()) &&
             (!opj_has_thread_support() || opj_codec_set_threads(codec.get(), int(library.Workers()))) &&
             opj_start_compress(codec.get(), img.get(), output.get()) &&
             opj_encode(codec.get(), output.get()) && opj_end_compress(codec.get(), output.get());
    }
    output.reset(); // flushes nothing more: end_compress has written everything
    if (!ok || sink.failed || sink.bytes.empty()) {
        image.SetLastError(messages.error.empty() ? "JPEG 2000: cannot encode the image"
                                                  : messages.error.c_str());
        return false;
    }
    if (stream.Write(sink.bytes.data(), sink.bytes.size(), 1) != 1) {
        image.SetLastError("JPEG 2000: cannot write to the stream");
        return false;
    }
    return true;
}

} // namespace

bool WriteJp2(CxImage& image, CxStream& stream) {
    return EncodeOpenJpeg(image, stream, OPJ_CODEC_JP2);
}

bool WriteJpc(CxImage& image, CxStream& stream) {
    return EncodeOpenJpeg(image, stream, OPJ_CODEC_J2K);
}
