/*
 * Renders a white page with a black frame, grid lines and a diagonal, and encodes it in memory
 * with libpng or libjpeg. Both writers take every sample from DrawingLevelAt row by row, so the
 * PNG and the JPEG carry the same picture, and the encoded bytes end up in the returned vector.
 */
#include "support/page_drawing.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>

extern "C" {
#include <jpeglib.h>
}

#include <vector>

namespace qvtest {

namespace {

// libpng write callback: the io pointer set in WriteDrawingPng is the output vector, so each block
// of encoded bytes is appended to it.
void AppendToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp) {}

} // namespace

// Example for 2048 x 3072: the grid has columns x = 512 and 1536 and rows y = 700 and 2236, and
// the diagonal passes through (1024, 1536).
uint8_t DrawingLevelAt(uint32_t x, uint32_t y, uint32_t width, uint32_t height) {
    // A frame, a grid of thin lines, and a diagonal.
    const bool frame = x < 4 || y < 4 || x + 4 >= width || y + 4 >= height;
    const bool grid = x % 1024 == 512 || y % 1536 == 700;
    // Widened to 64 bits so x * height cannot overflow on large pages.
    const bool diagonal = uint64_t(x) * height / width == y;
    return frame || grid || diagonal ? 0 : 255;
}

std::vector<uint8_t> WriteDrawingPng(uint32_t width, uint32_t height, bool grey) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Without custom handlers libpng's errors jump back here; the partial output is dropped and an
    // empty vector returned.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    const unsigned channels = grey ? 1 : 3;
    std::vector<png_byte> row(size_t(width) * channels);
    png_set_write_fn(png, &out, AppendToVector, NoFlush);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, width, height, 8, grey ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x)
            for (unsigned c = 0; c < channels; ++c)
                row[size_t(x) * channels + c] = DrawingLevelAt(x, y, width, height);
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<uint8_t> WriteDrawingJpeg(uint32_t width, uint32_t height) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // libjpeg allocates and grows the buffer at out itself; it is copied into a vector and freed
    // at the end.
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Must follow in_color_space, which jpeg_set_defaults reads to pick the JPEG colour space.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    cinfo.optimize_coding = TRUE;
    // jpeg_set_defaults gives the first component 2 x 2 sampling; setting all three to 1 x 1
    // afterwards removes the subsampling.
    for (int c = 0; c < 3; ++c)
        cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(size_t(width) * 3);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x)
            row[3 * size_t(x)] = row[3 * size_t(x) + 1] = row[3 * size_t(x) + 2] =
                DrawingLevelAt(x, y, width, height);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<uint8_t> bytes(out, out + size);
    std::free(out);
    return bytes;
}

} // namespace qvtest
