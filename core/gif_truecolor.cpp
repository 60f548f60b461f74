// A 24-bit image as a GIF without losing a colour: a mosaic of image blocks of at most 17 x 15
// pixels, each with its own 256-entry local table. A full tile has 255 pixels, which take
// entries 1 to 255; entry 0 is kept for the transparent colour.
#include "core/color_depth.h"
#include "gif_writer.h"

namespace {

constexpr int32_t kTileWidth = 17;
constexpr int32_t kTileHeight = 15;

} // namespace

bool CxGifWriter::WriteTrueColourGif(CxStream& stream) {
    WriteGifHeader(stream);
    WriteGifComment(stream);

    CxGifWriter tile;
    tile.m_info.codecOption = GIF_RUNLENGTH; // tiles are always run-length coded
    tile.m_info.transparentIndex = -1;
    const bool transparent = m_info.transparentIndex >= 0;
    const int32_t width = Width();
    const int32_t height = Height();

    for (int32_t y = 0; y < height && !m_writeFailed; y += kTileHeight) {
        for (int32_t x = 0; x < width && !m_writeFailed; x += kTileWidth) {
            const int32_t tw = width - x < kTileWidth ? width - x : kTileWidth;
            const int32_t th = height - y < kTileHeight ? height - y : kTileHeight;
            if (!tile.HasPixels() || tile.Width() != tw || tile.Height() != th) {
                if (!tile.Create(tw, th, 8, FORMAT_UNKNOWN)) {
                    SetLastError(tile.LastError());
                    return false;
                }
            }
            if (transparent) {
                tile.m_info.transparentIndex = 0;
                tile.SetPaletteEntry(0, TransparentColour());
            }
            // Each pixel first takes its own entry; the lowest entry of the same colour wins,
            // so repeated colours share one index and the runs stay long.
            for (int32_t yy = 0; yy < th; ++yy) {
                for (int32_t xx = 0; xx < tw; ++xx) {
                    const uint32_t k = uint32_t(yy * kTileWidth + xx + 1) % 256;
                    tile.SetPaletteEntry(k, PixelColourAt(x + xx, height - y - th + yy));
                    tile.SetPixelIndexAt(xx, yy, NearestPaletteIndex(tile, tile.PaletteColourAt(k)));
                }
            }
            tile.m_info.xOffset = x;
            tile.m_info.yOffset = y;
            tile.WriteGifControlExtension(stream);
            tile.WriteGifImageBlock(stream, true);
            if (tile.m_writeFailed) m_writeFailed = true;
        }
    }
    tile.FreeData();
    return FinishGif(stream);
}
