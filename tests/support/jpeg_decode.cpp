/*
 * Decodes a JPEG from memory with libjpeg into top-down interleaved rows, plus the header fields
 * the tests check. libjpeg's fatal errors become a false result carrying the library's message,
 * instead of an exit.
 */
#include "jpeg_decode.h"

#include <csetjmp>
#include <cstdio>

extern "C" {
#include <jpeglib.h>
}

namespace qvtest {

namespace {

struct ErrorManager {
    jpeg_error_mgr standard;
    jmp_buf recovery;
    char text[JMSG_LENGTH_MAX];
};

// libjpeg calls this on a fatal error. It formats the message into the surrounding ErrorManager,
// which the cast reaches because the standard manager is its first member. It then jumps back to
// Decode's setjmp, which copies the text and destroys the decompressor.
void ErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->text);
    std::longjmp(err->recovery, 1);
}

void Silent(j_common_ptr) {}

bool Decode(const uint8_t* data, size_t size, DecodedJpeg& out, char* error) {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    cinfo.err = jpeg_std_error(&err.standard);
    err.standard.error_exit = ErrorExit;
    err.standard.output_message = Silent;
    if (setjmp(err.recovery)) {
        std::snprintf(error, JMSG_LENGTH_MAX, "%s", err.text);
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, (unsigned long)size);
    jpeg_read_header(&cinfo, TRUE);
    out.width = int(cinfo.image_width);
    out.height = int(cinfo.image_height);
    out.components = cinfo.num_components;
    out.colorSpace = cinfo.jpeg_color_space;
    out.progressive = cinfo.progressive_mode;
    out.densityUnit = cinfo.density_unit;
    out.xDensity = cinfo.X_density;
    out.yDensity = cinfo.Y_density;
    // This is the DC step of table 0, taken from the header before decompression starts; it is 0
    // when the file defines no table 0.
    out.firstLumaQuant = cinfo.quant_tbl_ptrs[0] ? cinfo.quant_tbl_ptrs[0]->quantval[0] : 0;
    jpeg_start_decompress(&cinfo);
    const size_t stride = size_t(cinfo.output_width) * size_t(cinfo.output_components);
    out.pixels.resize(stride * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out.pixels.data() + stride * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

} // namespace

DecodedJpeg DecodeJpeg(const uint8_t* data, size_t size) {
    DecodedJpeg out;
    char error[JMSG_LENGTH_MAX] = {};
    out.ok = Decode(data, size, out, error);
    if (!out.ok) out.error = error;
    return out;
}

} // namespace qvtest
