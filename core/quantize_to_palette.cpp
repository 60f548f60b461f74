/*
 * Reduces an image to an 8-bit palette image: the quantizer picks a table of the requested size
 * from the bitmap, then the depth reduction maps the pixels onto it, dithered on request.
 */
#include "core/quantize_to_palette.h"

#include <algorithm>
#include <vector>

#include "core/color_depth.h"
#include "core/color_quantizer.h"

namespace qv {

bool ChoosePalette(const CxImage& image, uint32_t colors, RGBQUAD* table) {
    CColorQuantizer quantizer(colors, 8);
    if (!quantizer.ScanDib(image.Header())) return false;
    // Entries the quantizer leaves unset stay zero.
    std::fill(table, table + 256, RGBQUAD{0, 0, 0, 0});
    quantizer.FillColorTable(table);
    return true;
}

bool QuantizeToPalette(CxImage& image, uint32_t colors, bool dither) {
    std::vector<RGBQUAD> table(256);
    // A failed scan stops here, before the image is touched.
    return ChoosePalette(image, colors, table.data()) && ReduceColorDepth(image, 8, dither, table.data(), 0);
}

} // namespace qv
