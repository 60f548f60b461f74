#include <csetjmp>
#include <cstdio>
#include <cstring>

extern "C" {
#include <jerror.h>
#include <jpeglib.h>
}

#include "imaging/codecs.h"
#include "imaging/jpeg_budget.h"
#include "imaging/jpeg_errors.h"
#include "imaging/jpeg_reduced.h"
#include "reader_palettes.h"

namespace {

constexpr size_t kJpegInputBufferSize = 4096;
// A progressive file, or one whose scans each code only some of its components, is decoded over a
// coefficient buffer for the whole picture (two bytes a sample); beyond this libjpeg would need a
// backing store, which it has not, and fails cleanly instead of taking the memory.
constexpr long kJpegMemoryLimit = 1L << 30;

// libjpeg names the want of a backing store, which says nothing to a user: the limit it ran into
// is the reader's.
void ExplainFailure(const JpegErrorManager& err, char* message) {
    if (err.standard.msg_code == JERR_NO_BACKING_STORE)
        std::snprintf(message, 256, "%s",
                      "JPEG: the picture needs more memory than the reader allows (1 GiB for a "
                      "progressive or multi-scan picture)");
}

// libjpeg's source manager over a CxStream, with its own 4096-byte buffer.
struct JpegSource {
    jpeg_source_mgr pub;
    CxStream* stream;
    JOCTET buffer[kJpegInputBufferSize];
};

// Running out of entropy data is an error, not a warning: libjpeg would fill the rest of the
// picture with grey, which for a few bytes claiming a large picture costs the whole decoding.
void JpegEmitMessage(j_common_ptr cinfo, int level) {
    if (level < 0 && (cinfo->err->msg_code == JWRN_HIT_MARKER || cinfo->err->msg_code == JWRN_JPEG_EOF))
        (*cinfo->err->error_exit)(cinfo);
    if (level < 0) ++cinfo->err->num_warnings;
}

void JpegSourceInit(j_decompress_ptr) {}

// A truncated file is an error: libjpeg would otherwise invent an end marker and hand out grey
// rows for the missing part, which for a huge claimed size costs the whole decoding time.
boolean JpegSourceFill(j_decompress_ptr cinfo) {
    auto* src = reinterpret_cast<JpegSource*>(cinfo->src);
    const size_t n = src->stream->Read(src->buffer, 1, kJpegInputBufferSize);
    if (n == 0) ERREXIT(cinfo, JERR_INPUT_EOF);
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = n;
    return TRUE;
}

void JpegSourceSkip(j_decompress_ptr cinfo, long count) {
    if (count <= 0) return;
    auto* src = reinterpret_cast<JpegSource*>(cinfo->src);
    while (count > long(src->pub.bytes_in_buffer)) {
        count -= long(src->pub.bytes_in_buffer);
        JpegSourceFill(cinfo);
    }
    src->pub.next_input_byte += count;
    src->pub.bytes_in_buffer -= size_t(count);
}

void JpegSourceTerm(j_decompress_ptr) {}

uint8_t Mul255(unsigned a, unsigned b) {
    return uint8_t((a * b + 127) / 255);
}

// Converts one row of CMYK samples (inverted as Adobe writes them, or plain) to blue-green-red.
void CmykRowToBgr(const JSAMPLE* cmyk, uint8_t* bgr, JDIMENSION width, bool adobeInverted) {
    for (JDIMENSION x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
        unsigned c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!adobeInverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        // Inverted samples: each colour is (1 - ink) scaled by (1 - black).
        bgr[0] = Mul255(y, k);
        bgr[1] = Mul255(m, k);
        bgr[2] = Mul255(c, k);
    }
}

int32_t DensityToDpi(int unit, unsigned density) {
    if (unit == 1) return int32_t(density);
    if (unit == 2) return int32_t(density * 254 / 100.0 + 0.5);
    return 0;
}

// The decompressor over `stream` with the kit's limits: errors into `message` (256 bytes) and
// back to the recovery point, running out of data as an error, the memory bound and the work
// budget for the bytes left in the stream. Called once the recovery point is set.
void StartJpegDecompress(jpeg_decompress_struct& cinfo, JpegErrorManager& err, char* message,
                         JpegSource& source, CxStream& stream, JpegWorkBudget& budget) {
    cinfo.err = InitJpegErrorManager(err, message);
    err.standard.emit_message = JpegEmitMessage;
    std::memset(&source, 0, sizeof(source));
    source.stream = &stream;
    const long size = stream.Size(), start = stream.Tell();
    jpeg_create_decompress(&cinfo);
    cinfo.mem->max_memory_to_use = kJpegMemoryLimit;
    UseJpegWorkBudget(&cinfo, budget, err, size >= 0 && start >= 0 && size >= start ? size - start : -1);
    source.pub.init_source = JpegSourceInit;
    source.pub.fill_input_buffer = JpegSourceFill;
    source.pub.skip_input_data = JpegSourceSkip;
    source.pub.resync_to_restart = jpeg_resync_to_restart;
    source.pub.term_source = JpegSourceTerm;
    cinfo.src = &source.pub;
}

// Everything between the recovery point and its last use is plain data or lives in libjpeg's
// own pools, so a longjmp from the library skips no destructor.
bool DecompressJpeg(CxStream& stream, CxImage& image) {
    jpeg_decompress_struct cinfo;
    JpegErrorManager err;
    JpegSource source;
    JpegWorkBudget budget;
    char message[256] = {};

    if (setjmp(err.recovery)) {
        ExplainFailure(err, message);
        jpeg_destroy_decompress(&cinfo);
        image.FreeData();
        image.SetLastError(message);
        return false;
    }
    StartJpegDecompress(cinfo, err, message, source, stream, budget);

    jpeg_read_header(&cinfo, TRUE);
    if (!CheckImageLimits(image, cinfo.image_width, cinfo.image_height)) {
        std::snprintf(message, sizeof(message), "%s", image.LastError());
        jpeg_destroy_decompress(&cinfo);
        image.SetLastError(message);
        return false;
    }

    const bool grey = cinfo.jpeg_color_space == JCS_GRAYSCALE;
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_EXT_BGR;
    jpeg_start_decompress(&cinfo);

    // Rows go through one buffer of libjpeg's pool, and the image is made only after the first
    // row decoded: a few bytes that claim a large picture fail before the big allocation.
    const JDIMENSION width = cinfo.output_width;
    JSAMPARRAY buffer = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                   width * JDIMENSION(cinfo.output_components), 1);
    while (cinfo.output_scanline < cinfo.output_height) {
        jpeg_read_scanlines(&cinfo, buffer, 1);
        if (!image.HasPixels()) {
            if (!image.Create(int32_t(width), int32_t(cinfo.output_height), grey ? 8 : 24, FORMAT_JPEG)) {
                std::snprintf(message, sizeof(message), "%s", image.LastError());
                jpeg_destroy_decompress(&cinfo);
                image.SetLastError(message);
                return false;
            }
            if (grey) SetIdentityGreyPalette(image);
        }
        uint8_t* row = image.PixelRowAt(image.Height() - int32_t(cinfo.output_scanline));
        if (cmyk)
            CmykRowToBgr(buffer[0], row, width, cinfo.saw_Adobe_marker);
        else
            std::memcpy(row, buffer[0], size_t(width) * (grey ? 1 : 3));
    }

