/*
 * Writes fixture JPEG files with libjpeg into a memory buffer that libjpeg allocates; the buffer
 * is copied into a vector and freed. It also builds scan scripts that give each AC coefficient its
 * own progressive scan.
 */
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
    // The component count follows the input space: 1 for grey, 3 for RGB, and 4 for anything else,
    // which the options limit to CMYK.
    const int components = o.in == JCS_GRAYSCALE ? 1 : o.in == JCS_RGB ? 3 : 4;
    cinfo.input_components = components;
    cinfo.in_color_space = o.in;
    jpeg_set_defaults(&cinfo);
    if (o.ycck) jpeg_set_colorspace(&cinfo, JCS_YCCK);
    jpeg_set_quality(&cinfo, o.quality, TRUE);
    cinfo.arith_code = o.arithmetic;
    if (o.scans) {
        cinfo.scan_info = o.scans->data();
        cinfo.num_scans = int(o.scans->size());
    } else if (o.progressive) {
        jpeg_simple_progression(&cinfo);
    }
    // A JFIF marker is written only for grey and RGB output, never for CMYK or YCCK.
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

std::vector<jpeg_scan_info> SingleCoefficientScans(int components, int split) {
    std::vector<jpeg_scan_info> scans;
    jpeg_scan_info dc{};
    dc.comps_in_scan = components;
    for (int c = 0; c < components; ++c)
        dc.component_index[c] = c;
    scans.push_back(dc);
    int splitLeft = split;
    for (int c = 0; c < components; ++c)
        for (int k = 1; k < 64; ++k) {
            jpeg_scan_info ac{};
            ac.comps_in_scan = 1;
            ac.component_index[0] = c;
            // Ss = Se = k makes a scan of coefficient k alone.
            ac.Ss = ac.Se = k;
            // For the first `split` coefficients, one scan sends all bits but the lowest (Al 1)
            // and a refinement scan sends that bit (Ah 1, Al 0). E.g. split 2 with 3 components
            // gives 1 + 189 + 2 = 192 scans.
            if (splitLeft > 0) {
                --splitLeft;
                ac.Al = 1;
                scans.push_back(ac);
                ac.Ah = 1;
                ac.Al = 0;
            }
            scans.push_back(ac);
        }
    return scans;
}

} // namespace qvtest
