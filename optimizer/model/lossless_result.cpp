#include "optimizer/lossless_result.h"

#include <cstring>

namespace qv {

namespace {

// The writer shortens the palette of a picture smaller than this to the entries it uses.
constexpr int64_t kFullPalettePixels = 65536;

// The resolution a PNG reader gives for the pels per metre a writer stores (none stored: 96).
int32_t DpiReadBack(int32_t pelsPerMeter) {
    if (pelsPerMeter <= 0) return 96;
    return int32_t(uint32_t(pelsPerMeter) * 0.0254 + 0.5);
}

// The header a reader's Create and resolution give the decoded picture.
BITMAPINFOHEADER DecodedHeader(const CxImage& image) {
    const BITMAPINFOHEADER& h = *image.Header();
    BITMAPINFOHEADER d = {};
    d.biSize = 40;
    d.biWidth = h.biWidth;
    d.biHeight = h.biHeight;
    d.biPlanes = 1;
    d.biBitCount = h.biBitCount;
    d.biCompression = 0;
    d.biSizeImage = h.biSizeImage;
    d.biXPelsPerMeter = CxImage::DpiToPelsPerMeter(DpiReadBack(h.biXPelsPerMeter));
    d.biYPelsPerMeter = CxImage::DpiToPelsPerMeter(DpiReadBack(h.biYPelsPerMeter));
    d.biClrUsed = h.biBitCount <= 8 ? 1u << h.biBitCount : 0;
    d.biClrImportant = 0;
    return d;
}

CxImageInfo DecodedInfo(const BITMAPINFOHEADER& decoded) {
    CxImageInfo info;
    info.imageType = FORMAT_PNG;
    info.xDpi = DpiReadBack(decoded.biXPelsPerMeter);
    info.yDpi = DpiReadBack(decoded.biYPelsPerMeter);
    return info;
}

} // namespace

bool TakeLosslessResult(CxImage& encoded, int format, CxImage* loaded, CxImage& shown) {
    if (format != FORMAT_PNG || !encoded.HasPixels() || encoded.HasAlpha()) return false;
    const CxImageInfo& info = encoded.Info();
    if (info.transparentIndex >= 0 || info.alphaPalette) return false;
    const uint32_t bits = encoded.Bpp();
    if (bits != 8 && bits != 24) return false;
    if (int64_t(encoded.Width()) * encoded.Height() < kFullPalettePixels) return false;
    if (bits == 8 && encoded.ColorsUsed() != 256) return false;

    const BITMAPINFOHEADER header = DecodedHeader(encoded);
    const CxImageInfo decodedInfo = DecodedInfo(header);
    // A view of the loaded pixels whose header already reads as decoded is shown as it is.
    if (!encoded.OwnsPixels()) {
        if (!loaded || encoded.GetDib() != loaded->GetDib() ||
            std::memcmp(&header, encoded.Header(), sizeof(header)) != 0 || bits != 24) {
            CxImage own(FORMAT_UNKNOWN);
            if (!own.CopyFrom(encoded, true, false, false)) return false;
            encoded.FreeData();
            encoded.TakeOver(own);
        } else {
            shown.MakeSharedView(loaded);
            shown.Info() = decodedInfo;
            encoded.FreeData();
            return true;
        }
    }
    *encoded.HeaderMutable() = header;
    if (bits == 8)
        for (uint32_t i = 0; i < 256; ++i) {
            const RGBQUAD color = encoded.PaletteColourAt(i);
            encoded.SetPaletteColourAt(i, color.rgbRed, color.rgbGreen, color.rgbBlue, 0);
        }
    encoded.Info() = decodedInfo;
    shown.TakeOver(encoded);
    return true;
}

} // namespace qv
