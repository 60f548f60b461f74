#include "jpeg_encode.h"

#include <cstdlib>

namespace qvtest {

std::vector<uint8_t> WriteWithLibjpeg(const Picture& p, const LibjpegOptions& o) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = JDIMENSION(p.width);
    cinfo.image_height = JDIMENSION(p.height);
    const int components = o.in == JCS_GRAYSCALE ? 1 : o.in == JCS_RGB ? 3 : 4;
    cinfo.input_components = components;
    cinfo.in_color_space = o.in;
    jpeg_set_defaults(&cinfo);
    if (o.ycck) jpeg_set_colorspace(&cinfo, JCS_YCCK);
    jpeg_set_quality(&cinfo, o.quality, TRUE);
    if (o.scans) {
        cinfo.scan_info = o.scans->data();
        cinfo.num_scans = int(o.scans->size());
    } else if (o.progressive) {
        jpeg_simple_progression(&cinfo);
    }
    cinfo.write_JFIF_header = components != 4 && !o.ycck;
    cinfo.density_unit = UINT8(o.densityUnit);
    cinfo.X_density = UINT16(o.xDensity);
    cinfo.Y_density = UINT16(o.yDensity);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(size_t(p.width) * components);
    for (int32_t y = 0; y < p.height; ++y) {
        for (int32_t x = 0; x < p.width; ++x) {
            const Rgba v = p.At(x, y);
            JSAMPLE* s = &row[size_t(x) * components];
            s[0] = v.r;
            if (components == 1) continue;
            s[1] = v.g;
            s[2] = v.b;
            if (components == 4) s[3] = 255;
        }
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
