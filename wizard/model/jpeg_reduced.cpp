#include "jpeg_reduced.h"

#include <sys/stat.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

extern "C" {
#include <jerror.h>
#include <jpeglib.h>
}

#include "imaging/jpeg_budget.h"
#include "imaging/jpeg_errors.h"
#include "imaging/ximage.h"
#include "wizard/thumbnail.h"

namespace qv {

namespace {

constexpr size_t kInputBufferSize = 64 * 1024;
constexpr long kMemoryLimit = 1L << 30; // as the kit's reader

struct FileSource {
    jpeg_source_mgr pub;
    std::FILE* file;
    JOCTET buffer[kInputBufferSize];
};

// Running out of data is an error, as in the kit's reader, so that the same files load.
void EmitMessage(j_common_ptr cinfo, int level) {
    if (level < 0 && (cinfo->err->msg_code == JWRN_HIT_MARKER || cinfo->err->msg_code == JWRN_JPEG_EOF))
        (*cinfo->err->error_exit)(cinfo);
    if (level < 0) ++cinfo->err->num_warnings;
}

void SourceInit(j_decompress_ptr) {}
void SourceTerm(j_decompress_ptr) {}

boolean SourceFill(j_decompress_ptr cinfo) {
    auto* src = reinterpret_cast<FileSource*>(cinfo->src);
    const size_t n = std::fread(src->buffer, 1, kInputBufferSize, src->file);
    if (n == 0) ERREXIT(cinfo, JERR_INPUT_EOF);
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = n;
    return TRUE;
}

void SourceSkip(j_decompress_ptr cinfo, long count) {
    if (count <= 0) return;
    auto* src = reinterpret_cast<FileSource*>(cinfo->src);
    while (count > long(src->pub.bytes_in_buffer)) {
        count -= long(src->pub.bytes_in_buffer);
        SourceFill(cinfo);
    }
    src->pub.next_input_byte += count;
    src->pub.bytes_in_buffer -= size_t(count);
}

// The largest divisor of 1, 2, 4, 8 whose scaled picture still holds the fitted thumbnail.
unsigned ScaleDenominator(JDIMENSION width, JDIMENSION height, int box) {
    int w = int(width), h = int(height);
    FitImageSize(w, h, box, box);
    unsigned best = 1;
    for (unsigned d = 2; d <= 8; d *= 2)
        if ((width + d - 1) / d >= JDIMENSION(w) && (height + d - 1) / d >= JDIMENSION(h)) best = d;
    return best;
}

// Plain data only between the recovery point and its last use: a longjmp skips no destructor.
ReducedJpegResult Decode(std::FILE* file, int box, CxImage& picture, int32_t& fullWidth, int32_t& fullHeight) {
    jpeg_decompress_struct cinfo;
    JpegErrorManager err;
    static thread_local FileSource source; // 64 KiB: kept off the worker's stack
    std::memset(&source.pub, 0, sizeof(source.pub));
    source.file = file;
    // The same bound on decoding work as the kit's reader, from the bytes left in the file.
    JpegWorkBudget budget;
    struct stat info;
    const long start = std::ftell(file);
    const int64_t inputBytes = fstat(fileno(file), &info) == 0 && start >= 0 && info.st_size >= start
                                   ? int64_t(info.st_size - start)
                                   : -1;
    char message[256] = {};

    cinfo.err = InitJpegErrorManager(err, message);
    err.standard.emit_message = EmitMessage;
    if (setjmp(err.recovery)) {
        jpeg_destroy_decompress(&cinfo);
        picture.FreeData();
        return ReducedJpegResult::Failed;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.mem->max_memory_to_use = kMemoryLimit;
    UseJpegWorkBudget(&cinfo, budget, err, inputBytes);
    source.pub.init_source = SourceInit;
    source.pub.fill_input_buffer = SourceFill;
    source.pub.skip_input_data = SourceSkip;
    source.pub.resync_to_restart = jpeg_resync_to_restart;
    source.pub.term_source = SourceTerm;
    cinfo.src = &source.pub;

    jpeg_read_header(&cinfo, TRUE);
    if (!CheckImageLimits(picture, cinfo.image_width, cinfo.image_height)) {
        jpeg_destroy_decompress(&cinfo);
        return ReducedJpegResult::Failed;
    }
    if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK) {
        jpeg_destroy_decompress(&cinfo);
        return ReducedJpegResult::UseKit;
    }
    fullWidth = int32_t(cinfo.image_width);
    fullHeight = int32_t(cinfo.image_height);
    cinfo.out_color_space = JCS_EXT_BGR;
    cinfo.scale_num = 1;
    cinfo.scale_denom = ScaleDenominator(cinfo.image_width, cinfo.image_height, box);
    cinfo.dct_method = JDCT_IFAST;
    jpeg_start_decompress(&cinfo);
    if (!picture.Create(int32_t(cinfo.output_width), int32_t(cinfo.output_height), 24, FORMAT_JPEG)) {
        jpeg_destroy_decompress(&cinfo);
        return ReducedJpegResult::Failed;
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = picture.PixelRowAt(picture.Height() - 1 - int32_t(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    // Every row is in; what follows the last scan is not needed, as for the kit's reader.
    jpeg_destroy_decompress(&cinfo);
    return ReducedJpegResult::Done;
}

} // namespace

ReducedJpegResult ReadReducedJpeg(std::FILE* file, int box, CxImage& picture, int32_t& fullWidth,
                                  int32_t& fullHeight) {
    return Decode(file, box, picture, fullWidth, fullHeight);
}

} // namespace qv