    const int32_t xDpi = DensityToDpi(cinfo.density_unit, cinfo.X_density);
    const int32_t yDpi = DensityToDpi(cinfo.density_unit, cinfo.Y_density);
    if (xDpi > 0 && yDpi > 0) image.SetResolution(xDpi, yDpi);

    // Every row is in; whatever follows the last scan (normally just the end marker) is not
    // needed, so a file cut right there still loads.
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// The largest of libjpeg's divisors 1, 2, 4, 8 whose scaled picture still holds `needed`.
unsigned ReducedScaleDenominator(JDIMENSION width, JDIMENSION height, int needWidth, int needHeight) {
    unsigned best = 1;
    for (unsigned d = 2; d <= 8; d *= 2)
        if ((width + d - 1) / d >= JDIMENSION(needWidth) && (height + d - 1) / d >= JDIMENSION(needHeight))
            best = d;
    return best;
}

qv::ReducedJpeg DecompressReduced(CxStream& stream, const qv::JpegNeededSize& needed, CxImage& picture,
                                  int32_t& fullWidth, int32_t& fullHeight) {
    jpeg_decompress_struct cinfo;
    JpegErrorManager err;
    JpegSource source;
    JpegWorkBudget budget;
    char message[256] = {};

    if (setjmp(err.recovery)) {
        ExplainFailure(err, message);
        jpeg_destroy_decompress(&cinfo);
        picture.FreeData();
        picture.SetLastError(message);
        return qv::ReducedJpeg::Failed;
    }
    StartJpegDecompress(cinfo, err, message, source, stream, budget);

    jpeg_read_header(&cinfo, TRUE);
    if (!CheckImageLimits(picture, cinfo.image_width, cinfo.image_height)) {
        jpeg_destroy_decompress(&cinfo);
        return qv::ReducedJpeg::Failed;
    }
    if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK) {
        jpeg_destroy_decompress(&cinfo);
        return qv::ReducedJpeg::Whole;
    }
    fullWidth = int32_t(cinfo.image_width);
    fullHeight = int32_t(cinfo.image_height);
    int needWidth = int(cinfo.image_width), needHeight = int(cinfo.image_height);
    needed(needWidth, needHeight);
    cinfo.out_color_space = JCS_EXT_BGR;
    cinfo.scale_num = 1;
    cinfo.scale_denom = ReducedScaleDenominator(cinfo.image_width, cinfo.image_height, needWidth, needHeight);
    cinfo.dct_method = JDCT_IFAST;
    jpeg_start_decompress(&cinfo);
    if (!picture.Create(int32_t(cinfo.output_width), int32_t(cinfo.output_height), 24, FORMAT_JPEG)) {
        jpeg_destroy_decompress(&cinfo);
        return qv::ReducedJpeg::Failed;
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = picture.PixelRowAt(picture.Height() - 1 - int32_t(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    // Every row is in; what follows the last scan is not needed, as for the whole decode.
    jpeg_destroy_decompress(&cinfo);
    return qv::ReducedJpeg::Done;
}

} // namespace

bool ReadJpeg(CxStream& stream, CxImage& image) {
    return DecompressJpeg(stream, image);
}

namespace qv {

ReducedJpeg ReadJpegReduced(CxStream& stream, const JpegNeededSize& needed, CxImage& picture,
                            int32_t& fullWidth, int32_t& fullHeight) {
    return DecompressReduced(stream, needed, picture, fullWidth, fullHeight);
}

} // namespace qv
