#include "core/quantize_to_palette.h"

#include <vector>

#include "core/color_depth.h"
#include "core/color_quantizer.h"

namespace qv {

bool QuantizeToPalette(CxImage& image, uint32_t colours, bool dither) {
    CColorQuantizer quantizer(colours, 8);
    if (!quantizer.ScanDib(image.Header())) return false;
    std::vector<RGBQUAD> table(256, RGBQUAD{0, 0, 0, 0});
    quantizer.FillColorTable(table.data());
    return ReduceColorDepth(image, 8, dither, table.data(), 0);
}

} // namespace qv
